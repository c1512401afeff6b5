#pragma once

#include <string>
#include <vector>

#include "engine/platform/InputEvent.h"

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;
struct EmscriptenKeyboardEvent;
struct EmscriptenWheelEvent;

namespace engine {

// Turns the page's touch, mouse and key events into the engine's input. The first finger down is
// the pointer (as the mouse is): its moves drag, lifting it taps, and further fingers are ignored
// until it is lifted. Positions arrive in CSS pixels and are scaled to canvas pixels.
class WebInput {
 public:
  // Listens on the canvas (pointer) and the window (keys). Call once.
  void Attach(const char* canvasSelector);
  std::vector<InputEvent> Take();
  // Typed text and the on-screen keyboard's deletions, from the page's hidden text field.
  void AddText(const std::string& text);
  void AddKey(KeyCode key);
  // A tap at a point of the page (CSS pixels): a screen reader pressing a button.
  void AddTap(double cssX, double cssY);
  void SetPixelRatio(double ratio) { ratio_ = ratio; }

  static KeyCode KeyFor(const std::string& domKey);

 private:
  static int OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static int OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static int OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static int OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
  Vector2 ToCanvas(long x, long y) const;
  void Pointer(InputEvent::Kind kind, Vector2 at, int id);

  std::vector<InputEvent> events_;
  double ratio_ = 1;
  long finger_ = -1;  // the touch that is the pointer, -1 when none is down
  bool mouseDown_ = false;
};

}  // namespace engine
