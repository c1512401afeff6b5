#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/server/CloudBackend.h"
#include "cloud/server/ServerOptions.h"

namespace CLI {
class App;
}

// `bingo-cloud serve`: the game cloud as an HTTP/JSON service.
class ServeCommand {
 public:
  // Adds the subcommand and its options to the tool.
  explicit ServeCommand(CLI::App& app, const std::string& dbPath);
  bool chosen() const;
  // Serves until SIGTERM or SIGINT; answers the process's exit status. The tool's own store
  // options (`bingo-cloud --postgres URL --redis URL serve`) apply when serve was given none.
  int Run(const std::string& toolDbPath, const std::string& toolPostgresUrl = {},
          const std::string& toolRedisUrl = {});

 private:
  CLI::App* command_ = nullptr;
  std::string listen_ = "127.0.0.1:8787";
  std::string metricsListen_;
  std::string facebookKeyFile_;
  std::string clock_;  // a pinned start instant, for tests and demonstrations
  std::vector<std::string> liveRooms_ = {"Live"};
  int64_t livePaceMs_ = 0;   // 0: the rooms' own pace; for tests
  int64_t liveWaitMs_ = 0;   // 0: the rooms' own count-down; for tests
  int64_t liveOfferMs_ = 0;  // 0: the rooms' own extra-ball offer; for tests
  int64_t liveSeed_ = -1;    // -1: the secure source; for tests, a repeatable deal
  cloud::BackendOptions backend_;
  cloud::ServerOptions server_;
};
