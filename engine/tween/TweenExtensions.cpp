/*
 * Builds tweens over an object's transform fields and hands them to the running engine's tween
 * manager. The shortcuts that take an object turn a null one away, wrap a field of its transform
 * in a getter and a setter, and pass the new tween through Play, which returns it. The manager
 * first moves a tween on a later update, so settings chained onto the returned tween in the same
 * statement are in place before it starts.
 */
#include "engine/tween/TweenExtensions.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Without a running engine the tween comes back unregistered and stands still. Sequences pass
// through here too, since the manager holds them as plain tweens.
std::shared_ptr<Tween> Tweens::Play(std::shared_ptr<Tween> t) {
  if (Engine* e = Engine::Current()) e->tweens().Add(t);
  return t;
}

// Gives callers a real object to chain settings on instead of a null pointer. It skips Play
// because the manager's Add turns away a tween that is no longer active.
std::shared_ptr<Tween> Tweens::Over() {
  auto t = Tween::To<float>(nullptr, nullptr, nullptr, 0.0f, 0.0f);
  t->Kill();
  return t;
}

std::shared_ptr<Tween> Tweens::DOMove(GameObject* obj, Vector3 world, float duration) {
  if (!obj) return Over();
  // The lambdas keep this bare pointer, so obj has to be passed as the target as well: the tween
  // then dies with the object and the pointer is not used afterwards.
  RectTransform* rt = &obj->transform();
  return Play(Tween::To<Vector3>(
      obj, [rt] { return rt->position(); }, [rt](Vector3 v) { rt->SetPosition(v); }, world, duration));
}

std::shared_ptr<Tween> Tweens::DOLocalMove(GameObject* obj, Vector3 local, float duration) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  return Play(Tween::To<Vector3>(
      obj, [rt] { return rt->localPosition(); }, [rt](Vector3 v) { rt->SetLocalPosition(v); }, local,
      duration));
}

// Writes only anchoredPosition.x, so it can run beside a DOLocalMoveY on the same object without
// either overwriting the other. DOLocalMove sets the whole position at each step.
std::shared_ptr<Tween> Tweens::DOLocalMoveX(GameObject* obj, float x, float duration, bool relative) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  auto t = Tween::To<float>(
      obj, [rt] { return rt->anchoredPosition.x; }, [rt](float v) { rt->anchoredPosition.x = v; }, x,
      duration);
  // With x = 30 and a start of 100, a relative tween ends at 130 and an absolute one at 30.
  return Play(t->SetRelative(relative));
}

std::shared_ptr<Tween> Tweens::DOLocalMoveY(GameObject* obj, float y, float duration, bool relative) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  auto t = Tween::To<float>(
      obj, [rt] { return rt->anchoredPosition.y; }, [rt](float v) { rt->anchoredPosition.y = v; }, y,
      duration);
  return Play(t->SetRelative(relative));
}

std::shared_ptr<Tween> Tweens::DOScale(GameObject* obj, Vector3 scale, float duration) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  return Play(Tween::To<Vector3>(
      obj, [rt] { return rt->localScale; }, [rt](Vector3 v) { rt->localScale = v; }, scale, duration));
}

// The null check is left to the vector overload.
std::shared_ptr<Tween> Tweens::DOScale(GameObject* obj, float scale, float duration) {
  return DOScale(obj, Vector3(scale, scale, scale), duration);
}

// Leaves the y and z scale alone, so it can be combined with DOScaleY but would compete with a
// DOScale on the same object.
std::shared_ptr<Tween> Tweens::DOScaleX(GameObject* obj, float x, float duration) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  return Play(Tween::To<float>(
      obj, [rt] { return rt->localScale.x; }, [rt](float v) { rt->localScale.x = v; }, x, duration));
}

std::shared_ptr<Tween> Tweens::DOScaleY(GameObject* obj, float y, float duration) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  return Play(Tween::To<float>(
      obj, [rt] { return rt->localScale.y; }, [rt](float v) { rt->localScale.y = v; }, y, duration));
}

std::shared_ptr<Tween> Tweens::DORotate(GameObject* obj, Vector3 eulerDegrees, float duration) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  return Play(Tween::To<Vector3>(
      obj, [rt] { return rt->localEulerAngles; }, [rt](Vector3 v) { rt->localEulerAngles = v; }, eulerDegrees,
      duration));
}

std::shared_ptr<Tween> Tweens::DOPunchScale(GameObject* obj, Vector3 punch, float duration, int vibrato,
                                            float elasticity) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  // The address of localScale is the key by which the manager finds a punch still shaking this
  // field. If the rest scale is 1 and a second punch starts while the first shows 1.1, the second
  // still settles on 1.
  return Play(Tween::Punch(
      obj, [rt] { return rt->localScale; }, [rt](Vector3 v) { rt->localScale = v; }, punch, duration, vibrato,
      elasticity, &rt->localScale));
}

std::shared_ptr<Tween> Tweens::DOPunchPosition(GameObject* obj, Vector3 punch, float duration, int vibrato,
                                               float elasticity) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  // The position is reached through functions, so the address of anchoredPosition stands in as the
  // key. It is only compared, so it must be the same for every position punch on this object and
  // differ from the scale and rotation keys.
  return Play(Tween::Punch(
      obj, [rt] { return rt->localPosition(); }, [rt](Vector3 v) { rt->SetLocalPosition(v); }, punch,
      duration, vibrato, elasticity, &rt->anchoredPosition));
}

std::shared_ptr<Tween> Tweens::DOPunchRotation(GameObject* obj, Vector3 punch, float duration, int vibrato,
                                               float elasticity) {
  if (!obj) return Over();
  RectTransform* rt = &obj->transform();
  return Play(Tween::Punch(
      obj, [rt] { return rt->localEulerAngles; }, [rt](Vector3 v) { rt->localEulerAngles = v; }, punch,
      duration, vibrato, elasticity, &rt->localEulerAngles));
}

// A null owner is passed on instead of giving a finished tween. Whatever the two functions capture
// must then outlive the tween, as no object's death will end it.
std::shared_ptr<Tween> Tweens::DOFloat(GameObject* owner, std::function<float()> get,
                                       std::function<void(float)> set, float to, float duration) {
  return Play(Tween::To<float>(owner, std::move(get), std::move(set), to, duration));
}

// Returns how many tweens were killed, 0 for a null object or with no engine. Tweens inside a
// sequence are neither killed one by one nor counted; the sequence is matched as a whole.
int Tweens::Kill(GameObject* obj, bool complete) {
  Engine* e = Engine::Current();
  return e ? e->tweens().KillTarget(obj, complete) : 0;
}

// Play returns the base type, so s is kept to hand the sequence back as itself.
std::shared_ptr<Sequence> Tweens::NewSequence() {
  auto s = Sequence::Create();
  Play(s);
  return s;
}

}  // namespace engine
