#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class CollectionSelector;

// The results screen: what the round earned, the treasure chests opened with keys (or skipped),
// the round's submission, the leaderboard when the cloud is reachable, the level-up pop-up and the
// way back to card selection. Every number comes from the score sheet and the player's values.
class SummaryController : public engine::Component {
 public:
  // --- configured in the scene
  CollectionSelector* collectionSelector = nullptr;
  engine::GameObject* summaryPanel = nullptr;
  engine::Text* xpText = nullptr;
  engine::Text* gemsText = nullptr;
  engine::Text* bingoTicketText = nullptr;
  engine::Text* keyText = nullptr;
  engine::Text* noToBingoText = nullptr;
  engine::Text* noOfBingoText = nullptr;
  engine::Text* daubsText = nullptr;
  // After a live round: what the cloud granted and whether it has been collected; hidden
  // otherwise, when the hint under the placing keeps its place.
  engine::Text* liveRewardText = nullptr;
  engine::GameObject* toBingoHint = nullptr;
  engine::GameObject* chestOpenPromotion = nullptr;
  engine::GameObject* chestMissedPanel = nullptr;
  engine::GameObject* lessKeysWarning = nullptr;
  engine::Text* TreasureToOpen = nullptr;
  engine::Text* NeedKeys = nullptr;
  engine::Text* TotalKeys = nullptr;
  engine::GameObject* openedChestPanel = nullptr;
  engine::Text* openxpsText = nullptr;
  engine::Text* openbingoTicketText = nullptr;
  engine::Text* openkeyText = nullptr;
  engine::Text* openpowerupsText = nullptr;
  engine::Text* opengemsText = nullptr;
  engine::Text* levelupLevelText = nullptr;
  engine::Text* levelupBonusGemText = nullptr;
  engine::Text* levelupBonusTicketText = nullptr;
  engine::Text* levelupBonusPwrupText = nullptr;
  engine::GameObject* levelupScreen = nullptr;
  engine::GameObject* iappanel = nullptr;
  engine::GameObject* ratingPanel = nullptr;  // asked after the level-up display when due
  engine::GameObject* lbPanel = nullptr;

  void Start() override;

  // --- the scene's buttons
  void OnClickSummaryContinueBtnManual(engine::Button* btn);
  // True when the chest panel was opened.
  bool OnClickSummaryContinueBtn();
  void OnClickChestOpenBtn(engine::Button* btn);
  void OnClickChestOpenSkipBtn(engine::Button* button);
  void ContinueOpenedChest();
  void ContinuefromLB();
  void ContinueLevelup(engine::GameObject* ratingPanel);
  void CloseMissingChestPopup();
  void OpenLBPanel();

 private:
  void FillResults();
  void ShowCollectedItems();
  void SubmitAndGoOn();
  void LoadCardSelection();
  void KeyWarning();
  void CollectLiveReward();

  bool liveRound_ = false;
  // Answers that come after the screen has gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::weak_ptr<bool> aliveToken_ = alive_;

  // Each step of the way out happens once, however often its button is tapped.
  bool resultsLeft_ = false;
  bool chestsHandled_ = false;
  bool submitted_ = false;
};

}  // namespace game
