#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cloud {

// Token buckets by key (a player id, an address): each key may make `burst` requests at once and
// `perSecond` more every second after. Safe to call from any thread. Keys that have been idle long
// enough to be full again are forgotten, so the table stays small.
class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // 0 when the request may go ahead (and is counted); else the seconds until it may, at least 1.
  int Take(const std::string& key, double nowSeconds);
  bool enabled() const { return perSecond_ > 0; }

 private:
  struct Bucket {
    double tokens = 0;
    double updatedSeconds = 0;
  };
  void ForgetFullBuckets(double nowSeconds);

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace cloud
