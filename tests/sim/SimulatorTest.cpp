// The simulator as a whole: its answers depend on the seed alone, whatever the number of workers;
// what-if tables change the run they are given to and nothing else; a bad what-if field is
// refused with its name; every flow of every currency is booked to where it came from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/live/LiveRoomSettings.h"
#include "engine/core/Debug.h"
#include "game/backend/Resultlb.h"
#include "game/round/EconomyController.h"
#include "sim/Report.h"
#include "sim/SimPlayer.h"
#include "sim/SimShop.h"
#include "sim/Simulator.h"
#include "sim/WhatIf.h"
#include "support/ChildProcess.h"

namespace {

using sim::SimStats;

// Plans 12 players x 3 days x 6 rounds = 216 rounds of 8 cards. The worker count is the one thing
// callers vary here, so two results can be compared directly.
sim::Simulator::Run SmallRun(int workers) {
  sim::Simulator::Run run;
  run.players = 12;
  run.seed = 99;
  run.workers = workers;
  run.plan.days = 3;
  run.plan.roundsPerDay = 6;
  run.plan.cards = 8;
  run.plan.extraBallPurchases = 1;
  return run;
}

class SimulatorTest : public ::testing::Test {
 protected:
  // Thousands of rounds log a few lines each; the console would drown the test's own output.
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
};

TEST_F(SimulatorTest, AnswersDependOnTheSeedAloneNotOnTheWorkers) {
  const SimStats one = sim::Simulator::Play(SmallRun(1));
  for (int workers : {2, 5}) {
    const SimStats many = sim::Simulator::Play(SmallRun(workers));
    EXPECT_TRUE(many == one) << workers << " workers";
    EXPECT_EQ(sim::Report::DaysCsv(many), sim::Report::DaysCsv(one)) << workers << " workers";
    EXPECT_EQ(sim::Report::LevelsCsv(many), sim::Report::LevelsCsv(one)) << workers << " workers";
    EXPECT_EQ(sim::Report::PlayersCsv(many, {"all"}), sim::Report::PlayersCsv(one, {"all"}))
        << workers << " workers";
  }
  // Every player played every day, and the rounds were real ones.
  EXPECT_EQ(one.Day(0, SimStats::kPlayers), 12);
  EXPECT_GT(one.Day(0, SimStats::kCardsWon), 0);
  EXPECT_GT(one.Day(2, SimStats::kLevelHeld), 12);
  ASSERT_EQ(one.players().size(), 12u);
  for (size_t p = 0; p < one.players().size(); ++p) EXPECT_EQ(one.players()[p].player, static_cast<int>(p));

  sim::Simulator::Run other = SmallRun(1);
  other.seed = 100;
  EXPECT_FALSE(sim::Simulator::Play(other) == one) << "another seed, other rounds";
}

// Everything a player earns and spends, of every currency, is booked to one flow: what the
// flows add up to is what the players' holdings moved by. A flow left out or counted twice
// shows here.
TEST_F(SimulatorTest, FlowsAddUpToTheBalances) {
  sim::Simulator::Run run = SmallRun(1);
  run.players = 9;
  run.plan.days = 4;
  run.plan.room = "mixed";
  run.plan.bet = 3;
  run.plan.playHour = 23;  // play runs past midnight: a leaderboard period ends within the day's play
  const sim::PlayerPlan base = run.plan;
  auto spender = base;
  spender.roundsPerDay = 40;
  spender.extraBallPurchases = 3;
  spender.buyTickets = spender.buyKeys = spender.payAutoDaub = true;
  spender.gemPack = 2;
  spender.buyMonthlyOffer = spender.buySpecialOfferOne = 1;
  spender.powerupOffer = true;
  auto casual = base;
  casual.roundsPerDay = 3;
  casual.cards = 1;
  casual.usePowerups = false;
  run.segments = {{"engaged", 1, base}, {"spender", 1, spender}, {"casual", 1, casual}};
  const SimStats s = sim::Simulator::Play(run);

  for (int c = 0; c < SimStats::kCurrencies; ++c) {
    int64_t net = 0;
    for (int f = 0; f < SimStats::kFlows; ++f) net += s.Flowed(c, f, false) - s.Flowed(c, f, true);
    EXPECT_EQ(s.Held(c, false) + net, s.Held(c, true)) << SimStats::CurrencyName(c) << "\n"
                                                       << sim::Report::FlowsCsv(s);
  }
  // The held sums are the players' own rows.
  int64_t tickets = 0, gems = 0;
  for (const auto& p : s.players()) {
    tickets += p.tickets;
    gems += p.gems;
  }
  EXPECT_EQ(s.Held(SimStats::kTickets, true), tickets);
  EXPECT_EQ(s.Held(SimStats::kGems, true), gems);
  // The run touched every flow it plans: nothing above holds by being empty.
  for (int f : {SimStats::kRoundCost, SimStats::kAutoDaub, SimStats::kWins, SimStats::kChests,
                SimStats::kLevelUp, SimStats::kDailyBonus, SimStats::kHourlyBonus, SimStats::kPeriodReward})
    EXPECT_GT(s.Flowed(SimStats::kTickets, f, false) + s.Flowed(SimStats::kTickets, f, true), 0)
        << SimStats::FlowName(f);
  // The spenders ran out and bought the shop's packs, of 25 tickets and more.
  EXPECT_GT(s.Flowed(SimStats::kTickets, SimStats::kShop, false), 0);
  EXPECT_EQ(s.Flowed(SimStats::kTickets, SimStats::kShop, false) % 25, 0);
  EXPECT_GT(s.Flowed(SimStats::kGems, SimStats::kShop, true), 0);
  EXPECT_GT(s.Flowed(SimStats::kGems, SimStats::kExtraBalls, true), 0);
  EXPECT_GT(s.Flowed(SimStats::kGems, SimStats::kHourlyGems, false), 0);
  EXPECT_GT(s.Flowed(SimStats::kKeys, SimStats::kChestsOpened, true), 0);
  EXPECT_GT(s.Flowed(SimStats::kPowerups, SimStats::kPowerupsUsed, true), 0);
  // The spenders bought both offers and played power-ups for free.
  for (int f : {SimStats::kMonthlyOffer, SimStats::kSpecialOfferOne}) {
    EXPECT_GT(s.Flowed(SimStats::kGems, f, false), 0) << SimStats::FlowName(f);
    EXPECT_GT(s.Flowed(SimStats::kPowerups, f, false), 0) << SimStats::FlowName(f);
  }
  EXPECT_GT(s.Flowed(SimStats::kPowerups, SimStats::kPowerupOffer, false), 0);
  // The earned and spent columns per day are the same flows.
  int64_t earned = 0;
  for (int d = 0; d < s.days(); ++d) earned += s.Day(d, SimStats::kGemsEarned);
  int64_t flows = 0;
  for (int f = 0; f < SimStats::kFlows; ++f) flows += s.Flowed(SimStats::kGems, f, false);
  EXPECT_EQ(earned, flows);
}

// The rewards outside a round, at the game's sizes: the daily leaderboard pays the previous
// day's points by its table at the first check of the next day; the hourly claim adds its
// extra gems once per claim.
TEST_F(SimulatorTest, PaysThePeriodRewardAndTheHourlyGems) {
  sim::Simulator::Run run;
  run.players = 1;
  run.seed = 5;
  run.plan.days = 2;
  run.plan.roundsPerDay = 30;
  const SimStats s = sim::Simulator::Play(run);
  const auto reward = game::Resultlb::RewardFor(static_cast<int>(s.Day(0, SimStats::kPoints)));
  ASSERT_TRUE(reward) << "a day of 30 rounds reaches the table: " << s.Day(0, SimStats::kPoints);
  EXPECT_EQ(s.Flowed(SimStats::kTickets, SimStats::kPeriodReward, false), reward->tk);
  EXPECT_EQ(s.Flowed(SimStats::kGems, SimStats::kPeriodReward, false), reward->gem);
  EXPECT_EQ(s.Flowed(SimStats::kPowerups, SimStats::kPeriodReward, false), reward->pwr);
  const int64_t hourlyClaims = s.Flowed(SimStats::kTickets, SimStats::kHourlyBonus, false) / 6;
  EXPECT_GE(hourlyClaims, 2 * 2) << "30 rounds of over two minutes take over an hour";
  EXPECT_EQ(s.Flowed(SimStats::kGems, SimStats::kHourlyGems, false), 10 * hourlyClaims);

  run.plan.periodReward = run.plan.hourlyGems = false;
  const SimStats without = sim::Simulator::Play(run);
  EXPECT_EQ(without.Flowed(SimStats::kTickets, SimStats::kPeriodReward, false), 0);
  EXPECT_EQ(without.Flowed(SimStats::kGems, SimStats::kHourlyGems, false), 0);
}

// A new player starts at the game's 10 of 20 experience, so a first round of four cards levels
// every one of them up, as it does in the game.
TEST_F(SimulatorTest, NewPlayersStartWhereTheGameStartsThem) {
  sim::Simulator::Run run;
  run.players = 30;
  run.plan.days = 1;
  run.plan.rounds = 1;
  const SimStats s = sim::Simulator::Play(run);
  for (const auto& p : s.players()) EXPECT_EQ(p.level, 2) << "player " << p.player;
  EXPECT_EQ(s.Held(SimStats::kTickets, false), 30 * 30);
  EXPECT_EQ(s.Held(SimStats::kGems, false), 30 * 100);
}

TEST_F(SimulatorTest, PlaysAtTheGamesCallSpeedUnlessTold) {
  sim::Simulator::Run run = SmallRun(1);
  const SimStats byDefault = sim::Simulator::Play(run);
  run.plan.ballCallSpeed = 1;  // the game's default setting
  EXPECT_TRUE(sim::Simulator::Play(run) == byDefault);
  run.plan.ballCallSpeed = 0;
  EXPECT_FALSE(sim::Simulator::Play(run) == byDefault) << "slower calls: bonuses come rounds later";
}

TEST_F(SimulatorTest, LiveCardsAreDealtAtRandomAndWinWithoutThePlannedBag) {
  sim::Simulator::Run run = SmallRun(1);
  run.players = 40;
  run.plan.cards = 1;
  run.plan.extraBallPurchases = 0;
  run.plan.usePowerups = false;
  const SimStats planned = sim::Simulator::Play(run);
  run.plan.liveCards = true;
  const SimStats live = sim::Simulator::Play(run);
  auto ratio = [](const SimStats& s) {
    int64_t cards = 0, won = 0;
    for (int d = 0; d < s.days(); ++d)
      cards += s.Day(d, SimStats::kCards), won += s.Day(d, SimStats::kCardsWon);
    return cards > 0 ? static_cast<double>(won) / cards : -1.0;
  };
  // A level-1 player's bag wins every other card; a card dealt at random against 25 calls
  // completes a pattern far less often, and sometimes.
  EXPECT_NEAR(ratio(planned), 0.5, 0.1);
  EXPECT_LT(ratio(live), 0.3);
  EXPECT_GT(ratio(live), 0.0);
  EXPECT_TRUE(sim::Simulator::Play(run) == live) << "as repeatable as any run";
}

TEST_F(SimulatorTest, LiveCardsArePaidAndDealtByTheLiveRoomsRule) {
  sim::Simulator::Run run = SmallRun(1);
  run.players = 20;
  run.plan.cards = 8;
  run.plan.extraBallPurchases = 0;
  const cloud::LiveRoomSettings room;
  auto won = [](const SimStats& s) {
    int64_t n = 0;
    for (int d = 0; d < s.days(); ++d) n += s.Day(d, SimStats::kCardsWon);
    return n;
  };
  auto cardsByCount = [](const SimStats& s, int count) {
    int64_t n = 0;
    for (int d = 0; d < s.days(); ++d) n += s.Day(d, SimStats::kCardsByCount + count);
    return n;
  };
  const SimStats planned = sim::Simulator::Play(run);
  EXPECT_EQ(planned.Flowed(SimStats::kTickets, SimStats::kWins, false), won(planned))
      << "a theme room's winning card brings its price back once";

  run.plan.liveCards = true;
  const SimStats live = sim::Simulator::Play(run);
  ASSERT_GT(won(live), 0);
  EXPECT_EQ(live.Flowed(SimStats::kTickets, SimStats::kWins, false),
            won(live) * room.ticketsPerCard * room.winningCardPayout);
  EXPECT_EQ(live.Flowed(SimStats::kTickets, SimStats::kRoundCost, true), [&] {
    int64_t cards = 0;
    for (int d = 0; d < live.days(); ++d) cards += live.Day(d, SimStats::kCards);
    return cards * room.ticketsPerCard;
  }()) << "every card at the live room's price";
  EXPECT_EQ(cardsByCount(live, 8) + cardsByCount(live, 6), 0) << "no more cards than the room deals";
  EXPECT_GT(cardsByCount(live, room.maxCardsPerPlayer), 0);

  // A payout to try in place of the rooms' rule.
  run.plan.livePayout = 2;
  const SimStats tried = sim::Simulator::Play(run);
  ASSERT_GT(won(tried), 0);
  EXPECT_EQ(tried.Flowed(SimStats::kTickets, SimStats::kWins, false), won(tried) * room.ticketsPerCard * 2);
}

TEST_F(SimulatorTest, CountsEveryRoundAtALevelAndKeepsLevelsApart) {
  const SimStats s = sim::Simulator::Play(SmallRun(1));
  int64_t atLevels = 0, rounds = 0, ups = 0, left = 0;
  for (int l = 0; l < s.levels(); ++l) {
    atLevels += s.Level(l, SimStats::kRoundsToNext);
    left += s.Level(l, SimStats::kLeftLevel);
  }
  for (int d = 0; d < s.days(); ++d) {
    rounds += s.Day(d, SimStats::kRounds);
    ups += s.Day(d, SimStats::kLevelUps);
  }
  EXPECT_EQ(atLevels, rounds) << "rounds of players still at a level count too";
  EXPECT_EQ(left, ups);

  // Levels far above the experience curve's last step keep rows of their own.
  SimStats high(2, 0, 1);
  high.Level(250, SimStats::kPlayers) = 3;
  high.Level(121, SimStats::kPlayers) = 1;
  const SimStats back = SimStats::FromFlat(high.Flatten());
  EXPECT_EQ(back.levels(), 251);
  EXPECT_EQ(back.Level(250, SimStats::kPlayers), 3);
  EXPECT_EQ(back.Level(120, SimStats::kPlayers), 0);
  SimStats sum(2, 0, 1);
  sum.Add(back);
  EXPECT_EQ(sum.Level(121, SimStats::kPlayers), 1);
  std::vector<int64_t> cut = high.Flatten();
  cut.pop_back();
  EXPECT_THROW(SimStats::FromFlat(cut), std::runtime_error);
  cut.resize(3);
  EXPECT_THROW(SimStats::FromFlat(cut), std::runtime_error);
}

TEST_F(SimulatorTest, SegmentsSplitThePlayersByShare) {
  std::vector<sim::Simulator::Segment> segments(3);
  segments[0].share = 50;
  segments[1].share = 30;
  segments[2].share = 20;
  std::vector<int> counts(3, 0);
  for (int p = 0; p < 10; ++p) ++counts[static_cast<size_t>(sim::Simulator::SegmentOf(segments, p, 10))];
  EXPECT_EQ(counts, (std::vector<int>{5, 3, 2}));

  sim::Simulator::Run run = SmallRun(2);
  run.players = 10;
  auto heavy = run.plan;
  heavy.roundsPerDay = 12;
  auto light = run.plan;
  light.roundsPerDay = 2;
  light.cards = 1;
  run.segments = {{"casual", 1, light}, {"engaged", 1, heavy}};
  const SimStats s = sim::Simulator::Play(run);
  EXPECT_EQ(s.Spread(0, 0, SimStats::kRoundsToday).Percentile(0.5), 2);
  EXPECT_EQ(s.Spread(1, 0, SimStats::kRoundsToday).Percentile(0.5), 12);
  EXPECT_LT(s.Spread(0, 2, SimStats::kLevelNow).Percentile(0.9),
            s.Spread(1, 2, SimStats::kLevelNow).Percentile(0.1));
  const std::string csv = sim::Report::SegmentsCsv(s, {"casual", "engaged"});
  EXPECT_NE(csv.find("\ncasual,1,5,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nengaged,3,5,"), std::string::npos) << csv;
}

TEST(TallyTest, PercentilesByNearestRank) {
  sim::Tally t;
  for (int v : {5, 1, 9, 3, 7, 3, 3, 10, 2, 4}) t.Add(v);
  struct Case {
    double share;
    int value;
  };
  // Sorted: 1 2 3 3 3 4 5 7 9 10.
  for (Case c :
       {Case{0.1, 1}, Case{0.2, 2}, Case{0.5, 3}, Case{0.6, 4}, Case{0.9, 9}, Case{1.0, 10}, Case{0, 1}})
    EXPECT_EQ(t.Percentile(c.share), c.value) << c.share;
  EXPECT_EQ(t.CountAbove(4), 4);
  sim::Tally other;
  other.Add(100, 10);
  t.Merge(other);
  EXPECT_EQ(t.Percentile(0.5), 10);  // 10 + 10 values: the 10th is the old top, 10
  EXPECT_EQ(t.Percentile(0.55), 100);
  std::vector<int64_t> flat;
  t.AppendTo(flat);
  size_t at = 0;
  EXPECT_EQ(sim::Tally::Read(flat, at), t);
  EXPECT_EQ(sim::Tally().Percentile(0.5), 0);
}

TEST(SimShopTest, BuysTheSmallestPackThatCoversWhatIsMissing) {
  struct Case {
    int missing, gems, pack;
  };
  for (Case c : {Case{1, 100, 25}, Case{25, 50, 25}, Case{26, 100, 50}, Case{26, 99, 0}, Case{300, 999, 500},
                 Case{300, 998, 0}, Case{1001, 100000, 0}, Case{0, 100, 0}})
    EXPECT_EQ(sim::SimShop::TicketPackFor(c.missing, c.gems), c.pack) << c.missing << " " << c.gems;
  EXPECT_EQ(sim::SimShop::KeyPackFor(2, 10), 3);  // 3 keys for 10 gems
  EXPECT_EQ(sim::SimShop::KeyPackFor(4, 14), 0);
  EXPECT_EQ(sim::SimShop::KeyPackFor(4, 15), 5);
  // A what-if price is per unit on every pack; the game's price keeps the shop's bundles.
  game::EconomyTables dear;
  dear.ticketPrice = 3;
  dear.keyPrice = 1000;
  game::EconomyController::whatIf = &dear;
  EXPECT_EQ(sim::SimShop::TicketPackCost(500), 1500);
  EXPECT_EQ(sim::SimShop::KeyPackCost(3), 3000);
  game::EconomyController::whatIf = nullptr;
  game::EconomyTables same;
  game::EconomyController::whatIf = &same;
  EXPECT_EQ(sim::SimShop::TicketPackCost(500), 999);
  game::EconomyController::whatIf = nullptr;
}

TEST_F(SimulatorTest, WhatIfTablesChangeTheRunAndLeaveTheGamesOwn) {
  const SimStats builtIn = sim::Simulator::Play(SmallRun(1));
  // Every card planned to win, and no card ever left with fewer matches.
  const sim::WhatIf::Tables generous = sim::WhatIf::FromText(
      R"({"fill": {"belowLevel4": "1", "level4to5": "1", "rows": [], "otherwise": "1"}})");
  sim::Simulator::Run run = SmallRun(1);
  run.tables = &generous;
  const SimStats tried = sim::Simulator::Play(run);
  const auto share = [](const SimStats& s) {
    return static_cast<double>(s.Day(0, SimStats::kCardsWon)) / s.Day(0, SimStats::kCards);
  };
  EXPECT_GT(share(tried), share(builtIn) + 0.2);
  EXPECT_EQ(game::EconomyController::whatIf, nullptr) << "the game keeps its own tables after the run";
  EXPECT_EQ(game::EconomyController::GetBingoPercentStr(1, 0, 0), "10");
  EXPECT_EQ(game::EconomyController::GetChestOpeningBonusAsStr(), "0124561246246");

  // Reward sizes and starting holdings.
  const sim::WhatIf::Tables rich = sim::WhatIf::FromText(
      R"({"start": {"tickets": 500, "gems": 7}, "bonuses": {"hourly": {"tickets": 0, "extraGems": 1}},
          "chestDraws": {"extra": 3}})");
  run.tables = &rich;
  const SimStats s = sim::Simulator::Play(run);
  EXPECT_EQ(s.Held(SimStats::kTickets, false), 12 * 500);
  EXPECT_EQ(s.Held(SimStats::kGems, false), 12 * 7);
  EXPECT_EQ(s.Flowed(SimStats::kTickets, SimStats::kHourlyBonus, false), 0);
  EXPECT_GT(s.Flowed(SimStats::kGems, SimStats::kHourlyGems, false), 0);
  EXPECT_EQ(s.Flowed(SimStats::kGems, SimStats::kHourlyGems, false) * 10,
            builtIn.Flowed(SimStats::kGems, SimStats::kHourlyGems, false));
  // Rewards drawn per chest opened (experience draws aside, which give 1 to 4 each).
  const auto chestShare = [](const SimStats& x) {
    int64_t items = 0;
    for (int c : {SimStats::kTickets, SimStats::kGems, SimStats::kKeys, SimStats::kPowerups})
      items += x.Flowed(c, SimStats::kChests, false);
    return static_cast<double>(items) /
           static_cast<double>(x.Flowed(SimStats::kKeys, SimStats::kChestsOpened, true));
  };
  EXPECT_GT(chestShare(s), chestShare(builtIn)) << "more draws per chest opened";
}

