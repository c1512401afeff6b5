#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/headless/PlayedClip.h"
#include "platform/headless/RealTimePacer.h"

namespace engine {

class FontCache;
class SurfaceCanvas;

// The machine without a window, for tests, scripted runs and screenshots. Clocks are virtual: each
// frame advances real time by a fixed step at once, and the device clock runs along with it from a
// chosen instant (the machine's time at construction unless SetNowUtcMicros pins one). While a
// real-time link is open (engine::RealTimeLinks: a WebSocket), frames are held back so the clocks
// never run ahead of real time. Input comes from PushEvent. Frames are drawn only when asked, in memory, with
// the same renderer as the window. Sound, links, sharing and the busy indicator are recorded for tests.
// Construction is cheap; fonts open on first use.
class HeadlessPlatform : public Platform {
 public:
  static constexpr double kDefaultFrameSeconds = 1.0 / 60;

  HeadlessPlatform(int width, int height, double frameSeconds = kDefaultFrameSeconds,
                   std::string dataFolder = "");
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // --- Platform
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  bool IsHeadless() const override { return true; }
  std::vector<InputEvent> PollEvents() override;
  double NextFrame() override;
  double RealTime() const override { return realTime_; }
  // Keeps a copy of the list (see SetKeepFrames); draws nothing.
  void Present(const DrawList& list, Color clear) override;
  bool SaveScreenshot(const DrawList& list, Color clear, const std::string& path) override;
  Vector2 MeasureText(const std::string& text, float fontSize, bool bold) override;
  void SetTextInputActive(bool active) override { textInputActive_ = active; }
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

  // --- clocks
  double FrameSeconds() const { return frameSeconds_; }
  void SetFrameSeconds(double seconds);
  // Frames wait for real time only while a real-time link is open; tests hand in their own pacer.
  void SetPacer(RealTimePacer pacer) { pacer_ = std::move(pacer); }
  // Moves the virtual real clock (and the device clock with it) without a frame.
  void AdvanceRealTime(double seconds);
  // The device clock reads this now and runs on with the real clock from here.
  void SetNowUtcMicros(int64_t utcMicros);
  // Pins the local zone to a fixed offset; until then the machine's own zone is used.
  void SetLocalOffsetSeconds(int seconds);

  // --- screen and input
  // Changes the size and queues the Resize event a window would send.
  void SetScreenSize(int width, int height);
  void PushEvent(InputEvent e);

  // --- frames
  // When on, Present keeps a copy of the last list (its sprites are referenced, not copied).
  void SetKeepFrames(bool keep) { keepFrames_ = keep; }
  const DrawList& LastFrame() const { return lastFrame_; }
  Color LastFrameClear() const { return lastClear_; }
  int PresentCount() const { return presentCount_; }
  // Draws the list at the screen size into `rgba`: row-major from the top, one 0xRRGGBBAA value per
  // pixel (red in the top byte, alpha in the lowest), the packing of Sprite::pixels.
  bool RenderToPixels(const DrawList& list, Color clear, std::vector<uint32_t>& rgba);

  // --- recorded device use
  const std::vector<PlayedClip>& Plays() const { return audio_.Plays(); }
  float VoiceVolume(int voice) const { return audio_.VoiceVolume(voice); }
  float MasterVolume() const { return audio_.MasterVolume(); }
  bool AudioPaused() const { return audio_.Paused(); }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
  const std::vector<std::string>& SharedTexts() const { return sharedTexts_; }
  // Every SetBusyIndicator call in order, and the current state.
  const std::vector<bool>& BusyIndicatorChanges() const { return busyChanges_; }
  bool BusyIndicatorShown() const { return !busyChanges_.empty() && busyChanges_.back(); }
  bool TextInputActive() const { return textInputActive_; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  FontCache& Fonts();
  SurfaceCanvas& Canvas();

  int width_, height_;
  double frameSeconds_;
  std::string dataFolder_;
  double realTime_ = 0;
  RealTimePacer pacer_;
  int64_t utcAtMark_;
  double realAtMark_ = 0;
  // The device clock's reading, kept whenever the virtual clock moves: the embedded cloud reads it
  // from its worker thread.
  std::atomic<int64_t> nowUtc_{0};
  void UpdateNow();
  bool fixedOffset_ = false;
  int localOffset_ = 0;
  std::deque<InputEvent> events_;
  bool keepFrames_ = false;
  DrawList lastFrame_;
  Color lastClear_ = Color::Black();
  int presentCount_ = 0;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<SurfaceCanvas> canvas_;
  AudioRecorder audio_;
  std::vector<std::string> openedUrls_, sharedTexts_;
  std::vector<bool> busyChanges_;
  bool textInputActive_ = false, quitRequested_ = false;
};

}  // namespace engine
