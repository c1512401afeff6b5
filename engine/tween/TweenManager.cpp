#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

void TweenManager::Add(std::shared_ptr<Tween> t) {
  if (!t || t->managed_ || t->sequenced_ || !t->IsActive()) return;
  t->managed_ = true;
  t->addedFrame_ = Time::frameCount;
  added_.push_back(std::move(t));
}

void TweenManager::JoinAdded() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < added_.size(); ++i) {
    auto& t = added_[i];
    if (!t->IsActive() || t->sequenced_) continue;
    if (t->addedFrame_ < Time::frameCount)
      tweens_.push_back(std::move(t));
    else
      added_[kept++] = std::move(t);
  }
  added_.resize(kept);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  JoinAdded();
  // By index, holding each tween while it runs: callbacks add to added_ (never to tweens_), may
  // kill any tween, and may even Clear() everything.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->IsActive() && !t->sequenced_) t->Advance(t->unscaled_ ? unscaledDeltaTime : deltaTime);
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->sequenced_; });
}

int TweenManager::KillTarget(const GameObject* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  // Only the tweens that exist now; ones made by OnComplete callbacks on the way are left alone.
  auto killIn = [&](std::vector<std::shared_ptr<Tween>>& list) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
      std::shared_ptr<Tween> t = list[i];
      if (!t->IsActive() || t->sequenced_ || !t->TargetsObject(target)) continue;
      t->Kill(complete);
      ++killed;
    }
  };
  killIn(tweens_);
  killIn(added_);
  return killed;
}

void TweenManager::Clear() {
  // Killed first so that handles kept elsewhere see them as over.
  auto tweens = std::move(tweens_);
  auto added = std::move(added_);
  tweens_.clear();
  added_.clear();
  punches_.clear();
  for (auto& t : tweens) t->Kill();
  for (auto& t : added) t->Kill();
}

int TweenManager::Count() const {
  auto running = [](const std::shared_ptr<Tween>& t) { return t->IsActive() && !t->sequenced_; };
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), running) +
                          std::count_if(added_.begin(), added_.end(), running));
}

Vector3 TweenManager::PunchRestValue(Tween& punch, Vector3 current) {
  std::erase_if(punches_, [](const std::weak_ptr<Tween>& w) {
    auto p = w.lock();
    return !p || !p->IsActive() || p->phase_ == Tween::Phase::After;
  });
  Vector3 rest = current;
  for (auto& w : punches_) {
    auto p = w.lock();
    if (p.get() != &punch && p->property_ == punch.property_ && p->phase_ == Tween::Phase::Inside)
      rest = p->start_;
  }
  punches_.push_back(punch.weak_from_this());
  return rest;
}

}  // namespace engine
