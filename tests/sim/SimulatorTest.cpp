// The simulator as a whole: its answers depend on the seed alone, whatever the number of workers;
// what-if tables change the run they are given to and nothing else; a bad what-if field is
// refused with its name.
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "game/round/EconomyController.h"
#include "sim/Report.h"
#include "sim/WhatIf.h"

namespace {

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
  const sim::SimStats one = sim::Simulator::Play(SmallRun(1));
  // Twelve players split evenly between two workers but not among five, so an uneven division of
  // the work is tried as well.
  for (int workers : {2, 5}) {
    const sim::SimStats many = sim::Simulator::Play(SmallRun(workers));
    EXPECT_TRUE(many == one) << workers << " workers";
    EXPECT_EQ(sim::Report::DaysCsv(many), sim::Report::DaysCsv(one)) << workers << " workers";
    EXPECT_EQ(sim::Report::LevelsCsv(many), sim::Report::LevelsCsv(one)) << workers << " workers";
  }
  // Every player played every day, and the rounds were real ones.
  EXPECT_EQ(one.Day(0, sim::SimStats::kPlayers), 12);
  EXPECT_GT(one.Day(0, sim::SimStats::kCardsWon), 0);
  // Days count from zero, so 2 is the last of the three. Twelve players all still at level 1 would
  // add up to 12; a larger sum needs someone to have risen.
  EXPECT_GT(one.Day(2, sim::SimStats::kLevelHeld), 12);

  // Guards against a seed that is ignored, which would pass all the comparisons above.
  sim::Simulator::Run other = SmallRun(1);
  other.seed = 100;
  EXPECT_FALSE(sim::Simulator::Play(other) == one) << "another seed, other rounds";
}

TEST_F(SimulatorTest, WhatIfTablesChangeTheRunAndLeaveTheGamesOwn) {
  const sim::SimStats builtIn = sim::Simulator::Play(SmallRun(1));
  // Every card planned to win, and no card ever left with fewer matches.
  const game::EconomyTables generous = sim::WhatIf::FromText(
      R"({"fill": {"belowLevel4": "1", "level4to5": "1", "rows": [], "otherwise": "1"}})");
  sim::Simulator::Run run = SmallRun(1);
  // The run holds a pointer to the tables, so they must outlive the call to Play.
  run.tables = &generous;
  const sim::SimStats tried = sim::Simulator::Play(run);
  // Shares are compared and not counts, since the two runs may play different numbers of cards.
  // The cast keeps the division from dropping the fraction.
  const auto share = [](const sim::SimStats& s) {
    return static_cast<double>(s.Day(0, sim::SimStats::kCardsWon)) / s.Day(0, sim::SimStats::kCards);
  };
  // The gain must exceed 20 percentage points: a built-in share of 0.3 would need more than 0.5.
  EXPECT_GT(share(tried), share(builtIn) + 0.2);
  EXPECT_EQ(game::EconomyController::whatIf, nullptr) << "the game keeps its own tables after the run";
  // These calls go through the game's own tables again, so a value left over from the generous run
  // would show here.
  EXPECT_EQ(game::EconomyController::GetBingoPercentStr(1, 0, 0), "10");
  EXPECT_EQ(game::EconomyController::GetChestOpeningBonusAsStr(), "0124561246246");
}

TEST(WhatIfTest, ReadsEachTableAndKeepsTheRest) {
  const game::EconomyTables t = sim::WhatIf::FromText(R"({
    "fill": {"rows": [{"upTo": 0.1, "fill": "11"}, {"upTo": 0.5, "fill": "10"}]},
    "chestFill": "111",
    "levelupBonus": {"share": 0.5, "max": 50},
    "prices": {"extraBall": 15, "ticket": 3}})");
  // Default tables, to compare with the fields the text leaves out.
  const game::EconomyTables game;
  EXPECT_EQ(t.fillRows, (std::vector<game::EconomyTables::FillRow>{{0.1f, "11"}, {0.5f, "10"}}));
  // Giving one part of "fill" keeps its other parts at their defaults; the same holds for
  // "levelupBonus" and "prices" below.
  EXPECT_EQ(t.fillBelowLevel4, game.fillBelowLevel4);
  EXPECT_EQ(t.chestFill, "111");
  EXPECT_EQ(t.levelupShare, 0.5);
  EXPECT_EQ(t.levelupMax, 50);
  EXPECT_EQ(t.levelupMin, game.levelupMin);
  EXPECT_EQ(t.extraBallCost, 15);
  EXPECT_EQ(t.ticketPrice, 3);
  EXPECT_EQ(t.keyPrice, game.keyPrice);
  // An empty file is the game's tables.
  EXPECT_EQ(sim::WhatIf::FromText("{}"), game);
}

