#include "game/results/SummaryController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/live/LiveClient.h"
#include "game/live/LiveRewardCollector.h"
#include "game/live/LiveRound.h"
#include "game/lobby/CollectionSelector.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/Summary.h"
#include "game/round/RoundStanding.h"
#include "game/session/GameState.h"
#include "game/social/RateUs.h"

namespace game {

namespace {

void Show(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

void SetNumber(engine::Text* label, int value) {
  if (label) label->text = std::to_string(value);
}

// A pressed button may still be shrunk when its handler hides the panel under it.
void ResetScale(engine::Button* button) {
  if (button && button->gameObject) button->gameObject->transform().localScale = {1, 1, 1};
}

bool FewerKeysThanChests() { return MasterDataSaver::nKeys < Summary::nTreasureChest; }

// The cloud's login state; the leaderboard shows only for a logged-in player.
bool IsLoggedInToBackend() { return MasterDataSaver::isBackendLoggedIn; }

// Whether the rating prompt is due after the level-up display.
bool IsRatingDue() { return RateUs::isShowing; }

}  // namespace

void SummaryController::Start() {
  liveRound_ = LiveRound::active;
  if (liveRewardText) liveRewardText->gameObject->SetActive(liveRound_);
  if (liveRound_) {
    if (toBingoHint) toBingoHint->SetActive(false);
    // The round is over: the seat goes; the table joins again for the next one.
    LiveClient::Get().Leave();
    CollectLiveReward();
  }
  FillResults();
  Show(summaryPanel, true);
  Show(chestOpenPromotion, false);
  Show(openedChestPanel, false);
  if (GameState::RoomType == RoomTypes::Voyara && !Summary::collectionItems.empty()) ShowCollectedItems();
}

void SummaryController::FillResults() {
  SetNumber(xpText, Summary::nXps);
  // A live round's winnings come from the cloud's reward, shown with what the cards picked up.
  SetNumber(gemsText, Summary::nGems + (liveRound_ ? LiveRound::rewardGems : 0));
  SetNumber(bingoTicketText, Summary::nBingoTickets + (liveRound_ ? LiveRound::rewardTickets : 0));
  SetNumber(keyText, Summary::nKey);
  SetNumber(noOfBingoText, Summary::nBingo);
  SetNumber(daubsText, Summary::nDaubs);
  // Without a bingo the tile tells how near the closest card came, as its "N to go" did; the
  // scene's text stays only when the round never counted a card.
  if (Summary::nBingo > 0 && noToBingoText) noToBingoText->text = "0";
  if (Summary::nBingo <= 0 && noToBingoText && RoundStanding::closestToGo >= 0)
    noToBingoText->text = std::to_string(RoundStanding::closestToGo);
}

void SummaryController::CollectLiveReward() {
  const int tickets = LiveRound::rewardTickets, gems = LiveRound::rewardGems;
  if (liveRewardText)
    liveRewardText->text = tickets || gems ? "Collecting your live reward..." : "No live reward this round";
  auto alive = aliveToken_;
  LiveRewardCollector::Collect([this, alive](const LiveRewardCollector::Collected& got) {
    if (alive.expired() || !liveRewardText) return;
    if (got.items > 0) {
      auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + (n == 1 ? one : many);
      };
      liveRewardText->text = "Live reward added: " + count(got.tickets, " ticket, ", " tickets, ") +
                             count(got.gems, " gem", " gems");
    } else if (LiveRound::rewardTickets || LiveRound::rewardGems) {
      liveRewardText->text = "Live reward already collected";
    }
  });
}

void SummaryController::ShowCollectedItems() {
  if (!collectionSelector) {
    engine::Debug::Log("SummaryController: no collection view for " + Summary::collectionItems);
    return;
  }
  collectionSelector->SetCollection(SpecialRoomController::GetCurrentRoom(), Summary::collectionItems);
}

void SummaryController::OnClickSummaryContinueBtnManual(engine::Button* btn) {
  ResetScale(btn);
  OnClickSummaryContinueBtn();
}

// Returns true only when the chest offer has been opened. False covers both a repeated tap and a
// round without chests, which has then moved on to the leaderboard step.
bool SummaryController::OnClickSummaryContinueBtn() {
  if (resultsLeft_) return false;
  // Set before Summary is asked, since that call may submit the round.
  resultsLeft_ = true;
  if (!Summary::CheckForTreasureChest()) {
    // No chests: the round has just been submitted.
    submitted_ = true;
    Show(summaryPanel, false);
    OpenLBPanel();
    return false;
  }
  Show(chestOpenPromotion, true);
  Show(summaryPanel, false);
  SetNumber(TreasureToOpen, Summary::nTreasureChest);
  SetNumber(NeedKeys, Summary::nTreasureChest);  // one key per chest
  SetNumber(TotalKeys, MasterDataSaver::nKeys);
  if (FewerKeysThanChests()) {
    Show(lessKeysWarning, true);
    Invoke(&SummaryController::KeyWarning, 1);
  }
  return true;
}

void SummaryController::KeyWarning() {
  // Checked once a second, so keys bought in the shop meanwhile take the warning away.
  if (FewerKeysThanChests())
    Invoke(&SummaryController::KeyWarning, 1);
  else
    Show(lessKeysWarning, false);
}

void SummaryController::OnClickChestOpenBtn(engine::Button* btn) {
  ResetScale(btn);
  // Open and skip share chestsHandled_, so whichever is pressed first settles the chests and the
  // other does nothing.
  if (!resultsLeft_ || chestsHandled_) return;
  chestsHandled_ = true;
  // KeyWarning keeps rescheduling itself while keys are short, so it has to be cancelled when the
  // chest offer closes.
  CancelInvoke(&SummaryController::KeyWarning);
  Summary::OpenTreasureChest();
  // OpenTreasureChest has lowered the count to the chests left over: 5 chests with 3 keys leave 2,
  // and the notice shows for two seconds.
  if (Summary::nTreasureChest > 0) {
    Show(chestMissedPanel, true);
    Invoke(&SummaryController::CloseMissingChestPopup, 2);
  }
  // Read after opening, because the rewards went into the round's totals: these labels show the
  // round and chests together, except the power-up label, which counts chest rewards alone.
  // Nothing is submitted until ContinueOpenedChest.
  SetNumber(openxpsText, Summary::nXps);
  SetNumber(openbingoTicketText, Summary::nBingoTickets);
  SetNumber(openkeyText, Summary::nKey);
  SetNumber(openpowerupsText, Summary::powerupByOpeningTreasure);
  SetNumber(opengemsText, Summary::nGems);
  Show(chestOpenPromotion, false);
  Show(openedChestPanel, true);
}

void SummaryController::OnClickChestOpenSkipBtn(engine::Button* button) {
  ResetScale(button);
  if (!resultsLeft_ || chestsHandled_) return;
  chestsHandled_ = true;
  CancelInvoke(&SummaryController::KeyWarning);
  engine::Debug::Log("chest open skiped.");
  // OpenTreasureChest is not called on this path, so no keys are spent and the round is submitted
  // with its totals as they stand.
  SubmitAndGoOn();
}

void SummaryController::ContinueOpenedChest() {
  // Does nothing until the chests have been opened or skipped, so the round cannot be submitted
  // ahead of that choice.
  if (!chestsHandled_) return;
  SubmitAndGoOn();
}

void SummaryController::SubmitAndGoOn() {
  // Summary refuses a second submission by itself; this check also keeps a second tap from running
  // the leaderboard step again.
  if (submitted_) return;
  submitted_ = true;
  Summary::SubmitFinalScore();
  OpenLBPanel();
}

void SummaryController::CloseMissingChestPopup() { Show(chestMissedPanel, false); }

void SummaryController::OpenLBPanel() {
  // Hides both chest panels because the player may arrive from either one, or from neither when
  // there were no chests.
  Show(chestOpenPromotion, false);
  Show(openedChestPanel, false);
  if (IsLoggedInToBackend() && lbPanel) {
    // The leaderboard adds the round's points and calls ContinuefromLB from its own button.
    Show(lbPanel, true);
    return;
  }
  ContinuefromLB();
}

void SummaryController::ContinuefromLB() {
  // The flag and the bonus figures are set during submission, so this step has to come after it.
  // Summary::level is already the new level.
  if (Summary::isLevelup) {
    engine::Debug::Log("------------------level up-----popup");
    SetNumber(levelupLevelText, Summary::level);
    // Gems and tickets show the same value because CheckForLevelup adds one bonus figure to both
    // totals.
    SetNumber(levelupBonusGemText, Summary::levelupBonusValus);
    SetNumber(levelupBonusTicketText, Summary::levelupBonusValus);
    SetNumber(levelupBonusPwrupText, Summary::levelupBonuspwrup);
    Show(levelupScreen, true);
    Show(lbPanel, false);
    return;
  }
  LoadCardSelection();
}

void SummaryController::ContinueLevelup(engine::GameObject* ratingPanel) {
  // Without a panel to show, a due rating is passed over so that the player still gets back to
  // card selection.
  if (IsRatingDue() && ratingPanel) {
    // The rating pop-up loads card selection itself when it closes.
    Show(ratingPanel, true);
    return;
  }
  LoadCardSelection();
}

void SummaryController::LoadCardSelection() {
  if (liveRound_) {
    // Back at the live table for the next round.
    LiveRound::Clear();
    engine::SceneManager::LoadScene("LiveRoom");
    return;
  }
  if (!GameState::instance) {
    engine::Debug::LogError("SummaryController: no session to go back to card selection");
    return;
  }
  engine::SceneManager::LoadScene(GameState::instance->scenes.cardSelection);
}

}  // namespace game
