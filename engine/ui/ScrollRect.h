#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Signal.h"

namespace engine {

class RectTransform;

// Scrolls a content rectangle inside a viewport by dragging. The content follows the finger on the
// allowed axes from the point where it was pressed. On release it keeps gliding with the velocity
// of the drag (inertia), slowing by decelerationRate per second; content dragged past the edges is
// held there (Clamped), pulled back by a spring (Elastic) or left alone (Unrestricted).
//
// Other drag handlers on the same object (a pager, say) hear every begin/drag/end after the
// content has moved, as do the onBeginDrag/onDrag/onEndDrag listeners. The event system gives a
// drag to the first drag handler it finds on an object, so add the ScrollRect before them.
class ScrollRect : public Component, public IDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content = nullptr;
  // nullptr: this object's own rectangle.
  RectTransform* viewport = nullptr;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds the spring takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second
  // Canvas units per second of the content; settable (zero stops a glide).
  Vector2 velocity;

  Signal<const PointerEventData&> onBeginDrag;
  Signal<const PointerEventData&> onDrag;
  Signal<const PointerEventData&> onEndDrag;

  bool IsDragging() const { return dragging_; }
  void StopMovement() { velocity = {}; }
  // How far the content lies outside the bounds it may take (zero when inside), in the content's
  // parent units: adding it to anchoredPosition brings the content back in.
  Vector2 BoundsOffset() const;

  void OnDisable() override;
  void LateUpdate() override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

 private:
  enum class Phase { Begin, Drag, End };
  void Forward(Phase phase, const PointerEventData& e);
  // The pointer in the content's parent units.
  bool PointerInContentParent(Vector2 screen, Vector2& out) const;
  Vector2 OffsetAt(Vector2 anchoredPosition) const;
  void SetContentPosition(Vector2 p);

  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
};

}  // namespace engine
