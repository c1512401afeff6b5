/*
 * Shows MotionSettings::reducedMotion and keeps no copy of it: a tap flips the setting, and
 * Refresh then redraws whichever of track, knob and label are set.
 */
#include "game/session/CalmModeSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/session/MotionSettings.h"
#include "game/ui/Palette.h"

namespace game {

void CalmModeSwitch::Awake() {
  if (button) button->onClick.AddListener([this] { Toggle(); });
}

// The setting may have changed while the switch was hidden.
void CalmModeSwitch::OnEnable() { Refresh(); }

void CalmModeSwitch::Toggle() {
  MotionSettings::SetReducedMotion(!MotionSettings::reducedMotion);
  Refresh();
}

void CalmModeSwitch::Refresh() {
  const bool on = MotionSettings::reducedMotion;
  if (track) track->color = on ? Palette::Green : Palette::Night;
  if (knob) knob->transform().anchoredPosition.x = on ? knobTravel : -knobTravel;
  if (stateText) stateText->text = on ? "On" : "Off";
}

}  // namespace game
