/*
 * Translates the cloud client's requests and answers to and from Fetch's, and runs its delayed
 * calls on browser timers.
 */
#include "platform/web/FetchCloudTransport.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>

#include "platform/web/Fetch.h"

namespace engine {
namespace {

// Takes ownership of the function that After allocated and frees it once it has run.
void RunLater(void* arg) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(arg));
  if (*fn) (*fn)();
}

}  // namespace

FetchCloudTransport::FetchCloudTransport(std::string baseUrl) : base_(std::move(baseUrl)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

void FetchCloudTransport::Send(cloud::HttpRequest request, std::function<void(cloud::HttpResponse)> done) {
  Fetch::Request r;
  r.method = request.method.empty() ? "GET" : request.method;
  // A base given as "/cloud//" and a path of "v1/x" make "/cloud/v1/x".
  r.url = base_ + (request.path.starts_with("/") ? "" : "/") + request.path;
  r.headers = std::move(request.headers);
  r.body = std::move(request.body);
  r.timeoutSeconds = request.timeoutSeconds;
  Fetch::Send(r, [done = std::move(done)](Fetch::Response answer) {
    cloud::HttpResponse response;
    response.status = answer.status;
    response.body = std::move(answer.body);
    response.headers = std::move(answer.headers);
    response.error = std::move(answer.error);
    if (done) done(std::move(response));
  });
}

void FetchCloudTransport::After(double seconds, std::function<void()> fn) {
  // Negative waits become 0 and long ones stop at an hour, 3,600,000 ms, which fits an int; 2.5
  // gives 2500.
  const int ms = static_cast<int>(std::clamp(seconds, 0.0, 3600.0) * 1000.0);
  emscripten_async_call(&RunLater, new std::function<void()>(std::move(fn)), ms);
}

}  // namespace engine
