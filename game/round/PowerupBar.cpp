#include "game/round/PowerupBar.h"

#include <algorithm>
#include <array>

#include "cloud/live/PowerUpResultMessage.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/live/LiveRoundController.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/Summary.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/Offer.h"
#include "game/round/Bag.h"
#include "game/round/CardController.h"
#include "game/round/GameController.h"
#include "game/session/GameState.h"

namespace game {

namespace {

constexpr std::string_view kBarDigits = "12345";
// The fixed bag the bar draws from while the power-up offer runs.
constexpr const char* kOfferBag = "011122333445";
// How long the "no power-up" notice stays up.
constexpr double kNoticeSeconds = 2.5;

bool IsOfferRunning() { return Offer::isOfferPowerupActive; }

PowerUp PowerUpOfDigit(char digit) {
  switch (digit) {
    case '1':
      return PowerUp::SingleDaub;
    case '2':
      return PowerUp::DoubleDaub;
    case '3':
      return PowerUp::TreasureChest;
    case '4':
      return PowerUp::Gem;
    case '5':
      return PowerUp::InstantBingo;
    default:
      return PowerUp::None;
  }
}

// A fresh bar bag from the round counters: a few of each kind owned, never more than the stock,
// so that using everything the bag offers cannot drive a counter below zero. A live round offers
// every kind too: the cloud places the daubs and the instant bingo there.
std::string BagFromStock() {
  std::string bag = "0";
  if (GameController::singleDaub > 5)
    bag += "111";
  else if (GameController::singleDaub > 0)
    bag += "1";
  if (GameController::doubleDaub > 3)
    bag += "22";
  else if (GameController::doubleDaub > 0)
    bag += "2";
  if (GameController::treasureChest > 5)
    bag += "333";
  else if (GameController::treasureChest > 0)
    bag += "3";
  if (GameController::gemBoost > 3)
    bag += "44";
  else if (GameController::gemBoost > 0)
    bag += "4";
  if (GameController::instantBingo > 0) bag += "5";
  return bag;
}

// One of a kind used up. A counter never goes below zero: a bag filled during the offer can
// still hold digits when the offer ends mid-round, and those must not leave a negative stock.
void UseOne(int& counter) {
  if (counter > 0) counter -= 1;
  Summary::nPowerupUsed += 1;
}

bool InGameplayScene() {
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return false;
  if (GameState::instance && !GameState::instance->scenes.gameplay.empty())
    return scene->name == GameState::instance->scenes.gameplay;
  return scene->name == "GamePlay" || scene->name == "GamePlayTab";
}

// The round counters are the live stock from the round's start until the results screen hands
// the round to the player's values: power-ups spent in the round are missing only there, so
// reloading from the player's values then would give them back.
bool RoundStockIsLive() { return InGameplayScene() || (Summary::isGameOver && !Summary::isScoreSubmitted); }

}  // namespace

std::string PowerupBar::powerupActSeq = "0";

void PowerupBar::ResetStatics() { powerupActSeq = "0"; }

void PowerupBar::Start() { SetupPowerupBar(); }

void PowerupBar::SetupPowerupBar() {
  powerupActSeq = "0";
  askingLive_ = false;
  if (noPwrupText && noticeText_.empty()) noticeText_ = noPwrupText->text;
  UpdateCoolDuration(GameController::durationPerBallCall);
  GameController::SetPowerups();
  SetButtonLive(false);
  ShowBarValue(0);
  isActivePowerupBar = false;
  isCooling = false;
  powerupCompletion = 0;
  activePowerup = GetNextPowerup();
  ShowOfferedPicture();
  if (IsOfferRunning()) {
    if (noPwrupText) noPwrupText->text = "Power Master";
    if (noPwrupImage) noPwrupImage->color = {0, 255, 0, 153};
    if (noPwrupPanel) noPwrupPanel->SetActive(true);
    offerMarkShown_ = true;
  }
}

void PowerupBar::UpdateCoolDuration(float durationPerBallCall) { coolDuration = 2.6f * durationPerBallCall; }

PowerUp PowerupBar::GetNextPowerup() {
  if (!Bag::IsWellFormed(powerupActSeq, kBarDigits)) {
    engine::Debug::LogWarning("PowerupBar: bar bag \"" + powerupActSeq.substr(0, 40) +
                              "\" unreadable, emptied");
    powerupActSeq = "0";
  }
  if (powerupActSeq == "0") powerupActSeq = IsOfferRunning() ? kOfferBag : BagFromStock();
  // An empty stock is no fault: the bar simply has nothing to offer.
  if (powerupActSeq.size() < 2) return PowerUp::None;
  return PowerUpOfDigit(Bag::Draw(powerupActSeq, "0", kBarDigits));
}

int PowerupBar::IconIndexOf(PowerUp powerup) {
  switch (powerup) {
    case PowerUp::SingleDaub:
      return 5;
    case PowerUp::DoubleDaub:
      return 6;
    case PowerUp::TreasureChest:
      return 1;
    case PowerUp::InstantBingo:
      return 2;
    case PowerUp::Gem:
      return 4;
    default:
      return 0;
  }
}

void PowerupBar::IncreasePowerupBarCompletion() {
  if (isActivePowerupBar) return;
  static constexpr std::array<float, 4> kFill = {0.25f, 0.5f, 0.75f, 1.0f};
  const int step = std::clamp(powerupCompletion, 0, 3);
  ShowBarValue((slider ? slider->maxValue : 1.0f) * kFill[static_cast<size_t>(step)]);
  powerupCompletion += 1;
  if (powerupCompletion >= nPowerupBarDivision) {
    isActivePowerupBar = true;
    SetButtonLive(true);
    ShowFullEffect();
  }
}

void PowerupBar::ConsumePowerup() {
  // Only a full bar that is not cooling offers anything; a tap at any other moment (a repeated
  // tap, a tap after the round ended) must not apply or charge a power-up again.
  if (!isActivePowerupBar || isCooling || askingLive_ || Summary::isGameOver) return;
  if (activePowerup == PowerUp::None) {
    ShowNoPowerupNotice();
    return;
  }
  if (LiveRound::active && LiveRoundController::PlacedByTheCloud(activePowerup)) {
    // The cloud chooses the cells; nothing is used up before it accepts.
    if (LiveRoundController* live = LiveRoundController::Find()) {
      askingLive_ = true;
      SetButtonLive(false);
      live->UsePowerUp(activePowerup);
    }
    return;
  }
  for (CardController* card : FindCards()) card->SetAPowerup(activePowerup);
  DecreasePowerup(activePowerup);
  StartCooling();
}

void PowerupBar::OnLivePowerUp(const cloud::PowerUpResultMessage& answer) {
  if (!askingLive_) return;  // nothing asked: an answer sent again
  askingLive_ = false;
  if (!answer.accepted) {
    // The bar stays full: the player may try again (a cool-down at the cloud passes soon).
    SetButtonLive(true);
    ShowNotice(LiveRefusalText(answer.reason));
    return;
  }
  const std::vector<CardController*> cards = FindCards();
  for (CardController* card : cards) {
    std::vector<int> cells;
    for (const auto& mark : answer.marks)
      if (mark.card + 1 == card->cardID) cells.push_back(mark.cell);
    if (!cells.empty()) card->SetALivePowerup(activePowerup, cells);
  }
  DecreasePowerup(activePowerup);
  StartCooling();
}

std::string PowerupBar::LiveRefusalText(const std::string& reason) {
  if (reason == "CoolingDown") return "Cooling down";
  if (reason == "NoCardInPlay") return "No card in play";
  if (reason == "ConnectionLost") return "Connection lost";
  if (reason == "NotSeated" || reason == "RoundNotRunning" || reason == "WrongRound")
    return "This round is over";
  return "Not accepted";
}

void PowerupBar::StartCooling() {
  SetButtonLive(false);
  HideFullEffect();

  if (slider) {
    slider->gameObject->SetActive(true);
    slider->maxValue = coolDuration;
  }
  ShowBarValue(coolDuration);
  startTime = engine::Time::time;
  endTime = startTime + coolDuration;
  isCooling = true;
  if (powerupImage && !powerIconsOnBar.empty()) powerupImage->sprite = powerIconsOnBar[0];
}

void PowerupBar::Update() {
  if (offerMarkShown_ && !IsOfferRunning()) EndOfferInRound();
  if (!isCooling) return;
  const double left = endTime - engine::Time::time;
  if (left < 0.05) {
    ShowBarValue(0);
    isCooling = false;
    isActivePowerupBar = false;
    powerupCompletion = 0;
    activePowerup = GetNextPowerup();
    ShowOfferedPicture();
    return;
  }
  ShowBarValue(static_cast<float>(left));
}

void PowerupBar::DecreasePowerup(PowerUp powerup) {
  if (IsOfferRunning()) return;
  switch (powerup) {
    case PowerUp::SingleDaub:
      UseOne(GameController::singleDaub);
      break;
    case PowerUp::DoubleDaub:
      UseOne(GameController::doubleDaub);
      break;
    case PowerUp::TreasureChest:
      UseOne(GameController::treasureChest);
      break;
    case PowerUp::InstantBingo:
      UseOne(GameController::instantBingo);
      break;
    case PowerUp::Gem:
      UseOne(GameController::gemBoost);
      break;
    default:
      break;
  }
}

void PowerupBar::InstaPowerActivation() {
  if (Summary::isGameOver || isUsingInstaPower || activePowerup == PowerUp::None || isActivePowerupBar ||
      isCooling)
    return;
  if (MasterDataSaver::nGems < instaPowerCost) {
    OpenShop();
    return;
  }
  MasterDataSaver::nGems -= instaPowerCost;
  // Saved at once, like an extra ball: leaving the round before it is submitted keeps them spent.
  MasterDataSaver::saveDataToPlayerPref(false);
  Summary::InstaPowerUsed += 1;
  isUsingInstaPower = true;
  StartCoroutine(InstaFill());
}

// Four quarters a tenth of a second apart, so the bar is full 0.3 s later from any level (steps
// after it is full do nothing); the button stays closed to a second insta power for 1.5 s.
engine::Task PowerupBar::InstaFill() {
  IncreasePowerupBarCompletion();
  for (int i = 0; i < 3; ++i) {
    co_await engine::WaitForSeconds(0.1);
    IncreasePowerupBarCompletion();
  }
  co_await engine::WaitForSeconds(1.2);
  isUsingInstaPower = false;
}

void PowerupBar::AddAPowerupByPurchasing(int number) {
  if (!RoundStockIsLive()) GameController::SetPowerups();
  while (number >= 15) {
    number -= 15;
    GameController::singleDaub += 3;
    GameController::doubleDaub += 2;
    GameController::treasureChest += 4;
    GameController::gemBoost += 4;
    GameController::instantBingo += 2;
  }
  for (int i = 0; i < number; ++i) GameController::AddAPowerupByOpeningTreasureChest();
  GameController::UpdatePowerupData();
}

// The power-up offer can run out during a round: the marker goes, and the offer's free bag with
// it, so that the next draws come from the player's own stock again.
void PowerupBar::EndOfferInRound() {
  offerMarkShown_ = false;
  if (noPwrupPanel) noPwrupPanel->SetActive(false);
  powerupActSeq = "0";
}

// --- display

void PowerupBar::ShowOfferedPicture() {
  if (!powerupImage) return;
  const size_t k = static_cast<size_t>(IconIndexOf(activePowerup));
  if (k < powerIconsOnBar.size()) powerupImage->sprite = powerIconsOnBar[k];
}

void PowerupBar::ShowBarValue(float value) {
  if (slider) slider->SetValue(value);
}

void PowerupBar::SetButtonLive(bool live) {
  if (BarPowerupCunsumtionBtn) BarPowerupCunsumtionBtn->interactable = live;
}

void PowerupBar::ShowFullEffect() {
  if (!fxPwrupFull || fxInstance_) return;
  engine::GameObject* parent = fxParent;
  if (!parent && powerupImage) parent = powerupImage->gameObject->parent();
  if (!parent) parent = gameObject;
  engine::GameObject* fx = engine::Instantiate(fxPwrupFull, parent);
  if (!fx) return;
  if (powerupImage) {
    if (parent == powerupImage->gameObject->parent()) {
      fx->transform().anchoredPosition = powerupImage->transform().anchoredPosition;
    } else {
      const engine::Vector3 p = powerupImage->transform().position();
      fx->transform().SetPosition({p.x, p.y, 0});
    }
  }
  fxInstance_ = fx;
}

void PowerupBar::HideFullEffect() {
  if (engine::GameObject* fx = fxInstance_.get()) engine::Destroy(fx);
  fxInstance_ = {};
}

void PowerupBar::ShowNoPowerupNotice() { ShowNotice(noticeText_); }

void PowerupBar::ShowNotice(const std::string& text) {
  if (noPwrupText && !text.empty()) noPwrupText->text = text;
  if (!noPwrupPanel) return;
  noPwrupPanel->SetActive(true);
  CancelInvoke(&PowerupBar::HideNoPowerupNotice);
  Invoke(&PowerupBar::HideNoPowerupNotice, kNoticeSeconds);
}

void PowerupBar::HideNoPowerupNotice() {
  if (noPwrupPanel) noPwrupPanel->SetActive(false);
}

void PowerupBar::OpenShop() {
  // The shop's own component opens its first page when it is there; a scene without the shop
  // panel just skips it, and nothing is charged either way.
  if (iappanel) {
    IAPManager::Open(iappanel, 0);
  } else {
    engine::Debug::Log("PowerupBar: not enough gems, no shop in this scene");
  }
}

std::vector<CardController*> PowerupBar::FindCards() const {
  std::vector<CardController*> cards;
  for (engine::GameObject* obj : engine::GameObject::FindGameObjectsWithTag("Card"))
    if (auto* card = obj->GetComponent<CardController>()) cards.push_back(card);
  return cards;
}

}  // namespace game
