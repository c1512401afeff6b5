/*
 * Puts an object into the starting state of one entrance effect, then starts the tweens that bring
 * it in. Kinds that need several steps build a new sequence and store it in sequence_; the plain
 * moves start a single tween and leave sequence_ alone. The return value is sequence_ in either
 * case, so it can be null or belong to an earlier call. The duration field sets the basic speed,
 * and g lengthens the last tween in the kinds that use it.
 */
#include "game/ui/MyAnimation.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenExtensions.h"

namespace game {

using engine::Tweens;
using engine::Vector3;

std::shared_ptr<engine::Sequence> MyAnimation::Animate(float g, float s) {
  engine::GameObject* o = objectToAnim;
  // Without an object nothing is changed, and the caller gets the earlier sequence, or null if
  // none was built.
  if (!o) {
    engine::Debug::LogWarning("Animation entry has no object to animate");
    return sequence_;
  }
  auto& t = o->transform();
  const float d = duration, v = displacement;
  switch (animTypes) {
    case AnimTypes::CentrePunch:
      t.localScale = {0, 0, 0};
      sequence_ = Tweens::NewSequence();
      sequence_->Append(Tweens::DOScale(o, 1.0f, d));
      sequence_->Append(Tweens::DOPunchScale(o, {0.25f, 0.25f, 1}, d + g, 3, 0.5f));
      break;
    case AnimTypes::VerticalPunch:
      t.localScale = {1, 0, 0};
      sequence_ = Tweens::NewSequence();
      // The growth step has a fixed length and duration affects only the punch: with duration 0.5
      // and g 0.2 the steps take 0.25 s and 0.7 s.
      sequence_->Append(Tweens::DOScaleY(o, 1, 0.25f));
      sequence_->Append(Tweens::DOPunchScale(o, {0, 0.25f, 1}, d + g, 3, 0.5f));
      break;
    case AnimTypes::HorizontalPunch:
      t.localScale = {0, 1, 0};
      sequence_ = Tweens::NewSequence();
      sequence_->Append(Tweens::DOScaleX(o, 1, 0.25f));
      sequence_->Append(Tweens::DOPunchScale(o, {0.25f, 0, 1}, d + g, 3, 0.5f));
      break;
    case AnimTypes::MoveXPunch:
      // The shift is taken from where the object stands at the call: x 40 with displacement 100
      // starts at -60.
      t.anchoredPosition.x -= v;
      sequence_ = Tweens::NewSequence();
      sequence_->Append(Tweens::DOLocalMoveX(o, v, d, true));
      // Only this kind reads s, which sets the punch strength: 0.2 gives 0.3 on the y axis.
      sequence_->Append(Tweens::DOPunchScale(o, {0, s + 0.1f, 1}, g + 0.5f, 3, 0.5f));
      break;
    case AnimTypes::MoveYPunch:
      t.anchoredPosition.y -= v;
      sequence_ = Tweens::NewSequence();
      sequence_->Append(Tweens::DOLocalMoveY(o, v, d, true));
      sequence_->Append(Tweens::DOPunchPosition(o, {25, 0, 1}, d + 0.1f + g, 3, 0.5f));
      break;
    case AnimTypes::HorizontalMove:
      t.anchoredPosition.x -= v;
      Tweens::DOLocalMoveX(o, v, d + g, true);
      break;
    case AnimTypes::VerticalMove:
      t.anchoredPosition.y -= v;
      Tweens::DOLocalMoveY(o, v, d + g, true);
      break;
    case AnimTypes::Move: {
      // The resting place must be read before the object is moved, or the tween would end at its
      // own starting point. Here displacementVector is a local position to start from, not an
      // offset.
      Vector3 home = t.localPosition();
      t.SetLocalPosition(displacementVector);
      Tweens::DOLocalMove(o, home, d + g);
      break;
    }
    case AnimTypes::CirularPunch:
      sequence_ = Tweens::NewSequence();
      sequence_->Append(Tweens::DOPunchRotation(o, {0, 0, rotationVal}, d + g, vibration, 0.5f));
      // The pause is appended to the sequence itself, so it is part of what SetLoops repeats.
      sequence_->AppendInterval(1);
      sequence_->SetLoops(-1);
      break;
    case AnimTypes::Rotate360:
      t.localEulerAngles = {0, 0, 0};
      sequence_ = Tweens::NewSequence();
      sequence_->Append(Tweens::DORotate(o, {0, 0, 190}, d));
      break;
    case AnimTypes::none:
      engine::Debug::Log("NO Anim Chosen.");
      break;
  }
  return sequence_;
}

}  // namespace game
