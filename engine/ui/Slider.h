#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue picked along a track. Pressing or dragging on it sets the
// value from the finger's place on the track (the parent of handleRect, else of fillRect, else the
// slider itself); pressing on the handle keeps the grab point under the finger instead of jumping.
// fillRect is stretched from the start of the track to the value and handleRect sits at the value:
// the slider sets their anchors along its axis and leaves their sizeDelta as built (usually 0 along
// the axis for the fill). With focus, the arrow keys step the value by one (whole numbers) or a tenth.
class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  // Fires when the value changes through SetValue, input or a change of normalizedValue.
  Signal<float> onValueChanged;

  // The value, always inside the current range (and whole when wholeNumbers is on).
  float value() const { return Constrain(value_); }
  // Clamps (and rounds); notifies only when the value really changes. NaN is ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnEnable() override;
  void LateUpdate() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override { SetFromPointer(e.position); }
  void OnDrag(const PointerEventData& e) override { SetFromPointer(e.position); }
  void OnEndDrag(const PointerEventData& e) override {}
  void OnKey(KeyCode key) override;
  bool TakesKey(KeyCode key) const override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  RectTransform& Track() const;
  bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  // Where a window position falls along the track, 0 at its start and 1 at its end (unclamped).
  bool TrackFraction(Vector2 screen, float& out) const;
  void SetFromPointer(Vector2 screen);

  float value_ = 0;
  float grabOffset_ = 0;  // track fraction between the finger and the handle's centre
};

}  // namespace engine
