/*
 * Checks that calm mode is stored under its own preference key, "ReducedMotion", and leaves the
 * older "SettingsValues" text alone. The fixture opens a preferences file in the test's folder and
 * registers a scene that builds the real panel. The tests tap the switch or plant stored values,
 * load them back into the static flag, and compare the flag, the label on the panel and the log.
 */
#include "game/session/MotionSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/SettingsPanelBuilder.h"
#include "game/session/Settings.h"
#include "support/EngineTest.h"

namespace {

using game::MotionSettings;

// The real settings panel, opened over an empty screen.
class MotionSettingsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    game::Settings::ResetStatics();
    MotionSettings::ResetStatics();
    engine::SceneManager::RegisterScene("SettingsOnly", [](engine::Scene& scene) {
      game::SceneBuilder b(scene);
      // The panel is made active here because the otherwise empty scene has nothing to open it
      // with.
      game::BuildSettingsPanel(b, b.Canvas())->gameObject->SetActive(true);
    });
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Prefs::ResetStatics();
  }
  void OpenPanel() {
    engine->LoadSceneNow("SettingsOnly");
    Frames(1);
  }
  // Reads everything back from the file, as the next start of the game would.
  void Restart() {
    // The statics are dropped and the file opened before the two loads, so what the loads find
    // comes from the file and not from memory.
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    game::Settings::ResetStatics();
    MotionSettings::ResetStatics();
    game::Settings::GetSettingsData();
    MotionSettings::Load();
  }
  std::string ShownState() const {
    return engine::GameObject::FindPath("Canvas/SettingsPanel/Card/CalmModeState")->GetComponent<engine::Text>()->text;
  }
};

TEST_F(MotionSettingsTest, TheSwitchIsStoredUnderItsOwnKeyAndReadBack) {
  // Voice off, effects on, music off, speed 2: a mix unlike the defaults, so a rewrite with
  // default values would be noticed.
  engine::Prefs::SetString("SettingsValues", "0-1-0-2");
  game::Settings::GetSettingsData();
  OpenPanel();
  EXPECT_EQ(ShownState(), "Off");

  Tap("Canvas/SettingsPanel/Card/CalmModeSwitch");
  EXPECT_TRUE(MotionSettings::reducedMotion);
  EXPECT_EQ(ShownState(), "On");
  // The test asks for no save, so the tap has to bring the value to the file.
  Restart();
  EXPECT_TRUE(MotionSettings::reducedMotion);
  EXPECT_EQ(engine::Prefs::GetInt("ReducedMotion"), 1);
  // The four-number text older copies read is left exactly as it was.
  EXPECT_EQ(engine::Prefs::GetString("SettingsValues"), "0-1-0-2");
  EXPECT_FALSE(game::Settings::playVoice);
  EXPECT_EQ(game::Settings::ballCallModeIndex, 2);

  // Builds a new panel, whose label has to come from the flag just read back and not from a tap.
  OpenPanel();
  EXPECT_EQ(ShownState(), "On");
  Tap("Canvas/SettingsPanel/Card/CalmModeSwitch");
  Restart();
  EXPECT_FALSE(MotionSettings::reducedMotion);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine::Prefs::GetInt("ReducedMotion", -1), 0);
  EXPECT_EQ(engine::Prefs::GetString("SettingsValues"), "0-1-0-2");
}

TEST_F(MotionSettingsTest, AnythingButAStoredZeroOrOneLeavesCalmModeOff) {
  struct Case {
    const char* name;
    void (*store)();
    bool on;
    bool warned;
  };
  // A missing key is normal and brings no warning, while 7 and a text are refused with one. This
  // is stricter than the groups in "SettingsValues", where a number other than 0 counts as on.
  const Case cases[] = {
      {"absent", [] { engine::Prefs::DeleteKey("ReducedMotion"); }, false, false},
      {"one", [] { engine::Prefs::SetInt("ReducedMotion", 1); }, true, false},
      {"zero", [] { engine::Prefs::SetInt("ReducedMotion", 0); }, false, false},
      {"another number", [] { engine::Prefs::SetInt("ReducedMotion", 7); }, false, true},
      {"a text", [] { engine::Prefs::SetString("ReducedMotion", "yes"); }, false, true},
  };
  for (const auto& c : cases) {
    // Starts from the opposite of the expected value, so Load has to set the flag even when the
    // key is absent. The log is cleared for the same reason: a warning must belong to this case.
    MotionSettings::reducedMotion = !c.on;
    log->Clear();
    c.store();
    MotionSettings::Load();
    EXPECT_EQ(MotionSettings::reducedMotion, c.on) << c.name;
    EXPECT_EQ(log->Contains("ReducedMotion is not readable"), c.warned) << c.name;
  }
}

}  // namespace
