#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// The crowd the round is played against: how many players and cards are "online", the opponents'
// bingos spread over the second half of the round so that a pool runs out by the last balls, the
// latest bingos by place, and the places of the player's own bingos among them (round scoring
// pays by those places).
class OnlinePlayers : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* OfflineMsgPanel = nullptr;
  engine::GameObject* OnlinePanel = nullptr;
  engine::GameObject* ExtraTimePlayingPanel = nullptr;
  engine::GameObject* parentPanel = nullptr;  // the latest bingos
  // One entry of the list, with child labels "PositionText" and "NameText".
  engine::Template entryTemplate;
  engine::Text* playerText = nullptr;
  engine::Text* cardText = nullptr;
  engine::Text* ballLeftText = nullptr;

  // --- state
  std::vector<std::string> _curLBPlayers;
  std::vector<std::string> _commonPlayers;
  std::vector<float> timeDurationList;
  bool isTimeDurationListEmpty = true;
  int players = 0;
  int cards = 0;
  int bingoLeft = 0;
  float oneOfEightOfBingoLeft = 0;
  double waitingTimeStartAt = 0;
  double currentWaitingDuration = 0;
  int _bingoPlacedIndx = 0;
  std::string myName = "Player";

  OnlinePlayers();

  // Called by the round controller when the screen starts (length of the call list, 0) and after
  // every ball (current length, balls called).
  void UpdateBallLeft(int TotalBalls, int curIndx);
  // Called by a card when it wins, with its number of patterns.
  void PlayerGotBingo(int noOfBingos);
  // The device's UTC time of day in minutes, capped at 1300.
  static int GetCurrentTimeVal();

  // --- the pieces, public so the round can be examined
  void SetupCrowd(int utcHour);
  static int PlayersForHour(int utcHour);
  void SplitTimeDuration(int nBingos, int nBalls);
  void ScheduleForBallLeft(int ballLeft);
  void TakeLeaderboardNames();
  std::string GetNextOpponentName();
  void PlaceOpponentBingo();
  // The entries shown in parentPanel, oldest first.
  const std::deque<engine::ObjectRef>& entries() const { return _entries; }

  // The fixed names opponents get when too few leaderboard names are known.
  static const std::vector<std::string>& CommonPlayerNames();

  void Start() override;
  void Update() override;

 private:
  engine::Task BallTask(int ballLeft);
  void ListEntry(int place, const std::string& name);
  static std::vector<std::string> GetLeaderboardNames();

  std::deque<engine::ObjectRef> _entries;
};

}  // namespace game
