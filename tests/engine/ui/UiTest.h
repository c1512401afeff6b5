#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/EngineTest.h"

namespace uitest {

// An engine with one canvas named "Canvas" at the reference size (one canvas unit = one pixel;
// canvas (0, 0) is the window's centre, y up), and a few builders for test screens.
class UiTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = MakeCanvas("Canvas");
  }

  // A child of a fixed size whose centre is `at` from its parent's centre.
  static engine::GameObject* Box(engine::GameObject* parent, const std::string& name, engine::Vector2 size,
                                 engine::Vector2 at = {}) {
    engine::GameObject* o = parent->AddChild(name);
    o->transform().sizeDelta = size;
    o->transform().anchoredPosition = at;
    return o;
  }

  static engine::Image* Picture(engine::GameObject* parent, const std::string& name, engine::Vector2 size,
                                engine::Vector2 at = {}, engine::Color color = engine::Color::White()) {
    auto* image = Box(parent, name, size, at)->AddComponent<engine::Image>();
    image->color = color;
    return image;
  }

  // An image with a button that counts its clicks into `clicks`.
  static engine::Button* CountingButton(engine::GameObject* parent, const std::string& name, int& clicks,
                                        engine::Vector2 at = {}, engine::Vector2 size = {200, 80}) {
    auto* image = Picture(parent, name, size, at);
    auto* button = image->gameObject->AddComponent<engine::Button>();
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }

  // Window pixels of a canvas point while the window has the reference size.
  static engine::Vector2 Screen(engine::Vector2 canvasPoint) { return {960 + canvasPoint.x, 540 - canvasPoint.y}; }

  static engine::InputEvent Event(engine::InputEvent::Kind kind, engine::Vector2 at = {}) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = at;
    return e;
  }
  void Press(engine::Vector2 screen) {
    platform->PushEvent(Event(engine::InputEvent::Kind::PointerDown, screen));
    Frames(1);
  }
  void MoveTo(engine::Vector2 screen) {
    platform->PushEvent(Event(engine::InputEvent::Kind::PointerMove, screen));
    Frames(1);
  }
  void Release(engine::Vector2 screen) {
    platform->PushEvent(Event(engine::InputEvent::Kind::PointerUp, screen));
    Frames(1);
  }
  void Key(engine::KeyCode key, bool shift = false) {
    engine::InputEvent down = Event(engine::InputEvent::Kind::KeyDown);
    down.key = key;
    down.shift = shift;
    platform->PushEvent(down);
    engine::InputEvent up = Event(engine::InputEvent::Kind::KeyUp);
    up.key = key;
    platform->PushEvent(up);
    Frames(1);
  }
  void Type(const std::string& text) {
    engine::InputEvent e = Event(engine::InputEvent::Kind::TextInput);
    e.text = text;
    platform->PushEvent(e);
    Frames(1);
  }

  // The world centre of an object after the last layout, in canvas units.
  static engine::Vector2 CentreOf(const engine::GameObject* o) {
    const auto& t = o->transform();
    engine::Vector2 s = t.ComputedSize();
    return t.LocalToCanvas().Apply({s.x * (0.5f - t.pivot.x), s.y * (0.5f - t.pivot.y)});
  }

  engine::GameObject* canvas = nullptr;
};

}  // namespace uitest
