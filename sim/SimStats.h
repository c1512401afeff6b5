#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/PlayerRow.h"
#include "sim/Tally.h"

namespace sim {

// What a run of the simulator adds up: sums per day of play and per player level, every flow of
// each currency by where it came from or went, the spread of each player-day's values per
// segment of players, and one row per player. Everything is whole numbers merged by adding, so
// the answers of several workers merge in any order to the same figures and a run gives the
// same answers whatever the number of workers.
class SimStats {
 public:
  // One row's sums.
  enum Field : int {
    kPlayers,  // players counted in this row (active that day / reached that level)
    kRounds,
    kCards,
    kCardsWon,
    kXp,
    kPoints,
    kTicketsEarned,
    kTicketsSpent,
    kGemsEarned,
    kGemsSpent,
    kKeysEarned,
    kKeysSpent,
    kPowerupsEarned,
    kPowerupsSpent,
    kTicketsHeld,  // end of day (days) / on reaching the level (levels)
    kGemsHeld,
    kKeysHeld,
    kPowerupsHeld,
    kLevelHeld,
    kOutOfTickets,  // players who could not pay for a round that day / at that level
    kLevelUps,
    kRoundsToNext,  // levels: rounds played at the level, by every player who played there
    kLeftLevel,     // levels: players who left the level (its level-ups)
    kExtraBallPurchases,
    kCardsByCount,  // 9 slots: rounds' cards by the number of cards played (index = count)
    kWonByCount = kCardsByCount + 9,
    kFields = kWonByCount + 9,
  };

  // The currencies whose flows are told apart, and where they come from or go.
  enum Currency : int { kTickets, kGems, kKeys, kPowerups, kExperience, kCurrencies };
  enum Flow : int {
    kRoundCost,     // tickets for the cards
    kAutoDaub,      // tickets for auto-daub cards
    kWins,          // what the cards give: tickets per card won, gem and key cells, gems per bingo, xp
    kChests,        // the draws of opened chests
    kChestsOpened,  // keys that opened chests
    kLevelUp,       // the level-up bonus
    kDailyBonus,
    kHourlyBonus,
    kHourlyGems,    // the hourly claim's extra gems
    kPeriodReward,  // the daily leaderboard's reward
    kShop,          // tickets and keys bought with gems
    kGemPacks,      // gems bought for money
    kExtraBalls,
    kPowerupsUsed,  // the power-up bar
    kFlows,
  };
  static const char* CurrencyName(int currency);
  static const char* FlowName(int flow);

  // What is measured of every player at the end of every day, for its spread.
  enum Measure : int {
    kLevelNow,
    kTicketsNow,
    kGemsNow,
    kKeysNow,
    kPowerupsNow,
    kRoundsToday,
    kPointsToday,
    kMeasures
  };
  static const char* MeasureName(int measure);

  SimStats() = default;
  SimStats(int days, int levels, int segments = 1);

  int days() const { return days_; }
  int levels() const { return levels_; }
  int segments() const { return segments_; }

  int64_t& Day(int day, int field) {
    return day_[static_cast<size_t>(day) * kFields + static_cast<size_t>(field)];
  }
  int64_t Day(int day, int field) const {
    return day_[static_cast<size_t>(day) * kFields + static_cast<size_t>(field)];
  }
  // A level's row; rows are added as players reach higher levels.
  int64_t& Level(int level, int field);
  int64_t Level(int level, int field) const {
    return level < levels_ ? level_[static_cast<size_t>(level) * kFields + static_cast<size_t>(field)] : 0;
  }

  int64_t& Flowed(int currency, int flow, bool spent) {
    return flows_[(static_cast<size_t>(currency) * kFlows + static_cast<size_t>(flow)) * 2 + (spent ? 1 : 0)];
  }
  int64_t Flowed(int currency, int flow, bool spent) const {
    return flows_[(static_cast<size_t>(currency) * kFlows + static_cast<size_t>(flow)) * 2 + (spent ? 1 : 0)];
  }
  // The sum over players of a currency held at the start of play and at the end.
  int64_t& Held(int currency, bool atEnd) {
    return held_[static_cast<size_t>(currency) * 2 + (atEnd ? 1 : 0)];
  }
  int64_t Held(int currency, bool atEnd) const {
    return held_[static_cast<size_t>(currency) * 2 + (atEnd ? 1 : 0)];
  }

  // A segment's players: the spread of a measure at the end of a day, the players who played
  // that day and those out of tickets, and the day each player reached level 10.
  Tally& Spread(int segment, int day, int measure) { return spread_[SpreadIndex(segment, day, measure)]; }
  const Tally& Spread(int segment, int day, int measure) const {
    return spread_[SpreadIndex(segment, day, measure)];
  }
  int64_t& SegmentDay(int segment, int day, bool outOfTickets) {
    return segmentDays_[(static_cast<size_t>(segment) * days_ + static_cast<size_t>(day)) * 2 +
                        (outOfTickets ? 1 : 0)];
  }
  int64_t SegmentDay(int segment, int day, bool outOfTickets) const {
    return segmentDays_[(static_cast<size_t>(segment) * days_ + static_cast<size_t>(day)) * 2 +
                        (outOfTickets ? 1 : 0)];
  }
  Tally& DaysToLevel10(int segment) { return toLevel10_[static_cast<size_t>(segment)]; }
  const Tally& DaysToLevel10(int segment) const { return toLevel10_[static_cast<size_t>(segment)]; }

  std::vector<PlayerRow>& players() { return players_; }
  const std::vector<PlayerRow>& players() const { return players_; }

  // Adds another run's answers (of the same days and segments); player rows stay in player order.
  void Add(const SimStats& other);

  // As whole numbers for a pipe between processes, and back (throws on a damaged list).
  std::vector<int64_t> Flatten() const;
  static SimStats FromFlat(const std::vector<int64_t>& flat);

  bool operator==(const SimStats&) const = default;

 private:
  size_t SpreadIndex(int segment, int day, int measure) const {
    return (static_cast<size_t>(segment) * days_ + static_cast<size_t>(day)) * kMeasures +
           static_cast<size_t>(measure);
  }

  int days_ = 0;
  int levels_ = 0;
  int segments_ = 0;
  std::vector<int64_t> day_;
  std::vector<int64_t> level_;
  std::vector<int64_t> flows_ = std::vector<int64_t>(static_cast<size_t>(kCurrencies) * kFlows * 2, 0);
  std::vector<int64_t> held_ = std::vector<int64_t>(static_cast<size_t>(kCurrencies) * 2, 0);
  std::vector<Tally> spread_;
  std::vector<int64_t> segmentDays_;
  std::vector<Tally> toLevel10_;
  std::vector<PlayerRow> players_;
};

}  // namespace sim
