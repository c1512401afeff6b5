#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cloud {

// What GET /metrics reports, in the Prometheus text format: requests by operation and status,
// errors by operation and code, latency histograms by operation, open and refused connections,
// rate-limited requests; the time calls wait for a service of the pool and spend in the core and
// its stores; the worker queue; the process's memory, open files and CPU time. Labels name
// operations and statuses, never a player.
class ServerMetrics {
 public:
  void Count(const std::string& operation, int status, const std::string& errorCode, double seconds);
  void RateLimited(const std::string& limit);
  void ConnectionOpened() { ++openConnections_; }
  void ConnectionClosed() { --openConnections_; }
  void ConnectionRefused() { ++refusedConnections_; }
  // One call lent a service: how long it waited for one, then how long the core (and through it
  // the storage and the rank index) took.
  void ServiceCall(double waitSeconds, double callSeconds);
  // Where the number of jobs waiting for a worker thread is read from.
  void SetWorkerQueueSource(std::function<size_t()> source);
  // Lines of the live rooms, written after the server's own (empty: none).
  void SetLiveSource(std::function<std::string()> source);
  int64_t OpenConnections() const { return openConnections_; }

  std::string Render() const;

  // Upper bounds of the latency buckets, in seconds.
  static const std::vector<double>& Buckets();

 private:
  struct Latency {
    std::vector<uint64_t> counts;  // per bucket, not cumulative
    uint64_t count = 0;
    double sum = 0;
    void Add(double seconds);
  };
  static void RenderHistogram(std::ostringstream& out, const std::string& name, const std::string& labels,
                              const Latency& latency);

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  std::map<std::pair<std::string, std::string>, uint64_t> errors_;
  std::map<std::string, Latency> latency_;
  std::map<std::string, uint64_t> rateLimited_;
  Latency poolWait_;
  Latency serviceCall_;
  std::function<size_t()> workerQueue_;
  std::function<std::string()> live_;
  std::atomic<int64_t> openConnections_{0};
  std::atomic<uint64_t> refusedConnections_{0};
};

}  // namespace cloud
