#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// What every tappable widget shares: the interactable switch, the tint of its target graphic for
// the normal, pressed and disabled states, a slight shrink while pressed, and keyboard focus.
// The tint multiplies the graphic's own colour, so a colour that game code gives the graphic
// later is kept as the new base rather than overwritten.
class Selectable : public Component, public IPointerDownHandler, public IFocusable {
 public:
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  // nullptr: the Graphic on the same object.
  Graphic* targetGraphic = nullptr;
  Color normalColor = Color::White();
  Color pressedColor = {200, 200, 200, 255};
  Color disabledColor = {200, 200, 200, 128};
  // Scale of the object while a finger is down on it (1 turns the feedback off).
  float pressedScale = 1;
  // Keeps its place in the keyboard order while not interactable: a grid whose spent cells
  // (a daubed number) still take the focus, so the arrows move one cell per press. Enter and
  // Space do nothing there.
  bool focusableWhenNotInteractable = false;
  // The smallest area a tap lands in, in millimetres on the device's screen, however small the
  // picture: a tap near the control, on nothing else that takes taps, still reaches it. 0 keeps
  // the hit area to the picture.
  static constexpr float kMinimumHitMillimetres = 7;
  float minimumHitMillimetres = kMinimumHitMillimetres;
  // What a screen reader says for this widget, asked whenever the screen is described, so it
  // follows the widget's state ("B 7, daubed"). Unset, or answering "": the first text shown
  // inside the widget names it.
  std::function<std::string()> accessibleName;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool IsPressed() const { return pressed_; }

  // --- Component
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // --- IPointerDownHandler
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  // --- IFocusable
  bool CanFocus() const override {
    return IsInteractable() || (focusableWhenNotInteractable && isActiveAndEnabled());
  }
  void OnFocusChanged(bool focused) override {}
  void OnSubmit() override {}

 protected:
  Graphic* ResolvedTarget() const;
  // Re-tints the target for the current state.
  void ApplyState();
  // Drops the keyboard focus when this widget holds it.
  void ReleaseFocus();

 private:
  void SetPressed(bool pressed);

  bool pressed_ = false;
  Vector3 scaleBeforePress_{1, 1, 1};
  // What the tint last wrote, to notice when someone else changed the colour.
  Graphic* tinted_ = nullptr;
  Color base_, applied_;
  bool shownInteractable_ = true;
};

}  // namespace engine
