// The whole game as a new player meets it, in the real binary: start screen, guest login, the
// name, the lobby and each of its pop-ups, a daily-bonus claim, a sandbox purchase, a round with
// two cards and auto-daub, the results with its chests, the leaderboard, the level-up, card
// selection and back to the lobby. A screenshot of every screen and pop-up is kept at phone and tablet sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

const char* kScript = R"(wait 8
screenshot 01-start
tap Canvas/LoginPanel/GuestLoginBtn
wait 4
screenshot 02-choose-name
tap Canvas/DisplayName/DisplayNamePanel/Card/NameField
type Lucky Star
key Enter
tap Canvas/DisplayName/DisplayNamePanel/Card/Go
wait 2
screenshot 03-lobby
tap Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn
wait 1
screenshot 04-daily-bonus
tap Canvas/RewardPopups/DailyBonusPanel/Card/ClaimBtn
wait 2
tap Canvas/Lobby/HourlyBonus/Badge/OpenToClaimBtn
wait 1
screenshot 05-hourly-bonus
tap Canvas/RewardPopups/HourlyBonusPanel/Card/CollectBtn
wait 2
tap Canvas/Lobby/PowerupOffer/OfferBtn
wait 1
screenshot 06-powerup-offer
tap Canvas/RewardPopups/OfferPanel/Card/CloseBtn
wait 1
tap Canvas/TopBar/Gems
wait 1
screenshot 07-shop
tap Canvas/ShopPanel/Card/GemsPanel/Pack1/BuyBtn
wait 1
screenshot 08-purchase-dialog
tap PurchaseDialogCanvas/PurchaseDialog/Card/ConfirmBtn
wait 1
screenshot 09-purchase-done
tap Canvas/ShopPanel/Card/SuccessPanel/Box/OkBtn
wait 0.5
tap Canvas/ShopPanel/Card/CloseBtn
wait 1
tap Canvas/TopBar/Level
wait 1
screenshot 10-profile
tap Canvas/ProfilePanel/Card/CloseBtn
wait 1
tap Canvas/Lobby/ShareBtn
wait 1
screenshot 11-share
tap Canvas/SharePanel/Card/CloseBtn
wait 1
tap Canvas/TopBar/SettingsBtn
wait 1
screenshot 12-settings
tap Canvas/SettingsPanel/Card/CloseBtn
wait 1
tap Canvas/Lobby/CityTourCard
wait 2
screenshot 13-city-tour
tap Canvas/CityTourPanel/Body/CloseBtn
wait 1
tap Canvas/Lobby/ThemeRooms/Candy
wait 3
screenshot 14-card-selection
tap Canvas/Main/CardHolder/Cards2
wait 0.5
screenshot 15-auto-daub
tap Canvas/AutoDaubPanel/Card/PlayAutoBtn
wait 1
screenshot 16-count-down
wait 30
screenshot 17-round
tap Canvas/BoardBtn
wait 1
screenshot 18-called-numbers
tap Canvas/BoardBtn
wait 200
screenshot 19-results
tap Canvas/SummaryPanel/Card/ContinueBtn
wait 2
screenshot 20-chests
tap Canvas/ChestOpenPromotion/Card/OpenBtn
wait 2
screenshot 21-chests-opened
tap Canvas/OpenedChestPanel/Card/ContinueBtn
wait 2
tap Canvas/LeaderboardPanel/Card/Buttons/AddScore
wait 3
screenshot 22-leaderboard
tap Canvas/LeaderboardPanel/Card/Buttons/Continue
wait 1
screenshot 23-level-up
tap Canvas/LevelupScreen/Card/ContinueBtn
wait 3
screenshot 24-card-selection-again
tap Canvas/Main/BackBtn
wait 3
screenshot 25-lobby-again
)";

class WholeGameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WholeGameTest, ANewPlayerGoesThroughEveryScreen) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("bingo-e2e-game-" + std::to_string(rd()));
  fs::create_directories(dir);
  std::ofstream(dir / "game.script") << kScript;
  std::string out;
  int rc = e2e::RunBingo(std::string("--headless --seed 21 --window ") + GetParam() + " --script " +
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
