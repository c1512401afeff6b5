#include "sim/SimPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "cloud/live/LiveRoomSettings.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "game/backend/CloudService.h"
#include "game/backend/Resultlb.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/Player.h"
#include "game/results/Summary.h"
#include "game/results/SummaryLinks.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/Offer.h"
#include "game/rewards/Purchaser.h"
#include "game/rewards/ServiceUtils.h"
#include "game/rewards/TimeTracker.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/EconomyController.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameStatics.h"
#include "game/session/Settings.h"
#include "sim/SimRound.h"
#include "sim/SimShop.h"

namespace sim {

namespace {

using MDS = game::MasterDataSaver;
using S = SimStats;

constexpr double kDay = 86400;
constexpr double kDailyBonusWait = 72000;  // 20 hours
constexpr double kHourlyBonusWait = 3600;
constexpr int kHourlyBonusTickets = 6;       // HourlyBonus::hourlyBonus as the lobby sets it
constexpr int kHourlyExtraGems = 10;         // HourlyBonus::AddExtraGems
constexpr double kCardSelectionSeconds = 8;  // choosing cards and auto-daub
constexpr double kResultsSeconds = 15;       // chests, leaderboard, back to card selection
constexpr int kLevelOfInterest = 10;
constexpr double kPowerupOfferSeconds = 1800;  // Offer::countDownSeconds

int PowerupsHeld() {
  return MDS::singleDaub + MDS::doubleDaub + MDS::treasureChest + MDS::gemBoost + MDS::instantBingo;
}

// The player's holdings of each currency.
struct Holdings {
  int64_t v[S::kCurrencies];
  static Holdings Now() { return {{MDS::nBingoTickets, MDS::nGems, MDS::nKeys, PowerupsHeld(), MDS::nXps}}; }
};

// What came in and went out, by currency and flow, until it is added to the answers.
struct Account {
  int64_t v[S::kCurrencies][S::kFlows][2] = {};

  void Earn(int currency, int flow, int64_t n) {
    if (n >= 0)
      v[currency][flow][0] += n;
    else
      v[currency][flow][1] -= n;
  }
  void Spend(int currency, int flow, int64_t n) { Earn(currency, flow, -n); }
  // A change of holdings made by one kind of flow alone.
  void Change(int flow, const Holdings& before, const Holdings& after) {
    for (int c = 0; c < S::kCurrencies; ++c) Earn(c, flow, after.v[c] - before.v[c]);
  }

  void AddTo(S& stats, int day, int level) const {
    static constexpr int kFields[4][2] = {{S::kTicketsEarned, S::kTicketsSpent},
                                          {S::kGemsEarned, S::kGemsSpent},
                                          {S::kKeysEarned, S::kKeysSpent},
                                          {S::kPowerupsEarned, S::kPowerupsSpent}};
    for (int c = 0; c < S::kCurrencies; ++c)
      for (int f = 0; f < S::kFlows; ++f)
        for (int e = 0; e < 2; ++e) {
          const int64_t n = v[c][f][e];
          if (n == 0) continue;
          stats.Flowed(c, f, e == 1) += n;
          if (c < 4) {
            stats.Day(day, kFields[c][e]) += n;
            stats.Level(level, kFields[c][e]) += n;
          }
        }
  }
};

class Life {
 public:
  Life(const SimPlayer::Who& who, const PlayerPlan& plan, const RewardSizes& sizes, SimStats& stats)
      : who_(who),
        plan_(plan),
        sizes_(sizes),
        stats_(stats),
        firstDay_(SimPlayer::FirstDay(plan.firstDay).value_or(*SimPlayer::FirstDay(PlayerPlan{}.firstDay))),
        buyer_(who.seed) {}
  // The clocks read this player's time: not past the player.
  ~Life() { engine::Clock::ResetStatics(); }
  Life(const Life&) = delete;
  Life& operator=(const Life&) = delete;

