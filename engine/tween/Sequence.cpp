/*
 * Lays tweens, pauses and calls on one timeline and plays it as a single tween. The adding methods
 * pass tweens through Accepts and Place, which keep items_ sorted and stretch duration_. In play,
 * Evaluate turns loop and fraction into a position, and Show renders the children at their local
 * times and fires calls. Callbacks run inside that and may kill the sequence or add to it, so the
 * loops use indexes, copy what they need and check killed_ again.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Sequence> Sequence::Create() {
  std::shared_ptr<Sequence> s(new Sequence());
  s->ease_ = Ease::Linear;
  return s;
}

std::shared_ptr<Sequence> Sequence::Me() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

// A refused tween is dropped without an error, and the adding method still returns the sequence.
bool Sequence::Accepts(const std::shared_ptr<Tween>& tween) const {
  if (!tween || tween.get() == this || tween->sequenced_) return false;
  // A sequence holding this one would make the timeline its own child.
  if (auto* s = dynamic_cast<const Sequence*>(tween.get()); s && s->Contains(this)) return false;
  return true;
}

void Sequence::Place(double start, std::shared_ptr<Tween> tween) {
  tween->sequenced_ = true;
  lastStart_ = start;
  // The span counts the child's delay and loops: at start 1, a delay of 0.2 and two loops of 0.5
  // end the timeline at 2.2, unless it is already longer.
  duration_ = static_cast<float>(std::max<double>(duration_, start + tween->SpanInSequence()));
  auto at = std::upper_bound(items_.begin(), items_.end(), start,
                             [](double s, const Item& item) { return s < item.start; });
  items_.insert(at, Item{start, std::move(tween)});
}

std::shared_ptr<Sequence> Sequence::Append(std::shared_ptr<Tween> tween) {
  if (Accepts(tween)) Place(duration_, std::move(tween));
  return Me();
}

std::shared_ptr<Sequence> Sequence::Join(std::shared_ptr<Tween> tween) {
  if (Accepts(tween)) Place(lastStart_, std::move(tween));
  return Me();
}

std::shared_ptr<Sequence> Sequence::Insert(float atTime, std::shared_ptr<Tween> tween) {
  if (Accepts(tween)) Place(std::isfinite(atTime) ? std::max(0.0f, atTime) : 0.0f, std::move(tween));
  return Me();
}

// Leaves lastStart_ alone, so a Join after a pause still starts with the tween placed last, not
// after the pause.
std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
  if (std::isfinite(seconds) && seconds > 0) duration_ += seconds;
  return Me();
}

std::shared_ptr<Sequence> Sequence::AppendCallback(std::function<void()> fn) {
  if (fn) calls_.push_back(Call{duration_, std::move(fn)});
  return Me();
}

std::vector<std::shared_ptr<Tween>> Sequence::Children() const {
  std::vector<std::shared_ptr<Tween>> out;
  for (auto& item : items_) out.push_back(item.tween);
  return out;
}

bool Sequence::Contains(const Tween* tween) const {
  for (auto& item : items_) {
    if (item.tween.get() == tween) return true;
    if (auto* s = dynamic_cast<const Sequence*>(item.tween.get()); s && s->Contains(tween)) return true;
  }
  return false;
}

bool Sequence::TargetsObject(const GameObject* obj) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& i) { return i.tween->TargetsObject(obj); });
}

void Sequence::OnKilled() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto t = items_[i].tween;
    t->Kill();
  }
}

void Sequence::Evaluate(long long loop, float fraction, bool backward) {
  if (lastLoop_ >= 0 && loop != lastLoop_) {
    // Finish the loop we were in first, so its calls fire and its tweens reach their ends.
    bool wasBackward = loopType_ == LoopType::Yoyo && lastLoop_ % 2 == 1;
    // An odd yoyo loop ends at position 0, any other at duration_; only a forward one fires its
    // remaining calls.
    Show(wasBackward ? 0 : duration_, !wasBackward);
    if (killed_) return;
    // Position -1 lies before the start of every child, so those already played go back to their
    // start values.
    if (loopType_ == LoopType::Restart) Show(-1, false);
    ResetCalls();
    // Loops skipped whole by one long step are not replayed; only their count moves on.
  }
  lastLoop_ = loop;
  Show(static_cast<double>(fraction) * duration_, !backward);
}

void Sequence::RewindToStart() {
  Show(-1, false);
  ResetCalls();
  lastLoop_ = -1;
}

void Sequence::Show(double pos, bool forward) {
  // Children going back to before their start are rewound latest first, so that on a property
  // shared by several the earliest one's start value is what stays.
  for (std::size_t i = items_.size(); i-- > 0;) {
    if (i >= items_.size()) continue;
    Item item = items_[i];
    double local = pos - item.start;
    if (local < item.tween->delay_) item.tween->Render(local);
    if (killed_) return;
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item item = items_[i];
    double local = pos - item.start;
    if (local < item.tween->delay_) continue;
    // With a call and a tween both at 1.0 and pos at 1.2, the call runs before the tween reads its
    // start value; a call at 1.1 waits for a later child or the final pass.
    if (forward) FireCallsUpTo(item.start, pos);
    if (killed_) return;
    item.tween->Render(local);
    if (killed_) return;
  }
  if (forward) FireCallsUpTo(pos, pos);
}

void Sequence::FireCallsUpTo(double until, double pos) {
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].fired || calls_[i].at > until || calls_[i].at > pos) continue;
    // Marked before it runs, so that a callback that leads back here does not fire it twice.
    calls_[i].fired = true;
    auto fn = calls_[i].fn;  // the list may grow while it runs
    fn();
    if (killed_) return;
  }
}

void Sequence::ResetCalls() {
  for (auto& c : calls_) c.fired = false;
}

}  // namespace engine
