#include <atomic>
#include <memory>

#include "../HostedStores.h"
#include "../served/ServedCloud.h"
#include "CloudWay.h"
#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"

namespace cloud {
namespace {

// Requests of one client spread over the nodes in turn, as a reverse proxy in front of them
// would: a score posted through one node is read back through the other.
class AlternatingTransport : public HttpTransport {
 public:
  AlternatingTransport(std::shared_ptr<HttpTransport> a, std::shared_ptr<HttpTransport> b) : nodes_{a, b} {}
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
    nodes_[next_++ % 2]->Send(std::move(request), std::move(done));
  }
  void After(double seconds, std::function<void()> fn) override { nodes_[0]->After(seconds, std::move(fn)); }

 private:
  std::shared_ptr<HttpTransport> nodes_[2];
  std::atomic<unsigned> next_{0};
};

// (c) The HTTP client against two nodes of `bingo-cloud serve` over one PostgreSQL and one
// Redis, started by the test; the operator works through the first node's core.
class TwoNodesWay : public CloudWay {
 public:
  explicit TwoNodesWay(const WayEnvironment& env) {
    HostedStores::Clear();
    BackendOptions backend;
    backend.postgresUrl = HostedStores::Postgres().Url();
    backend.redisUrl = HostedStores::Redis().Url();
    backend.settings = env.settings;
    backend.clock = env.clock;
    backend.connections = 2;
    a_ = std::make_unique<ServedCloud>(backend);
    b_ = std::make_unique<ServedCloud>(backend);
  }
  std::unique_ptr<Client> NewClient() override {
    auto transport = std::make_shared<AlternatingTransport>(std::make_shared<HttplibCloudTransport>(a_->url()),
                                                            std::make_shared<HttplibCloudTransport>(b_->url()));
    return std::make_unique<HttpClient>(transport);
  }
  CloudService& Operator() override { return a_->service(); }

 private:
  std::unique_ptr<ServedCloud> a_, b_;
};

WayRegistration twoNodes("HttpTwoNodesPostgresRedis", [](const WayEnvironment& env) {
  return std::make_unique<TwoNodesWay>(env);
});

}  // namespace
}  // namespace cloud
