/*
 * Tests the settings at three levels: the stored text, the seconds between balls, and the panel
 * that changes them by taps. The text has four parts joined by dashes, in the order voice,
 * effects, music and speed, and is read into static fields that the panel shows, changes and
 * writes back. Because those fields, the preferences and the audio listener are shared by the
 * whole process, the tests reset them before use and read the stored text before the panel is
 * built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../player/StoreFixture.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioListener.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/session/Settings.h"
#include "support/EngineTest.h"

using game::Settings;

namespace {

class SettingsStoreTest : public playertest::StoreFixture {};

TEST_F(SettingsStoreTest, ReadsGoodSettingsTexts) {
  struct Case {
    const char* text;
    bool voice, effects, music;
    int mode;
  };
  // The fourth part is the speed and is taken as a number, not as on or off: "5-0-7-3" gives voice
  // on, effects off, music on and speed 3.
  const Case cases[] = {
      {"1-1-1-1", true, true, true, 1},       {"0-0-1-2", false, false, true, 2},
      {"1-0-0-0", true, false, false, 0},     {"5-0-7-3", true, false, true, 3},  // any number but 0 is on
      {"0-1-0-4-9-9", false, true, false, 4},  // parts after the fourth are ignored
  };
  for (const auto& c : cases) {
    // Back to the defaults for each text, so that a text wrongly refused cannot pass on the values
    // of the case before it.
    Settings::ResetStatics();
    engine::Prefs::SetString("SettingsValues", c.text);
    Settings::GetSettingsData();
    EXPECT_EQ(Settings::playVoice, c.voice) << c.text;
    EXPECT_EQ(Settings::playSoundEffects, c.effects) << c.text;
    EXPECT_EQ(Settings::playMusic, c.music) << c.text;
    EXPECT_EQ(Settings::ballCallModeIndex, c.mode) << c.text;
  }
}

TEST_F(SettingsStoreTest, MalformedTextKeepsTheDefaultsAndIsNotRewritten) {
  // An extra dash makes an empty part and is not read as a minus sign, so "1-1-1--1" fails. Speed
  // 5 is one above the highest accepted, 4, and 99999999999 does not fit a 32-bit number. "0-0-0-"
  // has three good parts before the empty one: all groups staying on shows that nothing is applied
  // unless the whole text can be read.
  const char* bad[] = {"",         "1-1-1",     "a-b-c-d", "1-1-1-x",
                       "1--1-1-1", "1-1-1--1",  "1-1-1-5", "1-1-1-99999999999",
                       " 1-1-1-1", "1-1-1-1.5", "0-0-0-"};
  for (const char* text : bad) {
    Settings::ResetStatics();
    log->Clear();
    engine::Prefs::SetString("SettingsValues", text);
    Settings::GetSettingsData();
    EXPECT_TRUE(Settings::playVoice && Settings::playSoundEffects && Settings::playMusic) << text;
    EXPECT_EQ(Settings::ballCallModeIndex, 1) << text;
    // The refused text stays in the store as it was, unlike a missing one, which is replaced by
    // the defaults.
    EXPECT_EQ(engine::Prefs::GetString("SettingsValues"), text);
    EXPECT_TRUE(log->Contains(std::string("Got settings data: ") + text)) << text;
    EXPECT_TRUE(LogHasWarning()) << text;
  }
}

TEST_F(SettingsStoreTest, SettingsOfTheWrongKindReadAsDefaults) {
  // The key exists but holds a number, so reading it as a text has to fall back with a warning and
  // must not take 1011 apart into digits.
  engine::Prefs::SetInt("SettingsValues", 1011);
  Settings::GetSettingsData();
  EXPECT_EQ(Settings::GetSettingsAsString(), "1-1-1-1");
  EXPECT_TRUE(LogHasWarning());
}

TEST_F(SettingsStoreTest, FirstStartStoresTheDefaults) {
  // The store has no settings yet, so reading also writes the defaults.
  Settings::GetSettingsData();
  EXPECT_EQ(engine::Prefs::GetString("SettingsValues"), "1-1-1-1");
  EXPECT_EQ(Settings::GetSettingsAsString(), "1-1-1-1");
  EXPECT_TRUE(log->Contains("Got settings data: 1-1-1-1"));
}

TEST_F(SettingsStoreTest, SavedSettingsSurviveANewRun) {
  Settings::playVoice = false;
  Settings::playMusic = false;
  Settings::ballCallModeIndex = 2;
  Settings::SaveSettingsData();
  EXPECT_TRUE(log->Contains("0-1-0-2"));
  // Reopening the store and then resetting the statics leaves the stored text as the one source.
  // Had the save failed, the defaults "1-1-1-1" would come back.
  ReopenStore();
  Settings::ResetStatics();
  Settings::GetSettingsData();
  EXPECT_EQ(Settings::GetSettingsAsString(), "0-1-0-2");
}

// A plain test without a fixture, because the durations depend on the two arguments alone.
TEST(SettingsPaceTest, SecondsPerBall) {
  struct Case {
    int cards, mode;
    float newRound, inRound;
  };
  // More cards give more time up to three, and eight get no more than three do. In these rows a
  // speed step takes off one second: one card goes from 4.5 to 3.5 between speeds 0 and 1, and
  // four cards at speed 3 have 5.0 - 2 = 3.0. The two functions differ for two cards, 4.25 against
  // 4.5 at normal speed, so they cannot be swapped.
  const Case cases[] = {
      {1, 1, 3.5f, 3.5f},  {2, 1, 4.25f, 4.5f}, {3, 1, 5.0f, 5.0f}, {8, 1, 5.0f, 5.0f},
      {2, 2, 3.25f, 3.5f}, {1, 0, 4.5f, 4.5f},  {4, 3, 3.0f, 3.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Settings::BallCallDurationForNewRound(c.cards, c.mode), c.newRound)
        << c.cards << "/" << c.mode;
    EXPECT_FLOAT_EQ(Settings::BallCallDurationInRound(c.cards, c.mode), c.inRound)
        << c.cards << "/" << c.mode;
  }
}

// --- the panel, driven by taps

class SettingsPanelTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Settings::ResetStatics();
    engine::AudioListener::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    // Fills the static fields from the new, empty store before the panel exists, since the panel
    // opens showing them.
    Settings::GetSettingsData();

    engine::GameObject* canvas = MakeCanvas();
    engine::Instantiate(
        [this](engine::GameObject* parent) {
          engine::GameObject* panel = parent->AddChild("Settings");
          panel->transform().SetSize(1000, 800);
          // The image is needed as well as the button, because the panel shows a group's state by
          // changing its sprite. The different x positions keep a tap meant for one button away
          // from the others.
          auto button = [&](const char* name, float x) {
            engine::GameObject* o = panel->AddChild(name);
            o->transform().anchoredPosition = {x, 0};
            o->AddComponent<engine::Image>();
            return o->AddComponent<engine::Button>();
          };
          settings = panel->AddComponent<Settings>();
          // Two empty sprites are enough, as the tests tell them apart by address. They belong to
          // the fixture and the panel merely points to them, so they must exist as long as it
          // does.
          settings->mute = &muteSprite;
          settings->unMute = &unMuteSprite;
          settings->VoiceBtn = button("VoiceBtn", -300);
          settings->soundEffectBtn = button("EffectsBtn", -150);
          settings->musicBtn = button("MusicBtn", 0);
          settings->allMuteBtn = button("AllMuteBtn", 150);
          engine::GameObject* drop = panel->AddChild("Speed");
          drop->transform().anchoredPosition = {0, 250};
          drop->AddComponent<engine::Image>();
          settings->ballCallDurationMode = drop->AddComponent<engine::Dropdown>();
          settings->ballCallDurationMode->options = {"Slow", "Normal", "Fast"};
          return panel;
        },
        canvas);
    // The first frame comes after the buttons, the sprites and the dropdown have all been wired,
    // so the panel can fill them from the settings.
    Frames(1);
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::AudioListener::ResetStatics();
    engine::Prefs::ResetStatics();
  }

  const engine::Sprite* Shown(engine::Button* b) const { return b->GetComponent<engine::Image>()->sprite; }
  std::string Stored() const { return engine::Prefs::GetString("SettingsValues"); }

  engine::Sprite muteSprite, unMuteSprite;
  Settings* settings = nullptr;
};

TEST_F(SettingsPanelTest, OpensShowingEveryGroupOnAndTheStoredSpeed) {
  // The unmute sprite stands for "on", so it is the picture of a group that can be heard.
  for (auto* b : {settings->VoiceBtn, settings->soundEffectBtn, settings->musicBtn, settings->allMuteBtn})
    EXPECT_EQ(Shown(b), &unMuteSprite);
  EXPECT_EQ(settings->ballCallDurationMode->value(), 1);
  EXPECT_FALSE(engine::AudioListener::pause());
}

TEST_F(SettingsPanelTest, SwitchingTheGroupsOffOneByOnePausesTheAudioAtTheEnd) {
  // Each tap flips one part of the text and stores it at once: voice is the first part, effects
  // the second.
  Tap("Canvas/Settings/VoiceBtn");
  Tap("Canvas/Settings/EffectsBtn");
  EXPECT_EQ(Stored(), "0-0-1-1");
  EXPECT_EQ(Shown(settings->VoiceBtn), &muteSprite);
  EXPECT_EQ(Shown(settings->soundEffectBtn), &muteSprite);
  EXPECT_EQ(Shown(settings->musicBtn), &unMuteSprite);
  // Two groups off are not enough to pause the listener, since music still has to be heard.
  EXPECT_FALSE(engine::AudioListener::pause());

  Tap("Canvas/Settings/MusicBtn");
  EXPECT_EQ(Stored(), "0-0-0-1");
  EXPECT_TRUE(engine::AudioListener::pause());
  // Silence is made in two ways, by the pause and by the volume, and both have to be undone when a
  // group comes back.
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
  EXPECT_EQ(Shown(settings->allMuteBtn), &muteSprite);

  // One group back on wakes the master audio again.
  Tap("Canvas/Settings/MusicBtn");
  EXPECT_EQ(Stored(), "0-0-1-1");
  // One audible group is enough, although voice and effects are still off. The mute-all button
  // follows the same rule and shows "on" again.
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
  EXPECT_EQ(Shown(settings->allMuteBtn), &unMuteSprite);
}

TEST_F(SettingsPanelTest, MuteAllFlipsEverythingAndKeepsTheSpeed) {
  // Set directly, without the dropdown, so the 2 in the stored text shows that mute-all writes the
  // current speed along with the groups.
  Settings::ballCallModeIndex = 2;
  Tap("Canvas/Settings/AllMuteBtn");
  EXPECT_EQ(Stored(), "0-0-0-2");
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_EQ(Shown(settings->allMuteBtn), &muteSprite);
  EXPECT_EQ(Shown(settings->VoiceBtn), &muteSprite);

  // From all off, the same button turns the three groups on together.
  Tap("Canvas/Settings/AllMuteBtn");
  EXPECT_EQ(Stored(), "1-1-1-2");
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
  EXPECT_EQ(Shown(settings->allMuteBtn), &unMuteSprite);
}

TEST_F(SettingsPanelTest, ChoosingASpeedStoresIt) {
  // Changing the dropdown's value is enough: its change handler updates the static field and
  // saves, with no separate step.
  settings->ballCallDurationMode->SetValue(2);
  EXPECT_EQ(Settings::ballCallModeIndex, 2);
  EXPECT_EQ(Stored(), "1-1-1-2");
}

TEST_F(SettingsPanelTest, CloseHidesThePanel) {
  // Called directly because this panel is built without a close button. It hides the object and
  // does not destroy it, so the pointer can still be read below.
  settings->Close();
  EXPECT_FALSE(settings->gameObject->activeSelf());
}

}  // namespace
