#include "engine/io/Http.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#ifndef __EMSCRIPTEN__
#include "engine/io/HttplibTransport.h"
#endif

namespace engine {
namespace {

// Enough for a few slow requests not to hold up the others; the game never has many in flight.
constexpr size_t kMaxWorkers = 4;

// Which requests may still answer. A plain global so that a callback drained after the pool is
// gone (at exit) can still check it.
std::atomic<uint64_t> g_currentGeneration{1};

struct Job {
  std::string url;
  std::function<void(HttpResponse)> callback;
  std::shared_ptr<HttpTransport> transport;
  uint64_t generation;
};

class Pool {
 public:
  ~Pool() { Stop(); }

  void Add(std::string url, std::function<void(HttpResponse)> callback) {
    std::lock_guard lock(mutex_);
#ifndef __EMSCRIPTEN__
    if (!transport_) transport_ = std::make_shared<HttplibTransport>();
#endif
    if (!transport_) return FailAt(std::move(url), std::move(callback), "no HTTP transport on this platform");
    jobs_.push_back(Job{std::move(url), std::move(callback), transport_, generation_});
    if (jobs_.size() > idle_ && workers_.size() < kMaxWorkers) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error& e) {
        // Out of threads: the request waits for a running worker, or fails if there is none.
        Debug::LogError(std::string("Http: cannot start a worker: ") + e.what());
        if (workers_.empty()) FailNewest("no worker thread available");
      }
    }
    wake_.notify_one();
  }

  void AddAsync(const Http::AsyncSend& send, const std::string& url, std::function<void(HttpResponse)> callback) {
    uint64_t generation;
    {
      std::lock_guard lock(mutex_);
      generation = generation_;
    }
    send(url, [generation, callback = std::move(callback)](HttpResponse response) mutable {
      Job job{"", std::move(callback), nullptr, generation};
      Deliver(job, std::move(response));
    });
  }

  void SetTransport(std::shared_ptr<HttpTransport> transport) {
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
  }

  void WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idleChanged_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
  }

  // Everything a request started before this call might still do is cancelled or waited for.
  void Stop() {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      jobs_.clear();
      ++generation_;
      g_currentGeneration.store(generation_);
      workers.swap(workers_);
      wake_.notify_all();
      idleChanged_.notify_all();
    }
    for (auto& w : workers) w.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    idle_ = 0;
    transport_.reset();
  }

 private:
  // Called with the lock held.
  void FailAt(std::string url, std::function<void(HttpResponse)> callback, const std::string& why) {
    Job job{std::move(url), std::move(callback), nullptr, generation_};
    Deliver(job, HttpResponse{0, "", why});
  }

  void FailNewest(const std::string& why) {
    Job job = std::move(jobs_.back());
    jobs_.pop_back();
    Deliver(job, HttpResponse{0, "", why});
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (stopping_) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
      lock.unlock();
      Run(std::move(job));
      lock.lock();
      --running_;
      idleChanged_.notify_all();
    }
  }

  void Run(Job job) {
    HttpResponse response;
    try {
      response = job.transport->Get(job.url);
    } catch (const std::exception& e) {
      response = HttpResponse{0, "", std::string("transport failed: ") + e.what()};
    } catch (...) {
      response = HttpResponse{0, "", "transport failed"};
    }
    Deliver(job, std::move(response));
  }

  static void Deliver(Job& job, HttpResponse response) {
    if (!job.callback) return;
    // The generation check runs on the main thread, so a reset between posting and draining
    // still silences the callback.
    MainThread::Post([generation = job.generation, callback = std::move(job.callback),
                      response = std::move(response)]() mutable {
      if (g_currentGeneration.load() == generation) callback(std::move(response));
    });
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idleChanged_;
  std::deque<Job> jobs_;
  std::vector<std::thread> workers_;
  std::shared_ptr<HttpTransport> transport_;
  size_t idle_ = 0;
  size_t running_ = 0;
  bool stopping_ = false;
  uint64_t generation_ = 1;
};

Pool& pool() {
  static Pool p;
  return p;
}

Http::AsyncSend& AsyncTransport() {
  static Http::AsyncSend send;
  return send;
}

}  // namespace

void Http::Get(const std::string& url, std::function<void(HttpResponse)> callback) {
  if (AsyncTransport())
    pool().AddAsync(AsyncTransport(), url, std::move(callback));
  else
    pool().Add(url, std::move(callback));
}

void Http::SetAsyncTransport(AsyncSend send) { AsyncTransport() = std::move(send); }

void Http::SetTransport(std::shared_ptr<HttpTransport> transport) {
  pool().SetTransport(std::move(transport));
}

void Http::WaitUntilIdle() { pool().WaitUntilIdle(); }

void Http::ResetStatics() {
  pool().Stop();
  AsyncTransport() = nullptr;
}

}  // namespace engine
