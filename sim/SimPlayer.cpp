/*
 * Plays one simulated player's days on the game's own static state and adds the outcome to
 * SimStats. Play resets that state, seeds the random numbers and runs a Life, which for each round
 * claims bonuses, settles how many cards the tickets allow, lets SimRound play and books the
 * result. The wallet is MasterDataSaver; snapshots before and after a step show what came in and
 * went out. One player's run has to finish before another starts on the same statics.
 */
#include "sim/SimPlayer.h"

#include <algorithm>

#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/backend/CloudService.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/Summary.h"
#include "game/results/SummaryLinks.h"
#include "game/rewards/DailyBonus.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/EconomyController.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameStatics.h"
#include "sim/SimRound.h"

namespace sim {

namespace {

using MDS = game::MasterDataSaver;

constexpr double kDay = 86400;
constexpr double kDailyBonusWait = 72000;  // 20 hours
constexpr double kHourlyBonusWait = 3600;
constexpr int kHourlyBonusTickets = 6;
// This and the next pause only advance the simulated clock, which decides when bonuses fall due
// and at which hour a round is played.
constexpr double kCardSelectionSeconds = 8;  // choosing cards and auto-daub
constexpr double kResultsSeconds = 15;       // chests, leaderboard, back to card selection

// The five kinds are counted as one number, so the reports cannot tell them apart.
int PowerupsHeld() { return MDS::singleDaub + MDS::doubleDaub + MDS::treasureChest + MDS::gemBoost + MDS::instantBingo; }

// The values a round or a bonus changes, to tell what came in and what went out.
struct Holdings {
  int tickets, gems, keys, powerups;
  static Holdings Now() { return {MDS::nBingoTickets, MDS::nGems, MDS::nKeys, PowerupsHeld()}; }
};

struct Account {
  int64_t tickets[2] = {0, 0}, gems[2] = {0, 0}, keys[2] = {0, 0}, powerups[2] = {0, 0};  // earned, spent

  // Every flow goes into both a day row and a level row, so the two tables add up to the same
  // totals.
  void AddTo(SimStats& stats, int day, int level) const {
    // The rows must stay in the order of `values` below, and each pair in the order earned, spent.
    const int fields[4][2] = {{SimStats::kTicketsEarned, SimStats::kTicketsSpent},
                              {SimStats::kGemsEarned, SimStats::kGemsSpent},
                              {SimStats::kKeysEarned, SimStats::kKeysSpent},
                              {SimStats::kPowerupsEarned, SimStats::kPowerupsSpent}};
    const int64_t* values[4] = {tickets, gems, keys, powerups};
    for (int k = 0; k < 4; ++k)
      for (int e = 0; e < 2; ++e) {
        stats.Day(day, fields[k][e]) += values[k][e];
        stats.Level(level, fields[k][e]) += values[k][e];
      }
  }
};

// A change of holdings of which `spent` is known; the rest came in.
void Book(int64_t (&pair)[2], int before, int after, int64_t spent) {
  // Only the net change is visible, so the income is worked out: 20 tickets before, 18 after and 4
  // spent means 2 came in. Adding to the pair keeps what was booked earlier.
  pair[1] += spent;
  pair[0] += (after - before) + spent;
}

class Life {
 public:
  Life(const PlayerPlan& plan, SimStats& stats) : plan_(plan), stats_(stats) {}

