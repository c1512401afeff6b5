#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"

namespace cloud {
struct ExtraBallsResultMessage;
}

namespace engine {
class AudioClip;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class AllNumberListItem;
class CardController;
class CardSwitcher;
class OnlinePlayers;
class PowerupBar;

// The round controller of the gameplay screen. Its shared values are static so that the cards,
// the score sheet and the other screens can reach them; the screen itself is a component.
//
// It copies the round's call list when the screen is created, calls one ball every
// durationPerBallCall seconds with its animation, voice and board update, lets auto-daub cards
// react, ticks the clock near the end, offers extra balls when the list runs out and ends the
// round by loading the results. The power-up bar is its own component (PowerupBar); the
// controller hands it the daubs and the ball speed.
class GameController : public engine::Component {
 public:
  // --- ball calling
  // Balls called so far this round; also the index of the next ball in callList.
  static int ballCalledIndex;
  // This round's numbers in calling order: the 25 dealt ones, then any bought extra balls.
  static std::vector<int> callList;
  // Seconds between two balls (D).
  static float durationPerBallCall;
  static bool isBallCalling;
  // At least one extra-ball purchase this round.
  static bool isExtraBallTaken;
  // The spoken numbers, one clip per number, each named by its number.
  static std::vector<const engine::AudioClip*> acNumbers;

  // --- the power-up stock during a round; it mirrors the player's values of the same names
  // (gemBoost is the stock of the Gem power-up).
  static int singleDaub;
  static int gemBoost;
  static int coinBoost;
  static int treasureChest;
  static int doubleDaub;
  static int instantBingo;

  // --- configured in the scene
  engine::Template _allNoItem;  // one cell of the called-number board (an AllNumberListItem)
  engine::GameObject* _allNoItemParent = nullptr;
  OnlinePlayers* onlineplayers = nullptr;
  PowerupBar* powerupBar = nullptr;
  CardSwitcher* cardSwitcher = nullptr;
  engine::GameObject* parentPanel = nullptr;  // where the balls are shown
  engine::Template ballTemplate;              // an image with a child label
  engine::GameObject* goSpawnPoint = nullptr;
  engine::GameObject* goAtFirstPosition = nullptr;
  engine::GameObject* goAtlastPos = nullptr;
  std::array<const engine::Sprite*, 5> ballImages{};  // B, I, N, G, O
  std::array<const engine::AudioClip*, 5> acAlphabet{};
  std::vector<const engine::AudioClip*> acClockTick;
  const engine::AudioClip* acBallSound = nullptr;  // the ball dropping in; optional
  engine::GameObject* roundOverPanel = nullptr;
  // The extra-ball offer: a buy button bound to PlayExtraBalls and a decline button bound to
  // SkipExtraBalls.
  engine::GameObject* extraBallPanel = nullptr;
  engine::GameObject* lastExtraBallWarning = nullptr;
  engine::Text* extraBallCountText = nullptr;
  engine::GameObject* iappanel = nullptr;  // the shop; optional
  // Shown inside the offer when the shop is missing and the gems do not reach.
  engine::GameObject* notEnoughGemsNotice = nullptr;
  // The older two-panel card switch.
  engine::GameObject* cardPanel12 = nullptr;
  engine::GameObject* cardPanel34 = nullptr;
  engine::GameObject* cardSwitchBottom = nullptr;

  // --- ball animation
  std::vector<CardController*> _cardControllers;
  engine::ObjectRef ball;
  std::vector<engine::ObjectRef> ballMoveList;   // the row of called balls, oldest first
  std::vector<engine::GameObject*> emptyGOList;  // six slot markers
  float distanceBetweenBalls = 0;
  static constexpr float kLandedShrink = 0.22f;
  float makeBallSmallByPercent = kLandedShrink;
  // Drawn over the newest ball, which waits under it until the next call (see CallABall).
  engine::GameObject* latestCallPlate = nullptr;
  float timeDurationOfMoving = 0.25f;
  float timeDurationOfResizing = 0.1f;
  double startTimeOfMoving = 0;
  double startTimeOfResizing = 0;
  engine::Vector3 spownPosition;
  engine::Vector3 landPos;
  engine::Vector3 startSize;
  engine::Vector3 endSize;
  bool isMoveLerping = false;
  bool isSizeLerping = false;
  std::vector<AllNumberListItem*> __allNoItems;  // cell k - 1 for number k

