/*
 * Gathers counters and latency histograms while requests run and writes them out as Prometheus
 * text on demand. The recording methods share one mutex, apart from the connection counts, which
 * are atomics. Render holds that mutex for its whole run, including both callbacks, so recording
 * waits for it, and a callback that calls a locking method of the same object would deadlock.
 */
#include "cloud/server/ServerMetrics.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace cloud {

// The bounds must stay ascending: Add stops at the first one that fits, and RenderHistogram sums
// in this order.
const std::vector<double>& ServerMetrics::Buckets() {
  static const std::vector<double> buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                              0.05,   0.1,   0.25,   0.5,   1,    2.5};
  return buckets;
}

void ServerMetrics::Count(const std::string& operation, int status, const std::string& errorCode,
                          double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{operation, status}];
  // Statuses below 400, such as 304, count as requests only. Errors are keyed by code without the
  // status, so one code sent with two statuses shares a counter.
  if (status >= 400) ++errors_[{operation, errorCode}];
  latency_[operation].Add(seconds);
}

void ServerMetrics::Latency::Add(double seconds) {
  // The buckets are allocated by the first sample, so an unused histogram has an empty vector,
  // which RenderHistogram has to allow for.
  if (counts.empty()) counts.assign(Buckets().size(), 0);
  for (size_t i = 0; i < Buckets().size(); ++i) {
    // Bounds are inclusive and a sample enters one bucket: 0.003 s goes to 0.005, and exactly
    // 0.005 does too. Anything above 2.5 s enters none and shows only in count and sum.
    if (seconds <= Buckets()[i]) {
      ++counts[i];
      break;
    }
  }
  ++count;
  sum += seconds;
}

void ServerMetrics::ServiceCall(double waitSeconds, double callSeconds) {
  // One lock covers both samples, so a render never sees the wait without its call.
  std::lock_guard lock(mutex_);
  poolWait_.Add(waitSeconds);
  serviceCall_.Add(callSeconds);
}

void ServerMetrics::SetWorkerQueueSource(std::function<size_t()> source) {
  std::lock_guard lock(mutex_);
  workerQueue_ = std::move(source);
}

void ServerMetrics::SetLiveSource(std::function<std::string()> source) {
  // Taking the lock waits out a render in progress, so once this returns the earlier source is no
  // longer called from here.
  std::lock_guard lock(mutex_);
  live_ = std::move(source);
}

void ServerMetrics::RateLimited(const std::string& limit) {
  std::lock_guard lock(mutex_);
  ++rateLimited_[limit];
}

namespace {
std::string Number(double value) {
  char text[64];
  // Nine significant digits keep the bucket labels short and steady: 0.1 prints as 0.1, where
  // seventeen digits would give 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// What the kernel says of this process; the names are the ones Prometheus's own clients use.
void RenderProcess(std::ostringstream& out) {
  long page = sysconf(_SC_PAGESIZE);
  unsigned long long virtualPages = 0, residentPages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The first two fields are total and resident size, counted in pages, hence the multiplication
    // by the page size below. A partial read zeroes both rather than reporting one of them.
    if (std::fscanf(statm, "%llu %llu", &virtualPages, &residentPages) != 2) virtualPages = residentPages = 0;
    std::fclose(statm);
  }
  int openFiles = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(fds)) {
      // Skips "." and "..", which are not descriptors.
      if (entry->d_name[0] != '.') ++openFiles;
    }
    closedir(fds);
    --openFiles;  // the listing's own descriptor
  }
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Whole seconds and microseconds are summed apart and then joined: 1.2 s user and 0.9 s system
  // give 1 + 1100000 / 1e6 = 2.1.
  double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  out << "# HELP process_resident_memory_bytes Resident memory size in bytes.\n"
      << "# TYPE process_resident_memory_bytes gauge\n"
      << "process_resident_memory_bytes " << residentPages * static_cast<unsigned long long>(page) << "\n"
      << "# HELP process_virtual_memory_bytes Virtual memory size in bytes.\n"
      << "# TYPE process_virtual_memory_bytes gauge\n"
      << "process_virtual_memory_bytes " << virtualPages * static_cast<unsigned long long>(page) << "\n"
      << "# HELP process_open_fds Number of open file descriptors.\n"
      << "# TYPE process_open_fds gauge\n"
      << "process_open_fds " << openFiles << "\n"
      << "# HELP process_max_fds Maximum number of open file descriptors.\n"
      << "# TYPE process_max_fds gauge\n"
      << "process_max_fds " << static_cast<unsigned long long>(limit.rlim_cur) << "\n"
      << "# HELP process_cpu_seconds_total Total user and system CPU time spent in seconds.\n"
      << "# TYPE process_cpu_seconds_total counter\n"
      << "process_cpu_seconds_total " << Number(cpu) << "\n";
}
}  // namespace

// The labels come without braces because the bucket lines must append le to them. With
// operation="x" the lines read name_bucket{operation="x",le="0.0005"} and name_sum{operation="x"};
// with no labels, the sum and count lines carry no braces at all.
void ServerMetrics::RenderHistogram(std::ostringstream& out, const std::string& name,
                                    const std::string& labels, const Latency& latency) {
  std::string prefix = labels.empty() ? "" : labels + ",";
  std::string only = labels.empty() ? "" : "{" + labels + "}";
  uint64_t cumulative = 0;
  for (size_t i = 0; i < Buckets().size(); ++i) {
    // The format wants each bucket to include the smaller ones, so stored counts 2, 0, 3 are
    // written as 2, 2, 5. A histogram without samples still gets its lines, all zero.
    cumulative += latency.counts.empty() ? 0 : latency.counts[i];
    out << name << "_bucket{" << prefix << "le=\"" << Number(Buckets()[i]) << "\"} " << cumulative << "\n";
  }
  // Uses the total, not the running sum, so samples above the last bound are included and +Inf
  // equals _count.
  out << name << "_bucket{" << prefix << "le=\"+Inf\"} " << latency.count << "\n";
  out << name << "_sum" << only << " " << Number(latency.sum) << "\n";
  out << name << "_count" << only << " " << latency.count << "\n";
}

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
  // An operation has no lines here until its first Count.
  for (const auto& [operation, latency] : latency_) {
    RenderHistogram(out, "bingo_cloud_request_duration_seconds", "operation=\"" + operation + "\"", latency);
  }
  out << "# HELP bingo_cloud_pool_wait_seconds Time a call waited for a service of the node's pool.\n"
      << "# TYPE bingo_cloud_pool_wait_seconds histogram\n";
  RenderHistogram(out, "bingo_cloud_pool_wait_seconds", "", poolWait_);
  out << "# HELP bingo_cloud_storage_call_duration_seconds Time a call spent in the core and its stores.\n"
      << "# TYPE bingo_cloud_storage_call_duration_seconds histogram\n";
  RenderHistogram(out, "bingo_cloud_storage_call_duration_seconds", "", serviceCall_);
  // Reads 0 until a source is set.
  out << "# HELP bingo_cloud_worker_queue Calls waiting for a worker thread.\n"
      << "# TYPE bingo_cloud_worker_queue gauge\n"
      << "bingo_cloud_worker_queue " << (workerQueue_ ? workerQueue_() : 0) << "\n";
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
  // The text goes in unchanged, so it must bring its own HELP and TYPE lines and end with a
  // newline, or the process lines would run on from its last one.
  if (live_) out << live_();
  RenderProcess(out);
  return out.str();
}

}  // namespace cloud
