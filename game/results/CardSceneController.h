#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class Text;
}  // namespace engine

namespace game {

class OfferUI;

// Card selection: the player picks 1, 2, 3, 4, 6 or 8 cards (larger counts unlock with the level)
// and, in a city-tour room, a bet per card; the screen checks the tickets, fixes the round's ball
// speed, hands multi-card games to the auto-daub choice and counts down into the round. Tickets
// are charged only when the round is submitted, so an abandoned round costs nothing.
class CardSceneController : public engine::Component {
 public:
  // Cards chosen for the coming round; 0 while the screen is choosing.
  static int noOfCardSelected;
  // The player asked to be reminded of the special offer later: a small button instead of the panel.
  static bool isRemaindOffer1latter;

  // The card counts the screen offers, in button order.
  static constexpr int kCardCounts[] = {1, 2, 3, 4, 6, 8};

  // --- configured in the scene
  engine::GameObject* _cardHolder = nullptr;
  engine::GameObject* _card6 = nullptr;
  engine::GameObject* _card8 = nullptr;
  engine::GameObject* _betPanel = nullptr;
  engine::GameObject* _animForRegularCards = nullptr;
  engine::GameObject* _animForVoyaraCardsBet = nullptr;
  engine::GameObject* autoDaubPanel = nullptr;
  engine::GameObject* mainPanel = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  int _countDownDuration = 0;
  engine::Text* countDownTimerText = nullptr;
  // One lock picture per card-count button, in the order 1, 2, 3, 4, 6, 8.
  std::vector<engine::GameObject*> cardButtonLocks;
  engine::GameObject* lockHint =
      nullptr;  // "More cards unlock as you level up"; shown only while one shown count is locked
  engine::GameObject* noTicketPanel = nullptr;
  const engine::AudioClip* acCountDownTone = nullptr;
  OfferUI* offerUI = nullptr;
  engine::GameObject* spOneOfferBtn = nullptr;
  std::string offerDetails;

  void Awake() override;
  void Start() override;

  void CheckSpIAPOffer();
  void OpenSpOfferOne();
  void SelectCard(int noOfCards);
  bool CheckForEnoughBTicket(int nCardPlaying) const;
  void StartCountDown();
  void SetForSpecialRoom();
  void CheckCardLockImages();

  // The level at which a card count unlocks; 0 for a count the screen does not offer.
  static int UnlockLevel(int noOfCards);
  static bool IsCardCountPlayable(int noOfCards, int playerLevel);
  bool isCountingDown() const { return isCountingDown_; }

  static void ResetStatics();

 private:
  engine::Task CountDown();
  void ShowCountDown();
  void LoadRound();
  void OpenOfferPanel();
  bool isCountingDown_ = false;
};

}  // namespace game
