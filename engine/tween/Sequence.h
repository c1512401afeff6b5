#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// A timeline of tweens, pauses and calls, played as one tween.
//
// Contracts:
// - Children are laid out when they are added: Append puts a tween at the current end, Join
//   starts it with the tween appended or inserted last, Insert puts it at a given time.
// - The sequence drives its children; the manager no longer does. Only the sequence itself is
//   registered (Tweens::NewSequence does that).
// - Calls fire once per loop, when the timeline reaches them going forward, before any tween that
//   starts at the same moment reads its start values.
// - On each restart loop the children go back to their start values (latest first) and replay.
// - KillTarget on any child's target kills the whole sequence. Killing a sequence kills its
//   children; a child killed on its own is skipped from then on.
// - The sequence's own ease is not used: its timeline runs linearly.
class Sequence : public Tween {
 public:
  static std::shared_ptr<Sequence> Create();

  std::shared_ptr<Sequence> Append(std::shared_ptr<Tween> tween);
  std::shared_ptr<Sequence> Join(std::shared_ptr<Tween> tween);
  std::shared_ptr<Sequence> Insert(float atTime, std::shared_ptr<Tween> tween);
  std::shared_ptr<Sequence> AppendInterval(float seconds);
  std::shared_ptr<Sequence> AppendCallback(std::function<void()> fn);

  // The tweens in timeline order.
  std::vector<std::shared_ptr<Tween>> Children() const;
  bool Contains(const Tween* tween) const;

 protected:
  void Startup() override {}
  void Evaluate(long long loop, float fraction, bool backward) override;
  void RewindToStart() override;
  bool TargetAlive() const override { return true; }
  bool TargetsObject(const GameObject* obj) const override;
  void OnKilled() override;

 private:
  struct Item {
    double start;
    std::shared_ptr<Tween> tween;
  };
  struct Call {
    double at;
    std::function<void()> fn;
    bool fired = false;
  };

  Sequence() = default;
  std::shared_ptr<Sequence> Me();
  bool Accepts(const std::shared_ptr<Tween>& tween) const;
  void Place(double start, std::shared_ptr<Tween> tween);
  // Shows the timeline at pos; forward also fires the calls reached.
  void Show(double pos, bool forward);
  void FireCallsUpTo(double until, double pos);
  void ResetCalls();

  std::vector<Item> items_;  // sorted by start, in the order added among equal starts
  std::vector<Call> calls_;  // in time order
  double lastStart_ = 0;
  long long lastLoop_ = -1;
};

}  // namespace engine
