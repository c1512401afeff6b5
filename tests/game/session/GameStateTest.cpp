/*
 * Drives the session object that outlives scene loads: it picks the round scene from the screen
 * ratio, deals a round on entering card selection, builds the player record a little after start,
 * and fades scenes in. The fixture gives each of its four scenes the session objects, so a further
 * load brings a second session that has to give way to the first. Much of the state is static and
 * shared with the save system and the preferences, so it is reset and pointed at the test's data
 * folder before a scene is loaded. Tests that touch the player record must first step past 1.1 s.
 */
#include "game/session/GameState.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/SaveSystem.h"
#include "game/results/Summary.h"
#include "game/round/CallListGenerator.h"
#include "game/scenes/SessionObjects.h"
#include "game/session/Settings.h"
#include "support/EngineTest.h"

using namespace engine;
using game::GameState;

namespace {

class GameStateTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameState::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::CollectionManager::ResetStatics();
    game::Summary::ResetStatics();
    game::Settings::ResetStatics();
    // The reset goes before the folder is set, and likewise for Prefs below, so that the test's
    // own paths are what stays in force.
    game::SaveSystem::ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    Prefs::ResetStatics();
    Prefs::Open(dataDir + "/prefs.json");
    // Each scene holds the session objects, as the first scene does.
    for (const char* name : {"Start", "RoomSelection", "CardSelection", "Other"})
      SceneManager::RegisterScene(name, [](Scene& s) { game::AddSessionObjects(s); });
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameState::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::CollectionManager::ResetStatics();
    Prefs::ResetStatics();
  }
  void Load(const std::string& name) {
    SceneManager::LoadScene(name);
    Frames(1);
  }
  // Looks through the roots of both the active and the persistent scene, since a surviving session
  // and a fresh copy need not be in the same one. Objects already marked for destruction are left
  // out, as they may linger in the list.
  int SessionCount() {
    int n = 0;
    for (auto* s : {&engine->activeScene(), &engine->persistentScene()})
      for (auto& r : s->roots())
        if (!r->destroyPending_ && r->GetComponent<GameState>()) ++n;
    return n;
  }
};

TEST_F(GameStateTest, TheRoundSceneFollowsTheScreenRatioEachTimeStartLoads) {
  struct Case {
    int w, h;
    const char* gameplay;
  };
  // The ratios are about 1.78, 1.33, 1.73, 2.17 and 1.74, so the limit lies above 1.74 and no
  // higher than 1.78; screens on the narrow side of it get "GamePlayTab".
  const Case cases[] = {{1920, 1080, "GamePlay"}, {2048, 1536, "GamePlayTab"}, {2220, 1280, "GamePlayTab"},
                        {2340, 1080, "GamePlay"}, {1740, 1000, "GamePlayTab"}};
  // The session exists before the loop begins, so the cases show that a kept session chooses anew
  // on a later load, and not just when it is created.
  engine->LoadSceneNow("Start");
  for (const auto& c : cases) {
    platform->SetScreenSize(c.w, c.h);
    Load("Start");
    ASSERT_NE(GameState::instance, nullptr);
    EXPECT_EQ(GameState::instance->scenes.gameplay, c.gameplay) << c.w << "x" << c.h;
    EXPECT_EQ(GameState::instance->scenes.loby, "RoomSelection");
  }
}

TEST_F(GameStateTest, LoadingStartAgainKeepsTheOneSessionAndItsPlayer) {
  engine->LoadSceneNow("Start");
  GameState* first = GameState::instance;
  Step(1.2);  // the player record is built 1.1 s after start
  // Set after the record is built, because the building would overwrite it.
  first->player.level = 7;
  int loads = 0;
  // Added after the first load, so the two loads below are all it counts.
  SceneManager::AddSceneLoaded([&](Scene&) { ++loads; });
  Load("Start");
  Load("Start");
  EXPECT_EQ(GameState::instance, first);
  EXPECT_EQ(SessionCount(), 1);
  EXPECT_EQ(first->player.level, 7);
  EXPECT_EQ(loads, 2);
}

