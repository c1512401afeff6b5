#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

float SaneSeconds(float s) { return std::isfinite(s) && s > 0 ? s : 0.0f; }

// A component that is not a number counts as "no change" there.
Vector3 FiniteOr(Vector3 v, Vector3 fallback) {
  return {std::isfinite(v.x) ? v.x : fallback.x, std::isfinite(v.y) ? v.y : fallback.y,
          std::isfinite(v.z) ? v.z : fallback.z};
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
  // std::lerp lands exactly on b at t = 1, so a finished tween shows its end value bit for bit.
  return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

}  // namespace

Tween::~Tween() = default;

std::shared_ptr<Tween> Tween::Make(GameObject* target, Getter get, Setter set, Vector3 end, float duration) {
  std::shared_ptr<Tween> t(new Tween());
  t->target_ = ObjectRef(target);
  t->hasTarget_ = target != nullptr;
  t->get_ = get ? std::move(get) : Getter([] { return Vector3(); });
  t->set_ = set ? std::move(set) : Setter([](Vector3) {});
  t->endParam_ = end;
  t->duration_ = SaneSeconds(duration);
  return t;
}

std::shared_ptr<Tween> Tween::Punch(GameObject* target, Getter get, Setter set, Vector3 punch, float duration,
                                    int vibrato, float elasticity, const void* property) {
  auto t = Make(target, std::move(get), std::move(set), Vector3(), duration);
  t->punch_ = true;
  t->punchAmount_ = FiniteOr(punch, Vector3());
  t->vibrato_ = vibrato;
  t->elasticity_ = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
  float swings = std::round(static_cast<float>(std::max(vibrato, 0)) * t->duration_);
  t->swings_ = std::max(1, static_cast<int>(std::min(swings, 10000.0f)));
  t->property_ = property;
  // The decay lives in the swings themselves; an eased clock would only bunch them up.
  t->ease_ = Ease::Linear;
  return t;
}

// ---------------------------------------------------------------- settings

std::shared_ptr<Tween> Tween::SetDelay(float seconds) {
  delay_ = SaneSeconds(seconds);
  return Self();
}

std::shared_ptr<Tween> Tween::SetEase(Ease ease) {
  ease_ = ease;
  return Self();
}

std::shared_ptr<Tween> Tween::SetLoops(int n, LoopType type) {
  loops_ = n == 0 ? 1 : n;
  loopType_ = type;
  return Self();
}

std::shared_ptr<Tween> Tween::SetRelative(bool relative) {
  relative_ = relative;
  return Self();
}

std::shared_ptr<Tween> Tween::SetUpdate(bool unscaled) {
  unscaled_ = unscaled;
  return Self();
}

std::shared_ptr<Tween> Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return Self();
}

std::shared_ptr<Tween> Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return Self();
}

// ---------------------------------------------------------------- control

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) Complete();
  killed_ = true;
  OnKilled();
}

void Tween::Complete() {
  if (!IsActive() || sequenced_) return;
  if (!TargetAlive()) {
    Kill();
    return;
  }
  if (EffectiveLoops() > 0) {
    Render(delay_ + static_cast<double>(duration_) * EffectiveLoops());
  } else if (phase_ != Phase::After) {
    // An endless tween has no last loop; it ends where a forward loop ends.
    if (!started_) {
      started_ = true;
      Startup();
    }
    if (killed_) return;
    phase_ = Phase::After;
    Evaluate(Locate(std::max(0.0, time_ - delay_)).loop, 1.0f, false);
    if (!killed_) Fire(onComplete_);
  }
  if (!killed_) done_ = true;
}

float Tween::Elapsed() const {
  double played = std::max(0.0, time_ - delay_);
  long long loops = EffectiveLoops();
  if (loops > 0) played = std::min(played, static_cast<double>(duration_) * loops);
  return static_cast<float>(played);
}

// ---------------------------------------------------------------- playing

long long Tween::EffectiveLoops() const {
  if (loops_ < 0) return sequenced_ ? 1 : -1;
  return std::max(1, loops_);
}

double Tween::SpanInSequence() const { return delay_ + static_cast<double>(duration_) * std::max(1, loops_); }

