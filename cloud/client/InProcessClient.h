#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cloud/client/Client.h"

namespace cloud {

class CloudService;

// The cloud in the game's own process. One worker thread opens the database, runs every call
// against the core in the order the calls were made, and posts each answer to the main thread.
// The session ticket lives here, in memory only, and goes with every call.
//
// Under a headless engine (virtual time, where a seed and a script must play the same game every
// time) each answer is delivered at the start of the frame after its call, waiting for the
// worker when it is not done yet: the answer's place on the game clock never depends on how
// fast the worker thread ran. Elsewhere an answer comes with the first frame after it is ready,
// so a slow disk never holds a frame.
//
// Destroying the client finishes the calls already made (so a last save still lands), then
// stops the worker; answers still waiting on the main thread are safe to run or to drop.
class InProcessClient : public Client {
 public:
  InProcessClient(std::string databasePath, CloudSettings settings, std::function<int64_t()> nowUnixMicros);
  ~InProcessClient() override;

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

 private:
  // The login state, shared with answers waiting on the main thread (they may outlive the client).
  struct Session {
    mutable std::mutex mutex;
    std::string ticket;
    std::string playerId;
  };
  // A job gets the service, or null and the reason the cloud is unavailable, and answers what the
  // main thread is to run.
  using Job = std::function<std::function<void()>(CloudService* service, const CloudError& unavailable)>;
  // An answer the main thread waits for at a fixed frame.
  struct Slot {
    std::mutex mutex;
    std::condition_variable filled;
    bool ready = false;
    std::function<void()> answer;
  };
  struct Queued {
    Job job;
    std::shared_ptr<Slot> slot;  // null: posted when ready
  };

  void Enqueue(Job job);
  void Run(std::string databasePath, CloudSettings settings, std::function<int64_t()> nowUnixMicros);
  std::string Ticket() const;
  template <class T, class Operation>
  void Call(Operation operation, Answer<T> onSuccess, Failed onError);
  template <class Operation>
  void Login(Operation operation, Answer<LoginResult> onSuccess, Failed onError);

  std::shared_ptr<Session> session_ = std::make_shared<Session>();
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<Queued> queue_;
  bool stopping_ = false;
  bool answersOnNextFrame_ = false;
  std::thread worker_;
};

}  // namespace cloud