TEST_F(GameStateTest, EnteringCardSelectionDealsANewRoundEachTime) {
  engine->LoadSceneNow("Start");
  Load("CardSelection");
  // A copy by value, to be compared with the list after the next deal.
  auto firstList = game::CallListGenerator::callList;
  game::Summary::nDaubs = 9;
  Load("CardSelection");
  EXPECT_NE(game::CallListGenerator::callList, firstList);
  EXPECT_EQ(game::Summary::nDaubs, 0) << "the score sheet is cleared";
  // Leaves card selection first, so that the marks set next can be lost only through the second
  // load of "Other".
  Load("Other");
  game::Summary::nDaubs = 4;
  auto kept = game::CallListGenerator::callList;
  Load("Other");
  EXPECT_EQ(game::CallListGenerator::callList, kept) << "other scenes leave the round alone";
  EXPECT_EQ(game::Summary::nDaubs, 4);
}

TEST_F(GameStateTest, PlayerRecordComesFromTheSaveFileOrFromThePlayerValues) {
  engine->LoadSceneNow("Start");
  Step(0.5);
  EXPECT_EQ(GameState::instance->player.level, 1) << "not yet built";
  // Planted between the two checks: 0.5 s is before the building at 1.1 s, and 0.5 + 0.7 = 1.2 s
  // is past it, so the record picks up the 4.
  game::MasterDataSaver::level = 4;
  Step(0.7);
  EXPECT_EQ(GameState::instance->player.level, 4) << "no save file: taken from the player values";
  GameState::instance->player.level = 9;
  GameState::instance->SavePlayer();
  ASSERT_TRUE(std::filesystem::exists(game::SaveSystem::SavePath()));

  // A new run of the game reads the record back from the file.
  Destroy(GameObject::FindPath("GameState"));
  // Gives the engine a frame to carry out the destruction before a new session is built.
  Frames(1);
  GameState::ResetStatics();
  Load("Start");
  Step(1.2);
  ASSERT_NE(GameState::instance, nullptr);
  // The player values were given level 4 above, so a 9 shows that the save file takes precedence
  // over them.
  EXPECT_EQ(GameState::instance->player.level, 9);
}

TEST_F(GameStateTest, EachSceneFadesInOverAboutOneAndAHalfSeconds) {
  engine->LoadSceneNow("Start");
  GameState* s = GameState::instance;
  Load("Other");
  EXPECT_GT(s->alpha, 0.9f);
  // A fade from 1 to 0 over 1.5 s leaves about 1 - 0.7 / 1.5 = 0.53 here, inside the tolerance.
  // After the next 0.8 s the value must be exactly 0, not slightly below.
  Step(0.7);
  EXPECT_NEAR(s->alpha, 0.5f, 0.05f);
  Step(0.8);
  EXPECT_EQ(s->alpha, 0);
  // One more frame, so the draw list examined below is made with the alpha already at 0.
  Frames(1);
  bool fadeDrawn = false;
  for (auto& c : engine->drawList().Commands()) fadeDrawn |= c.sprite == s->fadeOutTexture;
  EXPECT_FALSE(fadeDrawn) << "nothing is drawn once the scene is uncovered";
}

TEST_F(GameStateTest, SetPlayerTakesTheCloudsFieldsAndTheAccountId) {
  engine->LoadSceneNow("Start");
  // Waits for the delayed building of the record, which could otherwise replace what the cloud's
  // text sets.
  Step(1.2);
  GameState::instance->SetPlayer("ACC123", R"({"level":12})");
  EXPECT_EQ(GameState::instance->player.level, 12);
  EXPECT_EQ(GameState::instance->player.backendID, "ACC123");
  // The id does not depend on the text: it is taken over even when the fields cannot be parsed.
  GameState::instance->SetPlayer("ACC124", "not json");
  EXPECT_EQ(GameState::instance->player.level, 12) << "a bad text changes nothing but the id";
  EXPECT_EQ(GameState::instance->player.backendID, "ACC124");
  EXPECT_TRUE(log->Contains("Player data from the cloud could not be read"));
}

}  // namespace
