// Readable text on every screen: the whole-game tour in the real binary, at a phone's and a
// tablet's size, measuring after every screen and pop-up how each text stands out from what is
// drawn under it. Every text needs 4.5:1, large text 3:1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "e2e/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

// The demo tour with a contrast check after each of its screenshots.
std::string CheckedTour() {
  std::ifstream in(fs::path(BINGO_ASSET_DIR).parent_path() / "scripts" / "demo.script");
  std::stringstream out;
  for (std::string line; std::getline(in, line);) {
    out << line << "\n";
    if (line.rfind("screenshot ", 0) == 0) out << "contrast " << line.substr(11) << "\n";
  }
  return out.str();
}

// What the tour does not show: the shop's other pages and its result panels, a collection, and
// a round's bad claim, settings, extra-ball offer and end. It starts where the tour ends, in the lobby.
const char* const kMoreScreens =
    "tap Canvas/TopBar/Gems\n"
    "wait 1\n"
    "contrast shop-gems\n"
    "tap Canvas/ShopPanel/Card/Tabs/PowerupsTab\n"
    "wait 0.5\n"
    "contrast shop-powerups\n"
    "tap Canvas/ShopPanel/Card/Tabs/TicketsTab\n"
    "wait 0.5\n"
    "contrast shop-tickets\n"
    "tap Canvas/ShopPanel/Card/Tabs/KeysTab\n"
    "wait 0.5\n"
    "contrast shop-keys\n"
    "tap Canvas/ShopPanel/Card/KeysPanel/Keys100/BuyBtn\n"
    "wait 1\n"
    "contrast shop-not-enough-gems\n"
    "tap Canvas/ShopPanel/Card/FailurePanel/Box/OkBtn\n"
    "wait 0.5\n"
    "tap Canvas/ShopPanel/Card/Tabs/GemsTab\n"
    "wait 0.5\n"
    "tap Canvas/ShopPanel/Card/GemsPanel/Pack2/BuyBtn\n"
    "wait 1\n"
    "tap PurchaseDialogCanvas/PurchaseDialog/Card/CancelBtn\n"
    "wait 1\n"
    "contrast shop-waiting\n"
    "tap Canvas/ShopPanel/Card/WaitingPanel/Box/CloseBtn\n"
    "wait 0.5\n"
    "tap Canvas/ShopPanel/Card/CloseBtn\n"
    "wait 1\n"
    "tap Canvas/Lobby/CityTourCard\n"
    "wait 2\n"
    "tap Canvas/CityTourPanel/Body/CollectionBtn\n"
    "wait 2\n"
    "contrast collection\n"
    "tap Canvas/CollectionPanel/Card/CloseBtn\n"
    "wait 1\n"
    "tap Canvas/CityTourPanel/Body/CloseBtn\n"
    "wait 1\n"
    "tap Canvas/Lobby/ThemeRooms/Ocean\n"
    "wait 3\n"
    "tap Canvas/Main/CardHolder/Cards1\n"
    "wait 12\n"
    "tap Canvas/Cards/Pair1/Card1/BingoBtn\n"
    "wait 1\n"
    "contrast round-bad-bingo\n"
    "tap Canvas/SettingsBtn\n"
    "wait 1\n"
    "contrast round-settings\n"
    "tap Canvas/SettingsPanel/Card/CloseBtn\n"
    "wait 84\n"
    "contrast round-extra-balls\n"
    "tap Canvas/ExtraBallPanel/Card/SkipBtn\n"
    "wait 0.5\n"
    "contrast round-over\n";

class ReadableTextTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadableTextTest, EveryTextStandsOutFromWhatIsUnderIt) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("bingo-e2e-contrast-" + std::to_string(rd()));
  fs::create_directories(dir);
  const std::string tour = CheckedTour();
  ASSERT_NE(tour.find("contrast "), std::string::npos) << "scripts/demo.script could not be read";
  std::ofstream(dir / "tour.script") << tour << kMoreScreens;
  std::string out;
  const int rc = e2e::RunBingo(std::string("--headless --seed ") + e2e::kTourSeed + " --window " + GetParam() + " --script " +
                                   (dir / "tour.script").string() + " --data-dir " + (dir / "data").string(),
                               out);
  ASSERT_EQ(rc, 0) << out;

  int screens = 0;
  std::string low;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Contrast on ") != std::string::npos) ++screens;
    if (line.find("Low contrast on ") != std::string::npos) low += line + "\n";
  }
  EXPECT_EQ(screens, 36) << "every screen of the tour was measured";
  EXPECT_TRUE(low.empty()) << low;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadableTextTest, ::testing::Values("2340x1080", "2048x1536"),
                         [](const auto& info) {
                           return std::string(info.param[0] == '2' && info.param[1] == '3' ? "Phone"
                                                                                           : "Tablet");
                         });

}  // namespace
