#include "ServedCloud.h"

#include <chrono>
#include <stdexcept>

namespace cloud {

ServerOptions ServedCloud::LoopbackOptions() {
  ServerOptions options;
  options.host = "127.0.0.1";
  options.port = 0;
  options.playerRequestsPerSecond = 0;
  options.addressRequestsPerSecond = 0;
  options.accessLog = false;
  // A stop waits for kept-alive connections to go idle; tests stop servers often.
  options.idleTimeoutSeconds = 1;
  return options;
}

ServedCloud::ServedCloud(BackendOptions backend, ServerOptions server) {
  backend_ = CloudBackend::Open(backend);
  server.redisBoards = !backend.redisUrl.empty();
  server_ = std::make_unique<CloudServer>(backend_->pool(), server);
  std::string error;
  if (!server_->Bind(&error)) throw std::runtime_error("cannot serve the cloud: " + error);
  url_ = server_->Url();
  thread_ = std::thread([this] { server_->Run(); });
  // Bound already, so requests would queue anyway; waiting keeps a quick Stop() cheap to reason about.
  while (!server_->IsServing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServedCloud::~ServedCloud() { Stop(); }

void ServedCloud::Stop() {
  if (thread_.joinable()) {
    server_->Stop();
    thread_.join();
  }
  if (backend_) backend_->Close();
}

}  // namespace cloud
