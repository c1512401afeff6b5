#pragma once

#include <functional>
#include <memory>
#include <string>

namespace cloud {
class Client;
class HttpTransport;
}

namespace game {

// The one game-cloud client of the process. The build settings choose the cloud: "embedded" runs
// it in-process over "cloud.db" in the data folder (the save file's folder), so a fresh install
// plays against its own cloud with no network at all; an http(s):// address talks to a served
// cloud over HTTP.
class CloudService {
 public:
  // The client, made on first use while the game runs. nullptr when the configured cloud is one
  // this build cannot reach, or no game is running (logged once); every caller then behaves as
  // when the cloud is down.
  static cloud::Client* Get();
  // How a served cloud is reached: (address, CA file) -> transport. The desktop build uses
  // cpp-httplib; a platform without it (the browser) installs its own before the first Get().
  using TransportFactory =
      std::function<std::shared_ptr<cloud::HttpTransport>(const std::string& url, const std::string& caFile)>;
  static void SetTransportFactory(TransportFactory factory);
  // Puts a client of the caller's own in charge (tests, tools); nullptr forgets the current one.
  static void Use(std::unique_ptr<cloud::Client> client);
  // Where the embedded cloud keeps its data: "cloud.db" in the data folder.
  static std::string DatabasePath();
  // Closes the client before the engine goes away, so no answer is posted to a dead main loop.
  static void Shutdown();

  static void ResetStatics();
};

}  // namespace game
