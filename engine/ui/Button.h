#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

// A tappable control: a tap (press and release over it), or Enter or Space while it has the
// focus, runs its onClick listeners once. A button that is not interactable ignores them all.
class Button : public Selectable, public IPointerClickHandler {
 public:
  Button() { pressedScale = 0.95f; }

  Signal<> onClick;
  // The screen's way back: Escape presses the topmost one a tap could reach (the close button of
  // the pop-up in front).
  bool cancel = false;

  // Clicks it as a tap would, when it is interactable.
  void Press();

  void OnPointerClick(const PointerEventData& e) override { Press(); }
  void OnSubmit() override { Press(); }
  void OnKey(KeyCode key) override {
    if (key == KeyCode::Space) Press();
  }
};

}  // namespace engine