  void Run() {
    StartAsNewPlayer();
    game::SummaryLinks::playerRecord = [this] {
      return game::SummaryLinks::PlayerRecord{&record_.level, &record_.xp};
    };
    game::SummaryLinks::savePlayer = [] {};
    game::SummaryLinks::isCityTourRound = [this] { return cityTour_; };
    game::CollectionManager::Instance = &collections_;
    game::SummaryLinks::addCollectionToCurrentCity = [](const std::string& items) {
      if (game::CollectionManager::Instance)
        game::CollectionManager::Instance->AddCollection(game::SpecialRoomController::GetCurrentRoom(),
                                                         items);
    };
    game::SummaryLinks::isOfferPowerupActive = [] { return game::Offer::isOfferPowerupActive; };
    // The device's clock and the trusted clock are the player's day of play, in UTC.
    engine::Clock::SetSource([this] { return At(now_).UnixMicros(); });
    engine::Clock::SetLocalOffsetFunction([](int64_t) { return 0; });
    offerStop_ = game::ServiceUtils::GetTime(game::Offer::kStopTimeKey).SecondsSince(firstDay_);
    game::SummaryLinks::autoDaubCards = [] { return game::AutoDaubManager::toAutoDaub; };
    MarkLevel(MDS::level);
    const Holdings start = Holdings::Now();
    for (int c = 0; c < S::kCurrencies; ++c) stats_.Held(c, false) += start.v[c];

    PlayerRow row;
    row.player = who_.player;
    row.segment = who_.segment;
    row.seed = who_.seed;
    for (int day = 0; day < plan_.days && !Done(); ++day) {
      stats_.Day(day, S::kPlayers) += 1;
      stats_.SegmentDay(who_.segment, day, false) += 1;
      now_ = day * kDay + plan_.playHour * 3600.0;
      sessionStart_ = now_;
      const int roundsBefore = roundsPlayed_;
      pointsToday_ = 0;
      bool outOfTickets = false;
      for (int r = 0; r < plan_.roundsPerDay && !Done(); ++r) {
        if (plan_.claimBonuses && (r == 0 || !plan_.claimAtDayStart)) ClaimBonuses(day);
        // The lobby's offer marker flashes between rounds: a player who wants it takes it then.
        StartPowerupOffer(day);
        if (!PlayRound(day, r)) {
          outOfTickets = true;
          break;
        }
      }
      if (outOfTickets) {
        ++row.outOfTicketDays;
        stats_.Day(day, S::kOutOfTickets) += 1;
        stats_.SegmentDay(who_.segment, day, true) += 1;
        const int level = MDS::level;
        if (level >= static_cast<int>(outAtLevel_.size()))
          outAtLevel_.resize(static_cast<size_t>(level) + 1, false);
        if (!outAtLevel_[static_cast<size_t>(level)]) {
          outAtLevel_[static_cast<size_t>(level)] = true;
          stats_.Level(level, S::kOutOfTickets) += 1;
        }
      }
      stats_.Day(day, S::kTicketsHeld) += MDS::nBingoTickets;
      stats_.Day(day, S::kGemsHeld) += MDS::nGems;
      stats_.Day(day, S::kKeysHeld) += MDS::nKeys;
      stats_.Day(day, S::kPowerupsHeld) += PowerupsHeld();
      stats_.Day(day, S::kLevelHeld) += MDS::level;
      const int measures[S::kMeasures] = {MDS::level,  MDS::nBingoTickets, MDS::nGems,
                                          MDS::nKeys,  PowerupsHeld(),     roundsPlayed_ - roundsBefore,
                                          pointsToday_};
      for (int m = 0; m < S::kMeasures; ++m) stats_.Spread(who_.segment, day, m).Add(measures[m]);
      if (row.daysToLevel10 == 0 && MDS::level >= kLevelOfInterest) row.daysToLevel10 = day + 1;
    }

    const Holdings end = Holdings::Now();
    for (int c = 0; c < S::kCurrencies; ++c) stats_.Held(c, true) += end.v[c];
    // Not within the run: one day past its last.
    stats_.DaysToLevel10(who_.segment).Add(row.daysToLevel10 > 0 ? row.daysToLevel10 : stats_.days() + 1);
    row.rounds = roundsPlayed_;
    row.cards = cards_;
    row.cardsWon = cardsWon_;
    row.level = MDS::level;
    row.xp = MDS::nXps;
    row.tickets = MDS::nBingoTickets;
    row.gems = MDS::nGems;
    row.keys = MDS::nKeys;
    row.powerups = PowerupsHeld();
    row.points = points_;
    stats_.players().push_back(row);
  }

 private:
  bool Done() const { return plan_.rounds > 0 && roundsPlayed_ >= plan_.rounds; }

