#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "cloud/live/LiveMessage.h"
#include "engine/core/Component.h"
#include "game/live/LiveClient.h"
#include "game/live/LiveListening.h"
#include "game/round/PowerUp.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CardController;
class GameController;
class OnlinePlayers;

// The live round on the round screen: it hears the cloud through the live client and drives the
// screen as the local timer drives a normal round. Each call the cloud sends is the next ball
// (plate, ball row, board, voice, auto-daub and "N to go" as always); a claim goes to the cloud
// and its answer wins the card or shows why it was refused; the cloud's placings fill Latest
// Bingos; the cloud's round end opens the results. Extra balls and the daubing power-ups are
// asked of the cloud and take effect on its answer (the balls come as its calls to this player
// alone, the power-up's cells are the ones it chose). A lost connection shows a notice with a way
// back to the lobby while the client reconnects; the calls missed meanwhile are caught up from
// the round the client keeps.
class LiveRoundController : public engine::Component, public LiveClient::Listener {
 public:
  // --- configured in the scene
  GameController* gameController = nullptr;
  OnlinePlayers* onlinePlayers = nullptr;
  engine::GameObject* connectionPanel = nullptr;  // hidden while the connection is open
  engine::Text* connectionText = nullptr;

  // Where the player's messages go: the live client unless a test listens instead.
  std::function<void(const cloud::LiveMessage&)> send;

  // The controller of the round screen in front, nullptr outside a live round.
  static LiveRoundController* Find();

  // A card's claim of the cloud's pattern `pattern` on the card dealt `card`-th (from 0), or of
  // its instant-bingo cell (`instant`).
  void Claim(int card, int pattern, bool instant = false);
  // Five more balls for the player's cards, then no more of them.
  void BuyExtraBalls();
  void DeclineExtraBalls();
  // A power-up whose cells the cloud chooses (single, double daub, instant bingo).
  void UsePowerUp(PowerUp kind);
  // The power-ups of the bar that the cloud places; the others stay the device's.
  static bool PlacedByTheCloud(PowerUp kind);
  // Leaves the room (the seat of the round being called is lost) and goes back to the lobby.
  void BackToLobby();

  // Balls shown so far.
  int CallsShown() const;
  // The screen's cards are in place and the round so far has been caught up: the cloud's
  // messages are shown as they come (before, the client keeps them for the catch-up).
  bool ready() const { return ready_; }

  void OnLiveState(LiveClient::State state) override;
  void OnRoundStart(const cloud::RoundStartMessage& start) override;
  void OnCall(const cloud::CallMessage& call) override;
  void OnClaimResult(const cloud::ClaimResultMessage& result) override;
  void OnStandings(const cloud::StandingsMessage& standings) override;
  void OnRoundEnd(const cloud::RoundEndMessage& end) override;
  void OnExtraBallsResult(const cloud::ExtraBallsResultMessage& result) override;
  void OnPowerUpResult(const cloud::PowerUpResultMessage& result) override;

  void Start() override;
  void OnDestroy() override;

 private:
  // Shows every call of `calls` not shown yet, in order.
  void CatchUp(const std::vector<int>& calls);
  void ShowCall(int number);
  CardController* Card(int card) const;
  void EndRound();

  engine::Task CatchUpWhenReady();

  static constexpr int kFramesToFindCards = 10;
  // Claims sent and not answered yet, by card: sent again once a lost connection is back (the
  // cloud answers a claim it took before with its placings, so nothing is claimed twice).
  std::map<int, cloud::ClaimMessage> unanswered_;
  bool reconnecting_ = false;
  LiveListening listening_;
  bool ready_ = false;  // the cards are in place: calls can be shown
  bool ended_ = false;
};

}  // namespace game
