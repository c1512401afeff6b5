/*
 * Sends statistics, leaderboard, inventory and referral requests through the logged-in cloud
 * client and hands the answers to the caller's callbacks. A request method first asks
 * LoggedInClient() for a client and gives up when there is none. Answers that touch the facade's
 * members go through IfAlive, while errors end in the static OnApiCallError. Statistics and boards
 * are kept as members, and the lookups by name read only that cache, so a sync must have succeeded
 * before they can find a value. The limiters are started in the success callbacks, so a failed
 * request can be repeated at once.
 */
#include "game/backend/BackendServiceApi.h"

#include <nlohmann/json.hpp>

#include "cloud/client/Client.h"
#include "cloud/core/FunctionTexts.h"
#include "engine/core/Debug.h"
#include "game/backend/CloudService.h"
#include "game/player/BackendSync.h"
#include "game/round/OnlinePlayers.h"

namespace game {

BackendServiceApi* BackendServiceApi::Instance = nullptr;

void BackendServiceApi::ResetStatics() { Instance = nullptr; }

namespace {

// Gives nullptr both when there is no client and when there is one without a login, so callers
// need a single check. The pointer belongs to CloudService and is fetched anew for each operation,
// not stored.
cloud::Client* LoggedInClient() {
  cloud::Client* client = CloudService::Get();
  return client && client->IsLoggedIn() ? client : nullptr;
}

// Wraps a member answer so that it runs only while the facade is still there.
template <class Fn>
auto IfAlive(std::weak_ptr<bool> alive, Fn fn) {
  // The token and the callback are moved into the closure, which may outlive the facade. The
  // closure is not mutable, so fn has to be callable as const. The expiry test must come first,
  // because fn may use a captured `this` that is already gone.
  return [alive = std::move(alive), fn = std::move(fn)](const auto&... args) {
    if (alive.expired()) return;
    fn(args...);
  };
}

}  // namespace

BackendServiceApi::BackendServiceApi() {
  // A later facade leaves Instance alone and works only for whoever holds it.
  if (!Instance) Instance = this;
}

BackendServiceApi::~BackendServiceApi() {
  // Only the shared facade clears the pointer. Destroying a second one must not take the shared
  // one away from its users.
  if (Instance == this) Instance = nullptr;
}

// --- statistics

void BackendServiceApi::SyncPlayerStatNow() {
  // Does not look at the limiter, so a call here always asks the cloud if the player is logged in.
  // GetPlayerStat() is the throttled way in.
  cloud::Client* client = LoggedInClient();
  if (!client) return;
  client->GetPlayerStatistics(IfAlive(Alive(),
                                      [this](const std::vector<cloud::StatisticValue>& stats) {
                                        // The whole list is replaced, so a statistic absent from
                                        // the new answer is also gone from the cache.
                                        _playerStatResult = stats;
                                        waitingTimeForStat = WaitingTime(200);
                                      }),
                              &BackendServiceApi::OnApiCallError);
}

void BackendServiceApi::GetPlayerStat() {
  if (!LoggedInClient()) {
    engine::Debug::Log("BackendServiceApi: not logged in, statistics not fetched");
    return;
  }
  if (waitingTimeForStat.IsWaiting()) return;
  SyncPlayerStatNow();
}

// Answers from the cache before returning and sends no request. Without a cached list the callback
// is not called at all. The name is matched as a part of the stored name, and the last match wins:
// with "AppVersion" = 26 followed by "AppVersionOld" = 30, asking for "AppVersion" gives 30.
void BackendServiceApi::GetPlayerStat(const std::string& statName, StatResult statResult) {
  if (!_playerStatResult) return;
  bool found = false;
  int value = 0;
  for (const auto& stat : *_playerStatResult)
    if (stat.name.find(statName) != std::string::npos) {
      found = true;
      value = stat.value;
    }
  if (statResult) statResult(found, value);
}

// Differs from GetPlayerStat in two ways: the first match wins, and a missing cache is answered
// with (false, 0, 0) instead of silence.
void BackendServiceApi::GetPlayerStatNVersion(const std::string& statName, StatVersionResult statResult) {
  if (!statResult) return;
  if (_playerStatResult)
    for (const auto& stat : *_playerStatResult)
      if (stat.name.find(statName) != std::string::npos) {
        statResult(true, stat.value, stat.version);
        return;
      }
  statResult(false, 0, 0);
}

void BackendServiceApi::UpdateBackendStatLB(const std::string& statName, int val) {
  cloud::Client* client = LoggedInClient();
  if (!client) return;
  // No success callback is passed, so the cached statistics keep the old value until the next
  // sync.
  client->UpdatePlayerStatistics({{statName, val}}, nullptr, &BackendServiceApi::OnApiCallError);
}

void BackendServiceApi::UpdateOnlineAndBPZeroStat() {
  cloud::Client* client = LoggedInClient();
  if (!client || _waitingTimeForonlineBPStatUp.IsWaiting()) return;
  // Both values travel in one request, and the limiter is set only once it has succeeded.
  client->UpdatePlayerStatistics({{"BingoPoints", 0}, {"OnlinePlayers", OnlinePlayers::GetCurrentTimeVal()}},
                                 IfAlive(Alive(),
                                         [this] {
                                           engine::Debug::Log("UpdateOnlineAndBPZeroStat() succesful.");
                                           _waitingTimeForonlineBPStatUp = WaitingTime(1800);
                                         }),
                                 &BackendServiceApi::OnApiCallError);
}

// --- leaderboard around the player

void BackendServiceApi::GetLBAroundPlayer(const std::string& statname, int maxResCount, LBResult result) {
  cloud::Client* client = LoggedInClient();
  if (!client) {
    // The request is not queued behind the login. The caller has to ask again once the player is
    // logged in.
    BackendSync::TryLoginToBackend();
    return;
  }
  client->GetLeaderboardAroundPlayer(statname, maxResCount,
                                     IfAlive(Alive(),
                                             [this, result](const cloud::Leaderboard& board) {
                                               // An empty board is dropped before it reaches the
                                               // cache, so the last useful board stays available
                                               // and the callback is not called.
                                               if (board.entries.empty()) return;
                                               // There is one slot for all statistics: a board
                                               // fetched for any statname replaces the one before.
                                               // It is filled before the callback runs, so code
                                               // called from there already sees the new board.
                                               _previousBPointsLB = board;
                                               SetLBonlinePlayerNames(board.entries);
                                               if (result) result(board);
                                             }),
                                     &BackendServiceApi::OnApiCallError);
}

void BackendServiceApi::GetLBAroundBPoints(const std::string& statname, int maxResCount, LBResult result) {
  if (_waitingTimeForBPLB.IsWaiting()) {
    // The limiter only holds back after a fetch that brought a board, so one is cached.
    if (_previousBPointsLB && result) result(*_previousBPointsLB);
    return;
  }
  // GetLBAroundPlayer calls this wrapper only for a board with entries, and after caching it. That
  // order is what lets the limiter branch above rely on the cache.
  GetLBAroundPlayer(statname, maxResCount, IfAlive(Alive(), [this, result](const cloud::Leaderboard& board) {
                      _waitingTimeForBPLB = WaitingTime(10);
                      if (result) result(board);
                    }));
}

// Prefers a cached board of any age and then uses neither statname nor maxResCount. These matter
// only for the first fetch, when the cache is still empty.
void BackendServiceApi::GetOldLBBingoPoints(const std::string& statname, int maxResCount, LBResult result) {
  if (_previousBPointsLB) {
    if (result) result(*_previousBPointsLB);
    return;
  }
  GetLBAroundPlayer(statname, maxResCount, std::move(result));
}

// Entries without a name or with the default "Player" are skipped, while repeated names are kept.
// Above 50 names the older half is removed once per call: 51 names lose the first 25 and keep the
// newest 26.
void BackendServiceApi::SetLBonlinePlayerNames(const std::vector<cloud::LeaderboardEntry>& entries) {
  for (const auto& entry : entries)
    if (entry.displayName && *entry.displayName != "Player") _onlinePlayers.push_back(*entry.displayName);
  if (static_cast<int>(_onlinePlayers.size()) > kMaxOnlinePlayers)
    _onlinePlayers.erase(_onlinePlayers.begin(), _onlinePlayers.begin() + _onlinePlayers.size() / 2);
}

// --- inventory

void BackendServiceApi::FindInInventory(
    const std::string& itemId, std::function<void(bool, const std::optional<cloud::ItemInstance>&)> done) {
  cloud::Client* client = LoggedInClient();
  if (!client) return;
  client->GetUserInventory(IfAlive(Alive(),
                                   [itemId, done](const std::vector<cloud::ItemInstance>& items) {
                                     std::optional<cloud::ItemInstance> last;
                                     for (const auto& item : items)
                                       if (item.itemId == itemId) last = item;
                                     // Item ids must match exactly, and of several instances the
                                     // last in the cloud's order is reported. An inventory without
                                     // the item still calls back, with false and an empty
                                     // optional.
                                     if (done) done(last.has_value(), last);
                                   }),
                           &BackendServiceApi::OnApiCallError);
}

void BackendServiceApi::FindRefBadgeInInventory(BadgeFound refferalBadgeFound) {
  FindInInventory("referralBadge",
                  [refferalBadgeFound](bool found, const std::optional<cloud::ItemInstance>& item) {
                    if (refferalBadgeFound)
                      refferalBadgeFound(found, item ? item->annotation : std::string());
                  });
}

void BackendServiceApi::FindItemInstanceInInventory(const std::string& itemId, ItemFound ItemInstanceFound) {
  FindInInventory(itemId, std::move(ItemInstanceFound));
}

void BackendServiceApi::ConsumeItemInInventory(const std::string& itemInstanceId) {
  cloud::Client* client = LoggedInClient();
  if (!client) return;
  // Takes one use off the instance. The callback captures nothing from the facade, so it needs no
  // IfAlive.
  client->ConsumeItem(
      itemInstanceId, 1,
      [](const cloud::ConsumeResult& r) {
        engine::Debug::Log("consumeResult- Item: " + r.itemInstanceId +
                           ", RemainingUses: " + std::to_string(r.remainingUses));
      },
      &BackendServiceApi::OnApiCallError);
}

// --- referral

std::pair<bool, std::string> BackendServiceApi::ReadReferralResult(const std::string& resultText,
                                                                   const std::string& fallbackMessage) {
  // The order is part of the meaning: failure phrases come before the success phrase, so a text
  // holding both "Failed to redeem" and "premiumStarterPack" counts as a failure. Matching is
  // case-sensitive, and the phrases must keep the exact spelling of the function's text.
  static const struct {
    const char* phrase;
    bool success;
    const char* message;
  } kRules[] = {
      {"Failed to redeem", false, "Failed to redeem. Please Insert Referral Code."},
      {"not allowed to refer yourself", false, "You are not allowed to refer yourself."},
      {"only allowed one Referral", false, "You are only allowed one Referral reward."},
      {"error occured when parsing the referrer", false,
       "Please Insert a Valid Referral Code and Try Again."},
      {"premiumStarterPack", true, "Successfully Redeemed; Enjoy your Rewards."},
  };
  for (const auto& rule : kRules)
    if (resultText.find(rule.phrase) != std::string::npos) return {rule.success, rule.message};
  return {false, fallbackMessage};
}

void BackendServiceApi::RedeemReferralCode(const std::string& refCode, RedeemResult redeemResult) {
  cloud::Client* client = LoggedInClient();
  if (!client) return;
  nlohmann::ordered_json parameter;
  // Building the parameter as JSON escapes quotes or backslashes typed into the code.
  parameter["referralCode"] = refCode;
  cloud::FunctionCall call;
  call.functionName = "RedeemReferral";
  call.parameterJson = parameter.dump();
  call.revision = kReferralRevision;
  client->ExecuteFunction(
      call,
      IfAlive(Alive(),
              [redeemResult](const cloud::FunctionResult& r) {
                // Stays empty unless a log statement reports a failed API request. A missing
                // function result is read as "", which matches no rule, so the caller then gets
                // false with this text.
                std::string fallback;
                for (const auto& statement : r.logs) {
                  engine::Debug::Log(statement.level + ": " + statement.message);
                  if (statement.message.find(cloud::FunctionTexts::kApiRequestFailed) != std::string::npos)
                    fallback = "Please Insert a valid Referral Code.";
                }
                const auto [success, message] = ReadReferralResult(r.functionResult.value_or(""), fallback);
                if (redeemResult) redeemResult(success, message);
              }),
      &BackendServiceApi::OnApiCallError);
}

// --- errors

std::string BackendServiceApi::DescribeError(const cloud::CloudError& error) {
  std::string details;
  for (const auto& [name, problems] : error.details) {
    std::string entry = "[" + name;
    for (const auto& p : problems) entry += ", " + p;
    entry += "]";
    details += entry + " \n";
  }
  return "HTTP:" + std::to_string(error.httpStatus) + "\n ERROR:" + error.code + " -- " + error.message +
         "\n " + details + "\n";
}

// Being static, it can be handed to the client as a plain function and still work after the facade
// is gone.
void BackendServiceApi::OnApiCallError(const cloud::CloudError& error) {
  engine::Debug::LogError(DescribeError(error));
}

}  // namespace game
