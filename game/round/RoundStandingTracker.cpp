/*
 * Polls the crowd and the cards' badges after each frame's updates and publishes the result in
 * RoundStanding's statics.
 */
#include "game/round/RoundStandingTracker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/round/OnlinePlayers.h"
#include "game/round/RoundStanding.h"
#include "game/round/ToGoBadge.h"

namespace game {

void RoundStandingTracker::Start() {
  // Statics outlive the component: without onlinePlayers, LateUpdate would leave an earlier
  // round's bingo and player counts standing.
  RoundStanding::ResetStatics();
  CollectBadges();
}

void RoundStandingTracker::CollectBadges() {
  badges_.clear();
  for (engine::GameObject* card : engine::GameObject::FindGameObjectsWithTag("Card"))
    if (auto* badge = card->GetComponent<ToGoBadge>()) badges_.push_back(badge);
}

void RoundStandingTracker::LateUpdate() {
  // Cards dealt after this component started are picked up once they are there.
  if (badges_.empty()) CollectBadges();
  if (onlinePlayers) {
    RoundStanding::bingosInRound = onlinePlayers->_bingoPlacedIndx;
    RoundStanding::players = onlinePlayers->players;
  }
  // -1 means no count yet and is published if no badge has one. Negative counts are skipped, so 4,
  // -1, 2 gives 2; a won card gives 0, which nothing undercuts.
  int closest = -1;
  for (const ToGoBadge* badge : badges_) {
    const int n = badge->isWon() ? 0 : badge->toGo();
    if (n >= 0 && (closest < 0 || n < closest)) closest = n;
  }
  RoundStanding::closestToGo = closest;
}

}  // namespace game
