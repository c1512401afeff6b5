/*
 * Loads scenes in a headless engine and checks which clip the one long-lived music player holds
 * and how often the platform was asked to play. The fixture resets the statics, loads four clips,
 * and registers a "Start" scene that builds a player wired to them, next to five empty scenes. A
 * scene load picks the track and sets the volume, while the actual start of a sound may wait for
 * the player's once-a-second check, so the tests step the clock past it before judging. Source()
 * goes through the static Instance, so "Start" has to be loaded first.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/session/BackgroundMusic.h"
#include "game/session/Settings.h"
#include "support/EngineTest.h"

using game::BackgroundMusic;
using game::Settings;

namespace {

class BackgroundMusicTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BackgroundMusic::ResetStatics();
    Settings::ResetStatics();
    engine::Resources::ResetStatics();
    engine::Resources::SetAssetFolder(BINGO_ASSET_DIR);
    // The clips are loaded after the reset of Resources and the choice of the asset folder, since
    // both decide what LoadClip finds. The assertion below ends the setup early if one is missing,
    // before a scene could be wired to a null clip.
    start = engine::Resources::LoadClip("Music/start");
    card = engine::Resources::LoadClip("Sounds/ball");
    game = engine::Resources::LoadClip("Music/round");
    summary = engine::Resources::LoadClip("Sounds/bingo");
    ASSERT_TRUE(start && card && game && summary);

    // "Start" holds the music player, as the first scene does; every load of it builds a copy.
    engine::SceneManager::RegisterScene("Start", [this](engine::Scene& s) {
      engine::GameObject* o = s.CreateRoot("BackgroundMusic");
      auto* music = o->AddComponent<BackgroundMusic>();
      // The flag is read when the scene is built, not when it is registered, so a test can clear
      // it up to its first load of "Start".
      if (withSource) music->backGroundSoundSource = o->AddComponent<engine::AudioSource>();
      music->BGMusicStart = start;
      music->BGMusicCard = card;
      music->BGMusicGame = game;
      music->BGMusicSummary = summary;
    });
    for (const char* name : {"RoomSelection", "CardSelection", "GamePlay", "GamePlayTab", "Summary"})
      engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
  }
  void TearDown() override {
    EngineTest::TearDown();
    BackgroundMusic::ResetStatics();
    engine::Resources::ResetStatics();
  }

  // Two frames run after the request, so that the new scene is in place when the caller looks.
  void Load(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    Frames(2);
  }
  engine::AudioSource* Source() const { return BackgroundMusic::Instance->backGroundSoundSource; }
  size_t PlayCount() const { return platform->Plays().size(); }
  std::string LastPlayed() const { return platform->Plays().empty() ? "" : platform->Plays().back().path; }

  bool withSource = true;
  const engine::AudioClip *start = nullptr, *card = nullptr, *game = nullptr, *summary = nullptr;
};

TEST_F(BackgroundMusicTest, EachSceneHasItsTrackAndOthersKeepTheCurrentOne) {
  Load("Start");
  ASSERT_NE(BackgroundMusic::Instance, nullptr);
  EXPECT_TRUE(Source()->loop);
  EXPECT_FALSE(Source()->playOnAwake);
  struct Case {
    const char* scene;
    const engine::AudioClip* const* track;
  };
  // The order matters, because a scene without a track is judged by what played before it:
  // "GamePlayTab" still has the card clip from "CardSelection", and the second "Start" still has
  // the summary clip. The table holds addresses of the fixture's clip pointers, hence the double
  // dereference below.
  const Case route[] = {
      {"RoomSelection", &start}, {"CardSelection", &card}, {"GamePlay", &game},
      {"Summary", &summary},     {"CardSelection", &card}, {"GamePlayTab", &card},
      {"Summary", &summary},     {"Start", &summary},      {"RoomSelection", &start},
  };
  for (const auto& step : route) {
    Load(step.scene);
    Step(1.1);  // the once-a-second check starts a replaced track
    EXPECT_EQ(Source()->clip, *step.track) << step.scene;
    EXPECT_TRUE(Source()->isPlaying()) << step.scene;
    EXPECT_EQ(LastPlayed(), (*step.track)->path) << step.scene;
    EXPECT_TRUE(platform->Plays().back().loop);
  }
}

TEST_F(BackgroundMusicTest, ReloadingTheSameSceneDoesNotRestartTheTrack) {
  Load("Start");
  Load("Summary");
  Step(1.1);
  // Counted once the track is running, so a restart would show as a difference. The 2.1 s that
  // follow leave room for two of the player's checks.
  const size_t plays = PlayCount();
  Load("Summary");
  Step(2.1);
  EXPECT_EQ(PlayCount(), plays);
  EXPECT_TRUE(Source()->isPlaying());
}

TEST_F(BackgroundMusicTest, FollowsTheMusicSwitchWithinASecond) {
  Load("Start");
  Load("RoomSelection");
  Step(1.1);
  ASSERT_TRUE(Source()->isPlaying());
  // The static is changed without telling the player, which has to notice by itself at its next
  // check.
  Settings::playMusic = false;
  Step(1.1);
  EXPECT_FALSE(Source()->isPlaying());
  // A track change while the music is off must stay silent, yet be remembered: the card clip is
  // what starts when the switch comes back on.
  Load("CardSelection");
  Step(2.1);
  EXPECT_FALSE(Source()->isPlaying());
  Settings::playMusic = true;
  Step(1.1);
  EXPECT_TRUE(Source()->isPlaying());
  EXPECT_EQ(LastPlayed(), card->path);
}

TEST_F(BackgroundMusicTest, EverySceneLoadSetsTheVolumeBack) {
  Load("Start");
  Step(0.1);
  EXPECT_FLOAT_EQ(Source()->volume(), BackgroundMusic::kVolume);
  Source()->SetVolume(0);  // card selection's countdown silences it
  // This scene has no track of its own, so the volume is shown to come back without a change of
  // clip.
  Load("GamePlayTab");
  EXPECT_FLOAT_EQ(Source()->volume(), BackgroundMusic::kVolume);
}

TEST_F(BackgroundMusicTest, ASecondCopyDestroysItselfAndLoadsAreHandledOnce) {
  Load("Start");
  BackgroundMusic* first = BackgroundMusic::Instance;
  Load("RoomSelection");
  Step(1.1);
  Load("Start");  // builds a second player
  Step(0.1);
  EXPECT_EQ(BackgroundMusic::Instance, first);
  // FindRoot looks in the scene just loaded. Null there means that the new copy is gone, while the
  // first player lives on outside that scene.
  EXPECT_EQ(engine->activeScene().FindRoot("BackgroundMusic"), nullptr);
  const size_t plays = PlayCount();
  Load("CardSelection");
  Step(1.1);
  EXPECT_EQ(PlayCount(), plays + 1);  // one player, one start of the new track
  EXPECT_EQ(LastPlayed(), card->path);
}

TEST_F(BackgroundMusicTest, WithoutASourceSceneLoadsChangeNothing) {
  // Has to come before the load, as the scene's builder reads it then.
  withSource = false;
  Load("Start");
  ASSERT_NE(BackgroundMusic::Instance, nullptr);
  Load("Summary");
  Step(2.1);
  EXPECT_EQ(PlayCount(), 0u);
}

}  // namespace
