#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

// Shows the cards in play two at a time and switches between these pairs; also shows and hides
// the called-number board. Hidden pairs are only moved out of sight, so their cards keep playing.
class CardSwitcher : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* allNumberPanel = nullptr;
  // Up to four panels of two cards each; panel 0 holds cards 1 and 2.
  std::vector<engine::GameObject*> cardPanels;
  // One tab picture per panel.
  std::vector<engine::Image*> twoCardHolders;
  // One number picture per card, eight.
  std::vector<engine::GameObject*> cardNoHolderImages;
  engine::GameObject* cardSwitch = nullptr;
  engine::GameObject* cardSwitchBottom = nullptr;

  int panelId = 0;
  int noActivepanels = 0;
  engine::Vector3 oreginalPos;
  engine::Vector3 distancePos;

  // The next pair.
  void SwitchCard();
  // A pair's tab; the tab of the pair shown moves on to the next one.
  void SwitchCard(int id);
  void SwitchAllNumberPanel();

  // Sets the switch up for the cards in play (also run by Start).
  void Setup(int noOfCards);

  void Start() override;

 private:
  void ShowPanel(int i, bool shown);
};

}  // namespace game
