#pragma once

#include <memory>
#include <optional>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The previous day's reward: every 15 seconds it compares the player's "BingoPoints" version and
// value with the last ones recorded ("_previousStatVersion", "_previousStatValue"). A new version
// rewards the recorded points by a fixed table; within a version, points the cloud has lost are
// posted back.
class Resultlb : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* prizPanel = nullptr;
  engine::GameObject* ContinueBtn = nullptr;
  engine::GameObject* claimBtn = nullptr;
  engine::Text* pointsText = nullptr;
  engine::Text* item1GemText = nullptr;
  engine::Text* item2TkText = nullptr;
  engine::Text* item3pwrText = nullptr;

  struct Reward {
    int gem = 0;
    int tk = 0;
    int pwr = 0;
  };
  // The first row of the table that the points reach; none below 5000.
  static std::optional<Reward> RewardFor(int points);

  void Start() override;
  void OnDestroy() override;

  void StartChecking();
  void GetPlayerStat();
  void CheckRewardTime();
  void GetLocalInfo();
  void CheckRewardPossibility(int statValue);
  void SetUI();
  void ClaimRewords(bool claim);
  void SavePlayerPref(int statVersion, int statValue);
  void GiveRewords(int xx, int yy, int pwr);

  // What the check holds, for the panel and tests.
  Reward pending() const { return {_gem, _tk, _pwr}; }
  int previousStatVersion() const { return _previousStatVersion; }
  int previousStatValue() const { return _previousStatValue; }

  static constexpr const char* kVersionKey = "_previousStatVersion";
  static constexpr const char* kValueKey = "_previousStatValue";
  static constexpr double kCheckEvery = 15;

 private:
  // The record in the store's memory; SavePlayerPref also writes it out.
  void RecordPlayerPref(int statVersion, int statValue);

  int _gem = 0, _tk = 0, _pwr = 0;
  int _previousStatVersion = 0, _previousStatValue = 0;
  int _curStatVersion = 0, _currStatValue = 0;
  // The cloud reading a repair was posted from: the same reading is not repaired twice.
  std::optional<std::pair<int, int>> _repairedFrom;
  bool _checking = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
