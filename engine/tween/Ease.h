#pragma once

namespace engine {

// The shape of a tween over its time. Every curve starts at 0 and ends at 1; the Back and Elastic
// ones overshoot in between.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutElastic,
  OutBounce,
};

// The eased progress for a time fraction t; t is clamped to [0, 1] (NaN counts as 0), and the
// ends are exact so that a finished tween lands on its end value.
float EaseValue(Ease ease, float t);

}  // namespace engine
