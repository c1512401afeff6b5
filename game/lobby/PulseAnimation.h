#pragma once

#include "engine/core/Component.h"

namespace engine {
class Graphic;
}

namespace game {

// A gentle endless throb for things that want attention: while enabled its object swells and
// shrinks by `scaleAmount` and, when a graphic is given, its opacity dips to `minAlpha`, once per
// `period` seconds. Disabling it puts the object back as it was.
class PulseAnimation : public engine::Component {
 public:
  float period = 0.8f;
  float scaleAmount = 0.08f;
  engine::Graphic* fadeGraphic = nullptr;
  float minAlpha = 0.35f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Seconds since the pulse started (game clock).
  float elapsed() const { return elapsed_; }

 private:
  void Apply(float phase);
  float elapsed_ = 0;
  float baseScaleX_ = 1, baseScaleY_ = 1;
  unsigned char baseAlpha_ = 255;
};

}  // namespace game