  void Run() {
    record_level_ = MDS::level;
    record_xp_ = 0;
    // The hooks capture this object and hand out pointers to its fields, so they may be called
    // only while it lives.
    game::SummaryLinks::playerRecord = [this] { return game::SummaryLinks::PlayerRecord{&record_level_, &record_xp_}; };
    // Saving does nothing, since the player exists only for this run.
    game::SummaryLinks::savePlayer = [] {};
    game::SummaryLinks::isCityTourRound = [this] { return cityTour_; };
    game::CollectionManager::Instance = &collections_;
    game::SummaryLinks::addCollectionToCurrentCity = [](const std::string& items) {
      if (game::CollectionManager::Instance)
        game::CollectionManager::Instance->AddCollection(game::SpecialRoomController::GetCurrentRoom(), items);
    };
    game::SummaryLinks::isOfferPowerupActive = [] { return false; };
    game::SummaryLinks::autoDaubCards = [] { return game::AutoDaubManager::toAutoDaub; };
    // Counts the player at the starting level too; a level row without players is left out of the
    // levels table.
    MarkLevel(MDS::level);

    for (int day = 0; day < plan_.days && !Done(); ++day) {
      stats_.Day(day, SimStats::kPlayers) += 1;
      // Each day's clock starts afresh from midnight: the third day (index 2) at hour 18 begins at
      // 2 * 86400 + 64800 = 237600 s.
      now_ = day * kDay + plan_.playHour * 3600.0;
      bool outOfTickets = false;
      for (int r = 0; r < plan_.roundsPerDay && !Done(); ++r) {
        if (plan_.claimBonuses) ClaimBonuses(day);
        // The first round the player cannot pay for ends the day; the remaining rounds are not
        // tried.
        if (!PlayRound(day, r)) {
          outOfTickets = true;
          break;
        }
      }
      if (outOfTickets) {
        stats_.Day(day, SimStats::kOutOfTickets) += 1;
        // A player counts once per level however many days end this way there, which keeps the
        // level's figure a share of its players. The day row gets at most one per day anyway.
        if (!outAtLevel_[static_cast<size_t>(LevelRow())]) {
          outAtLevel_[static_cast<size_t>(LevelRow())] = true;
          stats_.Level(LevelRow(), SimStats::kOutOfTickets) += 1;
        }
      }
      stats_.Day(day, SimStats::kTicketsHeld) += MDS::nBingoTickets;
      stats_.Day(day, SimStats::kGemsHeld) += MDS::nGems;
      stats_.Day(day, SimStats::kKeysHeld) += MDS::nKeys;
      stats_.Day(day, SimStats::kPowerupsHeld) += PowerupsHeld();
      stats_.Day(day, SimStats::kLevelHeld) += MDS::level;
    }
  }

 private:
  bool Done() const { return plan_.rounds > 0 && roundsPlayed_ >= plan_.rounds; }
  // Levels beyond the table are counted in its last row.
  int LevelRow() const { return std::clamp(MDS::level, 0, stats_.levels() - 1); }

  void MarkLevel(int level) {
    const int row = std::clamp(level, 0, stats_.levels() - 1);
    stats_.Level(row, SimStats::kPlayers) += 1;
    stats_.Level(row, SimStats::kTicketsHeld) += MDS::nBingoTickets;
    stats_.Level(row, SimStats::kGemsHeld) += MDS::nGems;
    stats_.Level(row, SimStats::kKeysHeld) += MDS::nKeys;
    stats_.Level(row, SimStats::kPowerupsHeld) += PowerupsHeld();
    stats_.Level(row, SimStats::kLevelHeld) += level;
  }

  // The daily bonus once it is due (20 hours after the last claim), declining the ticket
  // exchange; the hourly bonus whenever an hour has passed.
  void ClaimBonuses(int day) {
    // One snapshot before both bonuses lets a single booking cover them.
    const Holdings before = Holdings::Now();
    if (now_ - lastDaily_ >= kDailyBonusWait) {
      lastDaily_ = now_;
      game::DailyBonus bonus;
      bonus.CheckConversionPossibility();
      bonus.SetBonusGemTkt();
      bonus.SetBonusPwrKey();
      if (bonus.isBonusGem)
        MDS::nGems += bonus.nBonusGemTkt;
      else
        MDS::nBingoTickets += bonus.nBonusGemTkt;
      if (bonus.isBonusKey)
        MDS::nKeys += bonus.nBonusPwrKey;
      else
        game::PowerupBar::AddAPowerupByPurchasing(bonus.nBonusPwrKey);
    }
    if (now_ - lastHourly_ >= kHourlyBonusWait) {
      lastHourly_ = now_;
      MDS::nBingoTickets += kHourlyBonusTickets;
    }
    const Holdings after = Holdings::Now();
    Account a;
    // Nothing is spent here, so the whole change counts as earned.
    Book(a.tickets, before.tickets, after.tickets, 0);
    Book(a.gems, before.gems, after.gems, 0);
    Book(a.keys, before.keys, after.keys, 0);
    Book(a.powerups, before.powerups, after.powerups, 0);
    a.AddTo(stats_, day, LevelRow());
  }

