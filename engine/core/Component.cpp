/*
 * Passes a component's coroutines and scheduled calls to the current engine's schedulers with the
 * component as owner, so they can be stopped together with it. Without an engine, requests are
 * dropped and queries answer false.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/TaskScheduler.h"

namespace engine {

RectTransform& Component::transform() const { return gameObject->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject && gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake only the value is stored; the engine reads it after Awake and calls OnEnable
  // then. On an inactive object the callback likewise waits for activation.
  if (!awoken_ || destroyed_ || !gameObject || !gameObject->activeInHierarchy()) return;
  if (value && !enabledNotified_) {
    // Set before the callback, so if OnEnable calls SetEnabled(false), the nested call sees the
    // flag and still delivers the matching OnDisable.
    enabledNotified_ = true;
    OnEnable();
  } else if (!value && enabledNotified_) {
    enabledNotified_ = false;
    OnDisable();
  }
}

Coroutine Component::StartCoroutine(Task task) {
  auto* e = Engine::Current();
  if (!e || destroyed_) return {};
  return e->tasks().Start(this, std::move(task));
}

void Component::StopCoroutine(Coroutine c) {
  if (auto* e = Engine::Current()) e->tasks().Stop(c);
}

void Component::StopAllCoroutines() {
  if (auto* e = Engine::Current()) e->tasks().StopAll(this);
}

void Component::ScheduleInvoke(std::string key, std::function<void()> fn, double first, double every) {
  auto* e = Engine::Current();
  if (!e || destroyed_) return;
  e->invokes().Add(this, std::move(key), std::move(fn), first, every);
}

void Component::CancelInvokeKey(const std::string& key) {
  if (auto* e = Engine::Current()) e->invokes().Cancel(this, key);
}

bool Component::IsInvokingKey(const std::string& key) const {
  auto* e = Engine::Current();
  return e && e->invokes().IsInvoking(this, key);
}

void Component::CancelInvoke() {
  if (auto* e = Engine::Current()) e->invokes().CancelAll(this);
}

bool Component::IsInvoking() const {
  auto* e = Engine::Current();
  return e && e->invokes().IsInvoking(this);
}

}  // namespace engine