TEST(WhatIfTest, ReadsEachTableAndKeepsTheRest) {
  const sim::WhatIf::Tables all = sim::WhatIf::FromText(R"({
    "fill": {"rows": [{"upTo": 0.1, "fill": "11"}, {"upTo": 0.5, "fill": "10"}]},
    "chestFill": "111",
    "levelupBonus": {"share": 0.5, "max": 50},
    "prices": {"extraBall": 15, "ticket": 3},
    "bonuses": {"daily": {"gemsOrTickets": 9}, "periodReward": [{"atLeast": 100, "gems": 1}, {"atLeast": 50}]},
    "callSpeed": 3})");
  const game::EconomyTables& t = all.economy;
  const game::EconomyTables game;
  EXPECT_EQ(t.fillRows, (std::vector<game::EconomyTables::FillRow>{{0.1f, "11"}, {0.5f, "10"}}));
  EXPECT_EQ(t.fillBelowLevel4, game.fillBelowLevel4);
  EXPECT_EQ(t.chestFill, "111");
  EXPECT_EQ(t.levelupShare, 0.5);
  EXPECT_EQ(t.levelupMax, 50);
  EXPECT_EQ(t.levelupMin, game.levelupMin);
  EXPECT_EQ(t.extraBallCost, 15);
  EXPECT_EQ(t.ticketPrice, 3);
  EXPECT_EQ(t.keyPrice, game.keyPrice);
  EXPECT_EQ(all.rewards.dailyGemsOrTickets, 9);
  EXPECT_FALSE(all.rewards.dailyKeysOrPowerups);
  ASSERT_TRUE(all.rewards.periodReward);
  EXPECT_EQ(all.rewards.periodReward->size(), 2u);
  EXPECT_EQ(all.rewards.callSpeed, 3);
  // An empty file is the game's tables; a record of the tables reads back the same.
  EXPECT_EQ(sim::WhatIf::FromText("{}"), sim::WhatIf::Tables{});
  EXPECT_EQ(sim::WhatIf::FromText(sim::WhatIf::ToJson(all)), all);
}

