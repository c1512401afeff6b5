#pragma once

#include <string>
#include <utility>

#include "engine/core/Vector.h"

namespace engine {

enum class KeyCode { None, Escape, Enter, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End, Space, F12, Other };

// Plain input data handed from the platform to the engine each frame.
struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, TextInput, Wheel, Resize, Quit };
  Kind kind = Kind::PointerMove;
  Vector2 position;    // pointer position in window pixels; Wheel: scroll amount
  int pointerId = 0;   // 0 for the mouse, touch fingers count from 1
  KeyCode key = KeyCode::None;
  bool shift = false;
  std::string text;    // TextInput: UTF-8
  int width = 0, height = 0;  // Resize

  static InputEvent Pointer(Kind kind, Vector2 at, int pointerId = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.pointerId = pointerId;
    return e;
  }
  static InputEvent Key(Kind kind, KeyCode key, bool shift = false) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    e.shift = shift;
    return e;
  }
  static InputEvent Text(std::string utf8) {
    InputEvent e;
    e.kind = Kind::TextInput;
    e.text = std::move(utf8);
    return e;
  }
};

}  // namespace engine
