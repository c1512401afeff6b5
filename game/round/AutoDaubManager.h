#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CardSceneController;

// The auto-daub choice of card selection: with more than one card, how many of them daub and
// claim by themselves, at one bingo ticket each. Nothing is charged here; round scoring takes the
// tickets when the round is submitted.
class AutoDaubManager : public engine::Component {
 public:
  // Auto-daub cards of the coming round: the ones with the highest card numbers.
  static int toAutoDaub;

  // --- configured in the scene
  CardSceneController* cardSceneCtrl = nullptr;
  engine::GameObject* notEnoughTecketPanel = nullptr;
  engine::Text* nCardToAutoDubText = nullptr;
  engine::Text* totalCardsText = nullptr;
  engine::Text* nGemCostText = nullptr;

  int noOfSelectedCard = 0;
  // The extra cost shown, in bingo tickets.
  int nGemCost = 0;

  void IncreaseAutoDaubCards();
  void DecreaseAutoDaubCards();
  void PlayWithAutoDaud();
  void OnClickJustPlay();
  void CancelAutoDaub();

  // Each time the panel is shown it starts from all cards but one.
  void OnEnable() override;

  static void ResetStatics();

 private:
  void RefreshLabels();
  void Go();
};

}  // namespace game
