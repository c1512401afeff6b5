#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

class CardController;
class RoundHaul;

// A good bingo is a moment: the cells of the completed patterns are outlined on the card (which
// stays in view), a short burst of sparks leaves the card, the card gives a little shake and the
// rewards fly from it to the round's counters. About a second, and nothing waits for it: the round
// goes on. Calm mode keeps only the outline.
class BingoMoment : public engine::Component {
 public:
  static constexpr int kSparks = 26;
  static constexpr float kSparkLife = 0.9f;
  static constexpr float kFlightSeconds = 0.7f;

  // --- configured in the scene
  CardController* card = nullptr;
  engine::GameObject* fxParent = nullptr;  // the effects layer over the cards
  RoundHaul* haul = nullptr;               // optional
  const engine::Sprite* ticketSprite = nullptr;
  const engine::Sprite* gemSprite = nullptr;
  float cellSize = 100;

  // The outlines laid on the card, one per winning cell.
  const std::vector<engine::GameObject*>& outlines() const { return outlines_; }
  bool celebrated() const { return celebrated_; }
  // The card has won and its moment has not come yet (it comes in the next update).
  bool pending() const;

  void Start() override;
  void Update() override;

  void Celebrate();

 private:
  void OutlinePatterns();
  void Burst(engine::Vector3 from);
  void Shake();
  void SendReward(const engine::Sprite* sprite, engine::GameObject* to, engine::Vector3 from);

  bool celebrated_ = false;
  std::vector<engine::GameObject*> outlines_;
};

}  // namespace game
