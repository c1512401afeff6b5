#include "game/round/GameController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cloud/live/ExtraBallsResultMessage.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/live/LiveRoundController.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/rewards/IAPManager.h"
#include "game/round/AllNumberListItem.h"
#include "game/round/Bag.h"
#include "game/round/CallListGenerator.h"
#include "game/round/CardController.h"
#include "game/round/OnlinePlayers.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"

namespace game {

namespace {
constexpr const char* kChestPowerupKey = "chestOpeningPowerupList";
constexpr const char* kChestPowerupBag = "01111122333334444455";
// Five slots span the first to the last position, and the sixth lies one step beyond, where a ball
// goes before it is destroyed.
constexpr int kSlots = 6;

// 1 to 15 give 0, 16 gives 1 and 75 gives 4. The clamp keeps other numbers usable as an index into
// the five groups.
int LetterGroup(int number) { return std::clamp((number - 1) / 15, 0, 4); }
}  // namespace

int GameController::ballCalledIndex = 0;
std::vector<int> GameController::callList;
float GameController::durationPerBallCall = 0.5f;
bool GameController::isBallCalling = false;
bool GameController::isExtraBallTaken = false;
std::vector<const engine::AudioClip*> GameController::acNumbers;
int GameController::singleDaub = 0;
int GameController::gemBoost = 0;
int GameController::coinBoost = 0;
int GameController::treasureChest = 0;
int GameController::doubleDaub = 0;
int GameController::instantBingo = 0;

// ---------------------------------------------------------------- shared values

bool GameController::CheckIfBallCalled(int no) {
  // Only the first ballCalledIndex entries have been called. Bought balls are appended to the same
  // list, so they count here too once called.
  const int called = std::clamp(ballCalledIndex, 0, static_cast<int>(callList.size()));
  return std::find(callList.begin(), callList.begin() + called, no) != callList.begin() + called;
}

int GameController::GetCallListLength() { return static_cast<int>(callList.size()); }

int GameController::TotalBalls() {
  return LiveRound::active ? std::max(GetCallListLength(), LiveRound::BallsDue()) : GetCallListLength();
}

// The round works on these copies, and UpdatePowerupData writes them back. Running this again
// before that write drops the changes made in between.
void GameController::SetPowerups() {
  singleDaub = MasterDataSaver::singleDaub;
  gemBoost = MasterDataSaver::gemBoost;
  coinBoost = MasterDataSaver::coinBoost;
  treasureChest = MasterDataSaver::treasureChest;
  doubleDaub = MasterDataSaver::doubleDaub;
  instantBingo = MasterDataSaver::instantBingo;
}

void GameController::UpdatePowerupData() {
  MasterDataSaver::singleDaub = singleDaub;
  MasterDataSaver::gemBoost = gemBoost;
  MasterDataSaver::coinBoost = coinBoost;
  MasterDataSaver::treasureChest = treasureChest;
  MasterDataSaver::doubleDaub = doubleDaub;
  MasterDataSaver::instantBingo = instantBingo;
  MasterDataSaver::nPowerUps = GetTotalPowerups();
}

int GameController::GetTotalPowerups() {
  return doubleDaub + singleDaub + treasureChest + gemBoost + instantBingo;
}

void GameController::AddAPowerupByOpeningTreasureChest() {
  switch (Bag::DrawFromPrefs(kChestPowerupKey, kChestPowerupBag, "12345")) {
    case '1':
      ++singleDaub;
      break;
    case '2':
      ++doubleDaub;
      break;
    case '3':
      ++treasureChest;
      break;
    case '4':
      ++gemBoost;
      break;
    case '5':
      ++instantBingo;
      break;
    default:
      break;
  }
}

void GameController::ResetStatics() {
  ballCalledIndex = 0;
  callList.clear();
  durationPerBallCall = 0.5f;
  isBallCalling = false;
  isExtraBallTaken = false;
  acNumbers.clear();
  singleDaub = 0;
  gemBoost = 0;
  coinBoost = 0;
  treasureChest = 0;
  doubleDaub = 0;
  instantBingo = 0;
}

// ---------------------------------------------------------------- round creation and start

void GameController::Awake() {
  // The spoken numbers: the clip store loads each file once per process, and asking it again
  // every round keeps the list valid even after the store was reset between rounds (the list
  // would otherwise point at clips it no longer holds). It also never piles up copies.
  acNumbers = engine::Resources::LoadAllClips("AudioNumbers");

  if (LiveRound::active) {
    // The cloud calls a live round: the list fills as its calls come, the extra balls too (the
    // cloud sells them and calls them to this player alone).
    callList.clear();
    _extraBallList.clear();
    _extraBallIndex = 0;
    isExtraBallTaken = false;
    ballCalledIndex = 0;
    return;
  }
  if (!CallListGenerator::HasValidLists()) {
    // Opened without card selection (straight from the command line): deal a round here.
    engine::Debug::LogWarning("GameController: no call list dealt for this round, dealing one now");
    CallListGenerator::MakeCallList();
  }
  // Copies, so the reordering done by card generation never changes the calling order.
  callList.assign(CallListGenerator::callList.begin(), CallListGenerator::callList.end());
  _extraBallList.assign(CallListGenerator::offCallList.begin(), CallListGenerator::offCallList.end());
  _extraBallIndex = 0;
  isExtraBallTaken = false;
  ballCalledIndex = 0;

  if (GameState::RoomType == RoomTypes::Voyara && CollectionManager::Instance)
    CollectionManager::Instance->AssignItemsToCollect(CardSceneController::noOfCardSelected,
                                                      BetTicketPerCard::nTicketPerCard);
}

void GameController::Start() {
  // The shop, when the scene has one, is found by its tag.
  if (!iappanel) iappanel = engine::GameObject::FindWithTag("iap");
  // The older two-panel switch, when the scene binds it.
  if (cardPanel12) oreginalPos = cardPanel12->transform().localPosition();
  distancePos = {oreginalPos.x, oreginalPos.y - 1000, oreginalPos.z};
  if (cardSwitchBottom && CardSceneController::noOfCardSelected <= 2) cardSwitchBottom->SetActive(false);

  SetupBallRow();
  Summary::ChargeRound();
  if (!LiveRound::active) StartCallTask(0.5 * durationPerBallCall);

  if (onlineplayers) onlineplayers->UpdateBallLeft(TotalBalls(), 0);
  StartCoroutine(FindCards());
  BuildBoard();
}

void GameController::SetupBallRow() {
  ballCalledIndex = 0;
  isBallCalling = true;
  roundEnding_ = false;
  // With 5 seconds per ball the row moves for 2.5 seconds. Shrinking starts at 2.5 and takes 1
  // second, so both are over before the next ball.
  timeDurationOfMoving = 0.5f * durationPerBallCall;
  timeDurationOfResizing = 0.2f * durationPerBallCall;
  if (goSpawnPoint) spownPosition = goSpawnPoint->transform().localPosition();
  // Without these scene objects no row is built, but the numbers are still called.
  if (!parentPanel || !goAtFirstPosition || !goAtlastPos) return;
  const engine::Vector3 first = goAtFirstPosition->transform().localPosition();
  distanceBetweenBalls = (goAtlastPos->transform().localPosition().x - first.x) * 0.25f;
  emptyGOList.clear();
  ballMoveList.clear();
  // Built from the far end: index 0 is Slot5 and index 5 is Slot0 at the first position. With the
  // first at x = 0 and the last at 400, the slots stand at 500, 400 and so on down to 0.
  for (int k = kSlots - 1; k >= 0; --k) {
    const engine::Vector3 at{first.x + k * distanceBetweenBalls, first.y, first.z};
    engine::GameObject* marker = parentPanel->AddChild("Slot" + std::to_string(k));
    marker->transform().SetLocalPosition(at);
    marker->transform().SetSize(0, 0);
    emptyGOList.push_back(marker);
    // Empty placeholders fill the row, so the ball list matches the marker list index for index
    // from the first ball on.
    engine::GameObject* placeholder = parentPanel->AddChild("Placeholder");
    placeholder->transform().SetLocalPosition(at);
    placeholder->transform().SetSize(0, 0);
    ballMoveList.emplace_back(placeholder);
  }
}

void GameController::BuildBoard() {
  __allNoItems.clear();
  if (!_allNoItem || !_allNoItemParent) return;
  for (int k = 1; k <= 75; ++k) {
    engine::GameObject* cell = engine::Instantiate(_allNoItem, _allNoItemParent);
    if (!cell) continue;
    cell->name = std::to_string(k);
    auto* item = cell->GetComponent<AllNumberListItem>();
    if (item) item->SetItem(k);
    // CallABall looks up number n at index n - 1, so a cell that lacks the component still takes
    // its place, as null.
    __allNoItems.push_back(item);
  }
}

engine::Task GameController::FindCards() {
  co_await engine::EndOfFrame();
  _cardControllers.clear();
  for (engine::GameObject* obj : engine::GameObject::FindGameObjectsWithTag("Card"))
    if (auto* card = obj->GetComponent<CardController>()) _cardControllers.push_back(card);
  co_await engine::EndOfFrame();

  if (GameState::RoomType != RoomTypes::Voyara || !CollectionManager::Instance || _cardControllers.empty())
    co_return;
  const std::string items = CollectionManager::Instance->ItemsToCollect;
  const std::vector<int> order =
      CallListGenerator::GenerateAndShuffleList(static_cast<int>(_cardControllers.size()));
  for (std::size_t i = 0; i < items.size() && i < order.size(); ++i) {
    const std::string item(1, items[i]);
    _cardControllers[order[i]]->SetCollection(item);
    engine::Debug::Log("-----------------------Collection Setting: card ID-" + std::to_string(order[i]) +
                       "  collItem-" + item);
  }
}

// ---------------------------------------------------------------- calling

void GameController::StartCallTask(double wait) {
  // One chain at a time: a new start replaces the one pending.
  if (callTask_) StopCoroutine(callTask_);
  // CallTask makes this call as its last act, so the step being replaced has no work left.
  callTask_ = StartCoroutine(CallTask(wait));
}

// One step of the chain: it calls a ball, opens the extra-ball offer when the list is used up, or
// ends the round when calling has stopped or the game is over.
engine::Task GameController::CallTask(double wait) {
  const double due = engine::Time::time + wait;
  co_await engine::WaitForSeconds(wait);
  if (isBallCalling && !Summary::isGameOver) {
    if (ballCalledIndex < GetCallListLength()) {
      CallABall();
      // The next wait is counted from when this step was due, so frame rounding never adds up
      // over a round; a new D applies from here on.
      const double late = std::max(0.0, engine::Time::time - due);
      // At 5 seconds per ball, a step that woke 0.02 seconds late waits 4.98. A step later than a
      // whole interval calls the next ball without a wait.
      StartCallTask(std::max(0.0, durationPerBallCall - late));
    } else {
      // No further step is scheduled here. The chain goes on only through PlayExtraBalls or
      // SkipExtraBalls.
      ShowExtraBallPanel();
    }
    co_return;
  }
  if (Summary::IsAllCardsBingoed()) co_await engine::WaitForSeconds(0.7 * durationPerBallCall);
  EndRound();
}

void GameController::EndRound() {
  // The flag lets the round end once, and it also makes PlayExtraBalls and SkipExtraBalls ignore
  // taps from then on.
  if (roundEnding_) return;
  roundEnding_ = true;
  // Pending calls, voices, clock ticks and countdowns stop before the scene changes, so none of
  // them acts on a finished round.
  StopAllCoroutines();
  CancelInvoke();
  Summary::SetGameOver();
  engine::SceneManager::LoadScene("Summary");
}

void GameController::CallABall() {
  if (ballCalledIndex < 0 || ballCalledIndex >= GetCallListLength()) return;
  // A ball still on its way (only when D shrank mid-animation) is put in its place first.
  if (isMoveLerping) {
    startTimeOfMoving = -1e9;
    AnimateBall();
  }

  // The new ball waits under the plate, which shows the same call; the one before it comes out
  // into the tray now, so the tray holds the calls before the latest and the plate stays clear.
  engine::GameObject* previous = ball.get();
  engine::GameObject* created =
      ballTemplate && parentPanel ? engine::Instantiate(ballTemplate, parentPanel) : nullptr;
  ball = created;
  if (created) created->transform().SetLocalPosition(spownPosition);
  if (latestCallPlate && latestCallPlate->parent() == parentPanel) latestCallPlate->SetAsLastSibling();

  const int n = callList[ballCalledIndex];
  ballCalledIndex += 1;
  if (onlineplayers) onlineplayers->UpdateBallLeft(TotalBalls(), ballCalledIndex);
  if (ballCalledIndex == CallListGenerator::nBallCall - 1) StartCoroutine(ClockTicks(1.5));

  if (created) {
    if (auto* label = created->GetComponentInChildren<engine::Text>(true)) label->text = std::to_string(n);
    if (auto* image = created->GetComponent<engine::Image>()) {
      if (const engine::Sprite* s = ballImages[LetterGroup(n)]) image->sprite = s;
    }
  }
  if (Settings::playSoundEffects) PlayAtCamera(acBallSound);
  if (Settings::playVoice) {
    PlayAtCamera(acAlphabet[LetterGroup(n)]);
    StartCoroutine(NumberVoice(n));
  }
  startTimeOfMoving = engine::Time::time;
  isMoveLerping = true;
  StartLanding(previous);

  for (CardController* card : _cardControllers)
    if (card) card->AutoDaub(n);
  if (n >= 1 && n <= static_cast<int>(__allNoItems.size()) && __allNoItems[n - 1])
    __allNoItems[n - 1]->SetAsCalled();
}

void GameController::AddLiveCall(int number) {
  if (roundEnding_) return;
  callList.push_back(number);
  CallABall();
  // A ball beyond those of the purchases charged: the cloud took a purchase whose answer was
  // lost with a connection.
  const int beyond = ballCalledIndex - LiveRound::kSharedCalls;
  if (beyond > 0) {
    const int bought = (beyond + LiveRound::kBallsPerPurchase - 1) / LiveRound::kBallsPerPurchase;
    if (bought > LiveRound::extraPurchases) {
      ChargeLivePurchases(bought);
      LiveBallsComing();
    }
  }
  if (ballCalledIndex == LiveRound::BallsDue()) {
    if (liveOffer_) StopCoroutine(liveOffer_);
    liveOffer_ = StartCoroutine(LiveOfferAfter(durationPerBallCall));
  }
}

engine::Task GameController::LiveOfferAfter(double wait) {
  co_await engine::WaitForSeconds(wait);
  liveOffer_ = {};
  if (roundEnding_ || ballCalledIndex != LiveRound::BallsDue()) co_return;
  ShowExtraBallPanel();
}

bool GameController::LiveOfferOpens() const {
  return !Summary::isGameOver && !Summary::IsAllCardsBingoed() && LiveRound::bingosLeft > 0 &&
         LiveRound::extraPurchases < LiveRound::kMostPurchases && ballCalledIndex == LiveRound::BallsDue();
}

void GameController::OnLiveExtraBalls(const cloud::ExtraBallsResultMessage& result) {
  if (roundEnding_ || !LiveRound::active) return;
  // The cloud's count holds the purchases it took, this one too when accepted: charged once each
  // however often the answer comes (a purchase asked again after a lost answer is refused as
  // still being called, with the count that tells it was taken).
  const int bought = result.accepted && result.bought < 1 ? LiveRound::extraPurchases + 1 : result.bought;
  if (bought > LiveRound::extraPurchases) {
    ChargeLivePurchases(bought);
    LiveBallsComing();
    return;
  }
  if (!liveBuying_) return;  // nothing asked: an answer sent again
  liveBuying_ = false;
  isProcessingExtraBall = false;
  // Refused (the offer ran out at the cloud, no bingos left, ...): closed as when declined.
  SkipExtraBalls();
}

void GameController::ChargeLivePurchases(int bought) {
  const int more = bought - LiveRound::extraPurchases;
  if (more <= 0) return;
  LiveRound::extraPurchases = bought;
  const int cost = more * extraBallCost;
  if (MasterDataSaver::nGems < cost)
    engine::Debug::LogWarning("GameController: extra balls the cloud sold cost " + std::to_string(cost) +
                              " gems, " + std::to_string(MasterDataSaver::nGems) + " left");
  MasterDataSaver::nGems = std::max(0, MasterDataSaver::nGems - cost);
  MasterDataSaver::saveDataToPlayerPref(false);
  engine::Debug::Log("Live extra balls charged: " + std::to_string(cost) + " gems, purchase " +
                     std::to_string(bought) + ", " + std::to_string(MasterDataSaver::nGems) + " gems left");
}

void GameController::RefundLivePurchasesNotCalled() {
  const int extraCalled = std::max(0, ballCalledIndex - LiveRound::kSharedCalls);
  const int uncalled = LiveRound::kBallsPerPurchase * LiveRound::extraPurchases - extraCalled;
  const int purchases = uncalled / LiveRound::kBallsPerPurchase;
  if (purchases <= 0) return;
  MasterDataSaver::nGems += purchases * extraBallCost;
  MasterDataSaver::saveDataToPlayerPref(false);
  engine::Debug::Log("Live extra balls refunded: " + std::to_string(purchases * extraBallCost) +
                     " gems, the round ended before their balls");
}

void GameController::LiveBallsComing() {
  liveBuying_ = false;
  isProcessingExtraBall = false;
  isExtraBallTaken = true;
  declined_ = false;
  if (extraBallPanel) extraBallPanel->SetActive(false);
  if (notEnoughGemsNotice) notEnoughGemsNotice->SetActive(false);
  if (extraCountDown_) StopCoroutine(extraCountDown_);
  extraCountDown_ = {};
  isBallCalling = true;
  if (onlineplayers) onlineplayers->UpdateBallLeft(TotalBalls(), ballCalledIndex);
}

engine::Task GameController::NumberVoice(int number) {
  co_await engine::WaitForSeconds(0.45);
  // Clips are matched by name, so the clip for 7 must be named "7". With no match the number stays
  // unspoken.
  const std::string name = std::to_string(number);
  for (const engine::AudioClip* clip : acNumbers) {
    if (clip && clip->name == name) {
      // Asked again because the player can turn the voice off during the wait.
      if (Settings::playVoice) PlayAtCamera(clip);
      co_return;
    }
  }
}

// The loop has no end of its own. It falls silent while the conditions do not hold, and EndRound
// stops it with the other tasks.
engine::Task GameController::ClockTicks(double wait) {
  double due = engine::Time::time;
  for (;;) {
    // Ticks are timed from the previous due time, so late frames do not add up.
    due += wait;
    co_await engine::WaitForSeconds(std::max(0.0, due - engine::Time::time));
    if (ballCalledIndex <= CallListGenerator::nBallCall && isBallCalling && Settings::playSoundEffects &&
        !isExtraBallTaken && !acClockTick.empty())
      PlayAtCamera(acClockTick[engine::Random::CosmeticRange(0, static_cast<int>(acClockTick.size()))]);
    // At 8 seconds per ball the ticks come every 2 seconds. Below 5 seconds per ball they come
    // every second.
    wait = durationPerBallCall >= 5 ? 0.25 * durationPerBallCall : 1.0;
  }
}

void GameController::PlayAtCamera(const engine::AudioClip* clip) const {
  if (clip) engine::AudioSource::PlayClipAtPoint(clip, {0, 0, 0});
}

void GameController::UpdateBallCallDuration(float newDuration) {
  // Written as a negated test so that NaN is refused along with zero and negative values. Infinity
  // needs the second test.
  if (!(newDuration > 0) || !std::isfinite(newDuration)) {
    engine::Debug::LogWarning("GameController: ignored a time per ball of " + std::to_string(newDuration));
    return;
  }
  // A wait already running keeps its old length, and the new value counts from the next step. The
  // two fractions below must match those in SetupBallRow.
  durationPerBallCall = newDuration;
  timeDurationOfMoving = 0.5f * newDuration;
  timeDurationOfResizing = 0.2f * newDuration;
  if (powerupBar) powerupBar->UpdateCoolDuration(newDuration);
}

void GameController::IncreasePowerupBarCompletion() {
  if (powerupBar) powerupBar->IncreasePowerupBarCompletion();
}

// ---------------------------------------------------------------- ball animation

void GameController::StartLanding(engine::GameObject* previous) {
  landing_ = previous;
  isSizeLerping = previous != nullptr;
  if (!previous) return;
  startTimeOfResizing = engine::Time::time;
  landPos = previous->transform().localPosition();
  startSize = previous->transform().localScale;
  endSize = {startSize.x - makeBallSmallByPercent, startSize.y - makeBallSmallByPercent, startSize.z};
}

namespace {

// A ball's picture and number at one opacity.
void SetBallOpacity(engine::GameObject* b, float opacity) {
  const auto alpha = static_cast<unsigned char>(std::clamp(opacity, 0.0f, 1.0f) * 255);
  if (auto* image = b->GetComponent<engine::Image>()) image->color.a = alpha;
  if (auto* label = b->GetComponentInChildren<engine::Text>(true)) label->color.a = alpha;
}

}  // namespace

void GameController::Update() { AnimateBall(); }

// One motion per call, over timeDurationOfMoving: the row moves one slot further from the plate,
// the oldest ball fading and shrinking as it leaves (never shown cut in half at the tray's edge),
// and the previous call's ball comes out from under the plate, shrinking, into the first
// slot.
void GameController::AnimateBall() {
  if (!isMoveLerping) return;
  const double now = engine::Time::time;
  const double ratio = timeDurationOfMoving > 0 ? (now - startTimeOfMoving) / timeDurationOfMoving : 1.0;
  const float u = static_cast<float>(std::clamp(ratio, 0.0, 1.0));
  for (std::size_t k = 1; k < ballMoveList.size() && k < emptyGOList.size(); ++k) {
    engine::GameObject* moving = ballMoveList[k].get();
    if (!moving) continue;
    const engine::Vector3 from = emptyGOList[k]->transform().localPosition();
    const engine::Vector3 to = emptyGOList[k - 1]->transform().localPosition();
    moving->transform().SetLocalPosition(from + (to - from) * u);
    if (k == 1) {
      // Gone within the first quarter of the move, shrinking as it goes, while it is still in
      // the tray's rounded end: the tray's straight clip never shows it cut.
      const float leave = std::min(1.0f, 4 * u);
      SetBallOpacity(moving, 1 - leave);
      if (leavingScale_ == 0) leavingScale_ = moving->transform().localScale.x;
      const float scale = leavingScale_ * (1 - 0.4f * leave);
      moving->transform().localScale = {scale, scale, moving->transform().localScale.z};
    }
  }
  if (isSizeLerping) {
    engine::GameObject* b = landing_.get();
    if (b && goAtFirstPosition) {
      b->transform().localScale = startSize + (endSize - startSize) * u;
      b->transform().SetLocalPosition(landPos +
                                      (goAtFirstPosition->transform().localPosition() - landPos) * u);
    }
  }
  if (ratio >= 0.99) {
    isMoveLerping = false;
    isSizeLerping = false;
    if (ballMoveList.size() > 1)
      if (engine::GameObject* gone = ballMoveList[1].get()) SetBallOpacity(gone, 0);
    leavingScale_ = 0;
    if (!ballMoveList.empty()) {
      if (engine::GameObject* oldest = ballMoveList.front().get()) engine::Destroy(oldest);
      ballMoveList.erase(ballMoveList.begin());
    }
    ballMoveList.push_back(landing_);
    landing_ = nullptr;
  }
}

// ---------------------------------------------------------------- extra balls

void GameController::ShowExtraBallPanel() {
  isBallCalling = false;
  isProcessingExtraBall = false;
  declined_ = false;
  liveBuying_ = false;
  // A live round's offer is the cloud's: it sells while its purchases last and bingos are left.
  const bool offer =
      LiveRound::active
          ? LiveOfferOpens()
          : GameState::RoomType != RoomTypes::Voyara &&
                _extraBallIndex + kExtraBallsPerPurchase < static_cast<int>(_extraBallList.size()) &&
                ballCalledIndex - _extraBallIndex == CallListGenerator::nBallCall;
  if (!offer) {
    SkipExtraBalls();
    return;
  }
  if (extraBallPanel) extraBallPanel->SetActive(true);
  if (LiveRound::active)
    engine::Debug::Log("Live extra balls offered after ball " + std::to_string(ballCalledIndex) + ", " +
                       std::to_string(MasterDataSaver::nGems) + " gems");
  if (lastExtraBallWarning)
    lastExtraBallWarning->SetActive(LiveRound::active
                                        ? LiveRound::extraPurchases + 1 == LiveRound::kMostPurchases
                                        : _extraBallIndex + 2 * kExtraBallsPerPurchase >=
                                              static_cast<int>(_extraBallList.size()));
  if (notEnoughGemsNotice) notEnoughGemsNotice->SetActive(false);
  extraSecondRemaining = kExtraBallOfferSeconds;
  if (extraBallCountText) extraBallCountText->text = std::to_string(extraSecondRemaining);
  if (extraCountDown_) StopCoroutine(extraCountDown_);
  extraCountDown_ = StartCoroutine(ExtraBallCountDown());
}

engine::Task GameController::ExtraBallCountDown() {
  // Seconds counted from the offer's opening, so the offer lasts exactly as long as it says.
  double due = engine::Time::time;
  for (;;) {
    due += 1;
    co_await engine::WaitForSeconds(std::max(0.0, due - engine::Time::time));
    extraSecondRemaining -= 1;
    if (extraSecondRemaining >= 0 && !isBallCalling) {
      if (extraBallCountText) extraBallCountText->text = std::to_string(extraSecondRemaining);
      continue;
    }
    // A player who tried to buy without enough gems is not declined by the clock. The offer then
    // waits for a purchase or a decline.
    if (!isProcessingExtraBall) SkipExtraBalls();
    co_return;
  }
}

void GameController::PlayExtraBalls() {
  // Only while an offer is open: a tap after a purchase, a decline or the end does nothing, and
  // so does one while the cloud is asked.
  if (roundEnding_ || isBallCalling || declined_ || liveBuying_ ||
      (extraBallPanel && !extraBallPanel->activeSelf()))
    return;
  if (Summary::isGameOver) {
    SkipExtraBalls();
    return;
  }
  isProcessingExtraBall = true;
  if (MasterDataSaver::nGems < extraBallCost) {
    // The offer stays open; the player can buy once the gems are there, or decline.
    if (iappanel) {
      IAPManager::Open(iappanel, 0);
    } else if (notEnoughGemsNotice) {
      notEnoughGemsNotice->SetActive(true);
    }
    return;
  }
  if (LiveRound::active) {
    // The cloud sells them: charged when it accepts, the balls come as its calls.
    if (notEnoughGemsNotice) notEnoughGemsNotice->SetActive(false);
    if (LiveRoundController* live = LiveRoundController::Find()) {
      liveBuying_ = true;
      live->BuyExtraBalls();
    }
    return;
  }
  const int from = _extraBallIndex;
  const int to = std::min(from + kExtraBallsPerPurchase, static_cast<int>(_extraBallList.size()));
  callList.insert(callList.end(), _extraBallList.begin() + from, _extraBallList.begin() + to);
  _extraBallIndex = to;
  isExtraBallTaken = true;
  if (extraBallPanel) extraBallPanel->SetActive(false);
  if (notEnoughGemsNotice) notEnoughGemsNotice->SetActive(false);
  MasterDataSaver::nGems -= extraBallCost;
  MasterDataSaver::saveDataToPlayerPref(false);
  isBallCalling = true;
  if (extraCountDown_) StopCoroutine(extraCountDown_);
  extraCountDown_ = {};
  if (onlineplayers) onlineplayers->UpdateBallLeft(GetCallListLength(), ballCalledIndex);
  StartCallTask(0.5 * durationPerBallCall);
}

void GameController::SkipExtraBalls() {
  // A decline is only meaningful while balls are not being called, and only once; a live
  // purchase being asked waits for the cloud's answer.
  if (roundEnding_ || isBallCalling || declined_ || liveBuying_) return;
  declined_ = true;
  if (extraCountDown_) StopCoroutine(extraCountDown_);
  extraCountDown_ = {};
  if (extraBallPanel) extraBallPanel->SetActive(false);
  if (roundOverPanel) roundOverPanel->SetActive(true);
  if (_extraBallIndex > kExtraBallsPerPurchase - 1 || (LiveRound::active && LiveRound::extraPurchases > 0))
    for (CardController* card : _cardControllers)
      if (card) card->CheckAutoBingo();
  if (LiveRound::active) {
    // The claims above go first; the cloud's round end then opens the results.
    if (LiveRoundController* live = LiveRoundController::Find()) live->DeclineExtraBalls();
    return;
  }
  StartCallTask(durationPerBallCall >= 5 ? 0.75 * durationPerBallCall : 3.0);
}

// ---------------------------------------------------------------- two-panel switch

void GameController::SwitchCard() {
  if (!cardPanel12 || !cardPanel34) return;
  if (isShowingCard12) {
    // The panel is moved away instead of deactivated, so its cards stay active and go on with the
    // round.
    cardPanel12->transform().SetLocalPosition(distancePos);
    cardPanel34->transform().SetLocalPosition(oreginalPos);
  } else {
    cardPanel12->transform().SetLocalPosition(oreginalPos);
    cardPanel34->transform().SetLocalPosition(distancePos);
  }
  isShowingCard12 = !isShowingCard12;
}

void GameController::OnDisable() {
  // Leaving the screen: the engine stops this component's tasks; the row stops moving too.
  isMoveLerping = false;
  isSizeLerping = false;
}

}  // namespace game
