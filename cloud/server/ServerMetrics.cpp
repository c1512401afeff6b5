/*
 * Counts requests, errors, limits met and latencies by label, and writes them out as Prometheus
 * text. Count and RateLimited add to maps under mutex_, and Render reads the same maps under it,
 * so a page never shows half of one request. Buckets gives the bounds that Count files a latency
 * by and Render prints, so counts and bounds match by index. The connection numbers are atomics,
 * changed without the mutex.
 */
#include "cloud/server/ServerMetrics.h"

#include <cstdio>
#include <sstream>

namespace cloud {

// The bounds must rise: Count stops at the first that fits and Render adds up from the smallest.
const std::vector<double>& ServerMetrics::Buckets() {
  static const std::vector<double> buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                              0.05,   0.1,   0.25,   0.5,   1,    2.5};
  return buckets;
}

void ServerMetrics::Count(const std::string& operation, int status, const std::string& errorCode,
                          double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{operation, status}];
  if (status >= 400) ++errors_[{operation, errorCode}];
  Latency& latency = latency_[operation];
  // An operation's first request sizes its counts, which Render relies on to index them.
  if (latency.counts.empty()) latency.counts.assign(Buckets().size(), 0);
  // A request of 0.003 s counts in the 0.005 bucket alone; one of 3 s fits none and shows only in
  // count, and so under +Inf.
  for (size_t i = 0; i < Buckets().size(); ++i) {
    if (seconds <= Buckets()[i]) {
      ++latency.counts[i];
      break;
    }
  }
  ++latency.count;
  latency.sum += seconds;
}

void ServerMetrics::RateLimited(const std::string& limit) {
  std::lock_guard lock(mutex_);
  ++rateLimited_[limit];
}

namespace {
// Up to nine significant digits without trailing zeros, so 0.0005 prints as 0.0005 and 1 as 1.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}
}  // namespace

std::string ServerMetrics::Render() const {
  std::lock_guard lock(mutex_);
  std::ostringstream out;
  out << "# HELP bingo_cloud_requests_total Requests answered, by operation and HTTP status.\n"
      << "# TYPE bingo_cloud_requests_total counter\n";
  for (const auto& [key, count] : requests_) {
    out << "bingo_cloud_requests_total{operation=\"" << key.first << "\",status=\"" << key.second << "\"} "
        << count << "\n";
  }
  out << "# HELP bingo_cloud_request_errors_total Requests refused or failed, by operation and error code.\n"
      << "# TYPE bingo_cloud_request_errors_total counter\n";
  for (const auto& [key, count] : errors_) {
    out << "bingo_cloud_request_errors_total{operation=\"" << key.first << "\",code=\"" << key.second
        << "\"} " << count << "\n";
  }
  out << "# HELP bingo_cloud_request_duration_seconds Time from a request's arrival to its answer.\n"
      << "# TYPE bingo_cloud_request_duration_seconds histogram\n";
  for (const auto& [operation, latency] : latency_) {
    // Prometheus buckets include all the smaller ones: stored counts 2, 0, 1 are printed as 2, 2,
    // 3.
    uint64_t cumulative = 0;
    for (size_t i = 0; i < Buckets().size(); ++i) {
      cumulative += latency.counts[i];
      out << "bingo_cloud_request_duration_seconds_bucket{operation=\"" << operation << "\",le=\""
          << Number(Buckets()[i]) << "\"} " << cumulative << "\n";
    }
    out << "bingo_cloud_request_duration_seconds_bucket{operation=\"" << operation << "\",le=\"+Inf\"} "
        << latency.count << "\n";
    out << "bingo_cloud_request_duration_seconds_sum{operation=\"" << operation << "\"} "
        << Number(latency.sum) << "\n";
    out << "bingo_cloud_request_duration_seconds_count{operation=\"" << operation << "\"} " << latency.count
        << "\n";
  }
  out << "# HELP bingo_cloud_rate_limited_total Requests answered 429, by the limit they met.\n"
      << "# TYPE bingo_cloud_rate_limited_total counter\n";
  for (const auto& [limit, count] : rateLimited_) {
    out << "bingo_cloud_rate_limited_total{limit=\"" << limit << "\"} " << count << "\n";
  }
  out << "# HELP bingo_cloud_open_connections Connections being served now.\n"
      << "# TYPE bingo_cloud_open_connections gauge\n"
      << "bingo_cloud_open_connections " << openConnections_.load() << "\n"
      << "# HELP bingo_cloud_refused_connections_total Connections refused because too many were open.\n"
      << "# TYPE bingo_cloud_refused_connections_total counter\n"
      << "bingo_cloud_refused_connections_total " << refusedConnections_.load() << "\n";
  return out.str();
}

}  // namespace cloud
