#pragma once

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Tween;

// Advances every running tween once per frame, after tasks and before LateUpdate.
// A tween dies with its target object.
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

 private:
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> added_;  // joins on the next frame
};

}  // namespace engine
