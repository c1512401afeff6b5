#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowCheckmark();
}

void Toggle::Flip() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowCheckmark() {
  // The checkmark may be a picture set after this component was added; keep it in step.
  if (graphic && graphic->enabled() != isOn_) graphic->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckmark();
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  ShowCheckmark();
}

}  // namespace engine
