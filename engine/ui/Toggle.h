#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class Graphic;

// An on/off switch: a tap or Enter flips it, and `graphic` (the checkmark) is drawn only while it
// is on. onValueChanged hears every change of the state, not taps that change nothing.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Toggle() { pressedScale = 0.95f; }

  Graphic* graphic = nullptr;
  Signal<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override;
  void LateUpdate() override;
  void OnPointerClick(const PointerEventData& e) override { Flip(); }
  void OnSubmit() override { Flip(); }

 private:
  void Flip();
  void ShowCheckmark();

  bool isOn_ = false;
};

}  // namespace engine
