#include "game/live/LiveRound.h"

#include <algorithm>

#include "cloud/client/Client.h"
#include "cloud/live/RoundStartMessage.h"
#include "engine/core/Debug.h"
#include "engine/io/Prefs.h"
#include "game/backend/CloudService.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/GameController.h"
#include "game/session/GameState.h"

namespace game {

bool LiveRound::active = false;
std::string LiveRound::room;
int64_t LiveRound::round = 0;
std::vector<cloud::LiveCard> LiveRound::cards;
int LiveRound::ticketsPerCard = 1;
int64_t LiveRound::paceMs = 0;
bool LiveRound::autoDaub = false;
int LiveRound::rewardTickets = 0;
int LiveRound::rewardGems = 0;
int64_t LiveRound::rewardPoints = 0;
int LiveRound::extraPurchases = 0;
int LiveRound::bingosLeft = 0;

NumberGenerator::Board LiveRound::Board(const cloud::LiveCard& card) {
  NumberGenerator::Board board{};
  for (int g = 0; g < 5; ++g)
    for (int s = 0; s < 5; ++s) board[g][s] = card.numbers[5 * g + s];
  return board;
}

int LiveRound::PatternToClaim(Result::Mask marked) {
  // The game counts its patterns in the cloud's order (its tests hold the two side by side).
  for (int pattern = 0; pattern < Result::kMaxBingo; ++pattern) {
    const Result::Mask cells = Result::kPatterns[static_cast<size_t>(pattern)];
    if ((marked & cells) == cells) return pattern;
  }
  return -1;
}

void LiveRound::Seat(const cloud::RoundStartMessage& start) {
  if (start.cards.empty()) return;
  const bool sameRound = active && room == start.room && round == start.round;
  active = true;
  room = start.room;
  round = start.round;
  cards = start.cards;
  ticketsPerCard = std::max(1, start.ticketsPerCard);
  if (start.paceMs > 0) paceMs = start.paceMs;
  bingosLeft = start.bingosLeft;
  if (sameRound) return;
  rewardTickets = rewardGems = 0;
  rewardPoints = 0;
  extraPurchases = 0;

  const int n = static_cast<int>(cards.size());
  GameState::RoomType = RoomTypes::None;
  Summary::ResetSummary();
  CardSceneController::noOfCardSelected = n;
  BetTicketPerCard::nTicketPerCard = ticketsPerCard;
  Summary::SetCardCost(n, ticketsPerCard);
  // A shared round is called at the room's pace; its cards daub by themselves when the player
  // chose so at the table.
  AutoDaubManager::toAutoDaub = autoDaub ? n : 0;
  if (paceMs > 0) GameController::durationPerBallCall = static_cast<float>(paceMs) / 1000.0f;

  const std::string key = room + "#" + std::to_string(round);
  if (engine::Prefs::GetString(kChargedKey, "") == key) {
    // Charged before the game was restarted: the submission must not take the tickets again.
    Summary::roundCharge = Summary::RoundTicketCost();
    engine::Debug::Log("Live round " + key + " was charged before");
    return;
  }
  engine::Prefs::SetString(kChargedKey, key);
  // Saves the preferences (the key with it) and the cloud's copy of the values.
  Summary::ChargeRound();
  engine::Debug::Log("Live round " + key + " charged " + std::to_string(Summary::roundCharge) + " tickets");
}

std::string LiveRound::MyPlayerId() {
  cloud::Client* client = CloudService::Get();
  return client ? client->PlayerId() : std::string();
}

void LiveRound::Clear() {
  active = false;
  cards.clear();
}

void LiveRound::ResetStatics() {
  active = false;
  room.clear();
  round = 0;
  cards.clear();
  ticketsPerCard = 1;
  paceMs = 0;
  autoDaub = false;
  rewardTickets = 0;
  rewardGems = 0;
  rewardPoints = 0;
  extraPurchases = 0;
  bingosLeft = 0;
}

}  // namespace game