  // A first launch: the game's new player (or the what-if run's holdings), the record the
  // session makes from the player's values, and the ball-call speed.
  void StartAsNewPlayer() {
    if (sizes_.startTickets) MDS::nBingoTickets = *sizes_.startTickets;
    if (sizes_.startGems) MDS::nGems = *sizes_.startGems;
    if (sizes_.startKeys) MDS::nKeys = *sizes_.startKeys;
    if (sizes_.startPowerupsEach) {
      const int each = *sizes_.startPowerupsEach;
      MDS::singleDaub = MDS::doubleDaub = MDS::treasureChest = MDS::gemBoost = MDS::instantBingo = each;
      MDS::nPowerUps = 5 * each;
    }
    record_.SetToMasterData();
    speed_ = sizes_.callSpeed
                 ? *sizes_.callSpeed
                 : (plan_.ballCallSpeed >= 0 ? plan_.ballCallSpeed : game::Settings::ballCallModeIndex);
  }

  void MarkLevel(int level) {
    stats_.Level(level, S::kPlayers) += 1;
    stats_.Level(level, S::kTicketsHeld) += MDS::nBingoTickets;
    stats_.Level(level, S::kGemsHeld) += MDS::nGems;
    stats_.Level(level, S::kKeysHeld) += MDS::nKeys;
    stats_.Level(level, S::kPowerupsHeld) += PowerupsHeld();
    stats_.Level(level, S::kLevelHeld) += level;
  }

  // A flow outside a round that changes the holdings by itself.
  template <class Change>
  void Book(Account& a, int flow, Change change) {
    const Holdings before = Holdings::Now();
    change();
    a.Change(flow, before, Holdings::Now());
  }

  // The daily bonus once it is due (20 hours after the last claim), declining the ticket
  // exchange; the hourly bonus whenever an hour has passed, with its extra gems; the daily
  // leaderboard's reward once a new period has begun.
  void ClaimBonuses(int day) {
    Account a;
    if (now_ - lastDaily_ >= kDailyBonusWait) {
      lastDaily_ = now_;
      Book(a, S::kDailyBonus, [&] {
        game::DailyBonus bonus;
        bonus.CheckConversionPossibility();
        bonus.SetBonusGemTkt();
        bonus.SetBonusPwrKey();
        const int first = sizes_.dailyGemsOrTickets.value_or(bonus.nBonusGemTkt);
        const int second = sizes_.dailyKeysOrPowerups.value_or(bonus.nBonusPwrKey);
        if (bonus.isBonusGem)
          MDS::nGems += first;
        else
          MDS::nBingoTickets += first;
        if (bonus.isBonusKey)
          MDS::nKeys += second;
        else
          game::PowerupBar::AddAPowerupByPurchasing(second);
      });
      MonthlyOffer(a, day);
    }
    if (now_ - lastHourly_ >= kHourlyBonusWait) {
      lastHourly_ = now_;
      Book(a, S::kHourlyBonus,
           [&] { MDS::nBingoTickets += sizes_.hourlyTickets.value_or(kHourlyBonusTickets); });
      if (plan_.hourlyGems)
        Book(a, S::kHourlyGems, [&] { MDS::nGems += sizes_.hourlyExtraGems.value_or(kHourlyExtraGems); });
    }
    if (plan_.periodReward) {
      RollPeriod();
      if (pendingPoints_ > 0) {
        const int points = static_cast<int>(std::min<int64_t>(pendingPoints_, 2000000000));
        pendingPoints_ = 0;
        Book(a, S::kPeriodReward, [&] {
          const auto reward = PeriodRewardFor(points);
          if (!reward) return;
          MDS::nGems += reward->gems;
          MDS::nBingoTickets += reward->tickets;
          game::GameController::SetPowerups();
          game::PowerupBar::AddAPowerupByPurchasing(reward->powerups);
        });
      }
    }
    a.AddTo(stats_, day, MDS::level);
  }

  engine::DateTime At(double t) const { return firstDay_.AddSeconds(t); }
  void SetTrustedClock() { game::TimeTracker::curTimeUtc = At(now_); }