TEST(WhatIfTest, TheBuiltInTablesAreTheGamesOwn) {
  // Played as what-if tables, the defaults give the answers the game's code gives.
  const game::EconomyTables defaults;
  struct Player {
    int level, won, played;
  };
  for (Player p : {Player{1, 0, 0}, Player{5, 3, 10}, Player{6, 0, 0}, Player{10, 30, 100},
                   Player{10, 45, 100}, Player{10, 49, 100}, Player{10, 65, 100}, Player{10, 80, 100}}) {
    const std::string game = game::EconomyController::GetBingoPercentStr(p.level, p.won, p.played);
    game::EconomyController::whatIf = &defaults;
    EXPECT_EQ(game::EconomyController::GetBingoPercentStr(p.level, p.won, p.played), game)
        << p.level << " " << p.won;
    game::EconomyController::whatIf = nullptr;
  }
}

TEST(WhatIfTest, RefusesABadFieldNamingIt) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {R"({"fil": {}})", "\"fil\""},
      {R"({"fill": {"rows": [{"upTo": 0.2, "fill": "10"}, {"upTo": 0.1, "fill": "1"}]}})",
       "\"fill.rows[1].upTo\""},
      {R"({"fill": {"rows": [{"upTo": 0.2, "fil": "10"}]}})", "\"fill.rows[0].fil\""},
      {R"({"fill": {"otherwise": "102"}})", "\"fill.otherwise\""},
      {R"({"fill": {"belowLevel4": ""}})", "\"fill.belowLevel4\""},
      {R"({"chestFill": 124})", "\"chestFill\""},
      {R"({"levelupBonus": {"min": 5, "max": 3}})", "\"levelupBonus.min\""},
      {R"({"levelupBonus": {"share": "a lot"}})", "\"levelupBonus.share\""},
      {R"({"prices": {"ticket": -1}})", "\"prices.ticket\""},
      {R"({"prices": {"extraBall": 2.5}})", "\"prices.extraBall\""},
      {R"({"prices": {"gem": 1}})", "\"prices.gem\""},
      // Numbers no field can hold: too large for a double, or for a count.
      {R"({"levelupBonus": {"share": 1e400}})", "\"levelupBonus.share\""},
      {R"({"prices": {"key": -1e400}})", "\"prices.key\""},
      {R"({"fill": {"rows": [{"upTo": 0.2, "fill": "1"}, {"upTo": 1e999, "fill": "1"}]}})",
       "\"fill.rows[1].upTo\""},
      {R"({"prices": {"ticket": 99999999999999999999999}})", "\"prices.ticket\""},
      {R"({"prices": {"ticket": 18446744073709551615}})", "\"prices.ticket\""},
      {R"({"start": {"gems": 1e9}})", "\"start.gems\""},
      {R"({"bonuses": {"periodReward": [{"atLeast": 5}, {"atLeast": 10}]}})",
       "\"bonuses.periodReward[1].atLeast\""},
      {R"({"bonuses": {"hourly": {"gems": 1}}})", "\"bonuses.hourly.gems\""},
      {R"({"callSpeed": 9})", "\"callSpeed\""},
      {R"({"chestDraws": {"extra": -1}})", "\"chestDraws.extra\""},
  };
  for (const Case& c : cases) {
    try {
      sim::WhatIf::FromText(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const sim::WhatIf::Refused& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(sim::WhatIf::FromText("{not json"), sim::WhatIf::Refused);
  EXPECT_THROW(sim::WhatIf::FromText("1e400"), sim::WhatIf::Refused);
  EXPECT_THROW(sim::WhatIf::FromFile("/nonexistent/what-if.json"), sim::WhatIf::Refused);
}

// The program itself, as an operator runs it: started without a shell, its output in a log.
class SimProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // A random suffix keeps test processes running at the same time out of each other's
    // directories.
    dir = std::filesystem::temp_directory_path() / ("bingo-sim-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs bingo-sim with `args` in `dir`, stopped after `limit` seconds: a run that hangs fails
  // (timeout's status 124) instead of holding the suite.
  int Run(const std::vector<std::string>& args, std::string& output, int limit = 120) {
    std::vector<std::string> argv{"timeout", std::to_string(limit), BINGO_SIM_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string log = (dir / "run.log").string();
    std::filesystem::remove(log);
    testsupport::ChildProcess::Options options;
    options.logFile = log;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const int status = testsupport::ChildProcess::Run(argv, options);
    std::filesystem::current_path(before);
    output = testsupport::ChildProcess::ReadFile(log);
    return status;
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir;
};

TEST_F(SimProgramTest, WritesTheSameAnswersWithOneWorkerOrFourAndPlotsThem) {
  std::string out;
  const std::vector<std::string> common{"-n", "8",  "-d", "2",      "--rounds-per-day",
                                        "5",  "-c", "4",  "--seed", "7"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  ASSERT_EQ(Run(with({"-w", "1", "--plots", "false", "-o", (dir / "one").string()}), out), 0) << out;
  ASSERT_EQ(Run(with({"-w", "4", "-o", (dir / "four").string()}), out), 0) << out;
  EXPECT_NE(out.find("8 players"), std::string::npos) << out;
  for (const char* file : {"days.csv", "levels.csv", "segments.csv", "players.csv", "flows.csv",
                           "balances.csv", "days_to_level_10.csv"}) {
    const std::string one = Read(dir / "one" / file);
    EXPECT_FALSE(one.empty()) << file;
    EXPECT_EQ(Read(dir / "four" / file), one) << file;
  }
  for (const char* plot : {"days.png", "days.svg", "levels.png", "levels.svg", "segments.png", "flows.png"})
    EXPECT_GT(std::filesystem::file_size(dir / "four" / plot), 1000u) << plot;

  // The run's record: its options, seed and build.
  const std::string record = Read(dir / "four" / "run.json");
  for (const char* field :
       {"\"seed\": 7", "\"players\": 8", "\"workers\": 4", "\"build\"", "\"roundsPerDay\": 5"})
    EXPECT_NE(record.find(field), std::string::npos) << field << "\n" << record;

  // A what-if run plays the baseline beside it; a later plain run takes the baseline away.
  std::ofstream(dir / "cheap.json") << R"({"prices": {"ticket": 1}})";
  ASSERT_EQ(
      Run(with({"-w", "2", "--what-if", (dir / "cheap.json").string(), "-o", (dir / "four").string()}), out),
      0)
      << out;
  EXPECT_GT(std::filesystem::file_size(dir / "four" / "compare.png"), 1000u);
  EXPECT_EQ(Read(dir / "four" / "baseline" / "days.csv"), Read(dir / "one" / "days.csv"))
      << "the baseline is the game's own tables with the same seeds";
  EXPECT_NE(Read(dir / "four" / "run.json").find("\"ticket\": 1"), std::string::npos);

  // Without plots, the pictures of the run before are gone with it.
  ASSERT_EQ(Run(with({"-w", "2", "--plots", "false", "-o", (dir / "four").string()}), out), 0) << out;
  for (const std::string& plot : sim::Report::PlotFiles())
    EXPECT_FALSE(std::filesystem::exists(dir / "four" / plot)) << plot;
  EXPECT_TRUE(std::filesystem::exists(dir / "four" / "days.csv"));
  EXPECT_FALSE(std::filesystem::exists(dir / "four" / "baseline"));
}

// Four workers' answers over 120 days are far more than a pipe holds: the parent reads them
// while the workers write, so the run ends (and gives the one worker's answers).
TEST_F(SimProgramTest, LongRunsWithManyWorkersFinish) {
  std::string out;
  const std::vector<std::string> common{
      "-n", "8", "-d", "120", "--rounds-per-day", "2", "-c", "2", "--seed", "3", "--plots", "false", "-q"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  ASSERT_EQ(Run(with({"-w", "4", "-o", (dir / "four").string()}), out, 120), 0) << out;
  ASSERT_EQ(Run(with({"-w", "1", "-o", (dir / "one").string()}), out, 120), 0) << out;
  EXPECT_EQ(Read(dir / "four" / "days.csv"), Read(dir / "one" / "days.csv"));
  EXPECT_NE(Read(dir / "four" / "days.csv").find("\n120,8,"), std::string::npos);

  // One worker's share of that run (two players) is more than a pipe's 64 KiB.
  engine::Debug::SetConsoleEnabled(false);
  sim::Simulator::Run share;
  share.players = 2;
  share.plan.days = 120;
  share.plan.roundsPerDay = 2;
  share.plan.cards = 2;
  EXPECT_GT(sim::Simulator::Play(share).Flatten().size() * sizeof(int64_t), 65536u);
}

// Folder names are paths, never commands: a quote or a shell command in the name is a folder
// like any other, the plots land in it, and nothing runs.
TEST_F(SimProgramTest, HostileFolderNamesAreJustFolders) {
  for (const std::string name : {"Bob's runs", "'; touch x; '", "$(touch y)", "a b\"c"}) {
    std::string out;
    const std::filesystem::path folder = dir / name;
    ASSERT_EQ(Run({"-n", "3", "-d", "1", "--rounds-per-day", "2", "-w", "2", "-o", folder.string()}, out), 0)
        << name << "\n"
        << out;
    EXPECT_GT(std::filesystem::file_size(folder / "days.png"), 1000u) << name;
    EXPECT_FALSE(std::filesystem::exists(folder / "gnuplot.log")) << name;
  }
  for (const char* planted : {"x", "y"}) EXPECT_FALSE(std::filesystem::exists(dir / planted)) << planted;
}

TEST_F(SimProgramTest, RefusesBadNumbersNamingTheField) {
  struct Case {
    const char* whatIf;
    const char* field;
  };
  for (Case c : {Case{R"({"prices": {"tickets": 3}})", "\"prices.tickets\""},
                 Case{R"({"prices": {"ticket": 1e400}})", "\"prices.ticket\""},
                 Case{R"({"levelupBonus": {"share": -1e400}})", "\"levelupBonus.share\""}}) {
    std::ofstream(dir / "bad.json") << c.whatIf;
    std::string out;
    EXPECT_EQ(
        Run({"-n", "2", "-d", "1", "--what-if", (dir / "bad.json").string(), "-o", (dir / "out").string()},
            out),
        2)
        << c.whatIf;
    EXPECT_NE(out.find(c.field), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "days.csv"));
  }
  // Command-line numbers out of range are refused the same way.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--players", "1e400"},
                                               {"--call-speed", "9"},
                                               {"--segments", "casual=inf"},
                                               {"--segments", "whales=1"},
                                               {"--first-day", "2027-02-30"},
                                               {"--first-day", "1 March"},
                                               {"--buy-monthly-offer", "1.5"},
                                               {"--buy-special-offer-one", "nan"}}) {
    std::string out;
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-o", (dir / "out").string()});
    EXPECT_EQ(Run(all, out), 2) << args[0] << " " << args[1] << "\n" << out;
    EXPECT_NE(out.find(args[0]), std::string::npos) << out;
  }
}

// The key price is one of the what-if prices a run uses: players who buy keys pay it.
TEST_F(SimProgramTest, TheKeyPriceChangesARunThatBuysKeys) {
  std::ofstream(dir / "dear.json") << R"({"prices": {"key": 1000}})";
  std::string out;
  const std::vector<std::string> common{"-n", "6",          "-d",     "3", "--rounds-per-day", "25",    "-c",
                                        "8",  "--buy-keys", "--seed", "4", "--plots",          "false", "-q"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  ASSERT_EQ(Run(with({"-o", (dir / "game").string()}), out), 0) << out;
  ASSERT_EQ(Run(with({"--what-if", (dir / "dear.json").string(), "--baseline", "false", "-o",
                      (dir / "dear").string()}),
                out),
            0)
      << out;
  const std::string game = Read(dir / "game" / "flows.csv"), dear = Read(dir / "dear" / "flows.csv");
  EXPECT_NE(game, dear);
  EXPECT_EQ(game.find("keys,10,shop,0,"), std::string::npos) << "the game's prices buy keys\n" << game;
  EXPECT_NE(dear.find("keys,10,shop,0,"), std::string::npos) << "1000 gems a key buys none\n" << dear;
}

}  // namespace

namespace {

// The day of month of a run's day of play.
int DayOfMonth(const std::string& firstDay, int day) {
  return sim::SimPlayer::FirstDay(firstDay)->AddSeconds(day * 86400.0).Day();
}

std::vector<int> DaysWith(const SimStats& s, int field) {
  std::vector<int> days;
  for (int d = 0; d < s.days(); ++d) {
    EXPECT_LE(s.Day(d, field), 1) << "day " << d;
    if (s.Day(d, field) > 0) days.push_back(d);
  }
  return days;
}

sim::Simulator::Run OnePlayer(const std::string& firstDay, int days) {
  sim::Simulator::Run run;
  run.players = 1;
  run.seed = 21;
  run.plan.days = days;
  run.plan.roundsPerDay = 3;
  run.plan.firstDay = firstDay;
  return run;
}

}  // namespace

// The monthly offer comes after a daily claim on the 1st to the 4th, the 30th and the 31st of a
// month, once a month and more than 26 days after the last purchase; it grants 200 gems and 20
// power-ups as the shop does.
TEST_F(SimulatorTest, MonthlyOfferOnlyOnItsDaysAndOnceAMonth) {
  struct Case {
    const char* firstDay;
    int days;
    std::vector<int> bought;  // days of play, from 0
  } cases[] = {
      // 30 January; not 31 January (same month) nor 1 February (2 days later); 1 March, 1 April.
      {"2027-01-28", 70, {2, 32, 63}},
      // The 5th to the 29th never show it.
      {"2027-05-05", 25, {}},
      // 31 December, then 30 January of the next year (a new month, 30 days later).
      {"2027-12-31", 40, {0, 30}},
  };
  for (const Case& c : cases) {
    sim::Simulator::Run run = OnePlayer(c.firstDay, c.days);
    run.plan.buyMonthlyOffer = 1;
    const SimStats s = sim::Simulator::Play(run);
    const std::vector<int> bought = DaysWith(s, SimStats::kMonthlyOffers);
    EXPECT_EQ(bought, c.bought) << c.firstDay;
    for (int d : bought) {
      const int dom = DayOfMonth(c.firstDay, d);
      EXPECT_TRUE(dom <= 4 || dom >= 30) << c.firstDay << " day " << d;
    }
    const int64_t n = static_cast<int64_t>(c.bought.size());
    EXPECT_EQ(s.Flowed(SimStats::kGems, SimStats::kMonthlyOffer, false), 200 * n) << c.firstDay;
    EXPECT_EQ(s.Flowed(SimStats::kPowerups, SimStats::kMonthlyOffer, false), 20 * n) << c.firstDay;
  }
  // No claim, no offer.
  sim::Simulator::Run run = OnePlayer("2027-01-28", 40);
  run.plan.buyMonthlyOffer = 1;
  run.plan.claimBonuses = false;
  EXPECT_EQ(sim::Simulator::Play(run).Flowed(SimStats::kGems, SimStats::kMonthlyOffer, false), 0);
  // Where the offer is never shown, a player ready to buy it plays the very rounds of one who
  // is not: looking for it moves none of the game's draws.
  sim::Simulator::Run willing = OnePlayer("2027-05-05", 25), unwilling = willing;
  willing.plan.buyMonthlyOffer = 0.5;
  EXPECT_TRUE(sim::Simulator::Play(willing) == sim::Simulator::Play(unwilling));
}

// The special offer one is proposed at card selection to a player with at most 49 gems at an
// even level, and held back for 72 hours after each purchase: 100 gems and 15 power-ups.
TEST_F(SimulatorTest, SpecialOfferOneOnlyUnderItsConditionsAndHeldBack72Hours) {
  sim::Simulator::Run run = OnePlayer("2027-03-01", 15);
  run.plan.roundsPerDay = 20;
  run.plan.extraBallPurchases = 2;  // gems run down again soon after each purchase
  run.plan.buySpecialOfferOne = 1;
  const sim::WhatIf::Tables poor = sim::WhatIf::FromText(R"({"start": {"gems": 0}})");
  run.tables = &poor;
  const SimStats s = sim::Simulator::Play(run);
  const std::vector<int> bought = DaysWith(s, SimStats::kSpecialOffersOne);
  ASSERT_GE(bought.size(), 3u) << "a player short of gems buys it again once it is back";
  // Play starts at the same hour each day: more than 72 hours is three days or more.
  for (size_t i = 1; i < bought.size(); ++i) EXPECT_GE(bought[i] - bought[i - 1], 3) << "day " << bought[i];
  for (int l = 1; l < s.levels(); l += 2)
    EXPECT_EQ(s.Level(l, SimStats::kSpecialOffersOne), 0) << "level " << l;
  const int64_t n = static_cast<int64_t>(bought.size());
  EXPECT_EQ(s.Flowed(SimStats::kGems, SimStats::kSpecialOfferOne, false), 100 * n);
  EXPECT_EQ(s.Flowed(SimStats::kPowerups, SimStats::kSpecialOfferOne, false), 15 * n);

  // Never short of gems (nothing spends them): never proposed.
  const sim::WhatIf::Tables rich = sim::WhatIf::FromText(R"({"start": {"gems": 5000}})");
  run.tables = &rich;
  run.plan.extraBallPurchases = 0;
  const SimStats r = sim::Simulator::Play(run);
  EXPECT_EQ(r.Flowed(SimStats::kGems, SimStats::kSpecialOfferOne, false), 0);
  EXPECT_TRUE(DaysWith(r, SimStats::kSpecialOffersOne).empty());
}

// The free power-up period starts from level 5 when enough time has passed since the last one
// (by the game's thresholds for the day of the month); the power-ups used in it cost nothing,
// booked as used and paid for by the offer, so the power-up balance still adds up.
TEST_F(SimulatorTest, FreePowerupPeriodIsBookedAsASaving) {
  for (const char* firstDay : {"2027-03-01", "2027-03-20"}) {
    sim::Simulator::Run run = OnePlayer(firstDay, 14);
    run.plan.roundsPerDay = 20;
    run.plan.powerupOffer = true;
    const SimStats s = sim::Simulator::Play(run);
    const std::vector<int> started = DaysWith(s, SimStats::kPowerupOffers);
    ASSERT_GE(started.size(), 3u) << firstDay;
    for (size_t i = 1; i < started.size(); ++i) {
      const int dom = DayOfMonth(firstDay, started[i]);
      EXPECT_GE(started[i] - started[i - 1], dom >= 2 && dom <= 22 ? 3 : 2)
          << firstDay << " day " << started[i];
    }
    for (int l = 0; l < 5 && l < s.levels(); ++l) EXPECT_EQ(s.Level(l, SimStats::kPowerupOffers), 0) << l;
    const int64_t free = s.Flowed(SimStats::kPowerups, SimStats::kPowerupOffer, false);
    EXPECT_GT(free, 0) << firstDay;
    EXPECT_GT(s.Flowed(SimStats::kPowerups, SimStats::kPowerupsUsed, true), free) << firstDay;
    int64_t net = 0;
    for (int f = 0; f < SimStats::kFlows; ++f)
      net += s.Flowed(SimStats::kPowerups, f, false) - s.Flowed(SimStats::kPowerups, f, true);
    EXPECT_EQ(s.Held(SimStats::kPowerups, false) + net, s.Held(SimStats::kPowerups, true)) << firstDay;

    // Without the offer: nothing free, every use from the stock.
    run.plan.powerupOffer = false;
    const SimStats without = sim::Simulator::Play(run);
    EXPECT_EQ(without.Flowed(SimStats::kPowerups, SimStats::kPowerupOffer, false), 0);
    EXPECT_TRUE(DaysWith(without, SimStats::kPowerupOffers).empty());
  }
}
