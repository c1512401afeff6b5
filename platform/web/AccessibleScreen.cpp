#include "platform/web/AccessibleScreen.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The first text shown inside a widget names it; without one, its object's name does.
std::string NameOf(const GameObject& o, const Selectable& s) {
  if (s.accessibleName) {
    std::string said = s.accessibleName();
    if (!said.empty()) return said;
  }
  if (const auto* field = dynamic_cast<const InputField*>(&s)) {
    if (!field->text().empty()) return field->text();
    if (field->placeholder) return field->placeholder->text;
  }
  std::function<const Text*(const GameObject&)> first = [&](const GameObject& g) -> const Text* {
    if (!g.activeSelf()) return nullptr;
    if (const auto* t = g.GetComponent<Text>(); t && t->enabled() && !t->text.empty()) return t;
    for (const auto& c : g.children())
      if (const Text* t = first(*c)) return t;
    return nullptr;
  };
  if (const Text* t = first(o)) return t->text;
  return o.name;
}

bool TextRect(const Text& t, Rect& out) {
  const GameObject* root = t.gameObject;
  while (root->parent()) root = root->parent();
  const auto* canvas = root->GetComponent<Canvas>();
  if (!canvas) return false;
  Vector2 corners[4];
  t.gameObject->transform().GetWorldCorners(corners);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector2& c : corners) {
    const Vector2 p = canvas->CanvasToScreen(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

}  // namespace

std::string AccessibleScreen::Describe(double css) {
  nlohmann::json items = nlohmann::json::array();
  nlohmann::json live = nlohmann::json::array();
  Engine* e = Engine::Current();
  if (!e) return nlohmann::json{{"items", items}, {"live", live}}.dump();
  EventSystem& events = e->events();
  const float width = static_cast<float>(e->platform().ScreenWidth());
  const float height = static_cast<float>(e->platform().ScreenHeight());

  // Scene order is drawing order: what comes later lies on top.
  std::unordered_map<const GameObject*, int> order;
  std::vector<std::pair<const GameObject*, std::string>> walked;
  std::function<void(const GameObject*, const std::string&)> walk = [&](const GameObject* o,
                                                                        const std::string& path) {
    if (!o->activeSelf()) return;
    const std::string here = path.empty() ? o->name : path + "/" + o->name;
    order[o] = static_cast<int>(walked.size());
    walked.emplace_back(o, here);
    for (const auto& c : o->children()) walk(c.get(), here);
  };
  for (const auto& r : e->activeScene().roots()) walk(r.get(), "");
  for (const auto& r : e->persistentScene().roots()) walk(r.get(), "");

  // Objects of one name under one parent (a card's cells) get a path each: "Cell", "Cell#2"...
  std::unordered_map<std::string, int> seen;
  const auto put = [&](const std::string& path, const std::string& name, const Rect& r, bool button, bool off,
                       bool focused) {
    const int n = ++seen[path];
    nlohmann::json j{{"path", n == 1 ? path : path + "#" + std::to_string(n)},
                     {"name", name},
                     {"x", r.x * css},
                     {"y", r.y * css},
                     {"w", r.w * css},
                     {"h", r.h * css}};
    if (button) j["button"] = true;
    if (off) j["disabled"] = true;
    if (focused) j["focused"] = true;
    items.push_back(std::move(j));
  };
  // The keyboard's focus, when a key put it there (a tap leaves none to speak of).
  const IFocusable* keyFocus = events.focusVisible() ? events.focused() : nullptr;
  // Inside a widget's box, its texts are its name, not texts of their own.
  std::vector<std::pair<int, int>> widgets;  // scene-order ranges of the widgets' subtrees
  std::string lastLive;
  const GameObject* liveParent = nullptr;
  for (std::size_t i = 0; i < walked.size(); ++i) {
    const auto& [o, path] = walked[i];
    const auto* s = o->GetComponent<Selectable>();
    if (s && s->isActiveAndEnabled() && events.IsReachable(s)) {
      Rect r;
      if (EventSystem::ScreenRectOf(s, r))
        put(path, NameOf(*o, *s), r, true, !s->IsInteractable(),
            keyFocus == static_cast<const IFocusable*>(s));
      std::size_t end = i + 1;
      while (end < walked.size() && walked[end].second.rfind(path + "/", 0) == 0) ++end;
      widgets.emplace_back(static_cast<int>(i), static_cast<int>(end));
      continue;
    }
    const auto* t = o->GetComponent<Text>();
    if (!t || !t->enabled() || t->text.empty() || t->color.a == 0) continue;
    if (t->announce) {
      // Texts of one parent are one announcement ("B" and "7" are "B 7").
      if (o->parent() == liveParent && !live.empty()) {
        lastLive += " " + t->text;
        live.back() = lastLive;
      } else if (t->text != lastLive) {
        lastLive = t->text;
        live.push_back(lastLive);
      }
      liveParent = o->parent();
    }
    const int at = static_cast<int>(i);
    if (std::any_of(widgets.begin(), widgets.end(), [at](auto w) { return at > w.first && at < w.second; }))
      continue;
    Rect r;
    if (!TextRect(*t, r)) continue;
    const Vector2 c = r.Center();
    if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) continue;
    // Covered when what takes a tap there is drawn later and is not the text's own ancestor.
    const GameObject* top = events.RaycastTop(c);
    bool covered = false;
    if (top && order.count(top) && order[top] > at) {
      covered = true;
      for (const GameObject* p = o->parent(); p; p = p->parent())
        if (p == top) covered = false;
    }
    if (!covered) put(path, t->text, r, false, false, false);
  }
  // Identical announcements (several cards "3 to go") are said once.
  nlohmann::json said = nlohmann::json::array();
  for (const auto& l : live)
    if (std::find(said.begin(), said.end(), l) == said.end()) said.push_back(l);
  return nlohmann::json{{"items", items}, {"live", said}}.dump();
}

}  // namespace engine
