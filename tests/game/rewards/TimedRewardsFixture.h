/*
 * Gives timed-reward tests a repeatable start: SetUp points the clock at a field of the fixture,
 * and tests move time by writing that field through SetDevice. Static state outlives a test, so it
 * is reset both before and after each one.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTime.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Device.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/rewards/HourlyBonus.h"
#include "game/rewards/IAPManager.h"
#include "game/scenes/SceneBuilder.h"
#include "game/session/GameStatics.h"
#include "game/social/Links.h"
#include "game/social/RateUs.h"
#include "support/EngineTest.h"

// A headless engine with every game static reset, a fresh preferences file and a device clock the
// test sets by hand (local time = UTC, so texts read the same either way).
class TimedRewardsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    // The lambda reads the field through this, so the clock must let go of it in TearDown, before
    // the fixture is destroyed.
    engine::Clock::SetSource([this] { return deviceMicros; });
    engine::Clock::SetLocalOffsetFunction([](int64_t) { return 0; });
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Clock::ResetStatics();
    engine::Device::ResetStatics();
  }
  // Adds the reward and social classes to the general game reset.
  static void ResetStatics() {
    game::ResetAllStatics();
    game::HourlyBonus::ResetStatics();
    game::IAPManager::ResetStatics();
    game::RateUs::ResetStatics();
    game::Links::ResetStatics();
  }
  static engine::DateTime At(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return engine::DateTime(y, mo, d, h, mi, s, engine::DateTimeKind::Utc);
  }
  void SetDevice(const engine::DateTime& t) { deviceMicros = t.UnixMicros(); }
  static std::string Text(const engine::DateTime& t) { return engine::DateTimeText::Write(t); }
  static std::string LabelOf(engine::Text* t) { return t ? t->text : std::string("<none>"); }
  game::SceneBuilder Builder() { return game::SceneBuilder(engine->activeScene()); }

  int64_t deviceMicros = At(2025, 1, 1, 10).UnixMicros();
};
