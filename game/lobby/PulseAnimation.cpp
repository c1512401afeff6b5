#include "game/lobby/PulseAnimation.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/session/MotionSettings.h"

namespace game {

void PulseAnimation::OnEnable() {
  elapsed_ = 0;
  baseScaleX_ = transform().localScale.x;
  baseScaleY_ = transform().localScale.y;
  if (fadeGraphic) baseAlpha_ = fadeGraphic->color.a;
}

void PulseAnimation::OnDisable() { Apply(0); }

void PulseAnimation::Update() {
  elapsed_ += engine::Time::deltaTime;
  if (MotionSettings::reducedMotion) {
    // Calm mode: lit and still, no throbbing.
    Apply(0);
    return;
  }
  float phase = period > 0 ? std::fmod(elapsed_, period) / period : 0;
  Apply(phase);
}

void PulseAnimation::Apply(float phase) {
  // 0 at rest, 1 at the height of the throb, back to 0 at the end of the period.
  float swell = 0.5f - 0.5f * std::cos(phase * 2 * std::numbers::pi_v<float>);
  transform().localScale.x = baseScaleX_ * (1 + scaleAmount * swell);
  transform().localScale.y = baseScaleY_ * (1 + scaleAmount * swell);
  if (fadeGraphic) {
    float alpha = baseAlpha_ * (1 - (1 - minAlpha) * swell);
    fadeGraphic->color.a = static_cast<unsigned char>(std::lround(alpha));
  }
}

}  // namespace game
