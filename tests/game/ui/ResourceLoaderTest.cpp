/*
 * Checks that the loader component fills the shared list of number clips from the real asset
 * folder, both by its own delayed call and when called directly. The list is static, so the
 * fixture clears it around each test.
 */
#include "game/ui/ResourceLoader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "game/round/GameController.h"
#include "support/EngineTest.h"

namespace {

class ResourceLoaderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::ResetStatics();
    engine::Resources::SetAssetFolder(BINGO_ASSET_DIR);
    game::GameController::ResetStatics();
  }
  void TearDown() override {
    // Clears the static list of raw clip pointers before resetting the resources they were loaded
    // through. Clips left behind would also upset the exact counts in the next test.
    game::GameController::ResetStatics();
    engine::Resources::ResetStatics();
    EngineTest::TearDown();
  }
};

TEST_F(ResourceLoaderTest, WarnsAtOnceAndAppendsTheVoicesThreeSecondsLater) {
  engine->activeScene().CreateRoot("Loader")->AddComponent<game::ResourceLoader>();
  EXPECT_TRUE(log->Contains("No need resourceLoader anymore."));
  Step(2.9);
  EXPECT_TRUE(game::GameController::acNumbers.empty());
  Step(0.2);
  // A count of 75 alone would also accept one clip loaded 75 times, so the names go into a set to
  // prove that they differ.
  ASSERT_EQ(game::GameController::acNumbers.size(), 75u);
  std::set<std::string> names;
  for (auto* clip : game::GameController::acNumbers) names.insert(clip->name);
  EXPECT_EQ(names.size(), 75u) << "one clip per number";
  EXPECT_TRUE(names.count("1") && names.count("75"));
}

TEST_F(ResourceLoaderTest, LoadResourcesAppendsToWhatIsThere) {
  auto* loader = engine->activeScene().CreateRoot("Loader")->AddComponent<game::ResourceLoader>();
  // Cancels the delayed load that adding the component scheduled, so that the two direct calls
  // alone account for the total: 2 x 75 = 150.
  loader->CancelInvoke();
  loader->loadResources();
  loader->loadResources();
  EXPECT_EQ(game::GameController::acNumbers.size(), 150u);
}

}  // namespace