TEST(WhatIfTest, TheBuiltInTablesAreTheGamesOwn) {
  // Played as what-if tables, the defaults give the answers the game's code gives.
  const game::EconomyTables defaults;
  struct Player { int level, won, played; };
  // The levels fall on both sides of the 4 to 5 band and inside it, and the win shares run from
  // 0.3 to 0.8. Players with no cards played cover the case where no share can be worked out.
  for (Player p : {Player{1, 0, 0}, Player{5, 3, 10}, Player{6, 0, 0}, Player{10, 30, 100}, Player{10, 45, 100},
                   Player{10, 49, 100}, Player{10, 65, 100}, Player{10, 80, 100}}) {
    // Must be asked before whatIf is set, or both answers would come from the same tables.
    const std::string game = game::EconomyController::GetBingoPercentStr(p.level, p.won, p.played);
    game::EconomyController::whatIf = &defaults;
    EXPECT_EQ(game::EconomyController::GetBingoPercentStr(p.level, p.won, p.played), game) << p.level << " " << p.won;
    // The pointer is shared by the whole program and aims at a local, so it is cleared before the
    // next player and before the test ends.
    game::EconomyController::whatIf = nullptr;
  }
}

TEST(WhatIfTest, RefusesABadFieldNamingIt) {
  struct Case { const char* text; const char* field; };
  // The expected name is the full path, with row indexes from zero: 0.1 after 0.2 breaks the
  // rising order in the second row, hence "fill.rows[1].upTo". The quotes are part of the match,
  // so "fil" cannot be satisfied by a message about "fill". Where min is above max, min is the one
  // named.
  const Case cases[] = {
      {R"({"fil": {}})", "\"fil\""},
      {R"({"fill": {"rows": [{"upTo": 0.2, "fill": "10"}, {"upTo": 0.1, "fill": "1"}]}})", "\"fill.rows[1].upTo\""},
      {R"({"fill": {"rows": [{"upTo": 0.2, "fil": "10"}]}})", "\"fill.rows[0].fil\""},
      {R"({"fill": {"otherwise": "102"}})", "\"fill.otherwise\""},
      {R"({"fill": {"belowLevel4": ""}})", "\"fill.belowLevel4\""},
      {R"({"chestFill": 124})", "\"chestFill\""},
      {R"({"levelupBonus": {"min": 5, "max": 3}})", "\"levelupBonus.min\""},
      {R"({"levelupBonus": {"share": "a lot"}})", "\"levelupBonus.share\""},
      {R"({"prices": {"ticket": -1}})", "\"prices.ticket\""},
      {R"({"prices": {"extraBall": 2.5}})", "\"prices.extraBall\""},
      {R"({"prices": {"gem": 1}})", "\"prices.gem\""},
  };
  for (const Case& c : cases) {
    try {
      sim::WhatIf::FromText(c.text);
      // Reached only when FromText returns, that is, when the bad text was accepted.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const sim::WhatIf::Refused& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
  // Broken JSON and a file that cannot be read arrive as the same exception type as a bad field,
  // so a caller needs one catch.
  EXPECT_THROW(sim::WhatIf::FromText("{not json"), sim::WhatIf::Refused);
  EXPECT_THROW(sim::WhatIf::FromFile("/nonexistent/what-if.json"), sim::WhatIf::Refused);
}

// The program itself, as an operator runs it.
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

  // Runs the program through the shell and returns its exit code, or -1 when it could not be
  // started or did not exit normally. The arguments are pasted in unquoted, so paths with spaces
  // would be split.
  int Run(const std::string& args, std::string& output) {
    // popen reads standard output alone; the redirect brings error messages into the same text.
    const std::string command = std::string(BINGO_SIM_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    output.clear();
    // Read until the pipe is empty before closing it, so the program is not cut off while still
    // writing.
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string, so callers must check for that
  // themselves.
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
  const std::string common = "-n 8 -d 2 --rounds-per-day 5 -c 4 --seed 7 ";
  // ASSERT, because without a finished run there are no files to compare.
  ASSERT_EQ(Run(common + "-w 1 --plots false -o " + (dir / "one").string(), out), 0) << out;
  ASSERT_EQ(Run(common + "-w 4 -o " + (dir / "four").string(), out), 0) << out;
  EXPECT_NE(out.find("8 players"), std::string::npos) << out;
  for (const char* file : {"days.csv", "levels.csv"}) {
    const std::string one = Read(dir / "one" / file);
    // Two missing files would both read as empty and compare equal; this rules that out.
    EXPECT_FALSE(one.empty()) << file;
    EXPECT_EQ(Read(dir / "four" / file), one) << file;
  }
  // Plots are looked for in the second run alone, as the first turned them off. The size limit
  // catches empty or barely started images.
  for (const char* plot : {"days.png", "days.svg", "levels.png", "levels.svg"})
    EXPECT_GT(std::filesystem::file_size(dir / "four" / plot), 1000u) << plot;
}

TEST_F(SimProgramTest, RefusesABadWhatIfFileNamingTheField) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // program starts. The accepted name is "ticket", which makes "tickets" an unknown field.
  std::ofstream(dir / "bad.json") << R"({"prices": {"tickets": 3}})";
  std::string out;
  // A refused file has its own exit code, 2, distinct from success and from the -1 of Run.
  EXPECT_EQ(Run("-n 2 -d 1 --what-if " + (dir / "bad.json").string() + " -o " + (dir / "out").string(), out), 2);
  EXPECT_NE(out.find("\"prices.tickets\""), std::string::npos) << out;
  // The refusal has to come before any results are written.
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "days.csv"));
}

}  // namespace
