#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "cloud/client/Client.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/CloudSettings.h"

namespace cloud {

// One way for the game into its cloud, for the contract suite: it makes clients (each one a
// device of the game) and gives the operator's hand on the same cloud.
class CloudWay {
 public:
  virtual ~CloudWay() = default;
  virtual std::unique_ptr<Client> NewClient() = 0;
  // The operator's tool over the same data (grants, statistics, offers).
  virtual CloudService& Operator() = 0;
};

// What every way is built from: a fresh temporary folder, the cloud's settings and its clock.
struct WayEnvironment {
  std::filesystem::path dir;
  CloudSettings settings;
  std::function<int64_t()> clock;
};

using WayFactory = std::function<std::unique_ptr<CloudWay>(const WayEnvironment&)>;

// The ways the suite runs over, by name; a file adds one with a static WayRegistration.
std::map<std::string, WayFactory>& CloudWays();

struct WayRegistration {
  WayRegistration(const std::string& name, WayFactory factory) { CloudWays()[name] = std::move(factory); }
};

}  // namespace cloud
