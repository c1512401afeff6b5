/*
 * Checks the rewards that the lobby's room controller looks for and pays: a referral reward, a
 * rating reward and the delayed checks that come before them. Server answers are imitated by
 * calling the controller's handlers directly, and the effects are read from the wallet, the log
 * and the panels. The session object outlives each lobby, so claimed rewards carry over from visit
 * to visit.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/ui/Text.h"
#include "game/lobby/PulseAnimation.h"
#include "game/lobby/RoomSceneController.h"
#include "game/player/MasterDataSaver.h"
#include "game/ui/ShowMessegePanel.h"

using namespace engine;
using game::GameState;
using game::MasterDataSaver;
using game::RoomSceneController;

namespace {

class RoomSceneControllerTest : public LobbyFixture {
 protected:
  // Looked up afresh on each call, because every OpenLobby builds a new scene and a kept pointer
  // would go stale. The lobby must be open first.
  RoomSceneController* Rooms() const { return Get<RoomSceneController>("Canvas/RoomScene"); }
  game::ShowMessegePanel* Messages() const { return Get<game::ShowMessegePanel>("Canvas/MessagePanel"); }
  std::string ShareLabel() const { return Get<Text>("Canvas/Lobby/ShareBtn/Label")->text; }
};

TEST_F(RoomSceneControllerTest, OnlyTheStoreBuildLooksForRewards) {
  for (bool store : {false, true}) {
    // Set before the lobby opens, since the label and the scheduled checks depend on it.
    GameState::instance->isBuildForAmazonStore = store;
    log->Clear();
    OpenLobby();
    EXPECT_EQ(ShareLabel(), store ? "Rewards" : "Share") << store;
    EXPECT_EQ(Rooms()->shareImageAnim->enabled(), store) << store;
    Step(2.8);
    EXPECT_FALSE(log->Contains("ratingBonus")) << "not before 3 s";
    // Brings the total to about 3.2 s, past the rating check but short of the referral one. The
    // later 2 s pass the 5 s mark.
    Step(0.4);
    EXPECT_EQ(log->Contains("ratingBonus check skipped: not logged in"), store)
        << store;
    EXPECT_FALSE(log->Contains("Referrals")) << "not before 5 s";
    Step(2);
    EXPECT_EQ(log->Contains("Referrals check skipped: no statistics cached"), store)
        << store;
  }
}

TEST_F(RoomSceneControllerTest, ReferralRewardsArePaidOnePerVisit) {
  GameState::instance->player.referralRewardClaimed = 0;
  MasterDataSaver::nGems = 100;
  // Three referrals at 20 gems each, one per visit: 100 becomes 120, 140, then 160. By the fourth
  // visit the claimed count equals the 3 reported, so nothing is paid.
  const int expectedGems[] = {120, 140, 160, 160};
  for (int visit = 0; visit < 4; ++visit) {
    OpenLobby();
    Rooms()->OnReferralsStatistic(3);
    EXPECT_EQ(MasterDataSaver::nGems, expectedGems[visit]) << "visit " << visit + 1;
    EXPECT_EQ(Shown("Canvas/RefRewardPanel"), visit < 3) << "visit " << visit + 1;
  }
  EXPECT_EQ(GameState::instance->player.referralRewardClaimed, 3);
  EXPECT_EQ(engine::Prefs::GetInt("nGems", 0), 160) << "the values were saved";
}

TEST_F(RoomSceneControllerTest, ARatingRewardWaitsUntilTheMessagePanelIsFree) {
  OpenLobby();
  MasterDataSaver::nGems = 10;
  // Kept as a baseline, because the test does not set the starting number of power-ups.
  int powerUps = MasterDataSaver::nPowerUps;
  // Occupies the message panel, so the rating reward has to wait for it.
  ASSERT_TRUE(Messages()->ShowReward("Daily bonus", "20 gems"));
  Rooms()->OnRatingBonusInventory(true, "ratingBonus", "instance-7");
  Rooms()->OnRatingBonusInventory(true, "ratingBonus", "instance-7");  // a second answer pays nothing more
  EXPECT_TRUE(log->Contains("Found Inventory Item, ItemID: ratingBonus,  ItemInstanceId: instance-7"));
  Step(2.5);
  // Nothing is paid while waiting: the gems arrive together with the message that announces them.
  EXPECT_EQ(MasterDataSaver::nGems, 10);
  EXPECT_EQ(Messages()->titleText->text, "Daily bonus");
  EXPECT_TRUE(Rooms()->isGrantingRatingReward());

  Tap("Canvas/MessagePanel/Card/OkBtn");
  // After the panel is closed, the waiting grant must notice within this time. It then adds 100
  // gems and 10 power-ups.
  Step(1.1);
  EXPECT_EQ(Messages()->titleText->text, "Rating Rewards");
  EXPECT_EQ(Messages()->msgText->text, RoomSceneController::kRatingMessage);
  EXPECT_EQ(MasterDataSaver::nGems, 110);
  EXPECT_EQ(MasterDataSaver::nPowerUps, powerUps + 10);
  EXPECT_FALSE(Rooms()->isGrantingRatingReward());
  // Leaves time for a second grant, if the repeated answer had queued one.
  Step(3);
  EXPECT_EQ(MasterDataSaver::nGems, 110) << "paid once";
}

TEST_F(RoomSceneControllerTest, NoRatingItemMeansNoReward) {
  OpenLobby();
  MasterDataSaver::nGems = 10;
  Rooms()->OnRatingBonusInventory(false, "", "");
  // Gives a wrongly started grant time to show itself before the wallet and panel are checked.
  Step(2);
  EXPECT_TRUE(log->Contains("ratingBonus not Found."));
  EXPECT_EQ(MasterDataSaver::nGems, 10);
  EXPECT_FALSE(Shown("Canvas/MessagePanel"));
}

TEST_F(RoomSceneControllerTest, TheLobbyOpensOnTheThemeRoomsAtFirst) {
  OpenLobby();
  EXPECT_TRUE(log->Contains("Loading Theme Rooms"));
  EXPECT_FALSE(Shown("Canvas/CityTourPanel"));
}

}  // namespace
