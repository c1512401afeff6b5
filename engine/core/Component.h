#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/Task.h"
#include "engine/core/TaskScheduler.h"

namespace engine {

class GameObject;
class RectTransform;

// A behaviour attached to a GameObject. Lifecycle, in order:
//   Awake      once, when the object is first active in the hierarchy (after its builder finished)
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update
//   Update / LateUpdate   every frame while active and enabled
//   OnGUI      the overlay pass after the scene is drawn
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when the object or the component is destroyed (at the end of the frame)
class Component {
 public:
  virtual ~Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  GameObject* gameObject = nullptr;
  RectTransform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Active in the hierarchy and enabled: the state in which it updates.
  bool isActiveAndEnabled() const;

  // --- timed tasks
  Coroutine StartCoroutine(Task task);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();

  // --- scheduled calls on the game clock, by method: Invoke(&Lobby::ShowBonus, 2.0f)
  template <class T>
  void Invoke(void (T::*method)(), double seconds) {
    ScheduleInvoke(MethodKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, seconds, -1);
  }
  template <class T>
  void InvokeRepeating(void (T::*method)(), double first, double every) {
    ScheduleInvoke(MethodKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, first, every);
  }
  template <class T>
  void CancelInvoke(void (T::*method)()) {
    CancelInvokeKey(MethodKey(method));
  }
  template <class T>
  bool IsInvoking(void (T::*method)()) const {
    return IsInvokingKey(MethodKey(method));
  }
  void CancelInvoke();  // every scheduled call of this component
  bool IsInvoking() const;

  template <class T>
  T* GetComponent() const;

  // Engine bookkeeping.
  // What the engine's per-frame passes need to know about a component, found once when it is
  // attached so that drawing and layout need no type checks.
  enum KindBits : unsigned char { kGraphic = 1, kLayoutGroup = 2, kRectMask = 4 };
  unsigned char kinds_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnable was called and OnDisable not yet
  bool destroyed_ = false;

 private:
  template <class M>
  static std::string MethodKey(M method) {
    std::string key(sizeof(M), '\0');
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }
  void ScheduleInvoke(std::string key, std::function<void()> fn, double first, double every);
  void CancelInvokeKey(const std::string& key);
  bool IsInvokingKey(const std::string& key) const;

  bool enabled_ = true;
};

}  // namespace engine

#include "engine/core/GameObject.h"

template <class T>
T* engine::Component::GetComponent() const {
  return gameObject ? gameObject->GetComponent<T>() : nullptr;
}
