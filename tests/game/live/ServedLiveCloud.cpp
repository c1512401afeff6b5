/*
 * Runs a cloud with one live room inside the test process. The constructor opens the backend,
 * builds the live host on its storage and the test's own Redis, then binds the web server and runs
 * it on a thread, returning once it serves. Backend and live host share one clock, so their times
 * agree.
 */
#include "tests/game/live/ServedLiveCloud.h"

#include <chrono>
#include <stdexcept>

#include "cloud/live/LiveHost.h"
#include "cloud/live/LiveRoomSettings.h"
#include "cloud/server/CloudBackend.h"
#include "cloud/server/CloudServer.h"
#include "cloud/storage/Storage.h"
#include "tests/cloud/served/ServedCloud.h"

namespace game {

ServedLiveCloud::ServedLiveCloud(const std::string& folder, Options options) {
  const auto steadyStart = std::chrono::steady_clock::now();
  // Captures by value, so the clock stays valid after the constructor returns. With a start of
  // 1,000,000 it reads 1,250,000 a quarter of a second later.
  auto clock = [start = options.startMicros, steadyStart] {
    return start + std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                         steadyStart)
                       .count();
  };
  cloud::BackendOptions backend;
  backend.dbPath = folder + "/served-live-cloud.db";
  backend.redisUrl = redis_.Url();
  backend.clock = clock;
  backend_ = cloud::CloudBackend::Open(backend);

  cloud::LiveHost::Options live;
  live.nodeId = "game-test";
  cloud::LiveRoomSettings room;
  room.paceMicros = options.paceMs * 1000LL;
  room.waitingMicros = options.waitMs * 1000LL;
  room.size = options.size;
  live.rooms = {room};
  live.clock = clock;
  live_ = std::make_unique<cloud::LiveHost>(live, backend_->OpenStorage(), redis_.Url());

  cloud::ServerOptions server = cloud::ServedCloud::LoopbackOptions();
  server.redisBoards = false;
  server.tlsCertPath = options.tlsCertFile;
  server.tlsKeyPath = options.tlsKeyFile;
  server_ = std::make_unique<cloud::CloudServer>(backend_->pool(), server);
  server_->ServeLive(*live_);
  std::string error;
  // Binding comes before the thread starts, so a failure can throw while there is no running
  // thread to join.
  if (!server_->Bind(&error)) throw std::runtime_error("cannot serve the cloud: " + error);
  live_->Start();
  thread_ = std::thread([this] { server_->Run(); });
  while (!server_->IsServing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServedLiveCloud::~ServedLiveCloud() {
  server_->Stop();
  thread_.join();
  live_->Stop();
  // The server was given a reference to the live host, so it is destroyed first.
  server_.reset();
  live_.reset();
  backend_->Close();
}

std::string ServedLiveCloud::url() const { return server_->Url(); }

int ServedLiveCloud::port() const { return server_->Port(); }

}  // namespace game
