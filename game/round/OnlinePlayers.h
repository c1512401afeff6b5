#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cloud/live/LiveStanding.h"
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
  // The captions of the two counters; a live round's second counter tells the bingos left.
  engine::Text* playerCaption = nullptr;
  engine::Text* cardCaption = nullptr;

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

  // --- a live round: the cloud places every bingo, the real players' and its crowd's
  // True while the screen plays a live round (set at the start): no simulated bingos then.
  bool live = false;
  // The player's account, to tell their own placings from other real players'.
  std::string myPlayerId;
  // Real players in the round (the rest of `players` is the cloud's crowd).
  int livePlayers = 0;
  // Lists the placings not shown yet, in the cloud's order: a real player under their own name
  // and marked as real (the player's own as "(you)", in its own colour), the crowd named as the
  // simulated opponents are.
  // The counters show the room's size and the bingos left.
  void ShowLiveStandings(const std::vector<cloud::LiveStanding>& entries, int realPlayers, int roomSize,
                         int bingosLeft);
  // The latest placing listed.
  int PlacingsShown() const { return _bingoPlacedIndx; }
  // The name of the child of an entry that marks a real player.
  static constexpr const char* kLiveTag = "LiveTag";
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
  void ListEntry(int place, const std::string& name, bool real = false);
  static std::vector<std::string> GetLeaderboardNames();

  std::deque<engine::ObjectRef> _entries;
};

}  // namespace game
