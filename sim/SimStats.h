#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// What a run of the simulator adds up, per day of play and per player level. Everything is a
// whole-number sum, so the totals of several workers merge in any order to the same figures and
// a run gives the same answers whatever the number of workers.
class SimStats {
 public:
  // One row's sums.
  enum Field : int {
    kPlayers,           // players counted in this row (active that day / reached that level)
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
    kTicketsHeld,       // end of day (days) / on reaching the level (levels)
    kGemsHeld,
    kKeysHeld,
    kPowerupsHeld,
    kLevelHeld,
    kOutOfTickets,      // players who could not pay for a round that day / at that level
    kLevelUps,
    kRoundsToNext,      // rounds played at the level by players who left it
    kLeftLevel,
    kExtraBallPurchases,
    kCardsByCount,      // 9 slots: rounds' cards by the number of cards played (index = count)
    kWonByCount = kCardsByCount + 9,
    kFields = kWonByCount + 9,
  };

  static constexpr int kMaxLevel = 120;

  SimStats() = default;
  SimStats(int days, int levels);

  int days() const { return days_; }
  int levels() const { return levels_; }

  int64_t& Day(int day, int field) { return day_[static_cast<size_t>(day) * kFields + static_cast<size_t>(field)]; }
  int64_t Day(int day, int field) const {
    return day_[static_cast<size_t>(day) * kFields + static_cast<size_t>(field)];
  }
  int64_t& Level(int level, int field) {
    return level_[static_cast<size_t>(level) * kFields + static_cast<size_t>(field)];
  }
  int64_t Level(int level, int field) const {
    return level_[static_cast<size_t>(level) * kFields + static_cast<size_t>(field)];
  }

  void Add(const SimStats& other);

  // As whole numbers for a pipe between processes, and back.
  std::vector<int64_t> Flatten() const;
  static SimStats FromFlat(const std::vector<int64_t>& flat);

  bool operator==(const SimStats&) const = default;

 private:
  int days_ = 0;
  int levels_ = 0;
  std::vector<int64_t> day_;
  std::vector<int64_t> level_;
};

}  // namespace sim
