#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFileProbe.h"
#include "engine/core/Debug.h"
#include "platform/web/JsBridge.h"

namespace engine {
namespace {

// Null before the first instance and after its end, so the exported functions test it on every
// call.
WebPlatform* g_current = nullptr;
// Enough frames for a steady figure, few enough to follow what is on the screen now.
constexpr std::size_t kFramesKept = 240;
// A frame after the tab was hidden for a while would otherwise be minutes long.
constexpr double kLongestFrameSeconds = 0.25;

}  // namespace

WebPlatform::WebPlatform(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
  g_current = this;
  ReadCanvasSize();
  input_.Attach("#canvas");
  frameMillis_.reserve(kFramesKept);
}

WebPlatform::~WebPlatform() {
  // If a newer instance has registered itself meanwhile, destroying the older one must not
  // unregister it.
  if (g_current == this) g_current = nullptr;
}

WebPlatform* WebPlatform::Current() { return g_current; }

void WebPlatform::ReadCanvasSize() {
  const int w = std::max(1, bingo_canvas_width()), h = std::max(1, bingo_canvas_height());
  if (w != width_ || h != height_) {
    renderer_.Invalidate();  // a resized canvas is blank
    renderer_.SetCanvasSize(w, h);
  }
  width_ = w;
  height_ = h;
  input_.SetPixelRatio(bingo_pixel_ratio());
}

std::vector<InputEvent> WebPlatform::PollEvents() {
  const int w = width_, h = height_;
  ReadCanvasSize();
  std::vector<InputEvent> events = input_.Take();
  if (w != width_ || h != height_) {
    InputEvent r;
    r.kind = InputEvent::Kind::Resize;
    r.width = width_;
    r.height = height_;
    // The resize goes ahead of the queued input, so the engine knows the new size before it
    // handles those events.
    events.insert(events.begin(), r);
  }
  return events;
}

double WebPlatform::NextFrame() {
  // The browser paces the frames (animation frames); this only measures them.
  const double now = emscripten_get_now();
  // lastFrameMs_ is negative until the first call; with nothing to measure from, that frame counts
  // as 1/60 s.
  const double seconds = lastFrameMs_ < 0 ? 1.0 / 60 : (now - lastFrameMs_) / 1000.0;
  lastFrameMs_ = frameStartMs_ = now;
  // The clamp comes before the factor: a 10 s gap counts as 0.25 s, and as 1 s at factor 4.
  return std::clamp(seconds, 0.0, kLongestFrameSeconds) * timeFactor_;
}

double WebPlatform::RealTime() const { return emscripten_get_now() / 1000.0; }

void WebPlatform::Present(const DrawList& list, Color clear) {
  renderer_.Render(list, clear);
  const double ms = emscripten_get_now() - frameStartMs_;
  // Grows to kFramesKept entries, then overwrites. frameNext_ also advances while growing, so it
  // wraps to 0 with the 240th entry, which is then the oldest slot.
  if (frameMillis_.size() < kFramesKept)
    frameMillis_.push_back(ms);
  else
    frameMillis_[frameNext_] = ms;
  frameNext_ = (frameNext_ + 1) % kFramesKept;
}

std::vector<double> WebPlatform::RecentFrameMillis() const {
  if (frameMillis_.size() < kFramesKept) return frameMillis_;
  // In a full ring frameNext_ is the oldest entry: at 5, the result is entries 5 to 239, then 0 to
  // 4.
  std::vector<double> out(frameMillis_.begin() + static_cast<std::ptrdiff_t>(frameNext_), frameMillis_.end());
  out.insert(out.end(), frameMillis_.begin(), frameMillis_.begin() + static_cast<std::ptrdiff_t>(frameNext_));
  return out;
}

bool WebPlatform::SaveScreenshot(const DrawList& list, Color clear, const std::string& path) {
  // Draws the list first, so the picture shows this list and not the last one presented.
  renderer_.Render(list, clear);
  if (bingo_screenshot(path.c_str())) return true;
  Debug::LogError("Screenshot could not be written to " + path);
  return false;
}

Vector2 WebPlatform::MeasureText(const std::string& text, float fontSize, bool bold) {
  return renderer_.MeasureText(text, fontSize, bold);
}

void WebPlatform::SetTextInputActive(bool active) {
  // Only a change reaches the page, so repeated calls do not focus the field again.
  if (active == textInput_) return;
  textInput_ = active;
  bingo_text_input(active);  // the page focuses its hidden field, which brings up the phone's keyboard
}

int64_t WebPlatform::NowUtcMicros() const {
  if (pinned_) {
    const double now = emscripten_get_now();
    pinnedElapsedMs_ += (now - pinnedMarkMs_) * timeFactor_;
    pinnedMarkMs_ = now;
    return static_cast<int64_t>(std::llround((pinnedMs_ + pinnedElapsedMs_) * 1000.0));
  }
  return static_cast<int64_t>(std::llround(bingo_now_ms() * 1000.0));
}

void WebPlatform::PinClock(double utcMs) {
  pinned_ = true;
  pinnedMs_ = utcMs;
  pinnedElapsedMs_ = 0;
  pinnedMarkMs_ = emscripten_get_now();
}

void WebPlatform::SetTimeFactor(double factor) {
  NowUtcMicros();  // the pinned clock counts the time so far at the old factor
  timeFactor_ = factor > 0 && factor <= 32 ? factor : 1;
}

int WebPlatform::LocalOffsetSeconds(int64_t utcMicros) const {
  return bingo_local_offset_seconds(static_cast<double>(utcMicros) / 1000.0);
}

bool WebPlatform::OpenUrl(const std::string& url) { return bingo_open_url(url.c_str()) != 0; }
void WebPlatform::Share(const std::string& text) { bingo_share(text.c_str()); }
void WebPlatform::SetBusyIndicator(bool shown) { bingo_busy(shown); }
void WebPlatform::Quit() { bingo_quit(); }

int WebPlatform::LoadClip(const std::string& path, float* lengthSeconds) {
  // A sound of the pack is known by the page's index before its bytes arrive (it plays silently
  // until then); any other file's length is read from the file itself. The browser decodes
  // sounds only later, on its own.
  double seconds = bingo_sound_length(path.c_str());
  if (seconds < 0) {
    AudioFileProbe::Info info = AudioFileProbe::Probe(path);
    if (!info.readable) {
      Debug::LogWarning("Audio: cannot play " + path + ": " + info.problem);
      return -1;
    }
    seconds = info.seconds;
  }
  if (lengthSeconds) *lengthSeconds = static_cast<float>(seconds);
  return bingo_audio_load(path.c_str(), seconds);
}

int WebPlatform::PlayClip(int clip, float volume, bool loop) { return bingo_audio_play(clip, volume, loop); }
void WebPlatform::StopVoice(int voice) { bingo_audio_stop(voice); }
bool WebPlatform::IsVoicePlaying(int voice) const { return bingo_audio_playing(voice) != 0; }
void WebPlatform::SetVoiceVolume(int voice, float volume) { bingo_audio_volume(voice, volume); }
void WebPlatform::SetMasterVolume(float volume) { bingo_audio_master(volume); }
void WebPlatform::SetPaused(bool paused) {
  soundPaused_ = paused;
  UpdateSound();
}

void WebPlatform::SetPageHidden(bool hidden) {
  pageHidden_ = hidden;
  UpdateSound();
}

void WebPlatform::SetCovered(bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  // The frame after the overlay goes counts as a first frame, not as the time it was up.
  lastFrameMs_ = -1;
  renderer_.Invalidate();
  UpdateSound();
}

void WebPlatform::UpdateSound() { bingo_audio_paused(soundPaused_ || pageHidden_ || covered_); }

}  // namespace engine

// The page's hidden text field reports what the on-screen keyboard typed.
extern "C" EMSCRIPTEN_KEEPALIVE void bingo_web_text(const char* text) {
  // A null pointer becomes an empty string, because std::string must not be built from null.
  if (auto* p = engine::WebPlatform::Current()) p->input().AddText(text ? text : "");
}

// ...and the keys it cannot type: 1 Backspace, 2 Enter.
extern "C" EMSCRIPTEN_KEEPALIVE void bingo_web_key(int key) {
  auto* p = engine::WebPlatform::Current();
  if (!p) return;
  if (key == 1) p->input().AddKey(engine::KeyCode::Backspace);
  if (key == 2) p->input().AddKey(engine::KeyCode::Enter);
}
