#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/live/LiveClient.h"
#include "game/live/LiveListening.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// The live room's table: the player picks 1 to 4 cards (and sees what they cost), joins, and
// waits for the next round with its count-down, the players in and the bingos it will place.
// Someone who joins while a round is called watches its calls and is seated in the next one.
// When the cloud confirms the seat the tickets are charged; when the calls begin the round
// screen opens. A lost connection says so while the client reconnects; a refused one says the
// room is not open; both keep the way back to the lobby.
class LiveTableController : public engine::Component, public LiveClient::Listener {
 public:
  static constexpr const char* kRoomId = "Live";
  static constexpr int kMaxCards = 4;

  // --- configured in the scene
  std::array<engine::Image*, kMaxCards> cardChoices{};  // the faces of the 1 to 4 card buttons
  std::array<std::vector<engine::Text*>, kMaxCards> cardChoiceLabels{};  // their labels
  engine::Text* costText = nullptr;
  engine::Image* autoDaubFace = nullptr;  // the auto-daub switch
  engine::Text* autoDaubText = nullptr;
  engine::Button* joinButton = nullptr;
  engine::GameObject* choosePanel = nullptr;  // card choice and join
  engine::GameObject* waitPanel = nullptr;    // after the join
  engine::Text* statusText = nullptr;         // "Next round starts in", "Round in play", ...
  engine::Text* countDownText = nullptr;
  engine::Text* playersText = nullptr;
  engine::Text* bingosLeftText = nullptr;
  engine::Text* seatText = nullptr;
  engine::GameObject* watchRow = nullptr;     // the latest calls of a round being watched
  std::vector<engine::Text*> watchBalls;      // newest first
  engine::Text* watchCountText = nullptr;     // "Call 7 of 25"
  engine::GameObject* noticePanel = nullptr;  // connection lost or refused, not enough tickets
  engine::Text* noticeText = nullptr;

  // Where the join and the leave go: the live client unless a test listens instead.
  std::function<void(const std::string& room, int cards)> sendJoin;
  std::function<void()> sendLeave;

  // --- what the player does
  void SelectCards(int cards);
  // Turns auto-daub on or off for the seat's cards (a ticket a card, as in every round).
  void ToggleAutoDaub();
  void Join();
  void BackToLobby();

  int selectedCards() const { return selected_; }
  // What the seat costs: the cards at the room's price, and a ticket for each auto-daub card.
  int Cost() const;
  // Tickets one card costs here: the room's price once it told it.
  int ticketsPerCard() const { return ticketsPerCard_; }
  bool seated() const { return seatedRound_ > 0; }
  bool watching() const { return watching_; }
  // Seconds left on the count-down (0 when none runs).
  double SecondsToStart() const;

  void OnLiveState(LiveClient::State state) override;
  void OnRoundStart(const cloud::RoundStartMessage& start) override;
  void OnCall(const cloud::CallMessage& call) override;
  void OnStandings(const cloud::StandingsMessage& standings) override;
  void OnRoundEnd(const cloud::RoundEndMessage& end) override;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowChoice();
  void ShowCost();
  void ShowWaiting();
  void ShowNotice(const std::string& text);
  void ShowWatched(const std::vector<int>& calls);
  void CountDownFrom(int64_t ms);
  void PlayRound();
  // Gives back a seat's tickets when the player leaves before its calls begin.
  void RefundSeat();

  int selected_ = 1;
  int ticketsPerCard_ = 1;
  bool joined_ = false;
  bool watching_ = false;
  int64_t seatedRound_ = 0;
  std::vector<int> watched_;
  double startsAt_ = -1;  // unscaled time of the next round's start; -1 when unknown
  LiveListening listening_;
  bool playing_ = false;
};

}  // namespace game
