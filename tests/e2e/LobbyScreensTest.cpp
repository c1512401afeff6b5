// From the start screen through a guest login to the lobby, the city tour and a city's
// collection, at phone and tablet sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "e2e/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

// The parameter is the window size as widthxheight text; it goes unchanged to `--window` and to
// KeepShots, and its first character picks the test's name suffix.
class LobbyScreensTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LobbyScreensTest, StartLoginLobbyCityTourAndCollection) {
  std::random_device rd;
  // The random suffix keeps the phone and tablet runs apart when they run at the same time.
  fs::path dir = fs::temp_directory_path() / ("bingo-e2e-lobby-" + std::to_string(rd()));
  // An ofstream does not create missing folders, so without this the writes below would fail
  // silently and the level would not be set.
  fs::create_directories(dir / "data");
  // A player at level 5, where the city tour opens.
  std::ofstream(dir / "data" / "prefs.json") << R"({"ints":{"level":5},"floats":{},"strings":{}})";
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before the game starts. Each screenshot name here must match an entry in the list checked
  // below.
  std::ofstream(dir / "lobby.script") << "wait 8\n"
                                         "screenshot start\n"
                                         "tap Canvas/LoginPanel/GuestLoginBtn\n"
                                         "wait 4\n"
                                         "screenshot display-name\n"
                                         "tap Canvas/DisplayName/DisplayNamePanel/Card/NameField\n"
                                         "type Lucky Star\n"
                                         "key Enter\n"  // presses Go
                                         "wait 2\n"
                                         "screenshot lobby\n"
                                         "tap Canvas/Lobby/CityTourCard\n"
                                         "wait 2\n"
                                         "tap Canvas/CityTourPanel/Body/NextBtn\n"
                                         "wait 1.5\n"
                                         "screenshot city-tour\n"
                                         "tap Canvas/CityTourPanel/Body/CollectionBtn\n"
                                         "wait 1.5\n"
                                         "screenshot collection\n";
  std::string out;
  int rc = e2e::RunBingo(std::string("--headless --seed 5 --window ") + GetParam() + " --script " +
                             (dir / "lobby.script").string() + " --screenshot-dir " + (dir / "shots").string() +
                             " --data-dir " + (dir / "data").string(),
                         out);
  // A failed ASSERT leaves the test at once, so the folder with its script and shots stays behind.
  ASSERT_EQ(rc, 0) << out;
  for (const char* shot : {"start", "display-name", "lobby", "city-tour", "collection"}) {
    // `screenshot start` is expected as shots/start.png.
    fs::path png = dir / "shots" / (std::string(shot) + ".png");
    ASSERT_TRUE(fs::exists(png)) << shot;
    // Exactly 8 colours still fails; EXPECT lets the remaining shots be checked too.
    EXPECT_GT(e2e::DistinctColours(png), 8) << shot << " looks blank";
  }
  EXPECT_TRUE(fs::exists(dir / "data" / "cloud.db")) << "the guest's account lives in the data folder";
  // This has to come before remove_all, which deletes the shots along with the folder.
  e2e::KeepShots(dir / "shots", GetParam());
  fs::remove_all(dir);
}

// "1920x1080" starts with '1' and becomes Phone, "2048x1536" becomes Tablet. A further size would
// need a new rule here, since gtest requires unique suffixes.
INSTANTIATE_TEST_SUITE_P(Sizes, LobbyScreensTest, ::testing::Values("1920x1080", "2048x1536"),
                         [](const auto& info) { return std::string(info.param[0] == '1' ? "Phone" : "Tablet"); });

}  // namespace
