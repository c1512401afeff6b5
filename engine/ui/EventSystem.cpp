#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine {

template <class I>
Component* EventSystem::FindHandler(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent())
    for (auto& c : o->components())
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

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
  Vector2 centre = t.LocalToCanvas().Apply({size.x * (0.5f - t.pivot.x), size.y * (0.5f - t.pivot.y)});
  if (auto* canvas = root->GetComponent<Canvas>()) return canvas->CanvasToScreen(centre);
  return centre;
}

namespace {

struct HitSearch {
  Vector2 screen;
  GameObject* best = nullptr;

  void Walk(GameObject* o, const Canvas& canvas, Vector2 p) {
    if (!o->activeSelf() || o->destroyPending_) return;
    bool masked = false;
    for (auto& c : o->components()) {
      if (!c->enabled() || c->destroyed_) continue;
      if ((c->kinds_ & Component::kGraphic) && static_cast<Graphic*>(c.get())->raycastTarget &&
          o->transform().ContainsCanvasPoint(p))
        best = o;
      if (c->kinds_ & Component::kRectMask) masked = true;
    }
    if (masked && !o->transform().ContainsCanvasPoint(p)) return;  // nothing of a masked subtree is hit outside it
    for (auto& ch : o->children()) Walk(ch.get(), canvas, p);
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
  std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
    return a->GetComponent<Canvas>()->sortingOrder < b->GetComponent<Canvas>()->sortingOrder;
  });
  HitSearch search{screenPos};
  for (GameObject* root : roots) {
    auto* canvas = root->GetComponent<Canvas>();
    search.Walk(root, *canvas, canvas->ScreenToCanvas(screenPos));
  }
  return search.best;
}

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
        if (f != focused_) SetFocus(f && f->CanFocus() ? f : nullptr);
      } else {
        SetFocus(nullptr);
      }
      presses_[e.pointerId] = p;
      if (p.downHandler)
        dynamic_cast<IPointerDownHandler*>(p.downHandler)->OnPointerDown(MakeData(e.pointerId, p, e.position));
      break;
    }
    case InputEvent::Kind::PointerMove: {
      auto it = presses_.find(e.pointerId);
      if (it == presses_.end()) break;
      Press& p = it->second;
      if (!p.dragging && p.dragHandler && (e.position - p.pressPosition).Magnitude() >= dragThreshold) {
        p.dragging = true;
        auto d = MakeData(e.pointerId, p, e.position);
        dynamic_cast<IDragHandler*>(p.dragHandler)->OnBeginDrag(d);
      }
      if (p.dragging && p.dragHandler) dynamic_cast<IDragHandler*>(p.dragHandler)->OnDrag(MakeData(e.pointerId, p, e.position));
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
      if (p.dragging) {
        if (p.dragHandler) dynamic_cast<IDragHandler*>(p.dragHandler)->OnEndDrag(d);
        break;
      }
      // A click needs the release over the same handler that was pressed.
      if (p.clickHandler) {
        GameObject* under = RaycastTop(e.position);
        if (under && FindHandler<IPointerClickHandler>(under) == p.clickHandler)
          dynamic_cast<IPointerClickHandler*>(p.clickHandler)->OnPointerClick(d);
      }
      break;
    }
    case InputEvent::Kind::KeyDown:
      if (e.key == KeyCode::Tab) {
        FocusNext(e.shift);
      } else if (e.key == KeyCode::Enter) {
        if (focused_) focused_->OnSubmit();
      } else if (focused_) {
        focused_->OnKey(e.key);
      }
      break;
    case InputEvent::Kind::TextInput:
      if (focused_) focused_->OnTextInput(e.text);
      break;
    default: break;
  }
}

void EventSystem::SetFocus(IFocusable* f) {
  if (f == focused_) return;
  IFocusable* old = focused_;
  focused_ = f;
  if (old) old->OnFocusChanged(false);
  if (f) f->OnFocusChanged(true);
}

void EventSystem::CollectFocusables(std::vector<IFocusable*>& out) {
  auto* e = Engine::Current();
  if (!e) return;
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

void EventSystem::FocusNext(bool backwards) {
  std::vector<IFocusable*> all;
  CollectFocusables(all);
  if (all.empty()) return SetFocus(nullptr);
  auto it = std::find(all.begin(), all.end(), focused_);
  int n = static_cast<int>(all.size());
  int i = it == all.end() ? (backwards ? n - 1 : 0)
                          : ((static_cast<int>(it - all.begin()) + (backwards ? n - 1 : 1)) % n);
  SetFocus(all[i]);
}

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

void EventSystem::Clear() {
  presses_.clear();
  focused_ = nullptr;
}

}  // namespace engine
