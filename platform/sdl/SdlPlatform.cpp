/*
 * Owns the SDL window, renderer and sound device and offers them to the engine as one platform.
 * The constructor keeps going after a failure, so later methods check videoStarted_ or drawer_
 * before touching what may not exist. Events pass from SDL through events_ in PollEvents, which
 * also keeps width_ and height_ current; drawing passes from a DrawList to drawer_ for the window
 * or to canvas_ for screenshots, both sharing fonts_. NextFrame paces the loop, and sound calls
 * are handed on to audio_.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Debug.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlEventMapper.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SurfaceCanvas.h"
#include "platform/sdl/SystemClock.h"
#include "platform/sdl/UrlOpener.h"

namespace engine {

// Sizes below 1 are raised to 1, so a request for 0x600 opens as 1x600 with a warning.
SdlPlatform::SdlPlatform(int width, int height, std::string dataFolder)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      dataFolder_(std::move(dataFolder)),
      fonts_(std::make_unique<FontCache>()),
      events_(std::make_unique<SdlEventMapper>()) {
  if (width <= 0 || height <= 0)
    Debug::LogWarning("Window: asked for a " + std::to_string(width) + "x" + std::to_string(height) +
                      " window; using " + std::to_string(width_) + "x" + std::to_string(height_));
  counterFrequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  // Both clocks start before the window opens, so RealTime and the first NextFrame include the
  // time spent opening it.
  startCounter_ = lastFrameCounter_ = SDL_GetPerformanceCounter();

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Debug::LogError(std::string("Window: cannot start the video system: ") + SDL_GetError());
  } else {
    videoStarted_ = true;
    window_ = SDL_CreateWindow("Bingo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) Debug::LogError(std::string("Window: cannot open the window: ") + SDL_GetError());
  }
  // Tries an accelerated renderer in step with the display, then a software one. If both fail
  // renderer_ stays null, IsOpen reports false and drawer_ is never made, which turns Present into
  // a no-op.
  if (window_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
      Debug::LogWarning(std::string("Window: no accelerated renderer (") + SDL_GetError() +
                        "); drawing in software");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) Debug::LogError(std::string("Window: cannot make a renderer: ") + SDL_GetError());
  }
  if (renderer_) {
    drawer_ = std::make_unique<SdlRenderer>(renderer_, *fonts_);
    // The system may grant another size than the one asked for, so the real one is read back.
    SDL_GetWindowSize(window_, &width_, &height_);
  }
  // SDL starts with text input on; the game turns it on only while a text field has focus.
  if (videoStarted_) SDL_StopTextInput();
  // Made even when the video system failed, so the sound methods below can use audio_ without a
  // null check.
  audio_ = std::make_unique<MixerAudio>();
}

// The order matters: drawer_ destroys its textures while the SDL renderer still exists, the
// renderer goes before its window, and fonts_ outlives drawer_ and canvas_, which were built on
// it.
SdlPlatform::~SdlPlatform() {
  audio_.reset();
  canvas_.reset();
  drawer_.reset();
  if (busyCursor_) SDL_FreeCursor(busyCursor_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  fonts_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

std::vector<InputEvent> SdlPlatform::PollEvents() {
  std::vector<InputEvent> out;
  if (!videoStarted_) return out;
  SDL_Event e;
  InputEvent mapped;
  while (SDL_PollEvent(&e)) {
    // The current size is passed in to scale touches. A resize updates it inside the loop, so
    // touches later in the same batch already use the new size.
    if (!events_->Map(e, width_, height_, mapped)) continue;
    if (mapped.kind == InputEvent::Kind::Resize) {
      width_ = std::max(mapped.width, 1);
      height_ = std::max(mapped.height, 1);
    }
    // Moving leaves mapped in an unspecified state, which is fine because Map resets it before
    // filling it again.
    out.push_back(std::move(mapped));
  }
  return out;
}

uint64_t SdlPlatform::Counter() const { return SDL_GetPerformanceCounter(); }

double SdlPlatform::RealTime() const {
  return static_cast<double>(Counter() - startCounter_) / counterFrequency_;
}

// Waits until a sixtieth of a second has passed since the previous frame and returns the time that
// really passed.
double SdlPlatform::NextFrame() {
  const uint64_t due = lastFrameCounter_ + static_cast<uint64_t>(kFrameSeconds * counterFrequency_);
  // Sleep most of the way (the system wakes us late by a millisecond or so), then spin the rest.
  for (uint64_t now = Counter(); now < due; now = Counter()) {
    double left = static_cast<double>(due - now) / counterFrequency_;
    // With 10 ms left it sleeps 9 ms; at 2 ms or less it only yields and checks the counter again.
    if (left > 0.002)
      SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    else
      SDL_Delay(0);
  }
  uint64_t now = Counter();
  double seconds = static_cast<double>(now - lastFrameCounter_) / counterFrequency_;
  // The next deadline counts from now, not from the missed one, so a slow frame is not followed by
  // a burst of short ones.
  lastFrameCounter_ = now;
  return seconds;
}

void SdlPlatform::Present(const DrawList& list, Color clear) {
  if (!drawer_) return;
  drawer_->Render(list, clear);
  SDL_RenderPresent(renderer_);
}

bool SdlPlatform::SaveScreenshot(const DrawList& list, Color clear, const std::string& path) {
  // Drawn offscreen in software so the picture does not depend on the graphics driver.
  if (!canvas_) canvas_ = std::make_unique<SurfaceCanvas>(*fonts_);
  // Uses the current window size, and nothing is saved if the drawing fails.
  return canvas_->Render(list, clear, width_, height_) && canvas_->SavePng(path);
}

Vector2 SdlPlatform::MeasureText(const std::string& text, float fontSize, bool bold) {
  // Uses the same rounding to whole pixels as the renderer, so layout and drawn text start from
  // the same size.
  return fonts_->Measure(text, FontCache::PixelSize(fontSize), bold);
}

void SdlPlatform::SetTextInputActive(bool active) {
  if (!videoStarted_) return;
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

int64_t SdlPlatform::NowUtcMicros() const { return SystemClock::NowUtcMicros(); }

int SdlPlatform::LocalOffsetSeconds(int64_t utcMicros) const {
  return SystemClock::LocalOffsetSeconds(utcMicros);
}

bool SdlPlatform::OpenUrl(const std::string& url) { return UrlOpener::Open(url); }

void SdlPlatform::Share(const std::string& text) {
  // The desktop has no share sheet; the clipboard is the nearest thing.
  if (videoStarted_ && SDL_SetClipboardText(text.c_str()) == 0)
    Debug::Log("Shared (copied to the clipboard): " + text);
  else
    Debug::LogWarning("Share: cannot reach the clipboard; the text was: " + text);
}

void SdlPlatform::SetBusyIndicator(bool shown) {
  if (!videoStarted_) return;
  // The cursor is made on first use and kept until the destructor. If that fails, the default
  // cursor is shown and the next request tries again.
  if (shown && !busyCursor_) busyCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
  SDL_SetCursor(shown && busyCursor_ ? busyCursor_ : SDL_GetDefaultCursor());
}

void SdlPlatform::Quit() {
  // Goes through the event queue so the game sees the same Quit as a closed window.
  SDL_Event e{};
  e.type = SDL_QUIT;
  // The event comes out of a later PollEvents call, so the caller keeps running until then.
  if (!videoStarted_ || SDL_PushEvent(&e) < 0) Debug::LogWarning("Quit: cannot post the quit event");
}

int SdlPlatform::LoadClip(const std::string& path, float* lengthSeconds) {
  return audio_->LoadClip(path, lengthSeconds);
}
int SdlPlatform::PlayClip(int clip, float volume, bool loop) { return audio_->PlayClip(clip, volume, loop); }
void SdlPlatform::StopVoice(int voice) { audio_->StopVoice(voice); }
bool SdlPlatform::IsVoicePlaying(int voice) const { return audio_->IsVoicePlaying(voice); }
void SdlPlatform::SetVoiceVolume(int voice, float volume) { audio_->SetVoiceVolume(voice, volume); }
void SdlPlatform::SetMasterVolume(float volume) { audio_->SetMasterVolume(volume); }
void SdlPlatform::SetPaused(bool paused) { audio_->SetPaused(paused); }

}  // namespace engine
