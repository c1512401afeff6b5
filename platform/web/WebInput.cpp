#include "platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>

#include "platform/web/JsBridge.h"

namespace engine {

void WebInput::Attach(const char* canvas) {
  emscripten_set_touchstart_callback(canvas, this, 1, &WebInput::OnTouch);
  emscripten_set_touchmove_callback(canvas, this, 1, &WebInput::OnTouch);
  emscripten_set_touchend_callback(canvas, this, 1, &WebInput::OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, 1, &WebInput::OnTouch);
  emscripten_set_mousedown_callback(canvas, this, 1, &WebInput::OnMouse);
  // Moves and releases are heard on the whole window, so a drag that leaves the canvas ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, &WebInput::OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, &WebInput::OnMouse);
  emscripten_set_wheel_callback(canvas, this, 1, &WebInput::OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, &WebInput::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, &WebInput::OnKey);
}

std::vector<InputEvent> WebInput::Take() {
  std::vector<InputEvent> out;
  out.swap(events_);
  return out;
}

Vector2 WebInput::ToCanvas(long x, long y) const {
  return {static_cast<float>(x * ratio_), static_cast<float>(y * ratio_)};
}

void WebInput::Pointer(InputEvent::Kind kind, Vector2 at, int id) {
  events_.push_back(InputEvent::Pointer(kind, at, id));
}

int WebInput::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto& in = *static_cast<WebInput*>(self);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vector2 at = in.ToCanvas(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (in.finger_ >= 0) continue;  // a second finger does not steal the pointer
      in.finger_ = t.identifier;
      in.Pointer(InputEvent::Kind::PointerMove, at, 1);  // hover first, as a mouse would arrive
      in.Pointer(InputEvent::Kind::PointerDown, at, 1);
    } else if (t.identifier == in.finger_) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        in.Pointer(InputEvent::Kind::PointerMove, at, 1);
      } else {
        in.Pointer(InputEvent::Kind::PointerUp, at, 1);
        in.finger_ = -1;
      }
    }
  }
  return 1;  // no scrolling or zooming of the page, and no imitated mouse events afterwards
}

int WebInput::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto& in = *static_cast<WebInput*>(self);
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return 0;
  const Vector2 at = in.ToCanvas(e->targetX, e->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      in.mouseDown_ = true;
      in.Pointer(InputEvent::Kind::PointerDown, at, 0);
      return 1;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (!in.mouseDown_) return 0;
      in.mouseDown_ = false;
      in.Pointer(InputEvent::Kind::PointerUp, at, 0);
      return 0;
    default:
      in.Pointer(InputEvent::Kind::PointerMove, at, 0);
      return 0;
  }
}

int WebInput::OnWheel(int type, const EmscriptenWheelEvent* e, void* self) {
  auto& in = *static_cast<WebInput*>(self);
  InputEvent w;
  w.kind = InputEvent::Kind::Wheel;
  // Lines of scrolling, as the desktop's wheel reports them; pages and pixels turned into lines.
  double unit = e->deltaMode == DOM_DELTA_PIXEL ? 1.0 / 40 : e->deltaMode == DOM_DELTA_PAGE ? 10 : 1;
  w.position = {static_cast<float>(-e->deltaX * unit), static_cast<float>(-e->deltaY * unit)};
  in.events_.push_back(w);
  return 1;
}

KeyCode WebInput::KeyFor(const std::string& k) {
  struct Name {
    const char* dom;
    KeyCode key;
  };
  static const Name names[] = {
      {"Escape", KeyCode::Escape},       {"Enter", KeyCode::Enter},   {"Tab", KeyCode::Tab},
      {"Backspace", KeyCode::Backspace}, {"Delete", KeyCode::Delete}, {"ArrowLeft", KeyCode::Left},
      {"ArrowRight", KeyCode::Right},    {"ArrowUp", KeyCode::Up},    {"ArrowDown", KeyCode::Down},
      {"Home", KeyCode::Home},           {"End", KeyCode::End},       {"F12", KeyCode::F12},
  };
  for (const auto& n : names)
    if (k == n.dom) return n.key;
  if (k == " ") return KeyCode::Space;
  return KeyCode::Other;
}

int WebInput::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  auto& in = *static_cast<WebInput*>(self);
  // A word being composed on the keyboard: its Enter and Backspace edit the word, not the game.
  if (bingo_text_composing()) return 0;
  const KeyCode key = KeyFor(e->key);
  // Letters, digits and the space reach the hidden text field, which reports them as text; the
  // engine hears only the keys that steer.
  if (key == KeyCode::Other || key == KeyCode::Space || key == KeyCode::F12) return 0;
  in.events_.push_back(
      InputEvent::Key(type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
                      key, e->shiftKey));
  return 1;  // Tab does not move the page's focus, Backspace does not reach the text field twice
}

void WebInput::AddText(const std::string& text) {
  if (!text.empty()) events_.push_back(InputEvent::Text(text));
}

void WebInput::AddTap(double cssX, double cssY) {
  const Vector2 at{static_cast<float>(cssX * ratio_), static_cast<float>(cssY * ratio_)};
  Pointer(InputEvent::Kind::PointerMove, at, 1);
  Pointer(InputEvent::Kind::PointerDown, at, 1);
  Pointer(InputEvent::Kind::PointerUp, at, 1);
}

void WebInput::AddKey(KeyCode key) {
  events_.push_back(InputEvent::Key(InputEvent::Kind::KeyDown, key));
  events_.push_back(InputEvent::Key(InputEvent::Kind::KeyUp, key));
}

}  // namespace engine
