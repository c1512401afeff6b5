#pragma once

#include <map>
#include <vector>

#include "engine/platform/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Canvas;
class Graphic;
class Component;

// Routes pointer and key input to the UI. A tap goes to the topmost active raycast target under
// the pointer (later siblings and later-sorted canvases lie on top): a shown pop-up with an image
// therefore catches taps meant for what lies beneath it. Moving a pressed pointer further than
// dragThreshold pixels turns the press into a drag of the nearest drag handler and cancels the click.
class EventSystem {
 public:
  float dragThreshold = 10;

  void Handle(const InputEvent& e);
  // The topmost raycast target under a window position, or nullptr.
  GameObject* RaycastTop(Vector2 screenPos);
  Canvas* CanvasOf(const GameObject* obj) const;
  // Where an object's centre is in window pixels (after the last layout); used by scripted taps.
  static Vector2 ScreenCenterOf(const GameObject* obj);

  void SetFocus(IFocusable* f);
  IFocusable* focused() const { return focused_; }
  // Escape: presses the way back of what is in front (the last cancel button a tap could reach);
  // false when there is none.
  bool PressCancel();
  // Tab: the next (or previous) focusable in scene order that a tap could reach.
  void FocusNext(bool backwards);
  // An arrow key: the nearest reachable focusable in that direction on screen (x right, y down),
  // preferring one straight ahead over one off to the side. Nothing nearer: the focus stays.
  void FocusToward(Vector2 direction);
  // A focusable is a keyboard stop when a tap at its centre would reach it: on screen, and not
  // under a pop-up or anything else that catches taps. So Tab stays inside an open pop-up and
  // skips what is parked off screen.
  bool IsReachable(const IFocusable* f);
  // The focus was last moved by a key: only then is the focus ring drawn, so a tap leaves none.
  bool focusVisible() const { return focused_ && focusVisible_; }
  // Window rectangle of a focusable's object (after the last layout); false when it has none.
  static bool ScreenRectOf(const IFocusable* f, Rect& out);
  // Adds the focus ring around the focused widget to a frame's drawing, when it is visible: a
  // bright ring inside a dark one, so that it shows on any background.
  void DrawFocusRing(DrawList& list, int screenWidth, int screenHeight);
  Color focusRingColor = Color::Hex(0xffe14d);
  Color focusRingEdge = Color::Hex(0x101018);
  // Forgets pressed pointers and focus that belong to destroyed objects.
  void Forget(const Component* c);
  void Clear();

 private:
  struct Press {
    ObjectRef hit;
    Component* downHandler = nullptr;
    Component* clickHandler = nullptr;
    Component* dragHandler = nullptr;
    Vector2 pressPosition;
    Vector2 lastPosition;
    bool dragging = false;
  };
  template <class I>
  static Component* FindHandler(GameObject* from);
  PointerEventData MakeData(int id, const Press& p, Vector2 pos) const;
  void CollectFocusables(std::vector<IFocusable*>& out);

  void CollectStops(std::vector<IFocusable*>& out);

  std::map<int, Press> presses_;
  IFocusable* focused_ = nullptr;
  bool focusVisible_ = false;
};

}  // namespace engine
