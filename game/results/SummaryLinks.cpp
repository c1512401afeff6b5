/*
 * Fills the static links with small lambdas that look up the session, collections, offer and
 * auto-daub state at each call, not when they are connected, so a session created later is picked
 * up without reconnecting.
 */
#include "game/results/SummaryLinks.h"

#include "engine/core/Debug.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/rewards/Offer.h"
#include "game/round/AutoDaubManager.h"
#include "game/session/GameState.h"

namespace game {

std::function<SummaryLinks::PlayerRecord()> SummaryLinks::playerRecord;
std::function<void()> SummaryLinks::savePlayer;
std::function<bool()> SummaryLinks::isCityTourRound;
std::function<void(const std::string&)> SummaryLinks::addCollectionToCurrentCity;
std::function<bool()> SummaryLinks::isOfferPowerupActive;
std::function<int()> SummaryLinks::autoDaubCards;

namespace {
// Connects the links once, before the first use, even when nobody called ResetStatics.
struct DefaultLinks {
  DefaultLinks() { SummaryLinks::ResetStatics(); }
};
// Must stay below the link definitions: statics in one source file are initialised in order, so
// the functions exist before they are assigned.
const DefaultLinks defaultLinks;
}  // namespace

void SummaryLinks::ResetStatics() {
  playerRecord = [] {
    if (!GameState::instance) return PlayerRecord{};
    // These point into the session's own player, so writes change it directly; fetch them again
    // rather than keep them past the session.
    return PlayerRecord{&GameState::instance->player.level, &GameState::instance->player.xp};
  };
  savePlayer = [] {
    if (GameState::instance)
      GameState::instance->WritePlayer();
    else
      engine::Debug::LogWarning("Summary: no session to save the player record");
  };
  isCityTourRound = [] { return GameState::RoomType == RoomTypes::Voyara; };
  addCollectionToCurrentCity = [](const std::string& items) {
    // Without a collection manager the items are dropped, not queued.
    if (!CollectionManager::Instance) {
      engine::Debug::LogWarning("Summary: no collections to add the round's items to: " + items);
      return;
    }
    CollectionManager::Instance->AddCollection(SpecialRoomController::GetCurrentRoom(), items);
  };
  isOfferPowerupActive = [] { return Offer::isOfferPowerupActive; };
  autoDaubCards = [] { return AutoDaubManager::toAutoDaub; };
}

}  // namespace game
