/*
 * Runs the table screen before a live round: the player picks cards and auto-daub, joins, then
 * waits for a seat or watches the round being called. OnRoundStart does most of the steering: it
 * updates the price, takes the seat, begins the countdown, shows the watched balls or opens the
 * round screen. joined_ locks the choice, seatedRound_ holds the round whose cards arrived, and
 * playing_ stops everything once the round screen is loading. Join merely checks the tickets;
 * LiveRound::Seat charges them, and RefundSeat gives them back to a player who leaves early
 * enough.
 */
#include "game/live/LiveTableController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRewardCollector.h"
#include "game/live/LiveRound.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/Summary.h"
#include "game/session/GameState.h"
#include "game/ui/Palette.h"

namespace game {

namespace {

void Show(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

// A label missing from the scene is passed over, so callers need not check.
void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

// Only 1 takes the singular, so zero reads "0 tickets".
std::string Tickets(int n) { return std::to_string(n) + (n == 1 ? " ticket" : " tickets"); }

}  // namespace

void LiveTableController::Start() {
  // Senders set before Start are kept; otherwise joining and leaving go to the live client.
  if (!sendJoin) sendJoin = [](const std::string& room, int cards) { LiveClient::Get().Join(room, cards); };
  if (!sendLeave) sendLeave = [] { LiveClient::Get().Leave(); };
  LiveClient& client = LiveClient::Get();
  listening_.Begin(this);
  ShowChoice();
  // Read before SelectCards, which draws the cost, and the cost depends on auto-daub.
  LiveRound::autoDaub = engine::Prefs::GetInt("liveAutoDaub", 0) == 1;
  SelectCards(std::clamp(static_cast<int>(engine::Prefs::GetInt("liveCards", 1)), 1, kMaxCards));
  // Rewards of earlier live rounds whose results were never shown.
  LiveRewardCollector::Collect();
  // The connection may have failed before this screen began to listen, and then no state change
  // would come to say so.
  if (client.state() == LiveClient::State::Failed) ShowNotice("The live room is not open right now.");
}

void LiveTableController::OnDestroy() { listening_.End(); }

// After joining, the number of cards has been sent to the room, so the choice can no longer move.
// Before that, OnRoundStart also calls this with the current choice just to redraw the price.
void LiveTableController::SelectCards(int cards) {
  if (joined_) return;
  selected_ = std::clamp(cards, 1, kMaxCards);
  for (size_t i = 0; i < kMaxCards; ++i) {
    const engine::Color face = static_cast<int>(i) + 1 == selected_ ? Palette::Gold : Palette::PanelLight;
    if (cardChoices[i]) cardChoices[i]->color = face;
    for (engine::Text* label : cardChoiceLabels[i])
      if (label) label->color = Palette::TextOn(face);
  }
  ShowCost();
}

// Auto-daub adds one ticket a card whatever the card price: 3 cards at 2 tickets cost 6, or 6 + 3
// = 9 with auto-daub.
int LiveTableController::Cost() const {
  return selected_ * ticketsPerCard_ + (LiveRound::autoDaub ? selected_ : 0);
}

void LiveTableController::ShowCost() {
  SetText(costText, std::to_string(selected_) + (selected_ == 1 ? " card" : " cards") +
                        (LiveRound::autoDaub ? " with auto-daub: " : ": ") + Tickets(Cost()));
  if (autoDaubFace) autoDaubFace->color = LiveRound::autoDaub ? Palette::Gold : Palette::PanelLight;
  if (autoDaubText) {
    autoDaubText->text = LiveRound::autoDaub ? "Auto-daub: on" : "Auto-daub: off";
    autoDaubText->color = Palette::TextOn(LiveRound::autoDaub ? Palette::Gold : Palette::PanelLight);
  }
}

void LiveTableController::ToggleAutoDaub() {
  // LiveRound::Seat reads the setting when the seat is confirmed, so it must stay as it was when
  // the player joined.
  if (joined_) return;
  LiveRound::autoDaub = !LiveRound::autoDaub;
  engine::Prefs::SetInt("liveAutoDaub", LiveRound::autoDaub ? 1 : 0);
  ShowCost();
}

// Checks that the player can pay but takes nothing: the charge comes with the seat, so waiting for
// a later round costs nothing yet.
void LiveTableController::Join() {
  if (joined_) return;
  const int cost = Cost();
  if (MasterDataSaver::nBingoTickets < cost) {
    ShowNotice("Not enough tickets: " + Tickets(cost) + " needed.");
    return;
  }
  // Set before sending, because OnRoundStart treats a player who has not joined as one still
  // choosing and would not take the cards.
  joined_ = true;
  engine::Prefs::SetInt("liveCards", selected_);
  engine::Debug::Log("Live room joined with " + std::to_string(selected_) + " cards");
  Show(noticePanel, false);
  ShowWaiting();
  SetText(statusText, "Joining the room...");
  if (sendJoin) sendJoin(kRoomId, selected_);
}

void LiveTableController::BackToLobby() {
  if (playing_) return;
  // Comes before the countdown and the seat are let go, since the refund depends on the time left
  // and on the charge still being noted.
  RefundSeat();
  listening_.End();
  if (sendLeave) sendLeave();
  LiveRound::Clear();
  engine::SceneManager::LoadScene(GameState::instance && !GameState::instance->scenes.loby.empty()
                                      ? GameState::instance->scenes.loby
                                      : std::string("RoomSelection"));
}

void LiveTableController::RefundSeat() {
  // Before the calls the cloud gives the seat up; once they may have begun it keeps it, and
  // the round is the player's to lose.
  if (seatedRound_ <= 0 || SecondsToStart() <= 1.0 || Summary::roundCharge <= 0) return;
  MasterDataSaver::nBingoTickets += Summary::roundCharge;
  engine::Debug::Log("Live seat given up before the calls: " + Tickets(Summary::roundCharge) + " back");
  // Zeroed so that a second call finds nothing to give back.
  Summary::roundCharge = 0;
  // With the key left in place, Seat would take the same round for one already paid and seat the
  // player again without charging.
  engine::Prefs::DeleteKey(LiveRound::kChargedKey);
  MasterDataSaver::saveDataToPlayerPref(true);
  seatedRound_ = 0;
}

// A negative startsAt_ means no countdown is running; that and a countdown already over both give
// 0.
double LiveTableController::SecondsToStart() const {
  if (startsAt_ < 0) return 0;
  return std::max(0.0, startsAt_ - engine::Time::unscaledTime);
}

// Turns the time left into a moment on the unscaled clock, which a changed game speed does not
// touch. At 100 s, 12500 ms gives 112.5; zero or less stops the countdown.
void LiveTableController::CountDownFrom(int64_t ms) {
  startsAt_ = ms > 0 ? engine::Time::unscaledTime + static_cast<double>(ms) / 1000.0 : -1;
}

void LiveTableController::Update() {
  if (!countDownText) return;
  // While another round is watched the label is left alone; with no countdown it is emptied.
  if (startsAt_ < 0 || watching_) {
    if (!watching_) SetText(countDownText, "");
    return;
  }
  // Rounded up, so 0:00 appears only when the time is really over: 65.2 seconds left become 66 and
  // read "1:06".
  const int left = static_cast<int>(std::ceil(SecondsToStart()));
  SetText(countDownText,
          std::to_string(left / 60) + (left % 60 < 10 ? ":0" : ":") + std::to_string(left % 60));
}

void LiveTableController::ShowChoice() {
  Show(choosePanel, true);
  Show(waitPanel, false);
}

void LiveTableController::ShowWaiting() {
  Show(choosePanel, false);
  Show(waitPanel, true);
  // The row of watched balls follows watching_, so callers set that before calling this.
  Show(watchRow, watching_);
}

void LiveTableController::ShowNotice(const std::string& text) {
  SetText(noticeText, text);
  Show(noticePanel, true);
}

// Shows the latest calls, newest first: after 12, 40 and 7 the first ball reads 7 and the second
// 40. Balls beyond the number of calls are emptied and hidden.
void LiveTableController::ShowWatched(const std::vector<int>& calls) {
  for (size_t i = 0; i < watchBalls.size(); ++i) {
    if (!watchBalls[i]) continue;
    const bool shown = i < calls.size();
    const int number = shown ? calls[calls.size() - 1 - i] : 0;
    watchBalls[i]->text = shown ? std::to_string(number) : "";
    engine::GameObject* ball = watchBalls[i]->gameObject->parent();
    if (!ball) continue;
    ball->SetActive(shown);
    if (auto* face = ball->GetComponent<engine::Image>(); face && shown) {
      // Fifteen numbers share a column colour: 1 to 15 give 0, 16 gives 1 and 75 gives 4. The
      // clamp keeps other numbers within the five columns.
      face->color = Palette::Column(std::clamp((number - 1) / 15, 0, 4));
      watchBalls[i]->color = Palette::TextOn(face->color);
    }
  }
  SetText(watchCountText, "Call " + std::to_string(calls.size()) + " of 25");
}

// A round start and the first call can both announce the round, and playing_ lets the screen load
// once. The room is not left, since the seat is needed there; calls arriving during the load are
// kept by the client.
void LiveTableController::PlayRound() {
  if (playing_) return;
  playing_ = true;
  engine::Debug::Log("Live round " + std::to_string(LiveRound::round) + " begins");
  listening_.End();
  engine::SceneManager::LoadScene(GameState::instance && !GameState::instance->scenes.gameplay.empty()
                                      ? GameState::instance->scenes.gameplay
                                      : std::string("GamePlay"));
}

void LiveTableController::OnLiveState(LiveClient::State state) {
  switch (state) {
    case LiveClient::State::Open:
      Show(noticePanel, false);
      break;
    case LiveClient::State::Reconnecting:
      ShowNotice("Connection lost. Reconnecting...");
      break;
    case LiveClient::State::Failed:
      ShowNotice("The live room is not open right now.");
      // Unlocks the choice again, so the player can try to join anew.
      joined_ = false;
      ShowChoice();
      break;
    case LiveClient::State::Connecting:
    case LiveClient::State::Idle:
      break;
  }
}

void LiveTableController::OnRoundStart(const cloud::RoundStartMessage& start) {
  if (playing_) return;
  // The price counts as at least 1 ticket, the same floor LiveRound::Seat uses, so the cost shown
  // matches the charge.
  ticketsPerCard_ = std::max(1, start.ticketsPerCard);
  // For a player still choosing, a round start matters only for its price, and selecting the same
  // cards again redraws the cost.
  if (!joined_) {
    SelectCards(selected_);
    return;
  }
  SetText(playersText, std::to_string(start.players));
  // The room draws its pool of placings when the calls begin: before, there is no count yet.
  SetText(bingosLeftText, start.calling || start.bingosLeft > 0 ? std::to_string(start.bingosLeft) : "-");
  if (!start.cards.empty()) {
    watching_ = false;
    // Compared before seatedRound_ is overwritten. It only keeps a repeated start from logging the
    // cards again; Seat itself guards against a second charge.
    const bool newSeat = seatedRound_ != start.round;
    seatedRound_ = start.round;
    LiveRound::Seat(start);
    if (newSeat) {
      engine::Debug::Log("Live seat in round " + std::to_string(start.round) + " with " +
                         std::to_string(start.cards.size()) + " cards");
      for (const auto& card : start.cards) {
        std::string numbers;
        for (int n : card.numbers) numbers += (numbers.empty() ? "" : " ") + std::to_string(n);
        engine::Debug::Log("Live card: " + numbers);
      }
    }
    // Must follow Seat, which sets the card count and price that RoundTicketCost works from.
    SetText(seatText, "Your seat: " + std::to_string(start.cards.size()) +
                          (start.cards.size() == 1 ? " card, " : " cards, ") +
                          Tickets(Summary::RoundTicketCost()));
    ShowWaiting();
    // The calls may have begun by the time the cards arrive, for instance after a reconnect, and
    // then there is nothing to count down.
    if (start.calling) {
      PlayRound();
      return;
    }
    SetText(statusText, "Next round starts in");
    CountDownFrom(start.startsInMs);
    return;
  }
  // A start without cards for the seated round must not fall through to the watching code below,
  // which would treat the player as having no seat.
  if (seatedRound_ > 0 && start.round == seatedRound_) {
    // Everyone hears the round begin; the seat was confirmed before.
    if (start.calling) PlayRound();
    return;
  }
  if (start.calling) {
    // Joined while a round is called: watch it; the seat is in the next one.
    watching_ = true;
    watched_ = start.calls;
    ShowWaiting();
    SetText(statusText, "A round is being called. You play the next one.");
    SetText(seatText, "Waiting for a seat");
    ShowWatched(watched_);
    return;
  }
  // Joined between rounds with no cards yet: wait for the start that brings them.
  watching_ = false;
  ShowWaiting();
  SetText(statusText, "Next round starts in");
  CountDownFrom(start.startsInMs);
}

void LiveTableController::OnCall(const cloud::CallMessage& call) {
  if (playing_) return;
  // The first call opens the round screen too, in case the start that said so was not heard.
  if (seatedRound_ > 0 && call.round == seatedRound_) {
    PlayRound();
    return;
  }
  if (!watching_) return;
  // Adds the call only when it is the next in order, so a repeat is not listed twice: with 4
  // watched, index 5 is added and index 4 is not.
  if (call.index == static_cast<int>(watched_.size()) + 1) watched_.push_back(call.number);
  ShowWatched(watched_);
}

void LiveTableController::OnStandings(const cloud::StandingsMessage& standings) {
  if (playing_) return;
  SetText(playersText, std::to_string(standings.players));
  // Standings of a round still counting down carry no pool yet either.
  SetText(bingosLeftText, watching_ || standings.bingosLeft > 0 ? std::to_string(standings.bingosLeft) : "-");
}

void LiveTableController::OnRoundEnd(const cloud::RoundEndMessage& end) {
  // Matters only to a player watching; one with a seat in the round has moved on to the round
  // screen.
  if (playing_ || !watching_) return;
  // Cleared before the countdown is set, since Update draws no countdown while watching. joined_
  // stays true, so the next start with cards seats the player without joining again.
  watching_ = false;
  watched_.clear();
  Show(watchRow, false);
  SetText(statusText, "Next round starts in");
  CountDownFrom(end.nextStartsInMs);
}

}  // namespace game
