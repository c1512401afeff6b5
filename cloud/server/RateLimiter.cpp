/*
 * Takes one token per request from each key's bucket and, when less than one is left, answers how
 * long to wait. Take refills by the time passed since the last update, so no timer runs, and calls
 * ForgetFullBuckets under its lock.
 */
#include "cloud/server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace cloud {
namespace {
constexpr size_t kSweepAbove = 100'000;
}

int RateLimiter::Take(const std::string& key, double nowSeconds) {
  if (!enabled()) return 0;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kSweepAbove) ForgetFullBuckets(nowSeconds);
  auto [it, added] = buckets_.try_emplace(key, Bucket{burst_, nowSeconds});
  Bucket& bucket = it->second;
  if (!added) {
    // A clock that stepped back refills nothing rather than draining the bucket.
    double elapsed = std::max(0.0, nowSeconds - bucket.updatedSeconds);
    bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
    bucket.updatedSeconds = std::max(bucket.updatedSeconds, nowSeconds);
  }
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  // With perSecond_ 0.5 and 0.25 tokens left, 0.75 / 0.5 = 1.5 rounds up to 2 seconds.
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond_)));
}

void RateLimiter::ForgetFullBuckets(double nowSeconds) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double refilled = it->second.tokens + (nowSeconds - it->second.updatedSeconds) * perSecond_;
    it = refilled >= burst_ ? buckets_.erase(it) : std::next(it);
  }
}

}  // namespace cloud
