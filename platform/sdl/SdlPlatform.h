#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;

namespace engine {

class FontCache;
class MixerAudio;
class SdlEventMapper;
class SdlRenderer;
class SurfaceCanvas;

// The desktop: a resizable window titled "Bingo", its renderer, keyboard, mouse and touch, the
// sound device, the wall clock and the desktop's link opener and clipboard.
class SdlPlatform : public Platform {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;

  SdlPlatform(int width, int height, std::string dataFolder);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // False when no window or renderer could be made (the reason is logged); the caller may fall back
  // to the headless platform then.
  bool IsOpen() const { return renderer_ != nullptr; }

  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  bool IsHeadless() const override { return false; }
  std::vector<InputEvent> PollEvents() override;
  double NextFrame() override;
  double RealTime() const override;
  void Present(const DrawList& list, Color clear) override;
  bool SaveScreenshot(const DrawList& list, Color clear, const std::string& path) override;
  Vector2 MeasureText(const std::string& text, float fontSize, bool bold) override;
  void SetTextInputActive(bool active) override;

  int64_t NowUtcMicros() const override;
  int LocalOffsetSeconds(int64_t utcMicros) const override;

  std::string DataFolder() const override { return dataFolder_; }
  bool OpenUrl(const std::string& url) override;
  void Share(const std::string& text) override;
  void SetBusyIndicator(bool shown) override;
  void Quit() override;

  int LoadClip(const std::string& path, float* lengthSeconds) override;
  int PlayClip(int clip, float volume, bool loop) override;
  void StopVoice(int voice) override;
  bool IsVoicePlaying(int voice) const override;
  void SetVoiceVolume(int voice, float volume) override;
  void SetMasterVolume(float volume) override;
  void SetPaused(bool paused) override;

 private:
  uint64_t Counter() const;

  int width_, height_;
  std::string dataFolder_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Cursor* busyCursor_ = nullptr;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<SdlRenderer> drawer_;
  std::unique_ptr<SurfaceCanvas> canvas_;
  std::unique_ptr<SdlEventMapper> events_;
  std::unique_ptr<MixerAudio> audio_;
  uint64_t startCounter_ = 0, lastFrameCounter_ = 0;
  double counterFrequency_ = 1;
};

}  // namespace engine
