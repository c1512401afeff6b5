// Plays a round in the real binary at phone and tablet sizes, from card selection through the
// round to the results and back, and keeps a screenshot of each scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "e2e/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

using e2e::DistinctColours;
using e2e::RunBingo;

class RoundScreensTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundScreensTest, ARoundFromCardSelectionToResultsAndBack) {
  std::random_device rd;
  // The random suffix keeps the Phone and Tablet runs, which may go in parallel, out of each
  // other's folders.
  fs::path dir = fs::temp_directory_path() / ("bingo-e2e-round-" + std::to_string(rd()));
  fs::create_directories(dir);
  // The temporary stream is destroyed at the end of this statement, so the script is flushed and
  // closed before the game opens it.
  std::ofstream(dir / "round.script") << "wait 1.5\n"
                                         "screenshot cardselection\n"
                                         "tap Canvas/Main/CardHolder/Cards2\n"
                                         "wait 0.5\n"
                                         "tap Canvas/AutoDaubPanel/Card/PlayAutoBtn\n"
                                         "wait 20\n"
                                         "screenshot gameplay\n"
                                         "wait 200\n"
                                         "expect Canvas/SummaryPanel/Card/Title Round results\n"
                                         "screenshot summary\n"
                                         "tap Canvas/SummaryPanel/Card/ContinueBtn\n"
                                         "wait 3\n"
                                         "screenshot cardselection-again\n";
  std::string out;
  int rc = RunBingo(std::string("--headless --seed 3 --window ") + GetParam() + " --scene CardSelection --script " +
                        (dir / "round.script").string() + " --screenshot-dir " + (dir / "shots").string() +
                        " --data-dir " + (dir / "data").string(),
                    out);
  // A failed ASSERT returns from the test at once, so the folder with the script and shots then
  // stays on disk.
  ASSERT_EQ(rc, 0) << out;
  // These names repeat the script's screenshot lines, and both lists have to change together.
  for (const char* shot : {"cardselection", "gameplay", "summary", "cardselection-again"}) {
    fs::path png = dir / "shots" / (std::string(shot) + ".png");
    ASSERT_TRUE(fs::exists(png)) << shot;
    // A shot needs at least nine distinct colours to pass.
    EXPECT_GT(DistinctColours(png), 8) << shot << " looks blank";
  }
  // The shots are kept before the next line deletes the folder they lie in.
  e2e::KeepShots(dir / "shots", GetParam());
  fs::remove_all(dir);
}

// The suffix comes from the first character: "1920x1080" gives Phone, "2048x1536" gives Tablet.
// Another size starting with 2 would repeat Tablet, and GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundScreensTest, ::testing::Values("1920x1080", "2048x1536"),
                         [](const auto& info) { return std::string(info.param[0] == '1' ? "Phone" : "Tablet"); });

}  // namespace
