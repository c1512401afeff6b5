#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "platform/web/CanvasRenderer.h"
#include "platform/web/WebInput.h"

namespace engine {

// The browser: the page's canvas at the device's pixel ratio, touch, mouse and keys, Web Audio,
// the data folder kept in IndexedDB, and the page's link opener, share sheet and busy spinner.
// Nothing here blocks: frames come from the browser's animation frames and the page does the
// waiting (fetch, storage, audio decoding) on its own.
class WebPlatform : public Platform {
 public:
  explicit WebPlatform(std::string dataFolder);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // The one instance while it lives; the page's text field and tests reach it through here.
  static WebPlatform* Current();
  WebInput& input() { return input_; }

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

  // Milliseconds of work (input to presented frame) of the latest frames, oldest first.
  std::vector<double> RecentFrameMillis() const;
  std::size_t LastDrawOps() const { return renderer_.LastOpCount(); }
  // Tests play a whole round in seconds: every measured frame counts this many times over, on the
  // game's clocks only (the device clock stays the wall clock). 1 is real time.
  void SetTimeFactor(double factor);
  // A hidden page (another tab, the phone locked) gets no frames; its sound stops with the game.
  void SetPageHidden(bool hidden);
  // The portrait overlay covers the game: the game waits as in a hidden page, and its sound stops.
  void SetCovered(bool covered);
  bool IsCovered() const { return covered_; }
  // The device's clock from this instant on (milliseconds since 1970), running with the page's
  // monotonic time and the time factor: a test or a demonstration plays on a chosen day.
  void PinClock(double utcMs);
  // The canvas was resized or fonts arrived: the next frame is drawn and text measured again.
  void Redraw() { renderer_.Invalidate(); }
  void FontsChanged() { renderer_.ForgetMeasures(); }
  uint64_t DrawnFrames() const { return renderer_.DrawnFrames(); }
  CanvasRenderer& renderer() { return renderer_; }

 private:
  void ReadCanvasSize();

  std::string dataFolder_;
  CanvasRenderer renderer_;
  WebInput input_;
  int width_ = 0, height_ = 0;
  double lastFrameMs_ = -1, frameStartMs_ = 0;
  std::vector<double> frameMillis_;  // ring of the latest frames
  std::size_t frameNext_ = 0;
  bool textInput_ = false;
  double timeFactor_ = 1;
  bool soundPaused_ = false, pageHidden_ = false, covered_ = false;
  // The pinned clock: its instant, plus the scaled monotonic time since it was pinned.
  bool pinned_ = false;
  double pinnedMs_ = 0;
  mutable double pinnedElapsedMs_ = 0, pinnedMarkMs_ = 0;
  void UpdateSound();
};

}  // namespace engine
