/*
 * Sets up an engine on a headless platform for each test and drives it by hand, frame by frame.
 * SetUp resets the shared statics first, then builds the log capture, the platform, the clock
 * hooks and the engine; TearDown takes them apart with the engine first. Time passes through
 * Frames, which Step and the pointer helpers call. Those helpers queue input events on the
 * platform and then run frames so that the engine can take them in.
 */
#include "support/EngineTest.h"

#include <filesystem>
#include <random>

#include "engine/core/Input.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/RealTimeLinks.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/WebSocket.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace testsupport {

using namespace engine;

void EngineTest::SetUp() {
  std::random_device rd;
  // The random number keeps the folders of test processes running at the same time apart.
  dataDir = (std::filesystem::temp_directory_path() / ("bingo-test-" + std::to_string(rd()))).string();
  std::filesystem::create_directories(dataDir);
  Time::ResetStatics();
  Input::ResetStatics();
  SceneManager::ResetStatics();
  MainThread::Clear();
  // A connection left open by an earlier test would hold this one's frames to real time.
  WebSocket::ResetStatics();
  RealTimeLinks::ResetStatics();
  Random::InitState(1234);
  log = std::make_shared<LogCapture>();
  // Added before the platform and the engine exist, so that lines logged while they are built can
  // be captured too.
  Debug::AddSink(log);
  platform = std::make_unique<HeadlessPlatform>(kWidth, kHeight, kFrame, dataDir);
  // Every test starts at the same instant in UTC, whatever the machine's date, hour and zone.
  platform->SetNowUtcMicros(kStartUnixMicros);
  platform->SetLocalOffsetSeconds(0);
  // Both hooks hold a plain pointer to the platform, so TearDown must reset Clock before it
  // destroys the platform.
  Clock::SetSource([p = platform.get()] { return p->NowUtcMicros(); });
  Clock::SetLocalOffsetFunction([p = platform.get()](int64_t utc) { return p->LocalOffsetSeconds(utc); });
  engine = std::make_unique<Engine>(*platform);
}

void EngineTest::TearDown() {
  // The engine was built on *platform, so it has to go while the platform still exists.
  engine.reset();
  WebSocket::ResetStatics();
  RealTimeLinks::ResetStatics();
  Clock::ResetStatics();
  platform.reset();
  Debug::RemoveSink(log);
  MainThread::Clear();
  SceneManager::ResetStatics();
  // With an error code, a folder that cannot be removed does not throw out of TearDown.
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void EngineTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine->Tick();
}

// Rounds to the nearest frame: 0.1 s gives 6 frames, while 0.005 s is 0.3 of a frame and gives
// none.
void EngineTest::Step(double seconds) {
  // Whole frames only; a crumb smaller than half a frame is not worth a frame of its own.
  int n = static_cast<int>(seconds / kFrame + 0.5);
  Frames(n);
}

void EngineTest::TapAt(Vector2 screen) {
  InputEvent down = InputEvent::Pointer(InputEvent::Kind::PointerDown, screen);
  InputEvent up = InputEvent::Pointer(InputEvent::Kind::PointerUp, screen);
  // Both events are queued before the one frame runs, so press and release fall within the same
  // Tick.
  platform->PushEvent(down);
  platform->PushEvent(up);
  Frames(1);
}

void EngineTest::TapObject(GameObject* obj) {
  ASSERT_NE(obj, nullptr);
  // Brings positions up to date first, since the tap point is worked out from where the object
  // lies now.
  engine->Layout();
  TapAt(EventSystem::ScreenCenterOf(obj));
}

void EngineTest::Tap(const std::string& path) {
  GameObject* obj = GameObject::FindPath(path);
  // A failed ASSERT returns from this helper alone; the calling test goes on unless it checks for
  // the failure.
  ASSERT_NE(obj, nullptr) << "no active object at " << path;
  TapObject(obj);
}

void EngineTest::Drag(const std::string& path, Vector2 by, double seconds, int moves) {
  GameObject* obj = GameObject::FindPath(path);
  ASSERT_NE(obj, nullptr) << "no active object at " << path;
  engine->Layout();
  Vector2 start = EventSystem::ScreenCenterOf(obj);
  platform->PushEvent(InputEvent::Pointer(InputEvent::Kind::PointerDown, start));
  Frames(1);
  // `moves` is a lower bound. With the default 6, a drag of 0.5 s takes 30 frames, while one of
  // 0.05 s would take 3 and is stretched to 6.
  int frames = std::max(moves, static_cast<int>(seconds / kFrame + 0.5));
  // Counting from 1 to `frames` puts the last move exactly at start + by, where the release
  // follows; with 6 frames, step 3 is halfway.
  for (int i = 1; i <= frames; ++i) {
    Vector2 p = start + by * (static_cast<float>(i) / frames);
    platform->PushEvent(InputEvent::Pointer(InputEvent::Kind::PointerMove, p));
    Frames(1);
  }
  platform->PushEvent(InputEvent::Pointer(InputEvent::Kind::PointerUp, start + by));
  Frames(1);
}

GameObject* EngineTest::MakeCanvas(const std::string& name) {
  GameObject* root = engine->activeScene().CreateRoot(name);
  root->AddComponent<Canvas>();
  return root;
}

}  // namespace testsupport
