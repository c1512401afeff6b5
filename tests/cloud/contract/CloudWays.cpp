#include <thread>

#include "../served/ServedCloud.h"
#include "CloudWay.h"
#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "cloud/storage/SqliteStorage.h"

namespace cloud {

std::map<std::string, WayFactory>& CloudWays() {
  static std::map<std::string, WayFactory> ways;
  return ways;
}

namespace {

// (a) The embedded cloud: each client runs its own core over one SQLite file, as two games on one
// machine would; the operator opens the file beside them, as `bingo-cloud` does.
class InProcessWay : public CloudWay {
 public:
  explicit InProcessWay(const WayEnvironment& env) : env_(env), dbPath_((env.dir / "cloud.db").string()) {
    storage_ = SqliteStorage::Open(dbPath_);
    operator_ = std::make_unique<CloudService>(*storage_, env_.settings, env_.clock);
  }
  std::unique_ptr<Client> NewClient() override {
    return Client::CreateInProcess(dbPath_, env_.settings, env_.clock);
  }
  CloudService& Operator() override { return *operator_; }

 private:
  WayEnvironment env_;
  std::string dbPath_;
  std::unique_ptr<SqliteStorage> storage_;
  std::unique_ptr<CloudService> operator_;
};

// (b) The HTTP client against `bingo-cloud serve` over SQLite, served from this process on a
// loopback port the system picks.
class ServedSqliteWay : public CloudWay {
 public:
  explicit ServedSqliteWay(const WayEnvironment& env) : served_(Options(env)) {}
  std::unique_ptr<Client> NewClient() override {
    return std::make_unique<HttpClient>(std::make_shared<HttplibCloudTransport>(served_.url()));
  }
  CloudService& Operator() override { return served_.service(); }

 private:
  static BackendOptions Options(const WayEnvironment& env) {
    BackendOptions options;
    options.dbPath = (env.dir / "cloud.db").string();
    options.settings = env.settings;
    options.clock = env.clock;
    return options;
  }
  ServedCloud served_;
};

WayRegistration inProcess("InProcessSqlite",
                          [](const WayEnvironment& env) { return std::make_unique<InProcessWay>(env); });
WayRegistration served("HttpServedSqlite",
                       [](const WayEnvironment& env) { return std::make_unique<ServedSqliteWay>(env); });

}  // namespace
}  // namespace cloud
