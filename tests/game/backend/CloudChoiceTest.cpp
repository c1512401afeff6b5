// Which cloud the game talks to, as its settings file says.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "cloud/client/Client.h"
#include "cloud/client/HttpTransport.h"
#include "engine/core/MainThread.h"
#include "game/backend/CloudService.h"
#include "game/session/BuildSettings.h"
#include "support/EngineTest.h"
#include "tests/cloud/served/ServedCloud.h"

namespace {

// Each test loads a settings text, asks CloudService for its client and examines what comes back.
// Both classes keep static state, so it is wiped before and after each test.
class CloudChoiceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::CloudService::ResetStatics();
    game::BuildSettings::ResetStatics();
  }
  void TearDown() override {
    game::CloudService::ResetStatics();
    // An empty factory replaces the one a test installed, whose lambda refers to that test's
    // locals and must not run after it.
    game::CloudService::SetTransportFactory({});
    game::BuildSettings::ResetStatics();
    engine::MainThread::Clear();
    EngineTest::TearDown();
  }
  // An empty result means no answer came within 5000 frames, at least five seconds with the
  // sleeps. That keeps a silent client apart from one that answers false.
  std::optional<bool> Reachable(cloud::Client& client) {
    std::optional<bool> answer;
    client.IsReachable([&](bool up) { answer = up; });
    for (int i = 0; i < 5000 && !answer; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answer;
  }
};

TEST_F(CloudChoiceTest, AnHttpAddressTalksToThatCloudAndItsHealthIsTheConnectivityCheck) {
  cloud::BackendOptions backend;
  backend.dbPath = dataDir + "/served.db";
  cloud::ServedCloud served(backend);
  ASSERT_TRUE(game::BuildSettings::LoadText("{\"cloud\": \"" + served.url() + "\"}", "test"));
  cloud::Client* client = game::CloudService::Get();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(Reachable(*client), std::optional<bool>(true));
  EXPECT_TRUE(log->Contains("CloudService: playing against the cloud at " + served.url()));
  EXPECT_FALSE(std::filesystem::exists(game::CloudService::DatabasePath())) << "no embedded cloud";
  // The same client is asked again after the server has gone, so it has to notice the loss by
  // itself.
  served.Stop();
  EXPECT_EQ(Reachable(*client), std::optional<bool>(false)) << "a cloud that went away is offline";
}

TEST_F(CloudChoiceTest, AnAddressThisBuildCannotUseMeansNoCloud) {
  for (const char* which : {"ftp://cloud.example.org", "cloud.example.org", ""}) {
    // Each address gets a fresh CloudService, so a null client is not left over from the address
    // before.
    game::CloudService::ResetStatics();
    ASSERT_TRUE(game::BuildSettings::LoadText(std::string("{\"cloud\": \"") + which + "\"}", "test"));
    EXPECT_EQ(game::CloudService::Get(), nullptr) << which;
  }
  // The log is read once after the loop, so a message for one of the addresses is enough to pass.
  EXPECT_TRUE(log->Contains("cannot be reached by this build"));
}

// What the browser build does: its own transport for the same client.
class CountingTransport : public cloud::HttpTransport {
 public:
  // Answers before returning, with no queue or network in between.
  void Send(cloud::HttpRequest request, std::function<void(cloud::HttpResponse)> done) override {
    paths.push_back(request.path);
    done(cloud::HttpResponse{200, "{\"status\":\"ok\"}", {}, {}});
  }
  // Drops the delay and runs the work at once, so nothing scheduled here waits on real time.
  void After(double, std::function<void()> fn) override { fn(); }
  std::vector<std::string> paths;
};

TEST_F(CloudChoiceTest, APlatformCanBringItsOwnTransport) {
  auto transport = std::make_shared<CountingTransport>();
  std::string askedUrl, askedCa;
  // The factory hands out the transport the test also holds, so the paths it recorded can be read
  // afterwards.
  game::CloudService::SetTransportFactory([&](const std::string& url, const std::string& ca) {
    askedUrl = url;
    askedCa = ca;
    return transport;
  });
  ASSERT_TRUE(game::BuildSettings::LoadText(
      R"({"cloud": "https://cloud.example.org", "cloudCaFile": "/etc/ca.pem"})", "test"));
  cloud::Client* client = game::CloudService::Get();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(askedUrl, "https://cloud.example.org");
  EXPECT_EQ(askedCa, "/etc/ca.pem");
  EXPECT_EQ(Reachable(*client), std::optional<bool>(true));
  // The reachability question must cost exactly one request, to the health path.
  EXPECT_EQ(transport->paths, std::vector<std::string>{"/health"});
}

}  // namespace
