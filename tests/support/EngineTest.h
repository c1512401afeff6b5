#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "platform/headless/HeadlessPlatform.h"

namespace testsupport {

// A fresh engine on the headless platform for every test: virtual clocks, a temporary data
// folder, a fixed random seed, a log capture, and every static reset.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr int kWidth = 1920, kHeight = 1080;
  // 10 March 2027 14:00:00 UTC: mid-month, away from the turn of a day, an hour band or summer time.
  static constexpr int64_t kStartUnixMicros = 1'804'687'200LL * 1'000'000;

  void SetUp() override;
  void TearDown() override;

  // Advances whole frames of kFrame until the given game-independent time has passed.
  void Step(double seconds);
  void Frames(int n);
  // Runs frames until `done` holds, for at most `seconds` of real time (for answers that come from
  // real servers, sockets or threads); false when it never did.
  bool FramesUntil(const std::function<bool()>& done, double seconds);
  // Presses and releases at the centre of the object found by path, like a finger, then runs a frame.
  // Fails the test when no active object has that path.
  void Tap(const std::string& path);
  void TapObject(engine::GameObject* obj);
  void TapAt(engine::Vector2 screen);
  // Presses at the object's centre, moves by `by` window pixels over `seconds`, releases.
  void Drag(const std::string& path, engine::Vector2 by, double seconds, int moves = 6);
  // A root object with a canvas at the reference resolution, in the active scene.
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas");

  std::string dataDir;
  std::shared_ptr<engine::LogCapture> log;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
