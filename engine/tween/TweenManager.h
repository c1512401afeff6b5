#pragma once

#include <memory>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class GameObject;
class Tween;

// Advances every running tween once per frame, after tasks and before LateUpdate.
// A tween dies with its target object.
//
// Contracts:
// - A tween added during a frame first moves on the next frame (one added between frames moves
//   on the coming one).
// - Callbacks may add, kill or complete tweens while the manager updates; a tween killed that way
//   is not updated again in the same frame.
// - Tweens inside a sequence are driven by the sequence; the manager only drives the sequence.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  void Add(std::shared_ptr<Tween> t);
  void Update(float deltaTime, float unscaledDeltaTime);
  // Kills every tween (and sequence) whose target is this object.
  int KillTarget(const GameObject* target, bool complete = false);
  void Clear();
  int Count() const;

  // The value a new punch should shake around: the rest value of a punch still shaking the same
  // property, else the current value. Also remembers the new punch for the ones after it.
  Vector3 PunchRestValue(Tween& punch, Vector3 current);

 private:
  void JoinAdded();

  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> added_;  // joins on the next frame
  std::vector<std::weak_ptr<Tween>> punches_;  // started punches, for PunchRestValue
};

}  // namespace engine