void Tween::Advance(float dt) {
  if (!IsActive() || paused_) return;
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  Render(time_ + dt);
  if (!killed_ && phase_ == Phase::After) done_ = true;
}

Tween::Place Tween::Locate(double playTime) const {
  long long loops = EffectiveLoops();
  double d = duration_;
  if (d <= 0) return {loops > 0 ? loops - 1 : 0, 1.0f, true};
  if (loops > 0 && playTime >= d * static_cast<double>(loops)) return {loops - 1, 1.0f, true};
  // Capped so that an endless tween left running for ages still counts its loops sanely.
  double loop = std::min(std::floor(playTime / d), 1e15);
  if (loops > 0) loop = std::min(loop, static_cast<double>(loops - 1));
  float fraction = static_cast<float>(std::clamp((playTime - loop * d) / d, 0.0, 1.0));
  return {static_cast<long long>(loop), fraction, false};
}

void Tween::Render(double t) {
  if (killed_) return;
  if (!TargetAlive()) {
    Kill();
    return;
  }
  time_ = t;
  if (t < delay_) {
    if (started_ && phase_ != Phase::Before) RewindToStart();
    phase_ = Phase::Before;
    return;
  }
  if (!started_) {
    started_ = true;
    Startup();
    if (killed_) return;
  }
  Place at = Locate(t - delay_);
  // Past its end a tween writes once and then leaves the property to whoever comes next.
  if (at.atEnd && phase_ == Phase::After) return;
  phase_ = at.atEnd ? Phase::After : Phase::Inside;
  bool backward = loopType_ == LoopType::Yoyo && at.loop % 2 == 1;
  Evaluate(at.loop, backward ? 1.0f - at.fraction : at.fraction, backward);
  if (killed_) return;
  Fire(onUpdate_);
  if (killed_) return;
  if (at.atEnd) Fire(onComplete_);
}

void Tween::Fire(std::function<void()>& fn) {
  if (!fn) return;
  // Moved out while it runs: the callback may replace itself or drop the last owner of the tween.
  auto keep = Self();
  std::function<void()> call = std::move(fn);
  call();
  if (!fn) fn = std::move(call);
}

// ---------------------------------------------------------------- values

void Tween::Startup() {
  Vector3 current = get_();
  if (punch_) {
    start_ = current;
    if (property_)
      if (Engine* e = Engine::Current()) start_ = e->tweens().PunchRestValue(*this, current);
    return;
  }
  start_ = current;
  end_ = relative_ ? current + FiniteOr(endParam_, Vector3()) : FiniteOr(endParam_, current);
}

void Tween::Evaluate(long long, float fraction, bool) { set_(ValueAt(EaseValue(ease_, fraction))); }

void Tween::RewindToStart() { set_(start_); }

Vector3 Tween::ValueAt(float eased) const {
  if (punch_) return start_ + PunchOffset(punchAmount_, swings_, elasticity_, eased);
  return Lerp(start_, end_, eased);
}

bool Tween::TargetAlive() const { return !hasTarget_ || target_.alive(); }

bool Tween::TargetsObject(const GameObject* obj) const { return obj && hasTarget_ && target_.get() == obj; }

Vector3 Tween::PunchOffset(Vector3 punch, int swings, float elasticity, float t) {
  // Waypoints: 0, then `swings` peaks alternating sides whose size falls linearly (1, (s-1)/s, ...,
  // 1/s; the far side scaled by elasticity), then 0 again. Equal time per leg, eased in and out
  // so the property rests a moment at each turn like a spring.
  swings = std::max(1, swings);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  if (!(t > 0) || t >= 1) return Vector3();
  auto waypoint = [&](int i) -> float {
    if (i <= 0 || i > swings) return 0.0f;
    float size = static_cast<float>(swings + 1 - i) / static_cast<float>(swings);
    return i % 2 == 1 ? size : -size * elasticity;
  };
  int legs = swings + 1;
  float scaled = t * static_cast<float>(legs);
  int leg = std::min(static_cast<int>(scaled), legs - 1);
  float u = EaseValue(Ease::InOutSine, scaled - static_cast<float>(leg));
  float k = std::lerp(waypoint(leg), waypoint(leg + 1), u);
  return punch * k;
}

}  // namespace engine
