/*
 * Plays a live round on the round screen from what the cloud sends through LiveClient, and sends
 * the player's requests back. Start begins listening and a coroutine that waits for the cards,
 * then replays the round the client kept; until that sets ready_, calls and standings are dropped
 * here because the replay brings them. The number of balls shown, held in GameController, decides
 * which calls are new. Claims wait in unanswered_ until their answer arrives. BackToLobby and
 * EndRound both set ended_, after which late round messages and requests for balls or power-ups do
 * nothing.
 */
#include "game/live/LiveRoundController.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/results/Summary.h"
#include "game/round/CardController.h"
#include "game/round/GameController.h"
#include "game/round/OnlinePlayers.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameState.h"

namespace game {

namespace {

// Scene references may be left unset, so a null object is passed over.
void Show(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

}  // namespace

// Callers must expect nullptr: it comes back outside a live round, and also when the tagged object
// or its component is not in the scene.
LiveRoundController* LiveRoundController::Find() {
  if (!LiveRound::active) return nullptr;
  engine::GameObject* scripts = engine::GameObject::FindWithTag("GameplayScripts");
  return scripts ? scripts->GetComponent<LiveRoundController>() : nullptr;
}

// In a normal round the component switches itself off before it listens to anything, so the local
// timer keeps the screen to itself.
void LiveRoundController::Start() {
  if (!LiveRound::active) {
    SetEnabled(false);
    return;
  }
  // A sender set before Start is kept, which is how a test can stand in for the client.
  if (!send) {
    send = [](const cloud::LiveMessage& message) {
      LiveClient& client = LiveClient::Get();
      // These four kinds are the ones this class sends; a message of another kind would fall
      // through without being sent.
      if (const auto* claim = std::get_if<cloud::ClaimMessage>(&message)) {
        client.Claim(claim->round, claim->card, claim->pattern, claim->instant);
      } else if (const auto* buy = std::get_if<cloud::ExtraBallsMessage>(&message)) {
        client.BuyExtraBalls(buy->round);
      } else if (const auto* decline = std::get_if<cloud::DeclineExtraBallsMessage>(&message)) {
        client.DeclineExtraBalls(decline->round);
      } else if (const auto* power = std::get_if<cloud::PowerUpMessage>(&message)) {
        client.UsePowerUp(power->round, power->kind);
      }
    };
  }
  Show(connectionPanel, false);
  // Listening begins before the wait for the cards. Calls heard in between are turned away by
  // ready_ and picked up again from the client's round.
  listening_.Begin(this);
  StartCoroutine(CatchUpWhenReady());
}

// The cards build their cells and the round controller finds them in the screen's first frames;
// a call shown before that would pass the auto-daub cards by. What the cloud sends meanwhile is
// kept by the client, and caught up from it here.
engine::Task LiveRoundController::CatchUpWhenReady() {
  const size_t cards = LiveRound::cards.size();
  // The wait is bounded: after 10 frames the round goes on with whatever cards were found, so a
  // missing card cannot hold up the calls for good.
  for (int frame = 0; frame < kFramesToFindCards; ++frame) {
    if (gameController && gameController->_cardControllers.size() >= cards) break;
    co_await engine::NextFrame();
  }
  // Must come before the two handlers below, which return at once while ready_ is false.
  ready_ = true;
  LiveClient& client = LiveClient::Get();
  // What came in between the seat and this screen: the calls and placings so far.
  if (const auto& round = client.Round(); round && round->round == LiveRound::round) OnRoundStart(*round);
  // The round may even have ended on the way here.
  if (const auto& end = client.RoundEnd(); end && end->round == LiveRound::round) OnRoundEnd(*end);
}

// EndRound or BackToLobby may have ended the listening already, so this can be a second End.
void LiveRoundController::OnDestroy() { listening_.End(); }

// The count also serves as the cloud's index of the last ball shown, since the cloud numbers calls
// from 1: with 7 shown, the next call has index 7 + 1 = 8.
int LiveRoundController::CallsShown() const { return GameController::ballCalledIndex; }

void LiveRoundController::Claim(int card, int pattern, bool instant) {
  engine::Debug::Log("Live claim: round " + std::to_string(LiveRound::round) + ", card " +
                     std::to_string(card) +
                     (instant ? ", instant bingo" : ", pattern " + std::to_string(pattern)));
  const cloud::ClaimMessage claim{LiveRound::round, card, pattern, instant};
  // Noted before sending, so that an answer always finds its entry to erase. There is one entry a
  // card, and a newer claim on the same card replaces the older.
  unanswered_[card] = claim;
  if (send) send(claim);
}

// Nothing changes on the screen here; OnExtraBallsResult passes the cloud's answer on. Unlike a
// claim, the request is not kept for sending again after a reconnect.
void LiveRoundController::BuyExtraBalls() {
  if (ended_) return;
  engine::Debug::Log("Live extra balls asked for: round " + std::to_string(LiveRound::round));
  if (send) send(cloud::ExtraBallsMessage{LiveRound::round});
}

void LiveRoundController::DeclineExtraBalls() {
  if (ended_) return;
  engine::Debug::Log("Live extra balls declined: round " + std::to_string(LiveRound::round));
  if (send) send(cloud::DeclineExtraBallsMessage{LiveRound::round});
}

bool LiveRoundController::PlacedByTheCloud(PowerUp kind) {
  return kind == PowerUp::SingleDaub || kind == PowerUp::DoubleDaub || kind == PowerUp::InstantBingo;
}

// The message starts as a single daub and is changed for the other two kinds. That default is
// right only because PlacedByTheCloud has turned every other kind away first.
void LiveRoundController::UsePowerUp(PowerUp kind) {
  if (ended_ || !PlacedByTheCloud(kind)) return;
  cloud::PowerUpMessage message{LiveRound::round, cloud::PowerUpMessage::Kind::SingleDaub};
  if (kind == PowerUp::DoubleDaub) message.kind = cloud::PowerUpMessage::Kind::DoubleDaub;
  if (kind == PowerUp::InstantBingo) message.kind = cloud::PowerUpMessage::Kind::InstantBingo;
  engine::Debug::Log("Live power-up asked for: kind " + std::to_string(static_cast<int>(kind)));
  if (send) send(message);
}

void LiveRoundController::BackToLobby() {
  if (ended_) return;
  // Set first, so that nothing arriving while the room is being left can act on the round or open
  // the results.
  ended_ = true;
  engine::Debug::Log("Live round left for the lobby");
  listening_.End();
  LiveClient::Get().Leave();
  // From here Find returns nullptr, so other code no longer takes the screen for a live one.
  LiveRound::Clear();
  GameController::isBallCalling = false;
  engine::SceneManager::LoadScene(GameState::instance && !GameState::instance->scenes.loby.empty()
                                      ? GameState::instance->scenes.loby
                                      : std::string("RoomSelection"));
}

void LiveRoundController::ShowCall(int number) {
  engine::Debug::Log("Live call " + std::to_string(LiveRound::round) + "#" +
                     std::to_string(CallsShown() + 1) + ": " + std::to_string(number));
  if (gameController) {
    gameController->AddLiveCall(number);
  } else {
    // Without a round controller the list and the count are still moved on together, since
    // CallsShown and the check for repeated calls depend on them.
    GameController::callList.push_back(number);
    GameController::ballCalledIndex += 1;
  }
}

// The list must hold the round's calls from the first one on, because the count shown is used as
// its starting index. With 7 shown and 10 in the list, entries 7, 8 and 9 are shown, which are
// calls 8 to 10. A list no longer than the count shows nothing.
void LiveRoundController::CatchUp(const std::vector<int>& calls) {
  for (int i = CallsShown(); i < static_cast<int>(calls.size()); ++i) ShowCall(calls[static_cast<size_t>(i)]);
}

void LiveRoundController::OnLiveState(LiveClient::State state) {
  switch (state) {
    case LiveClient::State::Open:
      Show(connectionPanel, false);
      // Claims are sent again only after a break in the connection; an Open without one must not
      // repeat them.
      if (reconnecting_) {
        reconnecting_ = false;
        // An answer may have been lost with the connection.
        for (const auto& [card, claim] : unanswered_)
          if (send) send(claim);
      }
      break;
    case LiveClient::State::Connecting:
    case LiveClient::State::Reconnecting:
      reconnecting_ = true;
      if (connectionText) connectionText->text = "Connection lost. Reconnecting...";
      Show(connectionPanel, true);
      engine::Debug::Log("Live connection lost, reconnecting");
      break;
    // The claims stay in unanswered_ and reconnecting_ is left as it is, so a later Open after a
    // break would still send them.
    case LiveClient::State::Failed:
      if (connectionText) connectionText->text = "The live room refused the connection.";
      Show(connectionPanel, true);
      engine::Debug::LogWarning("Live connection refused");
      break;
    case LiveClient::State::Idle:
      break;
  }
}

void LiveRoundController::OnRoundStart(const cloud::RoundStartMessage& start) {
  if (!ready_ || ended_) return;
  if (start.round > LiveRound::round) {
    // The round ended while the connection was down: its results are due.
    EndRound();
    return;
  }
  // What is left here is an earlier round, whose calls must not be mixed into this one.
  if (start.round != LiveRound::round) return;
  CatchUp(start.calls);
  // The placings inside a round start are repacked as a standings message, so both ways of hearing
  // them update the screen and bingosLeft through the same code.
  cloud::StandingsMessage standings;
  standings.round = start.round;
  standings.players = start.players;
  standings.size = start.size;
  standings.bingosLeft = start.bingosLeft;
  standings.entries = start.standings;
  OnStandings(standings);
}

void LiveRoundController::OnExtraBallsResult(const cloud::ExtraBallsResultMessage& result) {
  if (!ready_ || ended_ || result.round != LiveRound::round) return;
  engine::Debug::Log("Live extra balls " +
                     std::string(result.accepted ? "accepted" : "refused (" + result.reason + ")") +
                     ", purchases " + std::to_string(result.bought));
  if (gameController) gameController->OnLiveExtraBalls(result);
}

// There is no wait for ready_ here: the answer goes to the power-up bar, which is reached through
// the round controller, and is dropped if either is unset.
void LiveRoundController::OnPowerUpResult(const cloud::PowerUpResultMessage& result) {
  if (ended_ || result.round != LiveRound::round) return;
  engine::Debug::Log("Live power-up " +
                     std::string(result.accepted ? "accepted" : "refused (" + result.reason + ")") + ", " +
                     std::to_string(result.marks.size()) + " cells");
  PowerupBar* bar = gameController ? gameController->powerupBar : nullptr;
  if (bar) bar->OnLivePowerUp(result);
}

// Keeps the balls in the cloud's order. With 7 shown, index 7 is a repeat and is dropped, 8 is
// shown directly, and 10 first makes the client's round fill in what is missing.
void LiveRoundController::OnCall(const cloud::CallMessage& call) {
  if (!ready_ || ended_ || call.round != LiveRound::round) return;
  if (call.index <= CallsShown()) return;  // sent again after a reconnect
  if (call.index > CallsShown() + 1) {
    // A call went missing: the client's round holds every call it heard.
    if (const auto& round = LiveClient::Get().Round(); round && round->round == call.round)
      CatchUp(round->calls);
    if (call.index > CallsShown() + 1) {
      engine::Debug::LogWarning("Live call " + std::to_string(call.index) + " came after call " +
                                std::to_string(CallsShown()));
    }
    // The catch-up may have shown this very call already, and showing it again would count one
    // ball twice.
    if (call.index <= CallsShown()) return;
  }
  ShowCall(call.number);
}

// The cloud numbers cards from 0 and the screen from 1, so the cloud's card 0 is the one with
// cardID 1. Returns nullptr when no such card is on the screen.
CardController* LiveRoundController::Card(int card) const {
  for (engine::GameObject* obj : engine::GameObject::FindGameObjectsWithTag("Card"))
    if (auto* c = obj->GetComponent<CardController>(); c && c->cardID == card + 1) return c;
  return nullptr;
}

void LiveRoundController::OnClaimResult(const cloud::ClaimResultMessage& result) {
  if (ended_ || result.round != LiveRound::round) return;
  engine::Debug::Log("Live claim " +
                     std::string(result.accepted ? "accepted" : "refused (" + result.reason + ")") +
                     ": card " + std::to_string(result.card));
  // Erased before the card hears the answer, so that a new claim made by the card in response
  // would not be wiped out with the old one.
  unanswered_.erase(result.card);
  if (CardController* card = Card(result.card)) card->OnLiveClaimResult(result);
}

void LiveRoundController::OnStandings(const cloud::StandingsMessage& standings) {
  if (!ready_ || ended_ || standings.round != LiveRound::round) return;
  // Kept even when there is no player list to draw, since the round's remaining bingos are read
  // from LiveRound.
  LiveRound::bingosLeft = standings.bingosLeft;
  if (onlinePlayers)
    onlinePlayers->ShowLiveStandings(standings.entries, standings.players, standings.size,
                                     standings.bingosLeft);
}

void LiveRoundController::OnRoundEnd(const cloud::RoundEndMessage& end) {
  if (!ready_ || ended_ || end.round != LiveRound::round) return;
  const std::string me = LiveRound::MyPlayerId();
  // Cleared before adding up, because one player may have several entries: two of 5 and 10 tickets
  // give 15. These are figures to show; nothing is added to the player's tickets here.
  LiveRound::rewardTickets = 0;
  LiveRound::rewardGems = 0;
  LiveRound::rewardPoints = 0;
  for (const auto& reward : end.rewards) {
    if (reward.playerId != me) continue;
    LiveRound::rewardTickets += reward.tickets;
    LiveRound::rewardGems += reward.gems;
    LiveRound::rewardPoints += reward.points;
  }
  // Has to come before EndRound, which finishes the round and may leave the screen.
  if (gameController) gameController->RefundLivePurchasesNotCalled();
  EndRound();
}

// Reached from a round end and from the start of a later round, and ended_ lets only the first
// through. Unlike BackToLobby it neither leaves the room nor clears LiveRound, whose rewards the
// results screen still reads.
void LiveRoundController::EndRound() {
  if (ended_) return;
  ended_ = true;
  engine::Debug::Log("Live round " + std::to_string(LiveRound::round) + " over after " +
                     std::to_string(CallsShown()) + " calls");
  listening_.End();
  if (gameController) {
    gameController->FinishRound();
  } else {
    // Without a round controller the score sheet is closed here and the results are opened
    // directly.
    Summary::SetGameOver();
    engine::SceneManager::LoadScene("Summary");
  }
}

}  // namespace game
