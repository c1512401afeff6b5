#include "cloud/live/LiveCrowd.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace cloud {
namespace {

// A uniform integer in [low, high); low when the range is empty.
int Range(const LiveDealer::RandomBelow& random, int low, int high) {
  if (high <= low) return low;
  return low + static_cast<int>(random(static_cast<uint32_t>(high - low)));
}

// A uniform time in [low, high] microseconds, to the microsecond.
int64_t Between(const LiveDealer::RandomBelow& random, int64_t low, int64_t high) {
  if (high <= low) return low;
  uint64_t span = static_cast<uint64_t>(high - low) + 1;
  if (span > UINT32_MAX) span = UINT32_MAX;
  return low + random(static_cast<uint32_t>(span));
}

// The running chain of waits: a schedule that finds no wait running places its first bingo at
// once and one more after each of its waits; one that finds a wait running extends the chain.
class Chain {
 public:
  explicit Chain(std::vector<int64_t>& out) : out_(out) {}

  // Places what came due before `now`.
  void RunUntil(int64_t now) {
    while (running_ && due_ <= now) {
      out_.push_back(due_);
      if (waits_.empty()) {
        running_ = false;
      } else {
        due_ += waits_.front();
        waits_.pop_front();
      }
    }
  }
  void Add(int64_t now, const std::vector<int64_t>& waits) {
    if (waits.empty()) return;
    RunUntil(now);
    waits_.insert(waits_.end(), waits.begin(), waits.end());
    if (!running_) {
      running_ = true;
      due_ = now;
    }
  }
  bool Scheduled() const { return running_; }
  void Finish() { RunUntil(INT64_MAX); }

 private:
  std::vector<int64_t>& out_;
  std::deque<int64_t> waits_;
  bool running_ = false;
  int64_t due_ = 0;
};

// n bingos over b balls: waits in pairs around their mean, adding up to b paces.
std::vector<int64_t> SplitTimeDuration(int n, int b, int64_t pace, const LiveDealer::RandomBelow& random) {
  std::vector<int64_t> waits;
  if (n <= 0) return waits;
  int64_t m = pace * b / n;
  for (int pair = 0; pair < n / 2; ++pair) {
    int64_t r = Between(random, std::min<int64_t>(10'000, m), m);
    waits.push_back(m - r);
    waits.push_back(m + r);
  }
  if (n % 2 == 1) waits.push_back(m);
  return waits;
}

}  // namespace

LiveCrowd::Plan LiveCrowd::Draw(int size, int64_t paceMicros, const LiveDealer::RandomBelow& random) {
  Plan plan;
  size = std::max(size, 1);
  plan.cards = Range(random, 5 * size, static_cast<int>(std::floor(6.5 * size)));
  plan.bingoPool =
      Range(random, std::max(21, static_cast<int>(0.2 * plan.cards)), static_cast<int>(0.35 * plan.cards));
  const double eighth = plan.bingoPool * 0.125;

  Chain chain(plan.bingoOffsets);
  for (int ball = 1; ball <= LiveDealer::kCalls; ++ball) {
    const int ballLeft = LiveDealer::kCalls - ball;
    // The crowd reacts one to three seconds after the ball.
    const int64_t now = paceMicros / 2 + (ball - 1) * paceMicros + Between(random, 1'000'000, 3'000'000);
    int n = 0;
    int over = 0;
    if (ballLeft == 17 || ballLeft == 16) {
      chain.RunUntil(now);
      bool draw = Range(random, 0, 3) == 2;
      if (!chain.Scheduled() && draw) {
        n = static_cast<int>(std::ceil(0.5 * eighth));
        over = ballLeft - 15;
      }
    } else if (ballLeft == 15) {
      n = static_cast<int>(eighth), over = 5;
    } else if (ballLeft == 10) {
      n = static_cast<int>(2 * eighth), over = 5;
    } else if (ballLeft == 5) {
      n = static_cast<int>(3 * eighth), over = 3;
    } else if (ballLeft == 2) {
      // All that remain of the pool.
      chain.RunUntil(now);
      n = plan.bingoPool - static_cast<int>(plan.bingoOffsets.size()), over = 2;
    }
    if (n > 0) {
      chain.Add(now, SplitTimeDuration(n, over, paceMicros, random));
    }
  }
  chain.Finish();
  return plan;
}

}  // namespace cloud
