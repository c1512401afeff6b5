/*
 * Counts latencies in fixed buckets with relaxed atomics and adds the buckets up only when the
 * histogram is rendered.
 */
#include "cloud/live/LiveLatency.h"

#include <cstdio>

namespace cloud {
namespace {

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

void LiveLatency::Add(double seconds) {
  if (seconds < 0) seconds = 0;  // the clock stepped back between two readings
  // Goes into the first bucket whose bound is not below it: 0.003 is counted under 0.005. A value
  // above 2.5 fits none and shows only in the +Inf line, the sum and the count.
  for (size_t i = 0; i < kBuckets.size(); ++i) {
    if (seconds <= kBuckets[i]) {
      counts_[i].fetch_add(1, std::memory_order_relaxed);
      break;
    }
  }
  count_.fetch_add(1, std::memory_order_relaxed);
  sumMicros_.fetch_add(static_cast<uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string LiveLatency::Render(const std::string& name, const std::string& help) const {
  std::string out = "# HELP " + name + " " + help + "\n# TYPE " + name + " histogram\n";
  uint64_t cumulative = 0;
  for (size_t i = 0; i < kBuckets.size(); ++i) {
    // Prometheus buckets are cumulative, so stored counts of 2, 0 and 3 are printed as 2, 2 and 5.
    cumulative += counts_[i].load(std::memory_order_relaxed);
    out += name + "_bucket{le=\"" + Number(kBuckets[i]) + "\"} " + std::to_string(cumulative) + "\n";
  }
  uint64_t count = count_.load(std::memory_order_relaxed);
  // Read after the buckets: a value added meanwhile is in the total, never in a bucket alone.
  if (count < cumulative) count = cumulative;
  out += name + "_bucket{le=\"+Inf\"} " + std::to_string(count) + "\n";
  out +=
      name + "_sum " + Number(static_cast<double>(sumMicros_.load(std::memory_order_relaxed)) / 1e6) + "\n";
  out += name + "_count " + std::to_string(count) + "\n";
  return out;
}

}  // namespace cloud
