/*
 * Stands in for the cloud in tests: it records what callers send and answers from public fields
 * that the test sets beforehand. A call is counted, its error if any is chosen at once, and the
 * answer then goes to the main-thread queue or, while holding, to a private list. Callbacks
 * therefore never run inside the call itself; they run when the test drains the queue. Data for a
 * successful answer is read only at that moment, so a test can still change it in between.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cloud/client/Client.h"
#include "engine/core/MainThread.h"

namespace backendtest {

// A cloud client whose answers the test decides. Every call is counted under its operation's
// name and answered through the main-thread queue, like the real client, or held back until
// Release() when `hold` is set. `failAll` makes every call answer that error.
class FakeCloudClient : public cloud::Client {
 public:
  // Becomes true when a login's answer is delivered, not when the login is asked for. Tests may
  // also set it directly.
  bool loggedIn = false;
  bool hold = false;
  // Takes precedence over failOp and is not used up by failOnce.
  std::optional<cloud::CloudError> failAll;
  // The key is the method's name as counted in `calls`, such as "GetUserData". An entry stays
  // until the test removes it, unless failOnce is set.
  std::map<std::string, cloud::CloudError> failOp;  // one operation's error
  bool failOnce = false;  // an operation's error in failOp answers one call, then is gone

  cloud::LoginResult loginResult{"00000000000000A1", false, std::nullopt};
  std::vector<cloud::UserDataEntry> userData;
  cloud::PlayerProfile profile{"00000000000000A1", std::nullopt, 0};
  std::vector<cloud::StatisticValue> stats;
  cloud::Leaderboard board;
  std::vector<cloud::ItemInstance> items;
  cloud::FunctionResult functionResult;
  bool reachable = true;

  std::map<std::string, int> calls;
  // Filled at the time of the call, before success or failure is decided, so a refused write
  // followed by a retry leaves two entries.
  std::vector<std::vector<cloud::UserDataEntry>> uploads;
  std::vector<std::vector<cloud::StatisticUpdate>> statUpdates;
  std::vector<cloud::FunctionCall> functionCalls;
  std::vector<std::string> displayNames;
  // Holds whatever the latest login was given, which is the device id for LoginWithDeviceId.
  std::string lastToken;

  // Looks the name up without inserting it, so asking about an operation that was never called
  // gives 0 and leaves the map unchanged.
  int Count(const std::string& op) const {
    auto it = calls.find(op);
    return it == calls.end() ? 0 : it->second;
  }
  int TotalCalls() const {
    int n = 0;
    for (const auto& [op, c] : calls) n += c;
    return n;
  }
  // Posts every held answer.
  void Release() {
    // The list is taken out before posting. The answers run only at the next drain, and `hold` is
    // not changed here, so calls they start are held again if it is still set.
    auto held = std::move(held_);
    held_.clear();
    for (auto& fn : held) engine::MainThread::Post(std::move(fn));
  }

  void LoginWithDeviceId(const std::string& deviceId, bool, Answer<cloud::LoginResult> ok,
                         Failed err) override {
    lastToken = deviceId;
    // The login takes effect inside the value function, which runs on delivery. A failed login
    // never runs it, so loggedIn stays as it was.
    Reply("LoginWithDeviceId", ok, err, [this] {
      loggedIn = true;
      return loginResult;
    });
  }
  void LoginWithFacebook(const std::string& token, bool, Answer<cloud::LoginResult> ok, Failed err) override {
    lastToken = token;
    Reply("LoginWithFacebook", ok, err, [this] {
      loggedIn = true;
      return loginResult;
    });
  }
  void LoginWithApple(const std::string& token, bool, Answer<cloud::LoginResult> ok, Failed err) override {
    lastToken = token;
    Reply("LoginWithApple", ok, err, [this] {
      loggedIn = true;
      return loginResult;
    });
  }
  bool IsLoggedIn() const override { return loggedIn; }
  std::string PlayerId() const override { return loggedIn ? loginResult.playerId : ""; }
  void ForgetLogin() override { loggedIn = false; }

  void GetUserData(const std::string&, Answer<std::vector<cloud::UserDataEntry>> ok, Failed err) override {
    Reply("GetUserData", ok, err, [this] { return userData; });
  }
  void UpdateUserData(const std::vector<cloud::UserDataEntry>& data, Done ok, Failed err) override {
    uploads.push_back(data);
    ReplyDone("UpdateUserData", ok, err);
  }
  void GetPlayerProfile(const std::string&, Answer<cloud::PlayerProfile> ok, Failed err) override {
    Reply("GetPlayerProfile", ok, err, [this] { return profile; });
  }
  void UpdateDisplayName(const std::string& name, Answer<std::string> ok, Failed err) override {
    displayNames.push_back(name);
    // Captures the name by copy, as the caller's string may be gone when the answer is delivered.
    Reply("UpdateDisplayName", ok, err, [name] { return name; });
  }
  void GetPlayerStatistics(Answer<std::vector<cloud::StatisticValue>> ok, Failed err) override {
    Reply("GetPlayerStatistics", ok, err, [this] { return stats; });
  }
  void UpdatePlayerStatistics(const std::vector<cloud::StatisticUpdate>& updates, Done ok,
                              Failed err) override {
    statUpdates.push_back(updates);
    ReplyDone("UpdatePlayerStatistics", ok, err);
  }
  void GetLeaderboard(const std::string&, int, int, Answer<cloud::Leaderboard> ok, Failed err) override {
    Reply("GetLeaderboard", ok, err, [this] { return board; });
  }
  void GetLeaderboardAroundPlayer(const std::string&, int, Answer<cloud::Leaderboard> ok,
                                  Failed err) override {
    Reply("GetLeaderboardAroundPlayer", ok, err, [this] { return board; });
  }
  void GetUserInventory(Answer<std::vector<cloud::ItemInstance>> ok, Failed err) override {
    Reply("GetUserInventory", ok, err, [this] { return items; });
  }
  void ConsumeItem(const std::string& id, int count, Answer<cloud::ConsumeResult> ok, Failed err) override {
    // Echoes the id with 0, whatever count was asked for.
    Reply("ConsumeItem", ok, err, [id] { return cloud::ConsumeResult{id, 0}; });
  }
  void ExecuteFunction(const cloud::FunctionCall& call, Answer<cloud::FunctionResult> ok,
                       Failed err) override {
    functionCalls.push_back(call);
    Reply("ExecuteFunction", ok, err, [this] { return functionResult; });
  }
  // Has no error callback, so it does not go through Reply(): failAll turns the answer into false,
  // and failOp is not looked at. Unlike the other values, this one is fixed at the time of the
  // call.
  void IsReachable(std::function<void(bool)> onAnswer) override {
    ++calls["IsReachable"];
    const bool r = reachable && !failAll;
    Queue([onAnswer, r] {
      if (onAnswer) onAnswer(r);
    });
  }

 private:
  // Picks the error for one call, or none. It is called once per request, because with failOnce
  // the lookup itself uses the entry up.
  std::optional<cloud::CloudError> ErrorFor(const std::string& op) {
    if (failAll) return failAll;
    auto it = failOp.find(op);
    if (it == failOp.end()) return std::nullopt;
    // Copied before the erase, which destroys the entry.
    cloud::CloudError error = it->second;
    if (failOnce) failOp.erase(it);
    return error;
  }
  // `hold` is read as each answer is queued; clearing it later does not free answers already held,
  // which need Release().
  void Queue(std::function<void()> fn) {
    if (hold)
      held_.push_back(std::move(fn));
    else
      engine::MainThread::Post(std::move(fn));
  }
  // Common path of the calls that answer with a value. `make` captures the fake itself in most
  // cases, so the queue must be cleared before the fake is destroyed, as the fixture's TearDown
  // does.
  template <class T, class Make>
  void Reply(const std::string& op, Answer<T> ok, Failed err, Make make) {
    ++calls[op];
    if (auto e = ErrorFor(op)) {
      // The error is copied into the queued function, since the local one ends with this call.
      Queue([err, e = *e] {
        if (err) err(e);
      });
      return;
    }
    // The value is taken when the answer is delivered, as a login takes effect then.
    Queue([ok, make] {
      // Runs even when the caller gave no success callback, so that a login still takes effect.
      T value = make();
      if (ok) ok(value);
    });
  }
  // The same path for operations whose success carries no value.
  void ReplyDone(const std::string& op, Done ok, Failed err) {
    ++calls[op];
    if (auto e = ErrorFor(op)) {
      Queue([err, e = *e] {
        if (err) err(e);
      });
      return;
    }
    Queue([ok] {
      if (ok) ok();
    });
  }
  // Kept in call order, and posted in that order by Release().
  std::vector<std::function<void()>> held_;
};

}  // namespace backendtest
