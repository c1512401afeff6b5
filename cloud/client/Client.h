#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/client/LiveAddress.h"
#include "cloud/core/CloudError.h"
#include "cloud/core/CloudSettings.h"
#include "cloud/core/ConsumeResult.h"
#include "cloud/core/FunctionCall.h"
#include "cloud/core/FunctionResult.h"
#include "cloud/core/ItemInstance.h"
#include "cloud/core/Leaderboard.h"
#include "cloud/core/LoginResult.h"
#include "cloud/core/PlayerProfile.h"
#include "cloud/core/StatisticUpdate.h"
#include "cloud/core/StatisticValue.h"
#include "cloud/core/UserDataEntry.h"

namespace cloud {

// What the game calls to reach its cloud.
//
// Every operation is asynchronous: it returns at once, and exactly one of its two callbacks is
// later run on the main thread (through engine::MainThread::Post, so during a frame's drain),
// never inside the call itself. Either callback may be empty. After a successful login the client
// keeps the session ticket and sends it with every later call; the game never sees it. A call
// made while not logged in answers the error 401 "NotAuthenticated"; when the cloud answers that
// the session has expired (401 "SessionExpired") the client drops the ticket, so IsLoggedIn()
// turns false and the game's next operation can start a new login.
//
// Calls are answered in the order they were made.
class Client {
 public:
  template <class T>
  using Answer = std::function<void(const T&)>;
  using Done = std::function<void()>;
  using Failed = std::function<void(const CloudError&)>;

  virtual ~Client() = default;

  // The in-process cloud: the core runs on a worker thread of its own, over the SQLite database
  // at `databasePath` (created when missing). `nowUnixMicros` is the cloud's clock; empty means
  // the system's real clock. A database that cannot be opened (a corrupt file is moved aside to
  // "<path>.corrupt-<time>") leaves the client unreachable: every call answers 503.
  static std::unique_ptr<Client> CreateInProcess(std::string databasePath, CloudSettings settings = {},
                                                 std::function<int64_t()> nowUnixMicros = {});

  // Logins. Each finds the account linked to the given identity, or creates it when
  // `createAccount` is true (else answers 404 "AccountNotFound"). Facebook and Apple tokens are
  // verified (signature, issuer, audience, expiry) before anything is linked: a bad one answers
  // 401 "InvalidToken". The token texts are never logged.
  virtual void LoginWithDeviceId(const std::string& deviceId, bool createAccount,
                                 Answer<LoginResult> onSuccess, Failed onError) = 0;
  virtual void LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                 Answer<LoginResult> onSuccess, Failed onError) = 0;
  virtual void LoginWithApple(const std::string& identityToken, bool createAccount,
                              Answer<LoginResult> onSuccess, Failed onError) = 0;

  // The login-state query: true from the delivery of a successful login's answer until the
  // session is found expired or ForgetLogin() is called. Main thread; answers at once.
  virtual bool IsLoggedIn() const = 0;
  // The logged-in player's account id; empty when not logged in.
  virtual std::string PlayerId() const = 0;
  // Drops the session ticket (the game's own logout; the cloud is not told).
  virtual void ForgetLogin() = 0;

  // All user data of `playerId` (empty means the logged-in player), in the order the keys were
  // first written. Another player's data answers 403 "NotAllowed".
  virtual void GetUserData(const std::string& playerId, Answer<std::vector<UserDataEntry>> onSuccess,
                           Failed onError) = 0;
  // Writes the given keys, all or none. Limits (CloudSettings): keys per call, keys in all, key
  // length and characters, value size; a breach answers 400 "InvalidParams" with details.
  virtual void UpdateUserData(const std::vector<UserDataEntry>& data, Done onSuccess, Failed onError) = 0;

  // Any player's public profile (empty id: the logged-in player).
  virtual void GetPlayerProfile(const std::string& playerId, Answer<PlayerProfile> onSuccess,
                                Failed onError) = 0;
  // Sets the logged-in player's display name; answers the name as stored. A name outside the
  // length limits answers 400 "InvalidDisplayName"; a refused name 400 "NameNotAllowed".
  virtual void UpdateDisplayName(const std::string& displayName, Answer<std::string> onSuccess,
                                 Failed onError) = 0;

  // The logged-in player's statistics, each with its current value and version.
  virtual void GetPlayerStatistics(Answer<std::vector<StatisticValue>> onSuccess, Failed onError) = 0;
  // Posts several statistics at once, all or none. Unknown names, "Referrals", negative or
  // implausibly large values answer 400 "InvalidStatistic" with details.
  virtual void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done onSuccess,
                                      Failed onError) = 0;

  // At most `maxResultsCount` entries of a statistic's current board from `startPosition` (0 = top).
  virtual void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                              Answer<Leaderboard> onSuccess, Failed onError) = 0;
  // At most `maxResultsCount` entries with the logged-in player in the middle (moved towards the
  // other end at the top and the bottom of the board). A player not on the board answers an
  // empty board.
  virtual void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                          Answer<Leaderboard> onSuccess, Failed onError) = 0;

  // The logged-in player's items.
  virtual void GetUserInventory(Answer<std::vector<ItemInstance>> onSuccess, Failed onError) = 0;
  // Uses up `consumeCount` uses of one of the player's items; answers the uses left. An item that
  // is not the player's answers 404 "ItemNotFound"; too few uses 400 "NotEnoughUses".
  virtual void ConsumeItem(const std::string& itemInstanceId, int consumeCount,
                           Answer<ConsumeResult> onSuccess, Failed onError) = 0;

  // Runs a server function for the logged-in player:
  //  - "getTimeAndOffer": log statements "Info" = the cloud's time, ISO 8601 with "Z", and
  //    "Debug" = the special-day offer text ("live-..." when one runs, else "off").
  //  - "RedeemReferral" {"referralCode": text}: the function result is one of the texts of
  //    FunctionTexts; a code that names no player writes an "Error" statement containing
  //    FunctionTexts::kApiRequestFailed and returns no result.
  //  - "updateBotStat" {"statFrom", "statTo", "startAt", "max", "minScore", "maxScore", "timeStat",
  //    "timeScore"}: moves up to "max" of the cloud's opponents on the "statTo" board by a score
  //    in [minScore, maxScore] and sets their "timeStat" to "timeScore".
  // Arguments of the wrong type answer 400 "InvalidParams"; an unknown function 404
  // "FunctionNotFound"; a pinned revision other than the cloud's 400 "RevisionNotFound".
  virtual void ExecuteFunction(const FunctionCall& call, Answer<FunctionResult> onSuccess,
                               Failed onError) = 0;

  // The connectivity check's question: answers true when the cloud can serve requests. Needs no
  // login and never answers through an error.
  virtual void IsReachable(std::function<void(bool)> onAnswer) = 0;

  // Where this cloud's live rooms are, for the live connection only; answers at once, on the main
  // thread. None when there are none to reach this way (the in-process cloud has no live rooms)
  // or nobody is logged in.
  virtual std::optional<LiveAddress> LiveRooms() const { return std::nullopt; }
};

}  // namespace cloud
