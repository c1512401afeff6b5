// The simulator against the game itself: new players play 40 rounds in the real headless game
// (login, the shop, card selection, the rounds, chests, the leaderboard, level-ups), and
// simulated players with the same choices must end where they end, within the spread of the
// simulated players. A systematic difference (where a new player starts, the call speed, a
// reward paid or not) moves the game's players away from the simulated ones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "sim/Simulator.h"
#include "sim/WhatIf.h"
#include "support/ChildProcess.h"

namespace {

// Under the sanitizers the game runs some forty times slower: there one player plays eight rounds
// (and again, to be the same run), so the test stays within its time; the plain build plays four
// players' 40 rounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShortRun = true;
#else
constexpr bool kShortRun = false;
#endif
constexpr int kRounds = kShortRun ? 8 : 40;
constexpr const char* kClock = "2027-03-10T14:00:00Z";

// A new player: guest login, a name, the daily and the hourly bonus (with its extra gems), 50
// tickets for 100 gems, then rounds of two cards with auto-daub on one of them (the other is left
// alone), opening chests, sending the points and turning down what else pops up.
std::string RoundsScript(int rounds) {
  std::ostringstream s;
  s << "wait 8\ntap Canvas/LoginPanel/GuestLoginBtn\nwait 4\n"
       "tap Canvas/DisplayName/DisplayNamePanel/Card/NameField\ntype Lucky Star\nkey Enter\nwait 2\n"
       "tap Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn\nwait 1\n"
       "tap Canvas/RewardPopups/DailyBonusPanel/Card/ClaimBtn\nwait 2\n"
       "tap Canvas/Lobby/HourlyBonus/Badge/OpenToClaimBtn\nwait 1\n"
       "tap Canvas/RewardPopups/HourlyBonusPanel/Card/ExtraGemsBtn\nwait 0.5\n"
       "tap Canvas/RewardPopups/HourlyBonusPanel/Card/CollectBtn\nwait 2\n"
       "tap Canvas/TopBar/Gems\nwait 1\ntap Canvas/ShopPanel/Card/Tabs/TicketsTab\nwait 1\n"
       "tap Canvas/ShopPanel/Card/TicketsPanel/Tickets50/BuyBtn\nwait 1\n"
       "tap Canvas/ShopPanel/Card/SuccessPanel/Box/OkBtn\nwait 0.5\ntap Canvas/ShopPanel/Card/CloseBtn\nwait "
       "1\n"
       "tap Canvas/Lobby/ThemeRooms/Candy\nwait 3\n";
  for (int r = 0; r < rounds; ++r)
    s << "wait 2\ntap-if Canvas/RateUs/RateUsPanel/Card/NotNowBtn\nwait 2\n"
         "tap-if Canvas/SpecialOfferOne/Card/CloseBtn\nwait 2\ntap-if Canvas/ShopPanel/Card/CloseBtn\nwait "
         "2\n"
         "wait-for Canvas/Main/CardHolder/Cards2 60\ntap Canvas/Main/CardHolder/Cards2\nwait 0.5\n"
         "tap Canvas/AutoDaubPanel/Card/PlayAutoBtn\n"
         "wait-for Canvas/SummaryPanel/Card/ContinueBtn 900\nwait 2\ntap "
         "Canvas/SummaryPanel/Card/ContinueBtn\nwait 2\n"
         "tap-if Canvas/ChestOpenPromotion/Card/OpenBtn\nwait 2\ntap-if "
         "Canvas/OpenedChestPanel/Card/ContinueBtn\nwait 2\n"
         "tap-if Canvas/LeaderboardPanel/Card/Buttons/AddScore\nwait 3\n"
         "tap-if Canvas/LeaderboardPanel/Card/Buttons/Continue\nwait 1\n"
         "tap-if Canvas/RateUs/RateUsPanel/Card/NotNowBtn\nwait 1\n"
         "tap-if Canvas/LevelupScreen/Card/ContinueBtn\nwait 3\n";
  return s.str();
}

struct Outcome {
  std::map<std::string, double> values;
};

const char* const kMeasures[] = {"level", "xp", "won_share", "tickets", "gems", "keys", "powerups"};

class FidelityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("bingo-fidelity-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // One new player through the real game; their values as the game stored them.
  Outcome PlayTheGame(int seed) {
    const std::filesystem::path script = dir / "rounds.script";
    std::ofstream(script) << RoundsScript(kRounds);
    const std::filesystem::path data = dir / ("data-" + std::to_string(seed) + "-" + std::to_string(++runs));
    testsupport::ChildProcess::Options options;
    options.logFile = (dir / ("game-" + std::to_string(seed) + "-" + std::to_string(runs) + ".log")).string();
    const int status = testsupport::ChildProcess::Run(
        {"timeout", "300", BINGO_BINARY, "--headless", "--seed", std::to_string(seed), "--clock", kClock,
         "--script", script.string(), "--data-dir", data.string()},
        options);
    const std::string log = testsupport::ChildProcess::ReadFile(options.logFile);
    EXPECT_EQ(status, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    const auto prefs =
        nlohmann::json::parse(testsupport::ChildProcess::ReadFile((data / "prefs.json").string()));
    const auto& ints = prefs.at("ints");
    auto at = [&](const char* key) { return ints.contains(key) ? ints.at(key).get<double>() : 0.0; };
    EXPECT_EQ(at("cardsPlayed"), 2 * kRounds) << "seed " << seed << ": every round was played";
    Outcome o;
    o.values["level"] = at("level");
    o.values["xp"] = at("nXps");
    o.values["won_share"] = at("cardBingoed") / std::max(1.0, at("cardsPlayed"));
    o.values["tickets"] = at("nBingoTickets");
    o.values["gems"] = at("nGems");
    o.values["keys"] = at("nKeys");
    o.values["powerups"] =
        at("singleDaub") + at("doubleDaub") + at("treasureChest") + at("gemBoost") + at("instantBingo");
    return o;
  }

  std::filesystem::path dir;
  int runs = 0;
};

TEST_F(FidelityTest, SimulatedPlayersEndWhereTheGamesPlayersEnd) {
  std::vector<Outcome> game;
  for (int seed : {101, 102, 103, 104})
    if (!kShortRun || seed == 101) game.push_back(PlayTheGame(seed));
  ASSERT_FALSE(HasFailure());
  // A seeded run with its embedded cloud is the same run every time.
  const Outcome again = PlayTheGame(101);
  for (const char* m : kMeasures) EXPECT_EQ(again.values.at(m), game[0].values.at(m)) << m;

  // The same player in the simulator: 80 tickets and no gems after the shop, the bonuses
  // waiting at the start claimed (the script never goes back to the lobby), two cards of which
  // one auto-daubs, no power-ups.
  engine::Debug::SetConsoleEnabled(false);
  const sim::WhatIf::Tables bought = sim::WhatIf::FromText(R"({"start": {"tickets": 80, "gems": 0}})");
  sim::Simulator::Run run;
  run.players = 400;
  run.seed = 11;
  run.workers = 2;
  run.tables = &bought;
  run.plan.days = 1;
  run.plan.rounds = kRounds;
  run.plan.roundsPerDay = kRounds;
  run.plan.cards = 2;
  run.plan.payAutoDaub = true;
  run.plan.idleManualCard = true;
  run.plan.usePowerups = false;
  run.plan.claimAtDayStart = true;
  run.plan.playHour = 14;
  const sim::SimStats s = sim::Simulator::Play(run);
  ASSERT_EQ(s.players().size(), 400u);

  for (const char* m : kMeasures) {
    std::vector<double> simulated;
    for (const auto& p : s.players()) {
      const std::map<std::string, double> v{
          {"level", p.level},      {"xp", p.xp},     {"won_share", 1.0 * p.cardsWon / p.cards},
          {"tickets", p.tickets},  {"gems", p.gems}, {"keys", p.keys},
          {"powerups", p.powerups}};
      simulated.push_back(v.at(m));
    }
    double mean = 0, sd = 0, realMean = 0;
    for (double v : simulated) mean += v;
    mean /= static_cast<double>(simulated.size());
    for (double v : simulated) sd += (v - mean) * (v - mean);
    sd = std::sqrt(sd / static_cast<double>(simulated.size() - 1));
    std::ostringstream real;
    for (const Outcome& o : game) {
      realMean += o.values.at(m);
      real << o.values.at(m) << ' ';
    }
    realMean /= static_cast<double>(game.size());
    // Three standard errors of the game's mean, and half a unit for whole-number measures whose
    // simulated spread is nil.
    const double allowed =
        3 * sd / std::sqrt(static_cast<double>(game.size())) + (std::string(m) == "won_share" ? 0.01 : 0.5);
    EXPECT_NEAR(realMean, mean, allowed)
        << m << ": game " << real.str() << "; simulator mean " << mean << " sd " << sd;
  }
}

}  // namespace
