/*
 * Sends HTTP requests through cpp-httplib on background threads. Send queues a job; a worker takes
 * it, runs it over its own connection and calls done on that same worker. After files a function
 * under its due time for a separate timer thread. All threads share one State with one mutex and
 * one condition variable, and callbacks run with the mutex released, so they may call Send or
 * After again. The destructor sets the stop flag, then joins the threads once queue and timers are
 * empty.
 */
#include "cloud/client/HttplibCloudTransport.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace cloud {
namespace {

// Two requests can run at once, so answers may arrive in another order than their requests were
// sent.
constexpr int kWorkers = 2;

struct Job {
  HttpRequest request;
  std::function<void(HttpResponse)> done;
};

// "scheme://host[:port]" and the path prefix of a base address; empty origin when unusable.
void SplitBase(const std::string& url, std::string& origin, std::string& prefix) {
  auto scheme = url.find("://");
  if (scheme == std::string::npos ||
      (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0)) {
    return;
  }
  auto slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  prefix = slash == std::string::npos ? std::string() : url.substr(slash);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  if (origin.size() <= scheme + 3) origin.clear();
}

}  // namespace

struct HttplibCloudTransport::State {
  std::string origin;
  std::string prefix;
  std::string caFile;

  std::mutex mutex;
  // Workers and the timer thread all sleep on this, hence notify_all: a single notify could wake
  // only a thread that has nothing to do and leave the job waiting.
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers;
  bool stopping = false;
  std::vector<std::thread> threads;

  std::unique_ptr<httplib::Client> MakeClient() {
    auto client = std::make_unique<httplib::Client>(origin);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    if (!caFile.empty()) client->set_ca_cert_path(caFile.c_str());
    client->enable_server_certificate_verification(true);
    return client;
  }

  HttpResponse Run(httplib::Client& client, const HttpRequest& request) {
    auto whole = std::chrono::duration<double>(std::max(0.1, request.timeoutSeconds));
    auto wholeMicros = std::chrono::duration_cast<std::chrono::microseconds>(whole);
    // Each phase has its own limit: a timeout of 10 seconds gives 5 to connect and 10 each to read
    // and write.
    client.set_connection_timeout(std::min(wholeMicros, std::chrono::microseconds(5'000'000)));
    client.set_read_timeout(wholeMicros);
    client.set_write_timeout(wholeMicros);
    httplib::Headers headers;
    std::string contentType = "application/json";
    for (const auto& [name, value] : request.headers) {
      // Post takes the content type as a separate argument, so it stays out of the header list.
      if (name == "Content-Type") {
        contentType = value;
      } else {
        headers.emplace(name, value);
      }
    }
    const std::string path = prefix + request.path;
    httplib::Result result = request.method == "GET"
                                 ? client.Get(path.c_str(), headers)
                                 : client.Post(path.c_str(), headers, request.body, contentType.c_str());
    HttpResponse response;
    // Here no HTTP response came and status stays 0; an error status such as 503 is a result and
    // is passed on below.
    if (!result) {
      response.error = httplib::to_string(result.error());
      // Only a refused certificate is worth naming; a plain connection has none to check.
      if (auto verify = client.get_openssl_verify_result(); origin.rfind("https://", 0) == 0 && verify > 0) {
        response.error += std::string(": ") + X509_verify_cert_error_string(verify);
      }
      return response;
    }
    response.status = result->status;
    response.body = result->body;
    for (const auto& [name, value] : result->headers) response.headers.emplace_back(name, value);
    return response;
  }

  void Work() {
    std::unique_ptr<httplib::Client> client = origin.empty() ? nullptr : MakeClient();
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      // An empty queue gets past the wait only when stopping, so a worker leaves after the queued
      // jobs are taken.
      if (jobs.empty()) return;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      bool answerNothing = stopping;
      lock.unlock();
      HttpResponse response;
      if (answerNothing) {
        response.error = "the client is closing";
      } else if (!client) {
        response.error = "not an http(s) address";
      } else {
        try {
          response = Run(*client, job.request);
        } catch (const std::exception& e) {
          response = HttpResponse{};
          response.error = e.what();
        }
      }
      job.done(std::move(response));
      lock.lock();
    }
  }

  void Time() {
    std::unique_lock lock(mutex);
    for (;;) {
      if (timers.empty()) {
        if (stopping) return;
        wake.wait(lock);
        continue;
      }
      auto first = timers.begin();
      // Closing runs the waits that are left at once: each fn still runs exactly once.
      if (!stopping && std::chrono::steady_clock::now() < first->first) {
        // A new timer or the close can end this sleep early, so the loop looks up the earliest
        // entry again: a 0.25 second wait added during a 30 second one must run first.
        wake.wait_until(lock, first->first);
        continue;
      }
      auto fn = std::move(first->second);
      timers.erase(first);
      lock.unlock();
      fn();
      lock.lock();
    }
  }
};

HttplibCloudTransport::HttplibCloudTransport(const std::string& baseUrl, std::string caFile)
    : state_(std::make_unique<State>()) {
  SplitBase(baseUrl, state_->origin, state_->prefix);
  state_->caFile = std::move(caFile);
  // The threads read origin, prefix and caFile without the lock, so they start only once these are
  // set.
  for (int i = 0; i < kWorkers; ++i) state_->threads.emplace_back([s = state_.get()] { s->Work(); });
  state_->threads.emplace_back([s = state_.get()] { s->Time(); });
}

HttplibCloudTransport::~HttplibCloudTransport() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  // Waits for requests in progress. A callback must not destroy the transport, as its thread would
  // be joining itself.
  for (auto& t : state_->threads) t.join();
}

void HttplibCloudTransport::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
  {
    std::unique_lock lock(state_->mutex);
    if (state_->stopping) {
      // A back-off that ended during the close: nobody will send it any more.
      lock.unlock();
      HttpResponse closing;
      closing.error = "the client is closing";
      done(std::move(closing));
      return;
    }
    state_->jobs.push_back(Job{std::move(request), std::move(done)});
  }
  state_->wake.notify_all();
}

void HttplibCloudTransport::After(double seconds, std::function<void()> fn) {
  auto due =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  {
    std::unique_lock lock(state_->mutex);
    if (state_->stopping) {
      lock.unlock();
      fn();
      return;
    }
    state_->timers.emplace(due, std::move(fn));
  }
  state_->wake.notify_all();
}

std::string HttplibCloudTransport::BaseUrl() const {
  return state_->origin.empty() ? std::string() : state_->origin + state_->prefix;
}

std::string HttplibCloudTransport::CaFile() const { return state_->caFile; }

}  // namespace cloud
