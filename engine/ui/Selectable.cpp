/*
 * Tints a graphic and rescales the object to show whether the widget is pressed or disabled.
 * Presses, enabling and changes of the interactable field all lead to ApplyState, which works out
 * the colour afresh from a remembered base, so repeated tints don't pile up.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

Color Multiply(Color a, Color b) {
  // Adding 127 rounds to the nearest value: 150 by 200 gives 118, where plain division would give
  // 117.
  auto mul = [](unsigned char x, unsigned char y) { return static_cast<unsigned char>((x * y + 127) / 255); };
  return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

}  // namespace

Graphic* Selectable::ResolvedTarget() const {
  if (targetGraphic) return targetGraphic;
  return gameObject ? gameObject->GetComponent<Graphic>() : nullptr;
}

void Selectable::ApplyState() {
  shownInteractable_ = interactable;
  if (transition != Transition::ColorTint) return;
  Graphic* g = ResolvedTarget();
  if (!g) return;
  // A colour other than the one last written here was set elsewhere, so it becomes the new base.
  if (g != tinted_ || g->color != applied_) base_ = g->color;
  Color state = !IsInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor);
  applied_ = Multiply(base_, state);
  g->color = applied_;
  tinted_ = g;
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
  SetPressed(false);
  ReleaseFocus();
}

void Selectable::LateUpdate() {
  // interactable is a plain field; a change shows up in the tint from the frame it was made.
  if (interactable != shownInteractable_) {
    // Ends the press even if the finger is still down, which restores the scale.
    if (!interactable) SetPressed(false);
    ApplyState();
  }
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) SetPressed(true);
}

void Selectable::OnPointerUp(const PointerEventData&) { SetPressed(false); }

void Selectable::SetPressed(bool pressed) {
  // A repeated press must not save the already shrunk scale as the one to restore.
  if (pressed == pressed_) return;
  pressed_ = pressed;
  if (gameObject && pressedScale != 1) {
    Vector3& s = transform().localScale;
    if (pressed) {
      scaleBeforePress_ = s;
      s = s * pressedScale;
    } else {
      s = scaleBeforePress_;
    }
  }
  ApplyState();
}

void Selectable::ReleaseFocus() {
  auto* e = Engine::Current();
  if (e && e->events().focused() == static_cast<IFocusable*>(this)) e->events().SetFocus(nullptr);
}

}  // namespace engine