  // Whether the player takes an offer shown now, by the plan's chance (drawn apart from the
  // game's own draws, so a plan that never buys plays the same rounds as before).
  bool Buys(double chance) {
    if (chance <= 0) return false;
    if (chance >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(buyer_) < chance;
  }

  // An offer pack bought for money, granted as the shop grants it.
  void BuyOffer(Account& a, int flow, int pack) {
    Book(a, flow, [&] {
      game::Offer::offer200Details = "off";  // pack 200 is the monthly offer's panel
      game::GameController::SetPowerups();
      game::Purchaser::GrantOffer(pack);
      game::IAPManager::offerPurchesedID = 0;  // the offer screen saw the confirmation
    });
    engine::MainThread::Drain();  // the upload's refusal, with no cloud to reach
  }

  // The monthly offer the daily claim shows near the turn of the month, until it is bought.
  void MonthlyOffer(Account& a, int day) {
    if (plan_.buyMonthlyOffer <= 0) return;
    SetTrustedClock();
    const engine::DateTime now = game::TimeTracker::TrustedNow();
    if (!game::DailyBonus::MonthlyOfferDue(
            now, game::ServiceUtils::GetTime(game::DailyBonus::kSpecialOfferKey), false))
      return;
    if (!Buys(plan_.buyMonthlyOffer)) return;
    BuyOffer(a, S::kMonthlyOffer, game::DailyBonus::kOfferPack);
    stats_.Day(day, S::kMonthlyOffers) += 1;
    stats_.Level(MDS::level, S::kMonthlyOffers) += 1;
  }

  // The special offer one card selection proposes as it opens, to a player short of gems.
  void SpecialOfferOne(Account& a, int day) {
    if (plan_.buySpecialOfferOne <= 0) return;
    SetTrustedClock();
    if (game::Offer::CheckOffer100Posibility().rfind("live", 0) != 0) return;
    if (!Buys(plan_.buySpecialOfferOne)) return;
    BuyOffer(a, S::kSpecialOfferOne, 100);
    stats_.Day(day, S::kSpecialOffersOne) += 1;
    stats_.Level(MDS::level, S::kSpecialOffersOne) += 1;
  }

  // The lobby's power-up offer: started as soon as it may be, it runs 30 minutes.
  void StartPowerupOffer(int day) {
    game::Offer::isOfferPowerupActive = offerStop_ > now_;
    if (!plan_.powerupOffer || game::Offer::isOfferPowerupActive) return;
    const int dayOfMonth = At(now_).ToLocalTime().Day();
    if (!game::Offer::PwrOfferAvailable(MDS::level, now_ - sessionStart_, now_ - offerStop_, dayOfMonth))
      return;
    game::Offer::isOfferPowerupActive = true;
    offerStop_ = now_ + kPowerupOfferSeconds;
    stats_.Day(day, S::kPowerupOffers) += 1;
    stats_.Level(MDS::level, S::kPowerupOffers) += 1;
  }

  std::optional<RewardSizes::PeriodRow> PeriodRewardFor(int points) const {
    if (sizes_.periodReward) {
      for (const auto& row : *sizes_.periodReward)
        if (points >= row.atLeast) return row;
      return std::nullopt;
    }
    const auto reward = game::Resultlb::RewardFor(points);
    if (!reward) return std::nullopt;
    return RewardSizes::PeriodRow{0, reward->gem, reward->tk, reward->pwr};
  }

  // The leaderboard's period is the UTC day: when a new one has begun, the points recorded in
  // the last one wait for the next check in card selection.
  void RollPeriod() {
    const int64_t period = static_cast<int64_t>(std::floor(now_ / kDay));
    if (period == period_) return;
    if (periodPoints_ > 0) pendingPoints_ = periodPoints_;
    periodPoints_ = 0;
    period_ = period;
  }

  // Tickets for the round from the shop, with gems (bought for money first when the plan says).
  bool BuyTickets(Account& a, int missing) {
    int pack = SimShop::TicketPackFor(missing, MDS::nGems);
    if (pack == 0 && plan_.gemPack >= 1 && plan_.gemPack <= 6) {
      Book(a, S::kGemPacks,
           [&] { MDS::nGems += game::IAPManager::gemList[static_cast<size_t>(plan_.gemPack)]; });
      pack = SimShop::TicketPackFor(missing, MDS::nGems);
    }
    if (pack == 0) return false;
    Book(a, S::kShop, [&] {
      MDS::nGems -= SimShop::TicketPackCost(pack);
      MDS::nBingoTickets += pack;
    });
    return true;
  }

  // One round if the player can pay for it; false when the tickets do not reach.
  bool PlayRound(int day, int r) {
    const bool city = plan_.room == "city" || (plan_.room == "mixed" && r % 2 == 1);
    // A live room (cards dealt at random, outside the city tour) has its own price and deals at
    // most its own number of cards to a player.
    const bool live = plan_.liveCards && !city;
    const cloud::LiveRoomSettings liveRoom;
    const int perCard = city ? std::clamp(plan_.bet, 2, 4) : live ? liveRoom.ticketsPerCard : 1;
    const int wantedCards = live ? std::min(plan_.cards, liveRoom.maxCardsPerPlayer) : plan_.cards;
    int cards = SimPlayer::UnlockedCards(MDS::level, wantedCards, city);
    auto cost = [&](int n) { return n * perCard + (plan_.payAutoDaub && n > 1 ? n - 1 : 0); };
    Account a;
    const int level = MDS::level;
    SpecialOfferOne(a, day);
    while (cards > 0 && MDS::nBingoTickets < cost(cards))
      cards = SimPlayer::UnlockedCards(MDS::level, cards - 1, city);
    if (cards == 0 && plan_.buyTickets) {
      const int wanted = SimPlayer::UnlockedCards(MDS::level, wantedCards, city);
      if (BuyTickets(a, cost(wanted) - MDS::nBingoTickets)) cards = wanted;
    }
    a.AddTo(stats_, day, level);
    if (cards == 0) return false;
    a = Account{};

    cityTour_ = city;
    RoundChoices choices;
    choices.cards = cards;
    choices.ticketsPerCard = perCard;
    choices.cityTour = city;
    choices.autoDaubCards = plan_.payAutoDaub && cards > 1 ? cards - 1 : 0;
    choices.extraBallPurchases = city ? 0 : plan_.extraBallPurchases;
    choices.usePowerups = plan_.usePowerups;
    choices.openChests = plan_.openChests;
    choices.buyKeys = plan_.buyKeys;
    choices.idleManualCards = plan_.idleManualCard;
    choices.liveCards = plan_.liveCards;
    choices.livePayout = plan_.livePayout;
    choices.ballCallSpeed = speed_;
    SimRound::EnterCardSelection(choices);
    // Card selection counts down five to nine seconds into the round.
    const int countDown = engine::Random::Range(5, 10);
    now_ += kCardSelectionSeconds + countDown;
    choices.utcHour = static_cast<int>(now_ / 3600) % 24;
    game::Offer::isOfferPowerupActive = offerStop_ > now_;
    choices.powerupOfferLeft = offerStop_ - now_;

    const RoundSheet sheet = round_.Play(choices, true);
    engine::MainThread::Drain();  // the cloud's refusals, with no cloud to reach
    now_ += round_.endTime() + kResultsSeconds;
    ++roundsPlayed_;
    ++roundsAtLevel_;
    BookRound(a, sheet);
    a.AddTo(stats_, day, level);
    if (plan_.periodReward) {
      RollPeriod();
      periodPoints_ += sheet.points;
    }
    pointsToday_ += sheet.points;
    points_ += sheet.points;
    cards_ += cards;
    cardsWon_ += sheet.nCardBingoed;

    auto add = [&](int64_t& (SimStats::*row)(int, int), int at) {
      (stats_.*row)(at, S::kRounds) += 1;
      (stats_.*row)(at, S::kCards) += cards;
      (stats_.*row)(at, S::kCardsWon) += sheet.nCardBingoed;
      (stats_.*row)(at, S::kXp) += sheet.nXps;
      (stats_.*row)(at, S::kPoints) += sheet.points;
      (stats_.*row)(at, S::kExtraBallPurchases) += sheet.extraBallPurchases;
      (stats_.*row)(at, S::kCardsByCount + cards) += cards;
      (stats_.*row)(at, S::kWonByCount + cards) += sheet.nCardBingoed;
    };
    add(&SimStats::Day, day);
    add(&SimStats::Level, level);
    stats_.Level(level, S::kRoundsToNext) += 1;
    if (sheet.isLevelup) {
      stats_.Day(day, S::kLevelUps) += 1;
      stats_.Level(level, S::kLevelUps) += 1;
      stats_.Level(level, S::kLeftLevel) += 1;
      roundsAtLevel_ = 0;
      MarkLevel(MDS::level);
    }
    return true;
  }

  // Where a round's changes came from, read off its score sheet as the round ended, as its
  // chests left it and as the submission left it.
  void BookRound(Account& a, const RoundSheet& sheet) {
    const RoundSheet& end = round_.beforeChests();
    const RoundSheet& opened = round_.afterChests();
    const int extraCost =
        game::EconomyController::whatIf ? game::EconomyController::whatIf->extraBallCost : 10;
    const int levelTickets = sheet.isLevelup ? game::Summary::levelupBonusValus : 0;
    const int levelPowerups = sheet.isLevelup ? game::Summary::levelupBonuspwrup : 0;

    a.Spend(S::kTickets, S::kRoundCost, static_cast<int64_t>(sheet.nCardPlaying) * sheet.cardCost);
    a.Spend(S::kTickets, S::kAutoDaub, game::AutoDaubManager::toAutoDaub);
    a.Earn(S::kTickets, S::kWins, end.nBingoTickets);
    a.Earn(S::kTickets, S::kChests, opened.nBingoTickets - end.nBingoTickets);
    a.Earn(S::kTickets, S::kLevelUp, levelTickets);

    a.Earn(S::kGems, S::kWins, end.nGems);
    a.Earn(S::kGems, S::kChests, opened.nGems - end.nGems);
    a.Earn(S::kGems, S::kLevelUp, levelTickets);
    a.Spend(S::kGems, S::kExtraBalls, static_cast<int64_t>(sheet.extraBallPurchases) * extraCost);
    a.Spend(S::kGems, S::kShop, round_.gemsForKeys());

    a.Earn(S::kKeys, S::kWins, end.nKey);
    a.Earn(S::kKeys, S::kChests, opened.nKey - end.nKey);
    a.Spend(S::kKeys, S::kChestsOpened, opened.nTreasureOpening);
    a.Earn(S::kKeys, S::kShop, round_.keysBought());

    a.Earn(S::kPowerups, S::kChests, sheet.powerupByOpeningTreasure);
    a.Earn(S::kPowerups, S::kLevelUp, levelPowerups);
    // A free use is a use all the same, paid for by the power-up offer.
    a.Spend(S::kPowerups, S::kPowerupsUsed, round_.paidPowerups() + round_.freePowerups());
    a.Earn(S::kPowerups, S::kPowerupOffer, round_.freePowerups());

    a.Earn(S::kExperience, S::kWins, end.nXps);
    a.Earn(S::kExperience, S::kChests, opened.nXps - end.nXps);
  }

  const SimPlayer::Who who_;
  const PlayerPlan& plan_;
  const RewardSizes& sizes_;
  SimStats& stats_;
  game::CollectionManager collections_;  // the player's city collections
  game::Player record_;                  // the player record the session keeps
  SimRound round_;
  int speed_ = 1;
  bool cityTour_ = false;
  double now_ = 0;
  const engine::DateTime firstDay_;  // 00:00 UTC of the first day of play
  std::mt19937_64 buyer_;            // the player's choices to buy offers
  double offerStop_ = -1e18;         // the end of the last power-up offer
  double sessionStart_ = 0;          // the start of today's playing period
  double lastDaily_ = -1e18;
  double lastHourly_ = -1e18;
  int64_t period_ = -1, periodPoints_ = 0, pendingPoints_ = 0;
  int roundsPlayed_ = 0;
  int roundsAtLevel_ = 0;
  int pointsToday_ = 0;
  int points_ = 0, cards_ = 0, cardsWon_ = 0;
  std::vector<bool> outAtLevel_;
};

}  // namespace

std::optional<engine::DateTime> SimPlayer::FirstDay(const std::string& date) {
  int y = 0, m = 0, d = 0;
  char rest = 0;
  if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3)
    return std::nullopt;
  if (y < 2000 || y > 2999) return std::nullopt;
  return engine::DateTime::TryCreate(y, m, d, 0, 0, 0, 0, engine::DateTimeKind::Utc);
}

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

void SimPlayer::Play(const Who& who, const PlayerPlan& plan, const WhatIf::Tables* tables, SimStats& stats) {
  // A fresh install: every value of the game back to its start, then this player's numbers.
  game::ResetAllStatics();
  engine::Prefs::ResetStatics();
  game::CloudService::Shutdown();
  game::EconomyController::whatIf = tables ? &tables->economy : nullptr;
  engine::Random::InitState(who.seed);
  static const RewardSizes kGameSizes;
  {
    Life life(who, plan, tables ? tables->rewards : kGameSizes, stats);
    life.Run();
  }
  game::CollectionManager::Instance = nullptr;
  game::EconomyController::whatIf = nullptr;
  game::Offer::isOfferPowerupActive = false;
}

}  // namespace sim
