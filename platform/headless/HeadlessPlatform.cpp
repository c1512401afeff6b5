/*
 * Runs the engine on a clock that moves only when told to: NextFrame and AdvanceRealTime add to
 * realTime_, and UpdateNow derives the device time from it. Input waits in one queue, together
 * with the resize and quit events raised here, until PollEvents empties it. Sound calls that
 * depend on time carry realTime_, so voices run on the virtual clock. Drawing and text measuring
 * share one font cache, built on first use.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/RealTimeLinks.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SurfaceCanvas.h"
#include "platform/sdl/SystemClock.h"
#include "platform/sdl/UrlOpener.h"

namespace engine {
namespace {

// NaN and infinity are refused as well as zero and negatives: once added to realTime_, either
// would stay in the clock for good.
bool UsableSeconds(double s) { return std::isfinite(s) && s > 0; }

}  // namespace

HeadlessPlatform::HeadlessPlatform(int width, int height, double frameSeconds, std::string dataFolder)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      frameSeconds_(UsableSeconds(frameSeconds) ? frameSeconds : kDefaultFrameSeconds),
      dataFolder_(std::move(dataFolder)),
      utcAtMark_(SystemClock::NowUtcMicros()) {
  // nowUtc_ starts at 0, so it is filled here for readers that come before the first frame.
  UpdateNow();
  if (width <= 0 || height <= 0)
    Debug::LogWarning("Headless: a " + std::to_string(width) + "x" + std::to_string(height) +
                      " screen makes no sense; using " + std::to_string(width_) + "x" +
                      std::to_string(height_));
  if (!UsableSeconds(frameSeconds))
    Debug::LogWarning("Headless: frame time " + std::to_string(frameSeconds) +
                      " s is not positive; using 1/60 s");
}

HeadlessPlatform::~HeadlessPlatform() {
  canvas_.reset();  // its textures and renderer go before the fonts they were drawn with
  fonts_.reset();
}

FontCache& HeadlessPlatform::Fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontCache>();
  return *fonts_;
}

SurfaceCanvas& HeadlessPlatform::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<SurfaceCanvas>(Fonts());
  return *canvas_;
}

std::vector<InputEvent> HeadlessPlatform::PollEvents() {
  std::vector<InputEvent> out(std::make_move_iterator(events_.begin()),
                              std::make_move_iterator(events_.end()));
  // The moved-from events still sit in the queue; without this the next poll would hand them out
  // again.
  events_.clear();
  return out;
}

double HeadlessPlatform::NextFrame() {
  realTime_ += frameSeconds_;
  // Pacing comes before UpdateNow, so other threads do not see the new frame's device time until
  // Pace has returned.
  pacer_.Pace(realTime_, RealTimeLinks::Open() > 0);
  UpdateNow();
  return frameSeconds_;
}

void HeadlessPlatform::SetFrameSeconds(double seconds) {
  if (!UsableSeconds(seconds)) {
    Debug::LogWarning("Headless: ignored frame time " + std::to_string(seconds) + " s");
    return;
  }
  frameSeconds_ = seconds;
}

void HeadlessPlatform::AdvanceRealTime(double seconds) {
  // Zero is accepted here, unlike for a frame time; a negative step would turn the clock back.
  if (!std::isfinite(seconds) || seconds < 0) {
    Debug::LogWarning("Headless: the clock cannot move by " + std::to_string(seconds) + " s");
    return;
  }
  realTime_ += seconds;
  UpdateNow();
}

void HeadlessPlatform::UpdateNow() {
  // Computed from the mark instead of adding up steps, so rounding to microseconds does not build
  // up over frames. With the mark at 2.0 s and the clock at 2.5 s, the result is utcAtMark_ +
  // 500000.
  nowUtc_.store(utcAtMark_ + static_cast<int64_t>(std::llround((realTime_ - realAtMark_) * 1e6)));
}

int64_t HeadlessPlatform::NowUtcMicros() const { return nowUtc_.load(); }

void HeadlessPlatform::SetNowUtcMicros(int64_t utcMicros) {
  utcAtMark_ = utcMicros;
  // Both halves of the mark move together; with the old realAtMark_, the time run since the
  // previous mark would be added to the new instant.
  realAtMark_ = realTime_;
  UpdateNow();
}

void HeadlessPlatform::SetLocalOffsetSeconds(int seconds) {
  fixedOffset_ = true;
  localOffset_ = seconds;
}

int HeadlessPlatform::LocalOffsetSeconds(int64_t utcMicros) const {
  // The machine's own offset depends on the instant asked about, as with daylight saving; a pinned
  // one is the same for every instant.
  return fixedOffset_ ? localOffset_ : SystemClock::LocalOffsetSeconds(utcMicros);
}

void HeadlessPlatform::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Debug::LogWarning("Headless: ignored screen size " + std::to_string(width) + "x" +
                      std::to_string(height));
    return;
  }
  // Setting the current size again queues no Resize event.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  InputEvent e;
  e.kind = InputEvent::Kind::Resize;
  e.width = width;
  e.height = height;
  events_.push_back(e);
}

void HeadlessPlatform::PushEvent(InputEvent e) { events_.push_back(std::move(e)); }

void HeadlessPlatform::Present(const DrawList& list, Color clear) {
  // Counted even when the frame is not kept.
  ++presentCount_;
  if (!keepFrames_) return;
  lastFrame_ = list;
  lastClear_ = clear;
}

bool HeadlessPlatform::RenderToPixels(const DrawList& list, Color clear, std::vector<uint32_t>& rgba) {
  SurfaceCanvas& canvas = Canvas();
  // Pixels are read only after a successful render; otherwise the result is false and ReadPixels
  // is not called.
  return canvas.Render(list, clear, width_, height_) && canvas.ReadPixels(rgba);
}

bool HeadlessPlatform::SaveScreenshot(const DrawList& list, Color clear, const std::string& path) {
  SurfaceCanvas& canvas = Canvas();
  return canvas.Render(list, clear, width_, height_) && canvas.SavePng(path);
}

Vector2 HeadlessPlatform::MeasureText(const std::string& text, float fontSize, bool bold) {
  return Fonts().Measure(text, FontCache::PixelSize(fontSize), bold);
}

bool HeadlessPlatform::OpenUrl(const std::string& url) {
  // Recorded as asked, so tests see what the game wanted; refused the way the desktop refuses it.
  openedUrls_.push_back(url);
  if (UrlOpener::IsOpenableUrl(url)) {
    Debug::Log("Opening " + url);
    return true;
  }
  Debug::LogWarning("Refused to open a link that is not http, https or mailto: " + url);
  return false;
}

void HeadlessPlatform::Share(const std::string& text) {
  sharedTexts_.push_back(text);
  Debug::Log("Shared: " + text);
}

void HeadlessPlatform::SetBusyIndicator(bool shown) { busyChanges_.push_back(shown); }

void HeadlessPlatform::Quit() {
  // The flag is readable at once, while the Quit event waits for the next PollEvents.
  quitRequested_ = true;
  InputEvent e;
  e.kind = InputEvent::Kind::Quit;
  events_.push_back(e);
}

int HeadlessPlatform::LoadClip(const std::string& path, float* lengthSeconds) {
  return audio_.LoadClip(path, lengthSeconds);
}
int HeadlessPlatform::PlayClip(int clip, float volume, bool loop) {
  return audio_.PlayClip(clip, volume, loop, realTime_);
}
void HeadlessPlatform::StopVoice(int voice) { audio_.StopVoice(voice); }
bool HeadlessPlatform::IsVoicePlaying(int voice) const { return audio_.IsVoicePlaying(voice, realTime_); }
void HeadlessPlatform::SetVoiceVolume(int voice, float volume) { audio_.SetVoiceVolume(voice, volume); }
void HeadlessPlatform::SetMasterVolume(float volume) { audio_.SetMasterVolume(volume); }
void HeadlessPlatform::SetPaused(bool paused) { audio_.SetPaused(paused, realTime_); }

}  // namespace engine
