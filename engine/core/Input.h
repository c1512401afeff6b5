/*
 * Holds key and pointer state in static members, filled from input events and read by polling.
 * BeginFrame must run before the frame's Feed calls: it clears the fresh presses, while held state
 * lasts until a release event arrives.
 */
#pragma once

#include <set>

#include "engine/core/Vector.h"
#include "engine/platform/InputEvent.h"

namespace engine {

// Polled input for game code: keys pressed this frame and where the pointer is.
class Input {
 public:
  static bool GetKeyDown(KeyCode key) { return down_.count(key) > 0; }
  static bool GetKey(KeyCode key) { return held_.count(key) > 0; }
  // The button number is ignored, as there is one pointer state for all buttons.
  static bool GetMouseButtonDown(int) { return pointerDown_; }
  static bool GetMouseButton(int) { return pointerHeld_; }
  static Vector2 mousePosition() { return mouse_; }

  // Engine: start of a frame, then each event.
  static void BeginFrame() {
    down_.clear();
    pointerDown_ = false;
  }
  static void Feed(const InputEvent& e) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: down_.insert(e.key); held_.insert(e.key); break;
      case InputEvent::Kind::KeyUp: held_.erase(e.key); break;
      case InputEvent::Kind::PointerDown: pointerDown_ = pointerHeld_ = true; mouse_ = e.position; break;
      // pointerDown_ is left set, so a press and release within one frame still reads as a press.
      case InputEvent::Kind::PointerUp: pointerHeld_ = false; mouse_ = e.position; break;
      case InputEvent::Kind::PointerMove: mouse_ = e.position; break;
      default: break;
    }
  }
  static void ResetStatics() {
    down_.clear();
    held_.clear();
    pointerDown_ = pointerHeld_ = false;
    mouse_ = {};
  }

 private:
  static inline std::set<KeyCode> down_, held_;
  static inline bool pointerDown_ = false, pointerHeld_ = false;
  static inline Vector2 mouse_;
};

}  // namespace engine
