#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

// An animation of one property of an object, reached through a getter and a setter.
//
// Contracts:
// - A tween made here does nothing until it is added to the engine's TweenManager or to a
//   sequence; the Tweens shortcuts add theirs to the manager.
// - The start value is read when the tween first starts, after its delay, so chained relative
//   moves each start where the previous one ended.
// - A tween with a target dies as soon as the target is destroyed, without touching it again.
// - A zero (or bad) duration completes on the first update; non-finite end values change nothing.
// - The setters return the tween itself, so they chain: t->SetDelay(0.2f)->SetEase(Ease::Linear).
// - Settings are read as the tween plays; once it sits in a sequence its delay, duration and loops
//   are fixed, because the sequence laid out its timeline with them.
//
// A punch shakes the property toward start + punch and back in decaying, alternating swings and
// always ends exactly on the start value.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Getter = std::function<Vector3()>;
  using Setter = std::function<void(Vector3)>;

  // A tween of a float, Vector2 or Vector3 property toward endValue. A null target means the
  // tween belongs to no object (it then never dies with one).
  template <class T>
  static std::shared_ptr<Tween> To(GameObject* target, std::type_identity_t<std::function<T()>> get,
                                   std::type_identity_t<std::function<void(T)>> set, T endValue,
                                   float duration);
  // `property` identifies what is shaken (the address of the field will do): a punch that starts
  // while another punch still shakes the same property shakes around that one's rest value, so
  // quick repeated punches never leave the property off its rest value.
  static std::shared_ptr<Tween> Punch(GameObject* target, Getter get, Setter set, Vector3 punch,
                                      float duration, int vibrato = 10, float elasticity = 1,
                                      const void* property = nullptr);

  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  std::shared_ptr<Tween> SetDelay(float seconds);
  std::shared_ptr<Tween> SetEase(Ease ease);
  // n < 0 loops forever (inside a sequence such a tween plays once); 0 counts as 1.
  std::shared_ptr<Tween> SetLoops(int n, LoopType type = LoopType::Restart);
  // The end value becomes an offset from the start value.
  std::shared_ptr<Tween> SetRelative(bool relative = true);
  // Unscaled tweens follow the real clock and keep going while the game is paused by timeScale.
  std::shared_ptr<Tween> SetUpdate(bool unscaled);
  std::shared_ptr<Tween> OnComplete(std::function<void()> fn);
  std::shared_ptr<Tween> OnUpdate(std::function<void()> fn);

  // Stops the tween for good; with complete, it first jumps to its end (and calls OnComplete).
  void Kill(bool complete = false);
  // Jumps to the end, calls OnComplete and stops. A tween that loops forever ends on its end value.
  // A tween inside a sequence follows the sequence's clock: completing it alone does nothing.
  void Complete();
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  // Not yet killed or finished.
  bool IsActive() const { return !killed_ && !done_; }
  bool IsPlaying() const { return IsActive() && !paused_; }
  // Seconds played after the delay, over all loops.
  float Elapsed() const;

  // --- what was asked for, for anyone checking an animation
  GameObject* Target() const { return target_.get(); }
  float Duration() const { return duration_; }
  float Delay() const { return delay_; }
  Ease GetEase() const { return ease_; }
  int Loops() const { return loops_; }
  LoopType GetLoopType() const { return loopType_; }
  bool IsRelative() const { return relative_; }
  bool IsUnscaled() const { return unscaled_; }
  bool IsSequenced() const { return sequenced_; }
  // The end value as given (the offset when relative); zero for a punch.
  Vector3 EndValue() const { return endParam_; }
  bool IsPunch() const { return punch_; }
  Vector3 PunchAmount() const { return punchAmount_; }
  int Vibrato() const { return vibrato_; }
  float Elasticity() const { return elasticity_; }
  // The punch's offset from its start at eased progress t: the shape every punch follows.
  static Vector3 PunchOffset(Vector3 punch, int swings, float elasticity, float t);

 protected:
  Tween() = default;

  // Called once when the tween first starts, after its delay: reads the start values.
  virtual void Startup();
  // Shows the state at a fraction of one loop (already turned around on a yoyo's way back).
  virtual void Evaluate(long long loop, float fraction, bool backward);
  // Puts the property back to how it was before the tween started.
  virtual void RewindToStart();
  virtual bool TargetAlive() const;
  virtual bool TargetsObject(const GameObject* obj) const;
  virtual void OnKilled() {}

  // Shows the state at t seconds since the tween was placed (its delay included). Works for any
  // t in any order, which is how a sequence drives its children.
  void Render(double t);
  // The time a sequence gives this tween: delay plus all its loops (an endless one plays once).
  double SpanInSequence() const;
  long long EffectiveLoops() const;  // -1: endless

  float duration_ = 0;
  float delay_ = 0;
  Ease ease_ = Ease::OutQuad;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool killed_ = false;
  bool sequenced_ = false;

 private:
  friend class TweenManager;
  friend class Sequence;
  enum class Phase { Before, Inside, After };
  struct Place {
    long long loop;
    float fraction;
    bool atEnd;
  };

  static std::shared_ptr<Tween> Make(GameObject* target, Getter get, Setter set, Vector3 end, float duration);
  // The manager's step for a tween it drives.
  void Advance(float dt);
  Place Locate(double playTime) const;
  Vector3 ValueAt(float eased) const;
  void Fire(std::function<void()>& fn);
  std::shared_ptr<Tween> Self() { return shared_from_this(); }

  ObjectRef target_;
  bool hasTarget_ = false;
  Getter get_;
  Setter set_;
  Vector3 start_;
  Vector3 end_;
  Vector3 endParam_;
  bool relative_ = false;
  bool punch_ = false;
  Vector3 punchAmount_;
  int vibrato_ = 0;
  int swings_ = 1;
  float elasticity_ = 1;
  const void* property_ = nullptr;
  bool unscaled_ = false;
  bool paused_ = false;
  bool started_ = false;
  bool done_ = false;
  bool managed_ = false;
  int addedFrame_ = 0;
  Phase phase_ = Phase::Before;
  double time_ = 0;
  std::function<void()> onComplete_;
  std::function<void()> onUpdate_;
};

template <class T>
std::shared_ptr<Tween> Tween::To(GameObject* target, std::type_identity_t<std::function<T()>> get,
                                 std::type_identity_t<std::function<void(T)>> set, T endValue,
                                 float duration) {
  if constexpr (std::is_same_v<T, float>) {
    return Make(
        target, [get = std::move(get)] { return Vector3(get ? get() : 0.0f, 0, 0); },
        [set = std::move(set)](Vector3 v) {
          if (set) set(v.x);
        },
        Vector3(endValue, 0, 0), duration);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Make(
        target, [get = std::move(get)] { return get ? Vector3(get()) : Vector3(); },
        [set = std::move(set)](Vector3 v) {
          if (set) set(v.xy());
        },
        Vector3(endValue), duration);
  } else {
    static_assert(std::is_same_v<T, Vector3>, "tweens animate float, Vector2 or Vector3 values");
    return Make(target, std::move(get), std::move(set), endValue, duration);
  }
}

}  // namespace engine
