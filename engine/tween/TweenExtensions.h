#pragma once

#include <functional>
#include <memory>

#include "engine/core/Vector.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;

// The shortcuts game code animates with. Each one registers its tween with the running engine
// and returns it for chaining: Tweens::DOScale(panel, 1, 0.3f)->SetDelay(0.2f)->SetEase(Ease::Linear).
// A null object gets a tween that is already over, so a missing optional field is harmless.
// Positions are the pivot's; world positions are in canvas units; rotations are Euler degrees and
// move the plain way (0 to 190 passes 95, it does not take the short way round).
class Tweens {
 public:
  static std::shared_ptr<Tween> DOMove(GameObject* obj, Vector3 world, float duration);
  static std::shared_ptr<Tween> DOLocalMove(GameObject* obj, Vector3 local, float duration);
  static std::shared_ptr<Tween> DOLocalMoveX(GameObject* obj, float x, float duration, bool relative = false);
  static std::shared_ptr<Tween> DOLocalMoveY(GameObject* obj, float y, float duration, bool relative = false);
  static std::shared_ptr<Tween> DOScale(GameObject* obj, Vector3 scale, float duration);
  static std::shared_ptr<Tween> DOScale(GameObject* obj, float scale, float duration);
  static std::shared_ptr<Tween> DOScaleX(GameObject* obj, float x, float duration);
  static std::shared_ptr<Tween> DOScaleY(GameObject* obj, float y, float duration);
  static std::shared_ptr<Tween> DORotate(GameObject* obj, Vector3 eulerDegrees, float duration);

  // Shakes toward value + punch and back; see Tween::Punch.
  static std::shared_ptr<Tween> DOPunchScale(GameObject* obj, Vector3 punch, float duration, int vibrato = 10,
                                             float elasticity = 1);
  static std::shared_ptr<Tween> DOPunchPosition(GameObject* obj, Vector3 punch, float duration,
                                                int vibrato = 10, float elasticity = 1);
  static std::shared_ptr<Tween> DOPunchRotation(GameObject* obj, Vector3 punch, float duration,
                                                int vibrato = 10, float elasticity = 1);

  // Any float that belongs to an object (a slider's value, an alpha); dies with the owner, which
  // may be null for values that belong to no object.
  static std::shared_ptr<Tween> DOFloat(GameObject* owner, std::function<float()> get,
                                        std::function<void(float)> set, float to, float duration);

  // Kills every tween and sequence on the object; with complete they jump to their ends first.
  static int Kill(GameObject* obj, bool complete = false);
  // An empty sequence, registered and ready to be filled this frame.
  static std::shared_ptr<Sequence> NewSequence();

 private:
  static std::shared_ptr<Tween> Play(std::shared_ptr<Tween> t);
  static std::shared_ptr<Tween> Over();
};

}  // namespace engine
