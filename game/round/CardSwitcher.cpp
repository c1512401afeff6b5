#include "game/round/CardSwitcher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/results/CardSceneController.h"

namespace game {

namespace {
// Hidden pairs go this far down, out of sight but still playing.
constexpr float kHideDrop = 1000;
}  // namespace

void CardSwitcher::Start() { Setup(CardSceneController::noOfCardSelected); }

void CardSwitcher::Setup(int noOfCards) {
  for (int i = std::max(0, noOfCards); i < static_cast<int>(cardNoHolderImages.size()); ++i)
    if (cardNoHolderImages[i]) cardNoHolderImages[i]->SetActive(false);

  auto hideTab = [this](int i) {
    if (i < static_cast<int>(twoCardHolders.size()) && twoCardHolders[i])
      twoCardHolders[i]->gameObject->SetActive(false);
  };
  noActivepanels = 0;
  if (noOfCards <= 2) {
    if (cardSwitch) cardSwitch->SetActive(false);
    if (cardSwitchBottom) cardSwitchBottom->SetActive(false);
  } else if (noOfCards <= 4) {
    noActivepanels = 2;
    hideTab(2);
    hideTab(3);
  } else if (noOfCards <= 6) {
    noActivepanels = 3;
    hideTab(3);
  } else {
    noActivepanels = 4;
  }
  // Never more pairs than panels in the scene.
  noActivepanels = std::min(noActivepanels, static_cast<int>(cardPanels.size()));

  panelId = 0;
  if (!cardPanels.empty() && cardPanels[0]) oreginalPos = cardPanels[0]->transform().localPosition();
  distancePos = {oreginalPos.x, oreginalPos.y - kHideDrop, oreginalPos.z};
  // The first pair in view, the others out of sight.
  for (int i = 0; i < static_cast<int>(cardPanels.size()); ++i) ShowPanel(i, i == 0);
}

void CardSwitcher::ShowPanel(int i, bool shown) {
  if (i < 0) return;
  if (i < static_cast<int>(cardPanels.size()) && cardPanels[i])
    cardPanels[i]->transform().SetLocalPosition(shown ? oreginalPos : distancePos);
  if (i < static_cast<int>(twoCardHolders.size()) && twoCardHolders[i])
    twoCardHolders[i]->color = shown ? engine::Color{255, 255, 255, 255} : engine::Color{252, 255, 255, 0};
}

void CardSwitcher::SwitchCard() {
  // With a single pair there is nothing to switch to.
  if (noActivepanels <= 0) return;
  ShowPanel(panelId, false);
  panelId += 1;
  if (panelId >= noActivepanels) panelId = 0;
  ShowPanel(panelId, true);
}

void CardSwitcher::SwitchCard(int id) {
  if (id == panelId) {
    SwitchCard();
    return;
  }
  // A tab of a pair not in play (its tab is hidden anyway) is ignored.
  if (id < 0 || id >= noActivepanels) return;
  ShowPanel(panelId, false);
  panelId = id;
  ShowPanel(panelId, true);
}

void CardSwitcher::SwitchAllNumberPanel() {
  if (allNumberPanel) allNumberPanel->SetActive(!allNumberPanel->activeSelf());
}

}  // namespace game
