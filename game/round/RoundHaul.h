#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class BingoMoment;

// The round's winnings so far, on the round screen: the tickets and gems the bingos have earned
// (and the gems picked up on the cards). While a bingo's rewards fly over from the card, the
// counters wait for them and count up when they land.
class RoundHaul : public engine::Component {
 public:
  // --- configured in the scene
  engine::Text* ticketsText = nullptr;
  engine::Text* gemsText = nullptr;
  engine::GameObject* ticketsIcon = nullptr;  // where a flying ticket lands
  engine::GameObject* gemsIcon = nullptr;
  const engine::AudioClip* landClip = nullptr;

  // Tickets won: each won card pays its ticket cost back, as the round's scoring will.
  static int TicketsWon();
  // Gems won: those picked up on the cards and one per bingo (scoring adds the latter when the
  // round ends, so they are counted here only until then).
  static int GemsWon();

  // A card whose bingo has not been celebrated yet holds the counters too, so they never count a
  // bingo before its rewards have flown.
  void Watch(const BingoMoment* moment) { moments_.push_back(moment); }
  // A reward is on its way; the counters hold until it lands.
  void Expect() { ++inFlight_; }
  void Land(engine::GameObject* icon);

  int shownTickets() const { return shownTickets_; }
  int shownGems() const { return shownGems_; }

  void Start() override;
  void Update() override;

 private:
  void Show();
  bool Waiting() const;

  std::vector<const BingoMoment*> moments_;
  int inFlight_ = 0;
  int shownTickets_ = -1, shownGems_ = -1;
};

}  // namespace game
