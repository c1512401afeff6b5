#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/platform/InputEvent.h"

namespace engine {

// The only door to the machine. The engine asks it for frame times, input, a place to draw,
// sound, storage locations and device services; it never touches the OS itself.
class Platform {
 public:
  virtual ~Platform() = default;

  // --- window and frames
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual bool IsHeadless() const = 0;
  // Collects the input that arrived since the last call.
  virtual std::vector<InputEvent> PollEvents() = 0;
  // Waits until the next frame is due and returns the real seconds the last frame took.
  // The headless platform returns its fixed virtual frame time at once.
  virtual double NextFrame() = 0;
  // Seconds since an arbitrary start, on the real (or virtual) clock.
  virtual double RealTime() const = 0;
  // Shows a finished frame. The headless platform keeps it for a screenshot only when asked.
  virtual void Present(const DrawList& list, Color clear) = 0;
  // Renders the list and writes it as a PNG; returns false with a logged reason on failure.
  virtual bool SaveScreenshot(const DrawList& list, Color clear, const std::string& path) = 0;
  // How many window pixels make a millimetre on the device's screen, for touch targets. The
  // default takes the window as a small phone held sideways (57 mm across its short side) when it
  // is wider than 1.74:1, and as a tablet (148 mm) otherwise: a target sized from it is at least
  // that many millimetres on any phone, and 7 mm is 44 pixels on a 360-pixel-tall window. A
  // platform that knows its screen's density says so.
  virtual float PixelsPerMillimetre() const {
    const float w = static_cast<float>(ScreenWidth()), h = static_cast<float>(ScreenHeight());
    const float shortSide = std::min(w, h), longSide = std::max(w, h);
    if (!(shortSide > 0)) return 1;
    return shortSide / (longSide / shortSide > 1.74f ? 57.0f : 148.0f);
  }
  // Width and height in pixels of a text line at the given size.
  virtual Vector2 MeasureText(const std::string& text, float fontSize, bool bold) = 0;
  virtual void SetTextInputActive(bool active) = 0;

  // --- device clock: microseconds since the Unix epoch in UTC, and the local zone's offset then
  virtual int64_t NowUtcMicros() const = 0;
  virtual int LocalOffsetSeconds(int64_t utcMicros) const = 0;

  // --- storage and device
  virtual std::string DataFolder() const = 0;
  // False when the link is refused or its opener could not start.
  virtual bool OpenUrl(const std::string& url) = 0;
  virtual void Share(const std::string& text) = 0;
  virtual void SetBusyIndicator(bool shown) = 0;
  virtual void Quit() = 0;

  // --- audio: clips are loaded once, voices are playing instances
  virtual int LoadClip(const std::string& path, float* lengthSeconds) = 0;  // -1 when unreadable
  virtual int PlayClip(int clip, float volume, bool loop) = 0;              // voice id, -1 when none free
  virtual void StopVoice(int voice) = 0;
  virtual bool IsVoicePlaying(int voice) const = 0;
  virtual void SetVoiceVolume(int voice, float volume) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual void SetPaused(bool paused) = 0;
};

}  // namespace engine
