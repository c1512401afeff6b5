/*
 * Turns finger positions and arrow keys into a value in a range, and moves the anchors of the fill
 * and handle to match. Pointer input runs from TrackFraction through SetNormalizedValue, key steps
 * go straight to SetValue, and both end in Set, which constrains, redraws and then notifies. The
 * range can change after a value is stored, so reads go through value(), which constrains it
 * again.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

float Slider::Constrain(float v) const {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  float r = std::clamp(v, lo, hi);
  if (wholeNumbers) {
    r = std::round(r);
    // A range with fractional ends keeps the rounded value inside it when a whole number fits.
    if (r > hi && r - 1 >= lo) r -= 1;
    // With a range of 0.4 to 2.6, the low end rounds to 0 and is moved up to 1, while the high end
    // rounds to 3 and is moved down to 2.
    if (r < lo && r + 1 <= hi) r += 1;
  }
  return r;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // NaN would pass through std::clamp and stay in value_.
  if (std::isnan(v)) return;
  float before = value();
  value_ = Constrain(v);
  UpdateVisuals();
  // Compares constrained values, so listeners hear only of a difference that value() would show.
  // The visuals are already up to date when they run.
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  float range = maxValue - minValue;
  if (std::fabs(range) < 1e-12f) return 0;
  // The signed range also handles swapped ends: from 10 to 0, a value of 7.5 gives -2.5 / -10 =
  // 0.25.
  return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) return;
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  // The range is made of plain fields; keeps the fill and handle right when it changes.
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  // Anchors count from the left or bottom, so a RightToLeft fraction of 0.3 puts the handle at 0.7
  // and the fill between 0.7 and 1.
  if (Reversed()) t = 1 - t;
  int axis = Horizontal() ? 0 : 1;
  auto at = [axis](Vector2& v) -> float& { return axis == 0 ? v.x : v.y; };
  if (fillRect) {
    at(fillRect->anchorMin) = Reversed() ? t : 0;
    at(fillRect->anchorMax) = Reversed() ? 1 : t;
  }
  if (handleRect) at(handleRect->anchorMin) = at(handleRect->anchorMax) = t;
}

RectTransform& Slider::Track() const {
  RectTransform* part = handleRect ? handleRect : fillRect;
  if (part && part->gameObject && part->gameObject->parent()) return part->gameObject->parent()->transform();
  return transform();
}

bool Slider::TrackFraction(Vector2 screen, float& out) const {
  Vector2 p = screen;
  if (auto* e = Engine::Current())
    if (auto* canvas = e->events().CanvasOf(gameObject)) p = canvas->ScreenToCanvas(screen);
  const RectTransform& track = Track();
  Affine2D inv;
  if (!track.LocalToCanvas().Invert(inv)) return false;
  Vector2 local = inv.Apply(p);
  Vector2 size = track.ComputedSize();
  float length = Horizontal() ? size.x : size.y;
  if (length <= 0) return false;
  // Local units start at the pivot: on a 200 wide track with pivot 0.5 the start is -100, so a
  // local x of -50 gives 0.25, or 0.75 when reversed.
  float start = -(Horizontal() ? size.x * track.pivot.x : size.y * track.pivot.y);
  float t = ((Horizontal() ? local.x : local.y) - start) / length;
  out = Reversed() ? 1 - t : t;
  return true;
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Without this reset, a press beside the handle would reuse the offset of an earlier grab.
  grabOffset_ = 0;
  float finger = 0;
  if (handleRect && TrackFraction(e.position, finger)) {
    Vector2 p = e.position;
    if (auto* canvas = Engine::Get().events().CanvasOf(gameObject)) p = canvas->ScreenToCanvas(e.position);
    // A finger at 0.55 on a handle at 0.5 stores 0.05, which SetFromPointer subtracts during the
    // press and the drag.
    if (handleRect->ContainsCanvasPoint(p)) grabOffset_ = finger - normalizedValue();
  }
  SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vector2 screen) {
  if (!IsInteractable()) return;
  float t = 0;
  if (TrackFraction(screen, t)) SetNormalizedValue(t - grabOffset_);
}

bool Slider::TakesKey(KeyCode key) const {
  return Horizontal() ? key == KeyCode::Left || key == KeyCode::Right : key == KeyCode::Up || key == KeyCode::Down;
}

void Slider::OnKey(KeyCode key) {
  if (!IsInteractable()) return;
  float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
  bool forward = Horizontal() ? key == KeyCode::Right : key == KeyCode::Up;
  bool backward = Horizontal() ? key == KeyCode::Left : key == KeyCode::Down;
  // On a RightToLeft slider the value grows leftwards, so Left has to add the step.
  if (Reversed()) std::swap(forward, backward);
  if (forward) SetValue(value() + step);
  if (backward) SetValue(value() - step);
}

}  // namespace engine
