#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/round/PowerUp.h"

namespace cloud {
struct PowerUpResultMessage;
}

namespace engine {
class Slider;
class Image;
class Text;
class Button;
class Sprite;
}  // namespace engine

namespace game {

class CardController;

// The power-up bar of the gameplay screen. Each proper daub fills a quarter of it; when full, its
// button applies the offered power-up to every card in play, uses it up and starts a cool-down.
// Two gems fill it at once (insta power). The offered power-up is drawn from a bag built from the
// player's stock, or from a fixed bag while the power-up offer runs (then nothing is used up).
//
// The bar sets itself up when the screen starts. The round controller forwards each proper daub
// (IncreasePowerupBarCompletion) and each change of the ball speed (coolDuration = 2.6 x D).
// Also home of the stock operations that add power-ups bought or granted outside the round.
class PowerupBar : public engine::Component {
 public:
  // --- configured in the scene
  engine::Slider* slider = nullptr;       // the bar; also shows the cool-down
  engine::Image* powerupImage = nullptr;  // picture of the offered power-up
  // 0 empty or cooling, 1 treasure chest, 2 instant bingo, 3 key, 4 gem, 5 single daub, 6 double daub
  std::vector<const engine::Sprite*> powerIconsOnBar;
  engine::Button* BarPowerupCunsumtionBtn = nullptr;  // bound to ConsumePowerup
  engine::Button* instaPowerBtn = nullptr;            // bound to InstaPowerActivation
  engine::Template fxPwrupFull;                       // effect shown while the bar is full
  engine::GameObject* fxParent = nullptr;             // where the effect goes (default: beside powerupImage)
  engine::GameObject* noPwrupPanel = nullptr;         // notice with a label and an image
  engine::Text* noPwrupText = nullptr;                // the notice's label
  engine::Image* noPwrupImage = nullptr;              // the notice's image
  engine::GameObject* iappanel = nullptr;             // the shop panel; optional

  // --- bar state
  // The bar's bag: a "0" sentinel followed by digits 1..5; "0" alone is empty. New for every round.
  static std::string powerupActSeq;
  bool isActivePowerupBar = false;
  int powerupCompletion = 0;
  int nPowerupBarDivision = 4;
  PowerUp activePowerup = PowerUp::None;
  int instaPowerCost = 2;
  bool isUsingInstaPower = false;
  bool isCooling = false;
  float coolDuration = 2.6f * 5.0f;
  double startTime = 0;
  double endTime = 0;

  // --- round operations
  // The whole set-up of a new round's bar (also run by Start).
  void SetupPowerupBar();
  // One quarter of the bar; for each proper daub made by a tap or an auto-daub.
  void IncreasePowerupBarCompletion();
  // The bar's button.
  void ConsumePowerup();
  // The insta-power button: two gems fill the bar at once.
  void InstaPowerActivation();
  // A live round's answer to the power-up the bar asked the cloud for: accepted, its cells go on
  // the cards and the bar cools as after any use; refused, the bar stays full and a notice says
  // why.
  void OnLivePowerUp(const cloud::PowerUpResultMessage& result);
  // Waiting for the cloud's answer to a power-up.
  bool isAskingLive() const { return askingLive_; }
  // What a refusal reads as under the bar.
  static std::string LiveRefusalText(const std::string& reason);
  // Uses up one of a kind (nothing is used up while the power-up offer runs).
  static void DecreasePowerup(PowerUp powerup);
  // Draws the next power-up the bar offers from powerupActSeq.
  static PowerUp GetNextPowerup();
  // Index into powerIconsOnBar of a power-up's picture.
  static int IconIndexOf(PowerUp powerup);
  // Sets coolDuration from the seconds per ball.
  void UpdateCoolDuration(float durationPerBallCall);

  // --- stock operations, callable from any screen
  // Adds `number` power-ups to the player's stock: each 15 as a fixed bundle, the rest one by one
  // from the chest bag; then the player's values are updated. While a round's stock is live (its
  // gameplay, and its results screen until it is submitted) the purchase adds to that stock;
  // anywhere else the stock is first reloaded from the player's values.
  static void AddAPowerupByPurchasing(int number);

  static void ResetStatics();

  void Start() override;
  void Update() override;

 private:
  void ShowOfferedPicture();
  void ShowBarValue(float value);
  void SetButtonLive(bool live);
  void ShowFullEffect();
  void HideFullEffect();
  void ShowNoPowerupNotice();
  void ShowNotice(const std::string& text);
  void StartCooling();
  void HideNoPowerupNotice();
  void OpenShop();
  engine::Task InstaFill();
  void EndOfferInRound();
  std::vector<CardController*> FindCards() const;

  engine::ObjectRef fxInstance_;
  bool offerMarkShown_ = false;  // "Power Master" shown for an offer running at the round's start
  bool askingLive_ = false;
  std::string noticeText_;  // the notice's own text, told again after a refusal's
};

}  // namespace game
