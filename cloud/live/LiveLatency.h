#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace cloud {

// A latency histogram that any thread adds to without a lock, rendered in the Prometheus text
// format: what a call's fan-out took, measured on thousands of connections at once.
class LiveLatency {
 public:
  // Upper bounds of the buckets, in seconds.
  static constexpr std::array<double, 14> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                      0.025,  0.05,    0.1,    0.25,  0.5,    1,     2.5};

  void Add(double seconds);
  uint64_t Count() const { return count_.load(std::memory_order_relaxed); }
  // "NAME_bucket{le=...} N" lines, NAME_sum and NAME_count, after HELP and TYPE lines.
  std::string Render(const std::string& name, const std::string& help) const;

 private:
  std::array<std::atomic<uint64_t>, kBuckets.size()> counts_{};  // per bucket, not cumulative
  std::atomic<uint64_t> count_{0};
  std::atomic<uint64_t> sumMicros_{0};
};

}  // namespace cloud
