// The store build's rating reward in the lobby, against the real in-process cloud: an operator
// grants "ratingBonus", the lobby finds it, pays it once and uses the item up.
#include <gtest/gtest.h>

#include "cloud/core/CloudService.h"
#include "cloud/storage/SqliteStorage.h"
#include "engine/core/BackgroundWork.h"
#include "game/art/CityArt.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SessionObjects.h"
#include "game/session/GameState.h"
#include "LiveCloudFixture.h"

namespace {

class LobbyRewardsFlowTest : public lbtest::LiveCloudFixture {};

TEST_F(LobbyRewardsFlowTest, ARatingBonusGrantedByTheOperatorIsPaidOnceAndUsedUp) {
  ASSERT_TRUE(LogIn());
  {
    // The operator's tool works on the same database file beside the running game.
    auto storage = cloud::SqliteStorage::Open(dataDir + "/cloud.db", {});
    cloud::CloudService operatorView(*storage);
    ASSERT_TRUE(operatorView.GrantItem(game::MasterDataSaver::BackendId, "ratingBonus", "thanks", 1).ok());
  }
  engine::Prefs::SetString("displayName", "Tester");
  game::RegisterCityArt();
  engine::SceneManager::RegisterScene("RoomSelection", game::BuildRoomSelection);
  game::AddSessionObjects(engine->activeScene());
  Frames(2);
  ASSERT_NE(game::GameState::instance, nullptr);
  game::GameState::instance->isBuildForAmazonStore = true;
  const int gems = game::MasterDataSaver::nGems;
  engine->LoadSceneNow("RoomSelection");
  for (int i = 0; i < 5 * 60; ++i) {
    engine::BackgroundWork::WaitIdle(1);
    Frames(1);
  }
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 100) << "the rating reward is paid";
  EXPECT_TRUE(log->Contains("Found Inventory Item, ItemID: ratingBonus"));

  // A second visit finds nothing left to pay.
  engine->LoadSceneNow("RoomSelection");
  for (int i = 0; i < 5 * 60; ++i) {
    engine::BackgroundWork::WaitIdle(1);
    Frames(1);
  }
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 100);
  EXPECT_TRUE(log->Contains("ratingBonus not Found."));
}

}  // namespace
