/*
 * Turns raw input events into calls on UI widgets and keeps track of which widget has the keyboard
 * focus. A pointer press is resolved by a raycast over the canvases, and the handlers found then
 * are kept per pointer id until release, so moves and the release go to what was pressed. Keys go
 * to the focused widget, move the focus, or press a cancel button. The same raycast decides which
 * widgets Tab and the arrows may reach and where the focus ring is drawn. Handlers and focus are
 * held as raw pointers, so Forget must be called before a component goes away.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Climbs from the object to its root and returns the first enabled component implementing I, so
// the nearest ancestor wins. The result is a Component*, which callers compare by address and
// cross-cast to the interface when they call it.
template <class I>
Component* EventSystem::FindHandler(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent())
    for (auto& c : o->components())
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

// Looks for a Canvas on the topmost ancestor alone; a null object, or a root without one, gives
// nullptr.
Canvas* EventSystem::CanvasOf(const GameObject* obj) const {
  const GameObject* o = obj;
  while (o && o->parent()) o = o->parent();
  return o ? o->GetComponent<Canvas>() : nullptr;
}

Vector2 EventSystem::ScreenCenterOf(const GameObject* obj) {
  const GameObject* root = obj;
  while (root->parent()) root = root->parent();
  const RectTransform& t = obj->transform();
  Vector2 size = t.ComputedSize();
  // Local coordinates start at the pivot, so the centre is offset by it: size 100 x 40 with pivot
  // (0, 0) gives (50, 20), and a pivot of (0.5, 0.5) gives (0, 0).
  Vector2 centre = t.LocalToCanvas().Apply({size.x * (0.5f - t.pivot.x), size.y * (0.5f - t.pivot.y)});
  if (auto* canvas = root->GetComponent<Canvas>()) return canvas->CanvasToScreen(centre);
  return centre;
}

namespace {

// State of one search, carried across all canvases. The order counter is not reset between them,
// so a higher number means drawn later, whichever canvas the object is in.
struct HitSearch {
  Vector2 screen;
  float pixelsPerMillimetre = 1;
  GameObject* best = nullptr;
  int bestOrder = -1;
  // The nearest control whose widened hit area holds the point, drawn over the exact hit.
  GameObject* nearest = nullptr;
  float nearestDistance = 0;
  int order = 0;

  // The point's distance from the control's picture when it lies in the widened hit area; a
  // negative number when it does not.
  static float WidenedDistance(const GameObject* o, Vector2 p, float minimum) {
    Vector2 c[4];
    o->transform().GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& v : c) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // Each side is widened on its own, and only when shorter than the minimum. A 20 x 60 control
    // with minimum 40 gets half sizes 20 and 30: a point 15 right of the centre is accepted, at
    // distance 5 from the picture's edge.
    const float halfW = std::max(x1 - x0, minimum) / 2, halfH = std::max(y1 - y0, minimum) / 2;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    if (std::abs(p.x - cx) > halfW || std::abs(p.y - cy) > halfH) return -1;
    const float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dy = std::max({y0 - p.y, 0.0f, p.y - y1});
    return std::sqrt(dx * dx + dy * dy);
  }

  // Visits parents before children and siblings in order, which is drawing order. The walk does
  // not stop at a hit: each later one replaces it, so the topmost object is left in best.
  void Walk(GameObject* o, const Canvas& canvas, Vector2 p) {
    if (!o->activeSelf() || o->destroyPending_) return;
    bool masked = false, target = false;
    const Selectable* control = nullptr;
    for (auto& c : o->components()) {
      if (!c->enabled() || c->destroyed_) continue;
      // The kind flag is tested first because static_cast does no check of its own.
      if ((c->kinds_ & Component::kGraphic) && static_cast<Graphic*>(c.get())->raycastTarget) target = true;
      if (c->kinds_ & Component::kRectMask) masked = true;
      if (auto* s = dynamic_cast<const Selectable*>(c.get());
          s && s->IsInteractable() && s->minimumHitMillimetres > 0)
        control = s;
    }
    if (target) {
      ++order;
      if (o->transform().ContainsCanvasPoint(p)) {
        best = o;
        bestOrder = order;
      } else if (control) {
        // Millimetres become window pixels, then canvas units: 9 mm at 4 pixels per millimetre is
        // 36 pixels, which at scale factor 0.5 is 72 units.
        const float minimum = control->minimumHitMillimetres * pixelsPerMillimetre / canvas.scaleFactor();
        const float d = WidenedDistance(o, p, minimum);
        // On equal distances the later control wins, since it is drawn on top.
        if (d >= 0 && (!nearest || d <= nearestDistance)) {
          nearest = o;
          nearestDistance = d;
          nearestOrder = order;
        }
      }
    }
    // Tested after the object itself, so a control that is also a mask keeps its widened margin
    // while its children are cut off at its rectangle.
    if (masked && !o->transform().ContainsCanvasPoint(p))
      return;  // nothing of a masked subtree is hit outside it
    for (auto& ch : o->children()) Walk(ch.get(), canvas, p);
  }
  int nearestOrder = -1;

  // The exact hit when it is a control or part of one; otherwise a control close by that is
  // drawn over it (never one under a pop-up that covers it).
  GameObject* Result() const {
    // Climbing from the exact hit makes a label inside a button count as the button. The label
    // itself is returned, and FindHandler climbs again from there.
    for (GameObject* o = best; o; o = o->parent())
      for (auto& c : o->components())
        if (dynamic_cast<IPointerClickHandler*>(c.get()) || dynamic_cast<IPointerDownHandler*>(c.get()))
          if (c->isActiveAndEnabled()) return best;
    if (nearest && nearestOrder > bestOrder) return nearest;
    return best;
  }
};

}  // namespace

GameObject* EventSystem::RaycastTop(Vector2 screenPos) {
  auto* e = Engine::Current();
  if (!e) return nullptr;
  std::vector<GameObject*> roots;
  for (auto* s : {&e->activeScene(), &e->persistentScene()})
    for (auto& r : s->roots())
      if (r->activeSelf() && !r->destroyPending_ && r->GetComponent<Canvas>()) roots.push_back(r.get());
  // Lowest sortingOrder is walked first because later hits win. The sort is stable, so on a tie
  // the persistent scene's canvases stay behind the active scene's in the list and therefore win.
  std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
    return a->GetComponent<Canvas>()->sortingOrder < b->GetComponent<Canvas>()->sortingOrder;
  });
  HitSearch search{screenPos};
  search.pixelsPerMillimetre = e->platform().PixelsPerMillimetre();
  for (GameObject* root : roots) {
    auto* canvas = root->GetComponent<Canvas>();
    search.Walk(root, *canvas, canvas->ScreenToCanvas(screenPos));
  }
  return search.Result();
}

// The delta is measured from p.lastPosition, so callers must build the data before updating that
// field. At scale factor 2 a pixel movement of (10, 6) becomes a canvasDelta of (5, -3).
PointerEventData EventSystem::MakeData(int id, const Press& p, Vector2 pos) const {
  PointerEventData d;
  d.pointerId = id;
  d.position = pos;
  d.pressPosition = p.pressPosition;
  d.delta = pos - p.lastPosition;
  float scale = 1;
  if (auto* g = p.hit.get())
    if (auto* c = CanvasOf(g)) scale = c->scaleFactor();
  // Window y grows downwards, canvas y upwards.
  d.canvasDelta = {d.delta.x / scale, -d.delta.y / scale};
  d.pressed = p.hit.get();
  return d;
}

void EventSystem::Handle(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::PointerDown: {
      Press p;
      GameObject* hit = RaycastTop(e.position);
      p.hit = hit;
      p.pressPosition = p.lastPosition = e.position;
      if (hit) {
        p.downHandler = FindHandler<IPointerDownHandler>(hit);
        p.clickHandler = FindHandler<IPointerClickHandler>(hit);
        p.dragHandler = FindHandler<IDragHandler>(hit);
        // A tap elsewhere takes the focus away from an input field.
        auto* f = dynamic_cast<IFocusable*>(FindHandler<IFocusable>(hit));
        // Pressing the widget that already has the focus changes nothing. The focus moves before
        // OnPointerDown runs, so the old widget hears of its loss first.
        if (f != focused_) SetFocus(f && f->CanFocus() ? f : nullptr);
      } else {
        SetFocus(nullptr);
      }
      // Pointer use hides the ring but keeps the focus; Tab or an arrow key shows it again.
      focusVisible_ = false;
      // Stored before the handler is called, so that a Forget made during the callback finds this
      // press.
      presses_[e.pointerId] = p;
      if (p.downHandler)
        dynamic_cast<IPointerDownHandler*>(p.downHandler)
            ->OnPointerDown(MakeData(e.pointerId, p, e.position));
      break;
    }
    case InputEvent::Kind::PointerMove: {
      auto it = presses_.find(e.pointerId);
      if (it == presses_.end()) break;
      Press& p = it->second;
      // Travel is measured from the press point, not the last event, so slow movement adds up to
      // the threshold. The event that crosses it sends OnBeginDrag and then OnDrag, both with the
      // same delta.
      if (!p.dragging && p.dragHandler && (e.position - p.pressPosition).Magnitude() >= dragThreshold) {
        p.dragging = true;
        auto d = MakeData(e.pointerId, p, e.position);
        dynamic_cast<IDragHandler*>(p.dragHandler)->OnBeginDrag(d);
      }
      if (p.dragging && p.dragHandler)
        dynamic_cast<IDragHandler*>(p.dragHandler)->OnDrag(MakeData(e.pointerId, p, e.position));
      p.lastPosition = e.position;
      break;
    }
    case InputEvent::Kind::PointerUp: {
      auto it = presses_.find(e.pointerId);
      if (it == presses_.end()) break;
      Press p = it->second;
      presses_.erase(it);
      auto d = MakeData(e.pointerId, p, e.position);
      if (p.downHandler) dynamic_cast<IPointerDownHandler*>(p.downHandler)->OnPointerUp(d);
      // Once a drag has begun the release ends it and cannot also be a click, so dragging a list
      // by one of its buttons does not press that button.
      if (p.dragging) {
        if (p.dragHandler) dynamic_cast<IDragHandler*>(p.dragHandler)->OnEndDrag(d);
        break;
      }
      // A click needs the release over the same handler that was pressed.
      if (p.clickHandler) {
        // Handlers are compared rather than objects: sliding from a button's label to its
        // background before release still clicks.
        GameObject* under = RaycastTop(e.position);
        if (under && FindHandler<IPointerClickHandler>(under) == p.clickHandler)
          dynamic_cast<IPointerClickHandler*>(p.clickHandler)->OnPointerClick(d);
      }
      break;
    }
    case InputEvent::Kind::KeyDown: {
      // The order of the tests sets priority. Tab and Enter are not passed to OnKey. Escape goes
      // to a focused widget that takes it, otherwise to a cancel button, and reaches OnKey after
      // all when no such button was found. Arrows move the focus unless the focused widget takes
      // them.
      const bool arrow =
          e.key == KeyCode::Left || e.key == KeyCode::Right || e.key == KeyCode::Up || e.key == KeyCode::Down;
      if (e.key == KeyCode::Tab) {
        FocusNext(e.shift);
      } else if (e.key == KeyCode::Enter) {
        if (focused_) focused_->OnSubmit();
      } else if (e.key == KeyCode::Escape && !(focused_ && focused_->TakesKey(e.key)) && PressCancel()) {
        // done: the pop-up in front closed, or the screen went back
      } else if (arrow && !(focused_ && focused_->TakesKey(e.key))) {
        if (!focused_) {
          FocusNext(false);
        } else {
          // The direction is in window pixels, where y grows downwards, so Up is -1.
          FocusToward({e.key == KeyCode::Left    ? -1.0f
                       : e.key == KeyCode::Right ? 1.0f
                                                 : 0.0f,
                       e.key == KeyCode::Up     ? -1.0f
                       : e.key == KeyCode::Down ? 1.0f
                                                : 0.0f});
        }
      } else if (focused_) {
        focused_->OnKey(e.key);
      }
      break;
    }
    case InputEvent::Kind::TextInput:
      if (focused_) focused_->OnTextInput(e.text);
      break;
    default:
      break;
  }
}

void EventSystem::SetFocus(IFocusable* f) {
  if (f == focused_) return;
  IFocusable* old = focused_;
  // Switched before either callback, so code running in them already sees the new focus.
  focused_ = f;
  if (old) old->OnFocusChanged(false);
  if (f) f->OnFocusChanged(true);
}

void EventSystem::CollectFocusables(std::vector<IFocusable*>& out) {
  auto* e = Engine::Current();
  if (!e) return;
  // Tree order is what gives Tab its order. An inactive or dying object leaves out its whole
  // subtree.
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    if (!o->activeSelf() || o->destroyPending_) return;
    for (auto& c : o->components())
      if (auto* f = dynamic_cast<IFocusable*>(c.get()); f && c->isActiveAndEnabled() && f->CanFocus())
        out.push_back(f);
    for (auto& ch : o->children()) walk(ch.get());
  };
  for (auto* s : {&e->activeScene(), &e->persistentScene()})
    for (auto& r : s->roots()) walk(r.get());
}

bool EventSystem::ScreenRectOf(const IFocusable* f, Rect& out) {
  const auto* c = dynamic_cast<const Component*>(f);
  if (!c || !c->gameObject) return false;
  const GameObject* root = c->gameObject;
  while (root->parent()) root = root->parent();
  const auto* canvas = root->GetComponent<Canvas>();
  if (!canvas) return false;
  Vector2 corners[4];
  c->gameObject->transform().GetWorldCorners(corners);
  // All four corners are converted and then bounded, because CanvasToScreen turns y over and the
  // object may be rotated.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector2& corner : corners) {
    const Vector2 p = canvas->CanvasToScreen(corner);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

bool EventSystem::IsReachable(const IFocusable* f) {
  auto* e = Engine::Current();
  const auto* c = dynamic_cast<const Component*>(f);
  Rect r;
  if (!e || !c || !ScreenRectOf(f, r)) return false;
  const Vector2 centre = r.Center();
  if (centre.x < 0 || centre.y < 0 || centre.x >= e->platform().ScreenWidth() ||
      centre.y >= e->platform().ScreenHeight())
    return false;
  // Only the centre is probed, so a widget with its centre covered counts as unreachable even if
  // its edges show. Climbing from the hit accepts a child, such as a label, as the widget itself.
  for (const GameObject* o = RaycastTop(centre); o; o = o->parent())
    if (o == c->gameObject) return true;
  return false;
}

void EventSystem::CollectStops(std::vector<IFocusable*>& out) {
  std::vector<IFocusable*> all;
  CollectFocusables(all);
  // A covered focused widget is kept as the starting point for the next move. One whose CanFocus()
  // is false was already dropped by CollectFocusables, which is the case FocusNext repairs.
  for (IFocusable* f : all)
    if (f == focused_ || IsReachable(f)) out.push_back(f);
}

void EventSystem::FocusNext(bool backwards) {
  // The focused widget stays in the order even when it can no longer take the focus (a button
  // that went out of play when pressed), so Tab goes on from where the player is.
  std::vector<IFocusable*> stops;
  CollectStops(stops);
  if (focused_ && std::find(stops.begin(), stops.end(), focused_) == stops.end()) {
    // Walks the tree again to slot the focused widget in at its own place among the stops. If it
    // sits in an inactive subtree it is still not found, and the code below starts afresh.
    std::vector<IFocusable*> ordered;
    auto* e = Engine::Current();
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
      if (!o->activeSelf() || o->destroyPending_) return;
      for (auto& c : o->components()) {
        auto* f = dynamic_cast<IFocusable*>(c.get());
        if (f && (f == focused_ || std::find(stops.begin(), stops.end(), f) != stops.end()))
          ordered.push_back(f);
      }
      for (auto& ch : o->children()) walk(ch.get());
    };
    if (e)
      for (auto* s : {&e->activeScene(), &e->persistentScene()})
        for (auto& r : s->roots()) walk(r.get());
    stops.swap(ordered);
  }
  const int n = static_cast<int>(stops.size());
  auto it = std::find(stops.begin(), stops.end(), focused_);
  if (it == stops.end()) {
    if (n == 0) return SetFocus(nullptr);
    focusVisible_ = true;
    // With no starting point, Tab enters at the first stop and Shift+Tab at the last.
    return SetFocus(stops[backwards ? n - 1 : 0]);
  }
  const int at = static_cast<int>(it - stops.begin());
  for (int k = 1; k <= n; ++k) {
    // Adding n - k steps backwards without a negative index: with 4 stops, from 0 the first try is
    // (0 + 3) % 4 = 3, the last one.
    IFocusable* f = stops[(at + (backwards ? n - k : k)) % n];
    if (f != focused_ && f->CanFocus()) {
      focusVisible_ = true;
      return SetFocus(f);
    }
  }
  focusVisible_ = true;  // the only stop: it keeps the focus and shows it
}

bool EventSystem::PressCancel() {
  std::vector<IFocusable*> all;
  CollectFocusables(all);
  // Searched from the end, since later widgets in a tree are drawn over earlier ones.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (auto* button = dynamic_cast<Button*>(*it); button && button->cancel && IsReachable(button)) {
      // Returns straight after the press, because its listeners may destroy widgets that the list
      // still points to.
      button->Press();
      return true;
    }
  return false;
}

void EventSystem::FocusToward(Vector2 direction) {
  Rect from;
  if (!focused_ || !ScreenRectOf(focused_, from)) return FocusNext(false);
  const Vector2 origin = from.Center();
  std::vector<IFocusable*> stops;
  CollectStops(stops);
  IFocusable* best = nullptr;
  float bestCost = 1e30f;
  for (IFocusable* f : stops) {
    Rect r;
    if (f == focused_ || !f->CanFocus() || !ScreenRectOf(f, r)) continue;
    const Vector2 v = r.Center() - origin;
    const float ahead = v.x * direction.x + v.y * direction.y;
    // Anything less than a pixel ahead is not in that direction, so Down skips widgets in the same
    // row.
    if (ahead < 1) continue;
    // Sideways distance weighs three times as much as distance ahead: the cell two steps along
    // a row wins over the diagonal neighbour.
    const float aside = std::abs(v.x * direction.y - v.y * direction.x);
    // With cells 100 pixels apart, two steps along the row cost 200, while the diagonal neighbour
    // costs 100 + 3 * 100 = 400.
    const float cost = ahead + 3 * aside;
    if (cost < bestCost) {
      bestCost = cost;
      best = f;
    }
  }
  // Set even when nothing lies that way, so the key press at least shows where the focus is.
  focusVisible_ = true;
  if (best) SetFocus(best);
}

void EventSystem::DrawFocusRing(DrawList& list, int screenWidth, int screenHeight) {
  Rect r;
  if (!focusVisible() || !ScreenRectOf(focused_, r)) return;
  if (r.x + r.w < 0 || r.y + r.h < 0 || r.x > screenWidth || r.y > screenHeight) return;
  // A pop-up opened over the focused widget: the ring (and Enter) belong to the pop-up in front,
  // so the focus moves to its first stop; with nothing reachable the ring is not drawn.
  if (!IsReachable(focused_)) {
    std::vector<IFocusable*> stops;
    CollectStops(stops);
    IFocusable* inFront = nullptr;
    for (IFocusable* f : stops)
      if (f != focused_ && f->CanFocus()) {
        inFront = f;
        break;
      }
    if (!inFront) return;
    SetFocus(inFront);
    // The rectangle still belongs to the old widget and must be measured again.
    if (!ScreenRectOf(focused_, r)) return;
  }
  // Grows with the window but never below 3 pixels: a height of 1080 gives 5, and 600 gives 3.
  const float width = std::max(3.0f, std::round(screenHeight / 200.0f));
  auto ring = [&](float pad, float w, Color colour) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Rect;
    c.center = r.Center();
    c.size = {r.w + 2 * pad, r.h + 2 * pad};
    c.radius = std::min(c.size.x, c.size.y) * 0.2f;
    c.outline = w;
    c.color = colour;
    list.Add(c);
  };
  // The wider edge ring is added first so that the coloured one lies over it. At width 5 the pads
  // are 12.5 and 10, the outlines 15 and 10.
  ring(width * 2.5f, width * 3, focusRingEdge);
  ring(width * 2, width * 2, focusRingColor);
}

// Clears pointers to the component without calling it. The cast reads the focused widget, so this
// must run while that widget still exists. Presses stay in the map with the remaining handlers, so
// the pointer's release is still delivered to those.
void EventSystem::Forget(const Component* c) {
  if (focused_ && dynamic_cast<const Component*>(focused_) == c) focused_ = nullptr;
  for (auto it = presses_.begin(); it != presses_.end();) {
    auto& p = it->second;
    if (p.downHandler == c) p.downHandler = nullptr;
    if (p.clickHandler == c) p.clickHandler = nullptr;
    if (p.dragHandler == c) p.dragHandler = nullptr;
    ++it;
  }
}

// Drops everything silently: no OnPointerUp, OnEndDrag or OnFocusChanged is sent, and a later
// release of a pointer that was down finds no press and is ignored.
void EventSystem::Clear() {
  presses_.clear();
  focused_ = nullptr;
  focusVisible_ = false;
}

}  // namespace engine
