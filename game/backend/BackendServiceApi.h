#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/core/ItemInstance.h"
#include "cloud/core/Leaderboard.h"
#include "cloud/core/StatisticValue.h"
#include "game/rewards/WaitingTime.h"

namespace cloud {
struct CloudError;
}

namespace game {

// The game's one door to the cloud's statistics, leaderboards, inventory and referral function.
// It caches the last statistics and the last board around the player, limits how often each is
// fetched, keeps a rolling list of other players' names for the simulated opponents, and turns
// the cloud's answers into plain callbacks. An operation that stops early calls nothing back; a
// failed request is logged and its callback is not called.
class BackendServiceApi {
 public:
  using StatResult = std::function<void(bool found, int value)>;
  using StatVersionResult = std::function<void(bool found, int value, int version)>;
  using LBResult = std::function<void(const cloud::Leaderboard& board)>;
  using RedeemResult = std::function<void(bool success, const std::string& message)>;
  using BadgeFound = std::function<void(bool found, const std::string& annotation)>;
  using ItemFound = std::function<void(bool found, const std::optional<cloud::ItemInstance>& item)>;

  // The first facade made becomes the shared one.
  BackendServiceApi();
  ~BackendServiceApi();
  BackendServiceApi(const BackendServiceApi&) = delete;
  BackendServiceApi& operator=(const BackendServiceApi&) = delete;

  static BackendServiceApi* Instance;

  // --- statistics
  void SyncPlayerStatNow();
  void GetPlayerStat();
  void GetPlayerStat(const std::string& statName, StatResult statResult);
  void GetPlayerStatNVersion(const std::string& statName, StatVersionResult statResult);
  void UpdateBackendStatLB(const std::string& statName, int val);
  void UpdateOnlineAndBPZeroStat();

  // --- leaderboard around the player and the names seen on it
  std::vector<std::string> GetLBPlayers() const { return _onlinePlayers; }
  void GetOldLBBingoPoints(const std::string& statname, int maxResCount, LBResult result);
  void GetLBAroundBPoints(const std::string& statname, int maxResCount, LBResult result);
  void GetLBAroundPlayer(const std::string& statname, int maxResCount, LBResult result);
  void SetLBonlinePlayerNames(const std::vector<cloud::LeaderboardEntry>& entries);

  // --- inventory and referral
  void ConsumeItemInInventory(const std::string& itemInstanceId);
  void RedeemReferralCode(const std::string& refCode, RedeemResult redeemResult);
  void FindRefBadgeInInventory(BadgeFound refferalBadgeFound);
  void FindItemInstanceInInventory(const std::string& itemId, ItemFound ItemInstanceFound);

  // The referral function's answer read as (success, message): the first phrase of the result
  // text that matches decides; none gives the fallback.
  static std::pair<bool, std::string> ReadReferralResult(const std::string& resultText,
                                                         const std::string& fallbackMessage);
  // The error's log text: "HTTP:..", "ERROR:.. -- ..", then each detail.
  static std::string DescribeError(const cloud::CloudError& error);
  static void OnApiCallError(const cloud::CloudError& error);

  // What the caches and limiters hold, for the screens that show them and for tests.
  const std::optional<std::vector<cloud::StatisticValue>>& playerStatResult() const {
    return _playerStatResult;
  }
  const std::optional<cloud::Leaderboard>& previousBPointsLB() const { return _previousBPointsLB; }
  double statWaitingDuration() const { return waitingTimeForStat.Duration(); }

  static constexpr int kMaxOnlinePlayers = 50;
  static constexpr int kReferralRevision = 18;

  static void ResetStatics();

 private:
  void FindInInventory(const std::string& itemId,
                       std::function<void(bool, const std::optional<cloud::ItemInstance>&)> done);
  // Answers that arrive after the facade has gone are dropped.
  std::weak_ptr<bool> Alive() const { return alive_; }

  std::optional<std::vector<cloud::StatisticValue>> _playerStatResult;
  WaitingTime waitingTimeForStat{0};
  WaitingTime _waitingTimeForBPLB{0};
  WaitingTime _waitingTimeForonlineBPStatUp{0};
  std::vector<std::string> _onlinePlayers;
  std::optional<cloud::Leaderboard> _previousBPointsLB;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
