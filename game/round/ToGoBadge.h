#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class CardController;

// "N to go" on a card and on its card-switcher tab: the fewest numbers the card still needs for
// any pattern, counting called numbers whether daubed or not (BingoPatterns), so a missed daub
// shows as a card nearer than its daubs. A card one number away, or with a pattern waiting, lights
// up (it pulses, except in calm mode). Recounted only when a ball is called or a daub is made.
class ToGoBadge : public engine::Component {
 public:
  // --- configured in the scene
  CardController* card = nullptr;
  engine::Image* pill = nullptr;  // the badge on the card
  engine::Text* label = nullptr;
  engine::GameObject* nearGlow = nullptr;  // the ring round a card one number away
  engine::Text* tabLabel = nullptr;        // the count on the card's switcher tab; optional
  engine::Image* tabPill = nullptr;        // lights up behind it when the card is near; optional

  // The count shown; -1 before the first count.
  int toGo() const { return toGo_; }
  // True once the card has a pattern of called numbers but is not yet claimed.
  bool isReady() const { return toGo_ == 0 && !won_; }
  bool isWon() const { return won_; }

  // What the card and its tab say for a count (0 = a pattern is there), a card whose pattern is
  // daubed and claimable, and a won card.
  static std::string CardText(int toGo, bool claimable, bool won);
  static std::string TabText(int toGo, bool won);

  void Start() override;
  void Update() override;

  // Counts again now (the screen does it by itself when something changed).
  void Recount();

 private:
  void Show();

  int toGo_ = -1;
  bool won_ = false;
  bool claimable_ = false;
  // What the count was made from: balls called, the call list's length, daubs made, the win.
  int seenCalls_ = -1, seenListLength_ = -1, seenDaubs_ = -1;
  bool seenWon_ = false;
  float pulse_ = 0;
};

}  // namespace game
