#include "platform/web/TestHook.h"

#include <emscripten/emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/web/JsBridge.h"
#include "platform/web/WebPlatform.h"

namespace engine {

void TestHook::Keep() {}

namespace {

std::string g_answer;

const char* Answer(const nlohmann::json& j) {
  g_answer = j.dump();
  return g_answer.c_str();
}

}  // namespace
}  // namespace engine

using engine::Answer;

// {"x","y","w","h"} of the active object at `path`, in CSS pixels of the page; null when none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_test_rect(const char* path) {
  engine::Engine* e = engine::Engine::Current();
  engine::GameObject* obj = e && path ? engine::GameObject::FindPath(path) : nullptr;
  if (!obj || !obj->activeInHierarchy()) return Answer(nullptr);
  e->Layout();
  // As the event system finds a tap's target: the box in canvas units, then the root canvas's scale.
  const engine::GameObject* root = obj;
  while (root->parent()) root = root->parent();
  const auto* canvas = root->GetComponent<engine::Canvas>();
  const engine::RectTransform& t = obj->transform();
  const engine::Vector2 size = t.ComputedSize();
  const float left = -size.x * t.pivot.x, top = -size.y * t.pivot.y;
  engine::Vector2 corners[4] = {
      {left, top}, {left + size.x, top}, {left, top + size.y}, {left + size.x, top + size.y}};
  for (auto& c : corners) {
    c = t.LocalToCanvas().Apply(c);
    if (canvas) c = canvas->CanvasToScreen(c);
  }
  float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  }
  const double css = 1.0 / bingo_pixel_ratio();
  return Answer({{"x", x0 * css}, {"y", y0 * css}, {"w", (x1 - x0) * css}, {"h", (y1 - y0) * css}});
}

// The label's text of the object at `path`; null when there is no such label.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_test_label(const char* path) {
  engine::GameObject* obj = path && engine::Engine::Current() ? engine::GameObject::FindPath(path) : nullptr;
  auto* label = obj ? obj->GetComponent<engine::Text>() : nullptr;
  return label ? Answer(label->text) : Answer(nullptr);
}

// The open scene's name and the frame figures: milliseconds of the latest frames and draw ops.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_test_state() {
  nlohmann::json j;
  engine::Engine* e = engine::Engine::Current();
  j["scene"] = e ? e->activeScene().name : "";
  if (auto* p = engine::WebPlatform::Current()) {
    j["frameMillis"] = p->RecentFrameMillis();
    j["drawOps"] = p->LastDrawOps();
    // Frames drawn in parts (only where they changed) and what the last one drawn drew.
    const engine::CanvasRenderer& r = p->renderer();
    j["framesDrawn"] = r.DrawnFrames();
    j["partialFrames"] = r.PartialFrames();
    j["lastDrawnOps"] = r.LastDrawnOps();
    j["lastDrawnShare"] = r.LastDrawnShare();
    j["heapInUse"] = mallinfo().uordblks;  // bytes the program holds of its memory
    j["width"] = p->ScreenWidth();
    j["height"] = p->ScreenHeight();
    // The device clock and zone the game reads (pinned by ?clock= and ?tz=).
    const int64_t now = engine::Clock::NowUnixMicros();
    j["clockUtcMs"] = static_cast<double>(now / 1000);
    j["localOffsetSeconds"] = engine::Clock::LocalOffsetSeconds(now);
    j["covered"] = p->IsCovered();
  }
  return Answer(j);
}

// Each frame drawn in parts is also drawn whole aside and compared (the page counts differences).
extern "C" EMSCRIPTEN_KEEPALIVE void bingo_test_check_frames(int on) {
  if (auto* p = engine::WebPlatform::Current()) p->renderer().SetCheckFrames(on != 0);
}

// Runs the game's clocks this many times faster than the frames (1 = real time).
extern "C" EMSCRIPTEN_KEEPALIVE void bingo_test_time_factor(double factor) {
  if (auto* p = engine::WebPlatform::Current()) p->SetTimeFactor(factor);
}

// The paths of the active buttons and labels under the scene's roots (labels with their text),
// as the script runner's "tree" lists them. A label also carries its size on the page ("px", CSS
// pixels), the size its widest line is drawn at after the renderer fits it to the box ("drawnPx")
// and whether it draws at all ("shown": some text, not clear).
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_test_tree() {
  nlohmann::json out = nlohmann::json::array();
  engine::Engine* e = engine::Engine::Current();
  if (!e) return Answer(out);
  e->Layout();
  const double css = 1.0 / bingo_pixel_ratio();
  const engine::Canvas* canvas = nullptr;
  std::function<void(engine::GameObject*, const std::string&)> walk = [&](engine::GameObject* o,
                                                                          const std::string& path) {
    if (!o->activeSelf()) return;
    const std::string here = path.empty() ? o->name : path + "/" + o->name;
    if (o->GetComponent<engine::Button>()) {
      out.push_back({{"button", here}});
    } else if (auto* t = o->GetComponent<engine::Text>()) {
      const double scale = canvas ? canvas->scaleFactor() : 1.0;
      const bool shown = t->enabled() && !t->text.empty() && t->color.a > 0;
      // The renderer shrinks a line wider than its box (unless it is cut with "..."): the widest
      // line sets the size the letters are drawn at.
      const float size = t->EffectiveFontSize();
      double drawn = size;
      const float boxWidth = o->transform().ComputedSize().x;
      if (!t->ellipsis && boxWidth > 0)
        for (size_t start = 0; start <= t->text.size();) {
          const size_t end = std::min(t->text.find('\n', start), t->text.size());
          const float w = e->platform().MeasureText(t->text.substr(start, end - start), size, t->bold).x;
          if (w > boxWidth) drawn = std::min(drawn, static_cast<double>(size) * boxWidth / w);
          start = end + 1;
        }
      out.push_back({{"label", here},
                     {"text", t->text},
                     {"px", size * scale * css},
                     {"drawnPx", drawn * scale * css},
                     {"shown", shown}});
    }
    for (auto& c : o->children()) walk(c.get(), here);
  };
  for (auto* scene : {&e->activeScene(), &e->persistentScene()})
    for (auto& r : scene->roots()) {
      canvas = r->GetComponent<engine::Canvas>();
      walk(r.get(), "");
    }
  return Answer(out);
}

// The path of the widget a tap at this point of the page (CSS pixels) would reach: the topmost
// target there, or the nearest control whose widened touch area holds the point; null for none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_test_hit(double x, double y) {
  engine::Engine* e = engine::Engine::Current();
  auto* p = engine::WebPlatform::Current();
  if (!e || !p) return Answer(nullptr);
  e->Layout();
  const double ratio = bingo_pixel_ratio();
  const engine::GameObject* hit =
      e->events().RaycastTop({static_cast<float>(x * ratio), static_cast<float>(y * ratio)});
  for (const engine::GameObject* o = hit; o; o = o->parent()) {
    if (o->GetComponent<engine::Selectable>()) {
      std::string path;
      for (const engine::GameObject* q = o; q; q = q->parent())
        path = path.empty() ? q->name : q->name + "/" + path;
      return Answer(path);
    }
  }
  return Answer(nullptr);
}
