// The whole game as a new player meets it, in the real binary: start screen, guest login, the
// name, the lobby and each of its pop-ups, a daily-bonus claim, a sandbox purchase, a round with
// two cards and auto-daub, the results with its chests, the leaderboard, the level-up, card
// selection and back to the lobby. A screenshot of every screen and pop-up is kept at phone and tablet sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

// The tour scripts/play shows without a display.
std::string DemoScript() {
  std::ifstream in(fs::path(BINGO_ASSET_DIR).parent_path() / "scripts" / "demo.script");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WholeGameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WholeGameTest, ANewPlayerGoesThroughEveryScreen) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("bingo-e2e-game-" + std::to_string(rd()));
  fs::create_directories(dir);
  const std::string script = DemoScript();
  ASSERT_FALSE(script.empty()) << "scripts/demo.script could not be read";
  std::ofstream(dir / "game.script") << script;
  std::string out;
  int rc = e2e::RunBingo(std::string("--headless --seed ") + e2e::kTourSeed + " --window " + GetParam() + " --script " +
                             (dir / "game.script").string() + " --screenshot-dir " + (dir / "shots").string() +
                             " --data-dir " + (dir / "data").string(),
                         out);
  ASSERT_EQ(rc, 0) << out;
  int shots = 0;
  for (auto& f : fs::directory_iterator(dir / "shots")) {
    EXPECT_GT(e2e::DistinctColours(f.path()), 8) << f.path().filename() << " looks blank";
    ++shots;
  }
  EXPECT_EQ(shots, 25);
  // What the player did is kept: the save file, the preferences and the cloud's copy.
  for (const char* file : {"ybplayer.dat", "prefs.json", "cloud.db"}) EXPECT_TRUE(fs::exists(dir / "data" / file)) << file;
  EXPECT_NE(out.find("User DisplayName updated."), std::string::npos);
  e2e::KeepShots(dir / "shots", GetParam());
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeGameTest, ::testing::Values("1920x1080", "2048x1536"),
                         [](const auto& info) { return std::string(info.param[0] == '1' ? "Phone" : "Tablet"); });

}  // namespace
