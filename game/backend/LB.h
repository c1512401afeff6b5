#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cloud/core/Leaderboard.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/io/DateTime.h"
#include "game/rewards/WaitingTime.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// The round's leaderboard panel on the results screen: the round's bingos and points, sending
// the points to "BingoPoints" (retried every 2 seconds, and kept in "_preservedLBpoints" so that
// a restart sends them again), the board around the player or the top 7, and the time left in
// the day's period.
class LB : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* LBParentPanel = nullptr;
  engine::Template LBItemTemplate;  // a row with labels "PositionText", "NameText", "PointsText"
  engine::Button* refreshBtn = nullptr;
  engine::Button* topLBBtn = nullptr;
  engine::Button* addScoreBtn = nullptr;
  engine::Button* continueBtn = nullptr;
  engine::Text* timeRemainingText = nullptr;
  engine::Text* bingosText = nullptr;
  engine::Text* pointsText = nullptr;

  void Start() override;

  // --- buttons
  void AddScoreToLB();
  void GetLBAroundPlayer();
  void GetTopLB();
  void OpenPanel(engine::GameObject* panel);
  void ClosePanel(engine::GameObject* panel);

  void Initialize();
  void SetRemainingTime();
  engine::Task UpdatePlayerStat(std::string statName, int amount, double delayTime);
  void PopulateLB(const cloud::Leaderboard& board);
  void Processing(bool isProcessing);

  // The label for the time left until the next 00:00 UTC.
  static std::string RemainingTimeText(const engine::DateTime& nowUtc);

  int curPoints() const { return _curPoints; }
  static constexpr const char* kPreservedKey = "_preservedLBpoints";

 private:
  // `counted`: the amount is part of "_preservedLBpoints" already.
  engine::Task SendStat(std::string statName, int amount, double delayTime, bool counted);
  void PreserveUnsent(int amount);
  void GetLBAroundPlayerLater();

  int _curPoints = 0;
  WaitingTime _waitingTimeForTopLB{0};
  std::optional<cloud::Leaderboard> _topLBRes;
  bool _scoreSent = false;  // the add-score button sends the round's points once
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