  // --- extra balls
  std::vector<int> _extraBallList;
  int _extraBallIndex = 0;
  int extraBallCost = 10;
  int extraSecondRemaining = 0;
  bool isProcessingExtraBall = false;
  static constexpr int kExtraBallsPerPurchase = 5;
  static constexpr int kExtraBallOfferSeconds = 8;

  // --- two-panel card switch
  bool isShowingCard12 = true;
  engine::Vector3 oreginalPos;
  engine::Vector3 distancePos;

  // True when `no` is among the balls called so far (extra balls included).
  static bool CheckIfBallCalled(int no);
  static int GetCallListLength();

  // A new time per ball; the ball animations and the power-up cool-down follow it.
  void UpdateBallCallDuration(float newDuration);
  void CallABall();
  // A live round's next ball, as the cloud called it: added to the call list and called at once.
  // Once every ball due to the player has come, the offer of extra balls opens a ball's time
  // later, as in any round.
  void AddLiveCall(int number);
  // The cloud's answer to a purchase of extra balls in a live round.
  void OnLiveExtraBalls(const cloud::ExtraBallsResultMessage& result);
  // Waiting for the cloud's answer to a purchase.
  bool isBuyingLive() const { return liveBuying_; }
  // The cloud ended the live round: a purchase none of whose balls were called (the round's
  // bingos ran out first) gives its gems back.
  void RefundLivePurchasesNotCalled();
  // Ends the round now and opens the results (a live round ends when the cloud says so).
  void FinishRound() { EndRound(); }
  // Balls in the round as the balls-left counter counts them: the call list, or a live round's
  // 25 calls before they are known.
  static int TotalBalls();
  // One step of the power-up bar, for each proper daub by a tap or an auto-daub.
  void IncreasePowerupBarCompletion();

  void ShowExtraBallPanel();
  void PlayExtraBalls();
  void SkipExtraBalls();

  void SwitchCard();

  // Round counters = the player's stock.
  static void SetPowerups();
  // The player's stock = the round counters, and the player's total recomputed.
  static void UpdatePowerupData();
  // The five kinds the bar can offer; coin boosts are not counted.
  static int GetTotalPowerups();
  // One power-up from the chest bag into the round counters.
  static void AddAPowerupByOpeningTreasureChest();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The round is over and the results are on their way; later taps on the offer do nothing.
  bool isRoundEnding() const { return roundEnding_; }

  static void ResetStatics();

 private:
  void SetupBallRow();
  void BuildBoard();
  void StartCallTask(double wait);
  engine::Task CallTask(double wait);
  engine::Task FindCards();
  engine::Task NumberVoice(int number);
  engine::Task ClockTicks(double wait);
  engine::Task ExtraBallCountDown();
  engine::Task LiveOfferAfter(double wait);
  bool LiveOfferOpens() const;
  // The cloud counts `bought` purchases: those not charged yet are charged now, once each.
  void ChargeLivePurchases(int bought);
  // A purchase the cloud took: the offer closes and its balls come as the cloud's calls.
  void LiveBallsComing();
  // The previous call's ball leaves the plate for the first slot while the row makes room.
  void StartLanding(engine::GameObject* previous);
  void AnimateBall();
  void EndRound();
  void PlayAtCamera(const engine::AudioClip* clip) const;

  engine::Coroutine callTask_;
  engine::Coroutine extraCountDown_;
  engine::ObjectRef landing_;  // the previous call's ball, on its way from the plate to the tray
  float leavingScale_ = 0;     // the oldest ball's scale when it began to leave; 0 between moves
  bool roundEnding_ = false;
  bool declined_ = false;    // the current offer was declined (or never made)
  bool liveBuying_ = false;  // a live purchase waits for the cloud's answer
  engine::Coroutine liveOffer_;
};

}  // namespace game
