// The headless script file (--script): player actions read line by line and carried out.
// Properties: every script ends in a bounded number of frames or keeps waiting as it said; a
// failing one names a line of the script; nothing it says can crash the game or overflow a count.
#include <memory>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Text.h"

namespace {

// The least a platform must do for the engine to run frames: nothing to show, hear or open.
class NullPlatform : public engine::Platform {
 public:
  int ScreenWidth() const override { return 1280; }
  int ScreenHeight() const override { return 720; }
  bool IsHeadless() const override { return true; }
  std::vector<engine::InputEvent> PollEvents() override { return {}; }
  double NextFrame() override { return 1.0 / 60.0; }
  double RealTime() const override { return 0; }
  void Present(const engine::DrawList&, engine::Color) override {}
  bool SaveScreenshot(const engine::DrawList&, engine::Color, const std::string&) override { return false; }
  engine::Vector2 MeasureText(const std::string& text, float fontSize, bool) override {
    return {fontSize * 0.5f * static_cast<float>(text.size()), fontSize};
  }
  void SetTextInputActive(bool) override {}
  int64_t NowUtcMicros() const override { return 1'700'000'000'000'000; }
  int LocalOffsetSeconds(int64_t) const override { return 0; }
  std::string DataFolder() const override { return fuzz::Scratch(); }
  bool OpenUrl(const std::string&) override { return false; }
  void Share(const std::string&) override {}
  void SetBusyIndicator(bool) override {}
  void Quit() override {}
  int LoadClip(const std::string&, float*) override { return -1; }
  int PlayClip(int, float, bool) override { return -1; }
  void StopVoice(int) override {}
  bool IsVoicePlaying(int) const override { return false; }
  void SetVoiceVolume(int, float) override {}
  void SetMasterVolume(float) override {}
  void SetPaused(bool) override {}
};

constexpr int kMostFrames = 400;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  engine::SceneManager::ResetStatics();
  NullPlatform platform;
  auto engine = std::make_unique<engine::Engine>(platform);
  engine::SceneManager::RegisterScene("Start", [](engine::Scene& s) {
    auto* canvas = s.CreateRoot("Canvas");
    auto* label = canvas->AddChild("Label");
    label->AddComponent<engine::Text>()->text = "25";
  });
  engine->LoadSceneNow("Start");

  engine::ScriptRunner runner(*engine, platform, fuzz::Scratch() + "/shots");
  runner.resizeHandler = [](int w, int h) { FUZZ_CHECK(w >= 64 && h >= 64 && w <= 8192 && h <= 8192); };
  runner.LoadText(text);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  for (int frame = 0; frame < kMostFrames && !runner.finished(); ++frame) {
    runner.BeforeFrame();
    engine->Tick();
  }
  if (runner.failed()) {
    FUZZ_CHECK(runner.error().starts_with("Script line "));
    const int line = std::atoi(runner.error().c_str() + 12);
    FUZZ_CHECK(line >= 1 && line <= lines);
  }
  engine.reset();
  engine::SceneManager::ResetStatics();
  return 0;
}
