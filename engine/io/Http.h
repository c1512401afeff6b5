#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/io/HttpResponse.h"
#include "engine/io/HttpTransport.h"

namespace engine {

// Asynchronous HTTP GET. The request runs on a small pool of worker threads; the callback is
// always run on the main thread, from MainThread::Drain at the start of a frame, and exactly
// once per request unless ResetStatics comes first.
class Http {
 public:
  static void Get(const std::string& url, std::function<void(HttpResponse)> callback);

  // Requests already started keep the transport they started with. nullptr restores the default.
  static void SetTransport(std::shared_ptr<HttpTransport> transport);

  // A platform whose network is asynchronous by nature (the browser's fetch) sends requests itself
  // instead of the worker threads: `send` is called on the main thread and must call `done`
  // exactly once, later. Answers still reach callbacks through MainThread::Post, and a reset
  // silences those still on their way. Empty returns to the worker threads.
  using AsyncSend = std::function<void(const std::string& url, std::function<void(HttpResponse)> done)>;
  static void SetAsyncTransport(AsyncSend send);

  // Blocks until no request is queued or running; their callbacks are then posted (not yet run).
  static void WaitUntilIdle();

  // Drops queued requests, waits for running ones, and makes sure no callback of any earlier
  // request runs afterwards, even one already posted. Restores the default transport (the worker
  // threads, without an asynchronous one).
  static void ResetStatics();
};

}  // namespace engine