  // One round if the player can pay for it; false when the tickets do not reach.
  bool PlayRound(int day, int r) {
    // In "mixed" the rounds with odd r are city tours, so each day starts in a regular room.
    const bool city = plan_.room == "city" || (plan_.room == "mixed" && r % 2 == 1);
    const int perCard = city ? std::clamp(plan_.bet, 2, 4) : 1;
    // Starts with the largest unlocked count and steps down until the tickets reach. With 5
    // tickets at level 6 in a regular room, without paid auto-daub, a wish for 8 goes to 6 and
    // then to 4.
    int cards = SimPlayer::UnlockedCards(MDS::level, plan_.cards, city);
    // Auto-daub costs one ticket for each card but one: 4 cards at 2 tickets come to 8 + 3 = 11. A
    // single card pays nothing extra.
    auto cost = [&](int n) { return n * perCard + (plan_.payAutoDaub && n > 1 ? n - 1 : 0); };
    Account a;
    while (cards > 0 && MDS::nBingoTickets < cost(cards)) cards = SimPlayer::UnlockedCards(MDS::level, cards - 1, city);
    // Gems are used only when not even one card is affordable, and then for the full number
    // wanted. At 2 gems a ticket, 4 missing tickets cost 8 gems, all or nothing.
    if (cards == 0 && plan_.buyTickets) {
      const int wanted = SimPlayer::UnlockedCards(MDS::level, plan_.cards, city);
      const int missing = cost(wanted) - MDS::nBingoTickets;
      const int price = missing * (game::EconomyController::whatIf ? game::EconomyController::whatIf->ticketPrice : 2);
      if (missing > 0 && MDS::nGems >= price) {
        MDS::nGems -= price;
        MDS::nBingoTickets += missing;
        // Booked by hand, because the snapshot for the round is taken only after this purchase.
        a.gems[1] += price;
        a.tickets[0] += missing;
        cards = wanted;
      }
    }
    if (cards == 0) return false;

    cityTour_ = city;
    RoundChoices choices;
    choices.cards = cards;
    choices.ticketsPerCard = perCard;
    choices.cityTour = city;
    choices.autoDaubCards = plan_.payAutoDaub && cards > 1 ? cards - 1 : 0;
    choices.extraBallPurchases = city ? 0 : plan_.extraBallPurchases;
    choices.usePowerups = plan_.usePowerups;
    choices.openChests = plan_.openChests;
    choices.ballCallSpeed = plan_.ballCallSpeed;
    SimRound::EnterCardSelection(choices);
    // Card selection counts down five to nine seconds into the round.
    const int countDown = engine::Random::Range(5, 10);
    now_ += kCardSelectionSeconds + countDown;
    // Taken after the waiting time, so a round chosen just before the hour is played in the next
    // one. The remainder brings hour 25 back to 1.
    choices.utcHour = static_cast<int>(now_ / 3600) % 24;

    // Remembered before the round, which may raise the level: its flows belong to the level it was
    // played at.
    const int level = LevelRow();
    const Holdings before = Holdings::Now();
    const RoundSheet sheet = round_.Play(choices, true);
    const Holdings after = Holdings::Now();
    engine::MainThread::Drain();  // the cloud's refusals, with no cloud to reach
    now_ += round_.endTime() + kResultsSeconds;
    ++roundsPlayed_;
    ++roundsAtLevel_;

    const int extraCost = game::EconomyController::whatIf ? game::EconomyController::whatIf->extraBallCost : 10;
    Book(a.tickets, before.tickets, after.tickets, cost(cards));
    Book(a.gems, before.gems, after.gems, static_cast<int64_t>(sheet.extraBallPurchases) * extraCost);
    // Keys won are known from the sheet, so the spending is worked out: 3 before, 2 won and 1 left
    // means 4 spent.
    a.keys[0] += sheet.nKey;
    a.keys[1] += before.keys + sheet.nKey - after.keys;
    a.powerups[1] += sheet.nPowerupUsed;
    // Here the use is known and the income worked out: 5 before, 6 after and 2 used means 3 came
    // in.
    a.powerups[0] += after.powerups - before.powerups + sheet.nPowerupUsed;
    a.AddTo(stats_, day, level);

    // Takes the row accessor as a member pointer, so the day and the level rows receive exactly
    // the same sums.
    auto add = [&](int64_t& (SimStats::*row)(int, int), int at) {
      (stats_.*row)(at, SimStats::kRounds) += 1;
      (stats_.*row)(at, SimStats::kCards) += cards;
      (stats_.*row)(at, SimStats::kCardsWon) += sheet.nCardBingoed;
      (stats_.*row)(at, SimStats::kXp) += sheet.nXps;
      (stats_.*row)(at, SimStats::kPoints) += sheet.points;
      (stats_.*row)(at, SimStats::kExtraBallPurchases) += sheet.extraBallPurchases;
      (stats_.*row)(at, SimStats::kCardsByCount + cards) += cards;
      (stats_.*row)(at, SimStats::kWonByCount + cards) += sheet.nCardBingoed;
    };
    add(&SimStats::Day, day);
    add(&SimStats::Level, level);
    // The old level closes with the rounds it took, this one included, and the count restarts for
    // the new level. Only the level now held is marked, so one jumped over would get no player.
    if (sheet.isLevelup) {
      stats_.Day(day, SimStats::kLevelUps) += 1;
      stats_.Level(level, SimStats::kLevelUps) += 1;
      stats_.Level(level, SimStats::kRoundsToNext) += roundsAtLevel_;
      stats_.Level(level, SimStats::kLeftLevel) += 1;
      roundsAtLevel_ = 0;
      MarkLevel(MDS::level);
    }
    return true;
  }

