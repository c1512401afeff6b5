#include "game/lobby/LobbySpread.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

float LobbySpread::FactorFor(float canvasWidth) {
  return std::clamp(canvasWidth / kReferenceWidth, 1.0f, kMaxFactor);
}

void LobbySpread::Add(engine::RectTransform* rect, bool widen, engine::RectTransform* picture) {
  if (!rect) return;
  entries_.push_back({rect, rect->anchoredPosition.x, rect->sizeDelta.x, widen, picture, rect->sizeDelta});
}

void LobbySpread::Move(engine::RectTransform* rect) { Add(rect, false, nullptr); }
void LobbySpread::Widen(engine::RectTransform* rect) { Add(rect, true, nullptr); }
void LobbySpread::WidenCrop(engine::RectTransform* window, engine::RectTransform* picture) {
  Add(window, true, picture);
}

void LobbySpread::Apply(float canvasWidth) {
  const float f = FactorFor(canvasWidth);
  if (f == factor_) return;
  factor_ = f;
  for (const Entry& e : entries_) {
    e.rect->anchoredPosition.x = e.x * f;
    if (!e.widen) continue;
    e.rect->sizeDelta.x = e.width * f;
    if (!e.picture) continue;
    // The picture keeps its 16:9 shape and covers the window whichever side is the longer.
    const float boxW = e.box.x * f, boxH = e.box.y;
    float h = boxH, w = h * 16.0f / 9.0f;
    if (w < boxW) {
      w = boxW;
      h = w * 9.0f / 16.0f;
    }
    e.picture->sizeDelta = {w, h};
  }
}

void LobbySpread::Update() {
  // The object fills the canvas, so its width is the canvas' width in units.
  Apply(gameObject->transform().ComputedSize().x);
}

}  // namespace game
