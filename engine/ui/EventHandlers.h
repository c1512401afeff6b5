#pragma once

#include "engine/core/Vector.h"
#include "engine/platform/InputEvent.h"

namespace engine {

class GameObject;

// What a pointer handler learns about the pointer. Positions are window pixels; canvasDelta is
// the movement since the last event in the canvas' units.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
  Vector2 canvasDelta;
  GameObject* pressed = nullptr;
};

// Pointer and focus interfaces that widgets implement. An event goes to the object under the
// pointer and bubbles up to the first ancestor that handles it.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
  virtual void OnPointerUp(const PointerEventData& e) {}
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Widgets that take keyboard focus: Tab moves between them, the arrow keys move to the nearest
// one in that direction, Enter (and Space) submits, typed text goes to the focused one.
class IFocusable {
 public:
  virtual ~IFocusable() = default;
  virtual bool CanFocus() const = 0;
  virtual void OnFocusChanged(bool focused) = 0;
  virtual void OnSubmit() = 0;
  virtual void OnKey(KeyCode key) {}
  virtual void OnTextInput(const std::string& text) {}
  // Keys the widget uses itself while it has the focus (a slider's arrows along its track);
  // every other arrow key moves the focus.
  virtual bool TakesKey(KeyCode key) const { return false; }
};

}  // namespace engine