  const PlayerPlan& plan_;
  SimStats& stats_;
  game::CollectionManager collections_;  // the player's city collections
  SimRound round_;
  int record_level_ = 1;
  int record_xp_ = 0;
  bool cityTour_ = false;
  double now_ = 0;
  // So far in the past that both bonuses are due at the first claim.
  double lastDaily_ = -1e18;
  double lastHourly_ = -1e18;
  int roundsPlayed_ = 0;
  int roundsAtLevel_ = 0;
  // Indexed by LevelRow(), so it needs at least stats_.levels() entries.
  std::vector<bool> outAtLevel_ = std::vector<bool>(SimStats::kMaxLevel + 1, false);
};

}  // namespace

// The two tables run in parallel with the largest count first, so the first match is the best: at
// level 4 a wish for 8 skips 8 (level 6) and 6 (level 5) and gives 4. City tours stop at 4 cards.
int SimPlayer::UnlockedCards(int level, int wanted, bool cityTour) {
  static constexpr int kCounts[] = {8, 6, 4, 3, 2, 1};
  static constexpr int kUnlock[] = {6, 5, 4, 3, 0, 0};
  for (int i = 0; i < 6; ++i) {
    if (kCounts[i] > wanted || level < kUnlock[i]) continue;
    if (cityTour && kCounts[i] > 4) continue;
    return kCounts[i];
  }
  // A wish of 0 ends here, which is what stops the stepping down in PlayRound.
  return 0;
}

void SimPlayer::Play(uint32_t seed, const PlayerPlan& plan, const game::EconomyTables* tables, SimStats& stats) {
  // A fresh install: every value of the game back to its start, then this player's numbers.
  game::ResetAllStatics();
  // The resets come before the tables and the seed are set, so they cannot undo either.
  engine::Prefs::ResetStatics();
  game::CloudService::Shutdown();
  // Only borrowed: the tables must live until this call returns, and the pointer is cleared at the
  // end.
  game::EconomyController::whatIf = tables;
  // Seeded before Life exists, so the draws of the run start from this player's seed.
  engine::Random::InitState(seed);
  {
    Life life(plan, stats);
    life.Run();
  }
  // Run pointed this at a member of the Life just destroyed, so it must not stay set.
  game::CollectionManager::Instance = nullptr;
  game::EconomyController::whatIf = nullptr;
}

}  // namespace sim
