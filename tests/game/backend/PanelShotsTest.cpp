// Pictures of the leaderboard, reward, reminder, profile and name panels for a person to look at:
// set BINGO_SHOT_DIR to a folder to write them; without it the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/Text.h"
#include "game/player/DisplayName.h"
#include "game/player/Profile.h"
#include "game/scenes/LeaderboardPanel.h"
#include "game/scenes/PeriodRewardPanel.h"
#include "game/scenes/ProfilePanel.h"
#include "game/scenes/UpdateReminderPanel.h"
#include "tests/game/backend/LeaderboardScreensFixture.h"

namespace {

class PanelShotsTest : public lbtest::LeaderboardScreensFixture {
 protected:
  // Two frames pass before the save so that whatever the test has just switched on is in the draw
  // list. The caller gets SaveScreenshot's own result, and `dir` must be set before the first
  // call.
  bool Shot(const std::string& name) {
    Frames(2);
    return platform->SaveScreenshot(engine->drawList(), engine->clearColor, dir + "/" + name + ".png");
  }
  std::string dir;
};

TEST_F(PanelShotsTest, WritesEachPanelAtPhoneAndTabletSizes) {
  const char* out = std::getenv("BINGO_SHOT_DIR");
  if (!out) GTEST_SKIP() << "BINGO_SHOT_DIR not set";
  dir = out;
  // The rows cover a missing name, a long name and one with a non-ASCII letter, with scores
  // falling from six digits to four.
  fake->board.entries = {{0, "A", "Ann", 212340}, {1, "B", "Bartholomew", 90210}, {2, "C", std::nullopt, 40100},
                         {3, "D", "Player", 25000}, {4, "E", "Zoë", 19600},        {5, "F", "Kim", 8000},
                         {6, "G", "Lee", 1960}};
  fake->stats = {{"BingoPoints", 0, 5}, {"AppVersion", 24, 0}};
  CacheStats();
  // Period 4 is on record while the cloud is at 5, so a reward for 82450 points is due from the
  // 75000 row (20, 20, 15). Nothing here claims it, so it is due again at the second screen size.
  engine::Prefs::SetInt("_previousStatVersion", 4);
  engine::Prefs::SetInt("_previousStatValue", 82450);
  game::Summary::nBingo = 2;
  game::Summary::bingoedPositions = {1, 3};
  game::BuildSettings::Current().isBuildForAmazonStore = true;
  game::MasterDataSaver::BackendId = "3F2A9C01D4E5B677";
  engine::Prefs::SetString("displayName", "Kim");

  // The screen size is set before the canvas is built, and each size gets a canvas of its own.
  // Each panel is hidden after its last picture so that it does not show in the next one.
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2048, 1536}}) {
    platform->SetScreenSize(w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    game::SceneBuilder b(engine->activeScene());
    engine::GameObject* canvas = MakeCanvas("Canvas");
    Frames(2);

    engine::GameObject* lb = game::BuildLeaderboardPanel(b, canvas);
    lb->SetActive(true);
    Step(1);
    EXPECT_TRUE(Shot("leaderboard-" + size));
    lb->SetActive(false);

    engine::GameObject* reward = game::BuildPeriodRewardPanel(b, canvas);
    Step(1);
    EXPECT_TRUE(reward->activeSelf());
    EXPECT_TRUE(Shot("period-reward-" + size));
    reward->SetActive(false);

    engine::GameObject* reminder = game::BuildUpdateReminderPanel(b, canvas);
    // The reminder needs longer than the other panels before it shows itself; an AppVersion of 24
    // is low enough to bring it up.
    Step(2.5);
    EXPECT_TRUE(reminder->activeSelf());
    EXPECT_TRUE(Shot("update-reminder-" + size));
    reminder->SetActive(false);

    engine::GameObject* profile = game::BuildProfilePanel(b, canvas);
    profile->SetActive(true);
    Frames(3);
    EXPECT_TRUE(Shot("profile-" + size));
    // The answer is handed straight to the handler, so the second profile picture shows the
    // redeemed message without a code being entered.
    profile->GetComponent<game::Profile>()->OnRedeemAnswer(true, "Successfully Redeemed; Enjoy your Rewards.");
    EXPECT_TRUE(Shot("profile-redeemed-" + size));
    profile->SetActive(false);

    // Only the name panel is pictured with "me" stored. Kim is put back afterwards, so the next
    // size starts from the same name.
    engine::Prefs::SetString("displayName", "me");
    engine::GameObject* name = game::BuildDisplayNamePanel(b, canvas);
    Frames(2);
    name->parent()->GetComponent<game::DisplayName>()->CatchDisplayName("Al");
    EXPECT_TRUE(Shot("display-name-" + size));
    engine::Prefs::SetString("displayName", "Kim");

    engine::Destroy(canvas);
    Frames(2);
  }
}

}  // namespace
