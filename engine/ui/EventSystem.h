#pragma once

#include <map>
#include <vector>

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
  void FocusNext(bool backwards);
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

  std::map<int, Press> presses_;
  IFocusable* focused_ = nullptr;
};

}  // namespace engine
