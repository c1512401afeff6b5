#pragma once

#include <deque>
#include <memory>
#include <string>

#include "cloud/client/Client.h"
#include "cloud/client/HttpTransport.h"

namespace cloud {

// The cloud served over HTTP (`bingo-cloud serve`), with the same contract as the in-process
// client: calls run one after another in the order they were made, each answered exactly once on
// the main thread. The session ticket lives here, in memory only, and goes as a Bearer header.
//
// A call that gets no answer, a 502/503/504 or a 429 is sent again after a back-off (or after
// the Retry-After the cloud asked for), a few times at most. Writes carry a request id, so a
// write sent again after a lost answer is applied once. When the cloud stays out of reach the
// call answers 503 "CloudUnreachable" and the game carries on offline.
//
// Everything here runs on the main thread except the transport's callbacks, which only post to
// it; in-flight requests count as background work, so headless runs stay deterministic.
// Destroying the client drops the calls not yet sent and silences the answers still coming.
class HttpClient : public Client {
 public:
  struct Options {
    double timeoutSeconds = 10;         // per attempt
    int maxAttempts = 3;                // first try included
    double firstBackoffSeconds = 0.25;  // doubled after each failed attempt
    double maxRetryAfterSeconds = 30;   // a longer Retry-After is not waited for: the call fails
  };

  explicit HttpClient(std::shared_ptr<HttpTransport> transport);
  HttpClient(std::shared_ptr<HttpTransport> transport, Options options);
  ~HttpClient() override;

  void LoginWithDeviceId(const std::string& deviceId, bool createAccount, Answer<LoginResult> onSuccess,
                         Failed onError) override;
  void LoginWithFacebook(const std::string& accessToken, bool createAccount, Answer<LoginResult> onSuccess,
                         Failed onError) override;
  void LoginWithApple(const std::string& identityToken, bool createAccount, Answer<LoginResult> onSuccess,
                      Failed onError) override;
  bool IsLoggedIn() const override;
  std::string PlayerId() const override;
  void ForgetLogin() override;

  void GetUserData(const std::string& playerId, Answer<std::vector<UserDataEntry>> onSuccess,
                   Failed onError) override;
  void UpdateUserData(const std::vector<UserDataEntry>& data, Done onSuccess, Failed onError) override;
  void GetPlayerProfile(const std::string& playerId, Answer<PlayerProfile> onSuccess,
                        Failed onError) override;
  void UpdateDisplayName(const std::string& displayName, Answer<std::string> onSuccess,
                         Failed onError) override;
  void GetPlayerStatistics(Answer<std::vector<StatisticValue>> onSuccess, Failed onError) override;
  void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done onSuccess,
                              Failed onError) override;
  void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                      Answer<Leaderboard> onSuccess, Failed onError) override;
  void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                  Answer<Leaderboard> onSuccess, Failed onError) override;
  void GetUserInventory(Answer<std::vector<ItemInstance>> onSuccess, Failed onError) override;
  void ConsumeItem(const std::string& itemInstanceId, int consumeCount, Answer<ConsumeResult> onSuccess,
                   Failed onError) override;
  void ExecuteFunction(const FunctionCall& call, Answer<FunctionResult> onSuccess, Failed onError) override;
  void IsReachable(std::function<void(bool)> onAnswer) override;
  // The transport's address as ws(s)://.../v1/live, with the current session ticket.
  std::optional<LiveAddress> LiveRooms() const override;

  // How long a Retry-After header asks to wait, in seconds; nullopt when absent or unreadable.
  static std::optional<double> RetryAfterSeconds(const HttpResponse& response);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace cloud
