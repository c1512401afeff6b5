#include "game/ui/AnimationManager.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenExtensions.h"

namespace game {

void AnimationManager::OnEnable() { StartCoroutine(PlayAfterShown()); }

engine::Task AnimationManager::PlayAfterShown() {
  // One short beat so that the panel's layout is in place before things start to move.
  co_await engine::WaitForSeconds(0.01);
  PlayAnimations();
}

void AnimationManager::PlayAnimations() {
  const int n = static_cast<int>(objectsToAnimate.size());
  if (animSeqType == AnimSeqType::OneByOne) {
    auto outer = engine::Tweens::NewSequence();
    for (int i = 0; i < n; ++i) {
      float scaleByIndex = 0.5f / n * (n - i);
      if (auto seq = objectsToAnimate[i].Animate(durationAdjustment, scaleByIndex)) outer->Append(seq);
    }
    outer->AppendCallback([this, alive = std::weak_ptr<bool>(gameObject->alive_)] {
      if (auto a = alive.lock(); a && *a) MyCallBackFunction();
    });
    return;
  }
  for (int i = 0; i < n; ++i) objectsToAnimate[i].Animate(durationAdjustment, 0.5f / n * (n - i));
}

void AnimationManager::MyCallBackFunction() {
  if (!doCall || !callBackObject) return;
  // The follow-up's manager waits switched off in the scene; switching it on plays its set.
  if (auto* next = callBackObject->GetComponent<AnimationManager>()) next->SetEnabled(true);
}

}  // namespace game
