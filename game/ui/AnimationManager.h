#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/ui/MyAnimation.h"

namespace game {

// Plays its panel's entrance animations each time the panel is shown: one after another (then
// switches on a follow-up panel's manager), or all at once.
class AnimationManager : public engine::Component {
 public:
  enum class AnimSeqType { OneByOne = 0, AtOnce = 1 };

  AnimSeqType animSeqType = AnimSeqType::OneByOne;
  float durationAdjustment = 0;
  std::vector<MyAnimation> objectsToAnimate;
  bool doCall = false;
  engine::GameObject* callBackObject = nullptr;

  void OnEnable() override;
  void MyCallBackFunction();
  // Plays the set now (what showing the panel does after its short pause).
  void PlayAnimations();

 private:
  engine::Task PlayAfterShown();
};

}  // namespace game
