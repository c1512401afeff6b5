#pragma once

#include <memory>

#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Sequence;
}  // namespace engine

namespace game {

// One entrance animation of a panel's object, configured in the scene.
class MyAnimation {
 public:
  enum class AnimTypes {
    CentrePunch = 0,
    VerticalPunch = 1,
    HorizontalPunch = 2,
    MoveXPunch = 3,
    MoveYPunch = 4,
    HorizontalMove = 5,
    VerticalMove = 6,
    Move = 7,
    CirularPunch = 8,
    Rotate360 = 9,
    none = 10,
  };

  engine::GameObject* objectToAnim = nullptr;
  float duration = 0.5f;
  float displacement = 0;
  engine::Vector3 displacementVector;
  float rotationVal = 0;
  int vibration = 3;
  AnimTypes animTypes = AnimTypes::none;

  // Sets the object's starting state and builds the animation; returns the sequence built by this
  // call, or the one built last when this kind plays a single tween without a sequence.
  std::shared_ptr<engine::Sequence> Animate(float globalduration, float scaleByIndex);
  const std::shared_ptr<engine::Sequence>& lastSequence() const { return sequence_; }

 private:
  std::shared_ptr<engine::Sequence> sequence_;
};

}  // namespace game
