#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace game {

class OnlinePlayers;
class ToGoBadge;

// Keeps RoundStanding up to date during the round: the bingos placed so far, the crowd's size and
// the fewest numbers any of the player's cards still needs.
class RoundStandingTracker : public engine::Component {
 public:
  // --- configured in the scene
  OnlinePlayers* onlinePlayers = nullptr;

  void Start() override;
  // After the cards have counted this frame.
  void LateUpdate() override;

 private:
  void CollectBadges();

  std::vector<ToGoBadge*> badges_;
};

}  // namespace game
