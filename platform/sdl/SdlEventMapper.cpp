/*
 * Translates one SDL event at a time into an InputEvent, returning false for those to be ignored.
 * The only state kept between calls is fingers_, which pairs SDL's finger ids with small pointer
 * numbers: PointerFor adds an entry and Release drops it when the finger lifts. Map therefore has
 * to see the finger events in order, including the lifts, or numbers stay taken.
 */
#include "platform/sdl/SdlEventMapper.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

// Both Enter keys give the same code. Keys not listed, letters among them, become Other; typed
// characters arrive through SDL_TEXTINPUT instead.
KeyCode SdlEventMapper::MapKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_F12:
      return KeyCode::F12;
    default:
      return KeyCode::Other;
  }
}

int SdlEventMapper::PointerFor(SDL_FingerID finger) {
  for (const auto& f : fingers_)
    if (f.id == finger) return f.pointer;
  // Counts up from 1 past the numbers in use. With fingers 1 and 2 down, lifting 1 frees it, so
  // the next finger becomes 1 while the other stays 2.
  int pointer = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == pointer; }))
    ++pointer;
  fingers_.push_back({finger, pointer});
  return pointer;
}

void SdlEventMapper::Release(SDL_FingerID finger) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == finger; });
}

bool SdlEventMapper::Map(const SDL_Event& e, int windowWidth, int windowHeight, InputEvent& out) {
  // The caller may reuse the same object, so fields left by the previous event are wiped before
  // this one sets its own.
  out = InputEvent{};
  switch (e.type) {
    case SDL_QUIT:
      out.kind = InputEvent::Kind::Quit;
      return true;
    case SDL_WINDOWEVENT:
      // SDL sends this one for size changes made by the user and by the program alike, so a single
      // case covers both.
      if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
      out.kind = InputEvent::Kind::Resize;
      out.width = e.window.data1;
      out.height = e.window.data2;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Only the main button taps; the others have no meaning on a touch-first game.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
      out.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // Sent whether or not a button is held, so hovering also produces moves with the default
      // pointer id.
      out.kind = InputEvent::Kind::PointerMove;
      out.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // Positive y scrolls away from the user, whatever the system's "natural" setting.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      out.kind = InputEvent::Kind::Wheel;
      // For a wheel event the position holds scroll amounts, not a place in the window. The
      // precise values keep fractions of a notch.
      out.position = {e.wheel.preciseX * sign, e.wheel.preciseY * sign};
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                 : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                          : InputEvent::Kind::PointerMove;
      // Touch positions come normalised to the window.
      out.position = {e.tfinger.x * static_cast<float>(windowWidth),
                      e.tfinger.y * static_cast<float>(windowHeight)};
      // The number is looked up before the release, so the PointerUp carries the same id as its
      // PointerDown.
      out.pointerId = PointerFor(e.tfinger.fingerId);
      if (e.type == SDL_FINGERUP) Release(e.tfinger.fingerId);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      out.key = MapKey(e.key.keysym.sym);
      // The modifier state travels with the key event, and either Shift key counts.
      out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      return true;
    case SDL_TEXTINPUT:
      out.kind = InputEvent::Kind::TextInput;
      out.text = e.text.text;
      return true;
    default:
      return false;
  }
}

}  // namespace engine
