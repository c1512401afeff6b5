#include "game/results/CardSceneController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/Summary.h"
#include "game/rewards/Offer.h"
#include "game/rewards/OfferUI.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/GameController.h"
#include "game/session/BackgroundMusic.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"

namespace game {

int CardSceneController::noOfCardSelected = 1;
bool CardSceneController::isRemaindOffer1latter = false;

namespace {

void Show(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

// The special offer for players short of gems; nothing is live until the offers exist.
std::string CurrentOfferText() { return Offer::CheckOffer100Posibility(); }

}  // namespace

int CardSceneController::UnlockLevel(int noOfCards) {
  switch (noOfCards) {
    case 1:
    case 2:
      return 1;
    case 3:
      return 3;
    case 4:
      return 4;
    case 6:
      return 5;
    case 8:
      return 6;
    default:
      return 0;
  }
}

bool CardSceneController::IsCardCountPlayable(int noOfCards, int playerLevel) {
  const int unlock = UnlockLevel(noOfCards);
  // One and two cards are open to everyone, even with a damaged level below 1.
  if (unlock == 1) return true;
  // UnlockLevel gives 0 for a count that is not offered, such as 5; without the test against 0 any
  // level from 0 up would pass for it.
  return unlock > 0 && playerLevel >= unlock;
}

void CardSceneController::Awake() {
  const bool cityTour = GameState::RoomType == RoomTypes::Voyara;
  Show(cityTour ? _animForVoyaraCardsBet : _animForRegularCards, true);
}

void CardSceneController::Start() {
  // Card selection leads to a round of the game's own: never to a live one left behind.
  LiveRound::Clear();
  if (GameState::RoomType == RoomTypes::Voyara)
    SetForSpecialRoom();
  else
    BetTicketPerCard::nTicketPerCard = 1;
  noOfCardSelected = 0;
  CheckCardLockImages();
  Invoke(&CardSceneController::CheckSpIAPOffer, 3);
}

void CardSceneController::SetForSpecialRoom() {
  Show(_card6, false);
  Show(_card8, false);
  if (_cardHolder) {
    auto& rect = _cardHolder->transform();
    // The width is lowered relative to its present value, so a second call on the same holder
    // would narrow it again.
    rect.sizeDelta = {rect.sizeDelta.x - 312, rect.sizeDelta.y};
  }
  // Showing the panel starts its bet controls, which raise a bet of 1 to 2.
  Show(_betPanel, true);
  if (CollectionManager::Instance) CollectionManager::Instance->CheckCurrentRoom();
}

void CardSceneController::CheckCardLockImages() {
  const int level = MasterDataSaver::level;
  // A city-tour room offers the first four counts only.
  const int offered = GameState::RoomType == RoomTypes::Voyara ? 4 : static_cast<int>(cardButtonLocks.size());
  bool anyLocked = false;
  for (int k = 0; k < static_cast<int>(cardButtonLocks.size()); ++k) {
    const bool unlocked = k == 0 || k == 1 || k < level;
    Show(cardButtonLocks[static_cast<size_t>(k)], !unlocked);
    if (!unlocked && k < offered) anyLocked = true;
  }
  Show(lockHint, anyLocked);
}

void CardSceneController::CheckSpIAPOffer() {
  engine::Debug::Log("CheckSpIAPOffer():... ");
  offerDetails = CurrentOfferText();
  // A prefix test: the text has to begin with "live", and whatever follows is passed on to the
  // offer panel in offerDetails.
  if (offerDetails.rfind("live", 0) != 0) return;
  if (isRemaindOffer1latter)
    Show(spOneOfferBtn, true);
  else
    OpenOfferPanel();
}

void CardSceneController::OpenSpOfferOne() {
  OpenOfferPanel();
  // Cleared once the button has been used, so the next check opens the panel directly unless the
  // flag is set again.
  isRemaindOffer1latter = false;
  Show(spOneOfferBtn, false);
}

void CardSceneController::OpenOfferPanel() {
  if (!offerUI) {
    engine::Debug::Log("CardSceneController: no offer panel in this scene");
    return;
  }
  offerUI->OpenOfferPanel(offerDetails, 100);
}

bool CardSceneController::CheckForEnoughBTicket(int nCardPlaying) const {
  // Four cards at a bet of 3 need 12 tickets; having exactly 12 is enough. Auto-daub's extra
  // tickets are not part of this sum.
  return MasterDataSaver::nBingoTickets >= nCardPlaying * BetTicketPerCard::nTicketPerCard;
}

void CardSceneController::SelectCard(int noOfCards) {
  engine::Debug::Log("No of card selected: " + std::to_string(noOfCards));
  // Once the count-down runs the choice is made; a late tap must not change the round under it.
  if (isCountingDown_) return;
  // Level and tickets are checked before anything is stored, so a refused tap leaves the earlier
  // choice and its stake untouched.
  if (!IsCardCountPlayable(noOfCards, MasterDataSaver::level)) return;
  if (!CheckForEnoughBTicket(noOfCards)) {
    Show(noTicketPanel, true);
    engine::Debug::Log("Not enough ticket");
    return;
  }
  noOfCardSelected = noOfCards;
  Summary::SetCardCost(noOfCards, BetTicketPerCard::nTicketPerCard);
  GameController::durationPerBallCall =
      Settings::BallCallDurationForNewRound(noOfCards, Settings::ballCallModeIndex);
  // Set back on every accepted choice, so an auto-daub selection made for an earlier card count
  // does not carry over.
  AutoDaubManager::toAutoDaub = 0;
  if (noOfCards > 1) {
    // The auto-daub panel checks the tickets for its extra cards and starts the count-down.
    Show(autoDaubPanel, true);
    // isCountingDown_ is still false here, so another accepted choice can replace this one until
    // StartCountDown runs.
    return;
  }
  if (BackgroundMusic::Instance && BackgroundMusic::Instance->backGroundSoundSource)
    BackgroundMusic::Instance->backGroundSoundSource->SetVolume(0);
  StartCountDown();
}

void CardSceneController::StartCountDown() {
  // A second start (a double tap on the auto-daub panel) would run two count-downs and load the
  // round twice.
  if (isCountingDown_) return;
  isCountingDown_ = true;
  Show(mainPanel, false);
  Show(loadingScreen, true);
  _countDownDuration = engine::Random::Range(5, 10);
  ShowCountDown();
  StartCoroutine(CountDown());
}

// Starting from 3, the tone plays at 3, 2 and 1, and the round loads as soon as 0 is shown. The
// starting number itself is painted by StartCountDown, which must set the duration first.
engine::Task CardSceneController::CountDown() {
  for (;;) {
    if (acCountDownTone) engine::AudioSource::PlayClipAtPoint(acCountDownTone, {0, 0, 0});
    co_await engine::WaitForSeconds(1);
    _countDownDuration -= 1;
    ShowCountDown();
    if (_countDownDuration <= 0) {
      LoadRound();
      co_return;
    }
  }
}

void CardSceneController::ShowCountDown() {
  if (countDownTimerText) countDownTimerText->text = std::to_string(_countDownDuration);
}

void CardSceneController::LoadRound() {
  if (!GameState::instance) {
    engine::Debug::LogError("CardSceneController: no session to start the round from");
    return;
  }
  engine::SceneManager::LoadScene(GameState::instance->scenes.gameplay);
}

void CardSceneController::ResetStatics() {
  // Back to the initial 1, not the 0 that Start writes while the screen is choosing.
  noOfCardSelected = 1;
  isRemaindOffer1latter = false;
}

}  // namespace game
