/*
 * Runs one bingo card on screen: builds its 25 cells, answers taps with good, wrong or removed
 * daubs, and turns claims into wins or a timed penalty. Taps and automatic daubs share
 * OnClickOnBoardBtn. In an ordinary round a claim is settled at once from the card's own daubs; in
 * a live round it is sent off, claimPending_ holds back further claims, and OnLiveClaimResult
 * finishes the job. Start must have built the cells before anything is drawn on them, and
 * isCardBingoed closes the card to taps and claims.
 */
#include "game/round/CardController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/live/LiveRoundController.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/results/CardSceneController.h"
#include "game/results/RoundStandingView.h"
#include "game/results/Summary.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/GameController.h"
#include "game/round/OnlinePlayers.h"
#include "game/session/Settings.h"

namespace game {

namespace {

// The colours the card uses, as fractions of full intensity.
engine::Color Rgba(float r, float g, float b, float a) {
  // Rounds to the nearest byte after clamping, so 0.55 becomes 140 (140.25 rounded).
  auto c = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {c(r), c(g), c(b), c(a)};
}

const engine::Color kDaubedImage = Rgba(0.99f, 1, 1, 1);
const engine::Color kPowerupImage = Rgba(0.992f, 0.9913f, 0.9914f, 1);
const engine::Color kWrongImage = Rgba(0.2f, 0.13f, 0.14f, 0.55f);
// The wrong mark's tint with no opacity; ShowsWrongDaub relies on alpha 0 to tell a cleared cell
// from a marked one.
const engine::Color kClearedImage = Rgba(0.2f, 0.13f, 0.14f, 0);
const engine::Color kWrongLabel = Rgba(0.9872f, 0.9873f, 0.9874f, 0.975f);
const engine::Color kPlainLabel = Rgba(0, 0, 0, 1);
const engine::Color kWonCardNumber = Rgba(1, 0.9f, 0, 1);

bool OnBoard(int x, int y) { return x >= 0 && x < 5 && y >= 0 && y < 5; }

}  // namespace

// ---------------------------------------------------------------- creation and start

void CardController::Awake() {
  // Card numbers start at 1, so with 2 cards selected, cards 3 and up are removed.
  if (cardID > CardSceneController::noOfCardSelected) {
    // Not in play this round: gone before anything else happens.
    gameObject->SetActive(false);
    engine::Destroy(gameObject);
  }
}

void CardController::Start() {
  // Picks the highest card numbers: with 4 cards and toAutoDaub 3, cards 2, 3 and 4 give 2, 1 and
  // 0 and daub themselves, while card 1 gives 3 and does not.
  if (CardSceneController::noOfCardSelected - cardID < AutoDaubManager::toAutoDaub) {
    isCardAutoDaubing = true;
    engine::GameObject* autoText = bingoBtn ? bingoBtn->gameObject->Find("autoText") : nullptr;
    if (autoText)
      autoText->SetActive(true);
    else
      engine::Debug::Log("NO auto Text");
  }
  // The pop-up's own texts are kept because ShowRefusal overwrites them; OnBadBingo puts them back
  // for each new penalty.
  if (badTitleTxt) badTitle_ = badTitleTxt->text;
  if (badHintTxt) badHint_ = badHintTxt->text;
  // Cells come before the power-ups, since the images and labels that bonus cells are drawn on are
  // made here.
  BuildCells();
  ResetCard();
  SetAPowerup(PowerUp::TreasureChest);
  SetAPowerup(PowerUp::Key);
  SetAPowerup(PowerUp::Gem);
}

void CardController::BuildCells() {
  if (bingoBtn) bingoBtn->onClick.AddListener([this] { OnClickBingoBtn(); });
  // Card 1 takes the first live board. A live round with too few boards for this card falls back
  // to generated numbers. Either way the numbers are set before the template check below, so they
  // exist even when no cells can be built.
  if (LiveRound::active && cardID >= 1 && cardID <= static_cast<int>(LiveRound::cards.size()))
    UseNumbers(LiveRound::Board(LiveRound::cards[static_cast<size_t>(cardID - 1)]));
  else
    GenerateNumbers();
  if (!cellTemplate || !parentPanel) return;
  for (int x = 0; x < columnCount; ++x) {
    for (int y = 0; y < rowCount; ++y) {
      engine::GameObject* cell = engine::Instantiate(cellTemplate, parentPanel);
      if (!cell) continue;
      cell->transform().localScale = {1, 1, 1};
      auto* label = cell->GetComponentInChildren<engine::Text>(true);
      if (label) label->text = std::to_string(onBoardNumbers[x][y]);
      cellLabels_[x][y] = label;
      auto* button = cell->GetComponent<engine::Button>();
      onBoardBtns[x][y] = button;
      if (!button) continue;
      // A function rather than a fixed text, so the description follows the cell's daubs and bonus
      // as they change.
      button->accessibleName = [this, x, y] { return CellDescription(x, y); };
      // The free centre gets no tap listener, and its empty label would make OnClickOnBoardBtn
      // turn back as well.
      if (x == 2 && y == 2) {
        button->interactable = false;
        if (auto* image = CellImage(2, 2)) {
          image->sprite = middleBtnSprite;
          image->color = engine::Color::White();
        }
        if (label) label->text.clear();
        continue;
      }
      // The listener's id is kept so that a good daub can remove exactly this one.
      cellListeners_[x][y] = button->onClick.AddListener([this, x, y] { OnClickOnBoardBtn(x, y); });
    }
  }
}

void CardController::SetCollection(const std::string& coll) {
  _collectionItem = coll;
  // Before the cells are built, only the name is stored. A collection without a picture leaves the
  // centre's present sprite in place.
  if (auto* image = CellImage(2, 2)) {
    if (const engine::Sprite* picture = SpecialRoomController::GetCollectionItemSprite(coll))
      image->sprite = picture;
  }
}

// ---------------------------------------------------------------- what a cell shows

engine::Image* CardController::CellImage(int x, int y) const {
  if (!OnBoard(x, y) || !onBoardBtns[x][y]) return nullptr;
  return onBoardBtns[x][y]->GetComponent<engine::Image>();
}

engine::Text* CardController::CellLabel(int x, int y) const {
  return OnBoard(x, y) ? cellLabels_[x][y] : nullptr;
}

bool CardController::ShowsWrongDaub(int x, int y) const {
  const engine::Image* image = CellImage(x, y);
  // Without a sprite of its own, a wrong daub borrows the good one. Opacity and a button that is
  // still interactable then tell them apart, because a good daub switches its button off.
  const engine::Sprite* wrong = wrongDaubSprite ? wrongDaubSprite : daubSprite;
  return image && wrong && image->sprite == wrong && image->color.a > 0 &&
         !(onBoardBtns[x][y] && !onBoardBtns[x][y]->interactable);
}

std::string CardController::CellDescription(int x, int y) const {
  if (!OnBoard(x, y)) return "";
  if (x == 2 && y == 2) return "Free space";
  const int number = onBoardNumbers[x][y];
  if (number < 1 || number > 75) return "";
  // Each letter covers 15 numbers: 15 gives index 0, B; 16 gives 1, I; 75 gives 4, O. The range
  // check above keeps the index within the five letters.
  std::string said = std::string(1, "BINGO"[(number - 1) / 15]) + " " + std::to_string(number);
  // Daub states are told before bonuses, so a marked bonus cell is read out by its mark.
  if (IsDaubed(x, y)) return said + ", daubed";
  if (ShowsWrongDaub(x, y)) return said + ", wrong daub";
  switch (BonusSpaces[x][y]) {
    case kChest:
      return said + ", treasure chest";
    case kInstantBingo:
      return said + ", instant bingo";
    case kKey:
      return said + ", key";
    case kGem:
      return said + ", gem";
    default:
      return said;
  }
}

bool CardController::ShowsDaubMark(int x, int y) const {
  const engine::Image* image = CellImage(x, y);
  if (!image || !image->sprite) return false;
  // Looks at the sprite alone, not at colour or button. The tap handler uses it to choose between
  // placing a wrong mark and taking one off.
  return image->sprite == daubSprite || image->sprite == (wrongDaubSprite ? wrongDaubSprite : daubSprite);
}

bool CardController::IsBadBingoShowing() const { return badBingoPopup && badBingoPopup->activeSelf(); }

// ---------------------------------------------------------------- taps and daubs

void CardController::OnClickOnBoardBtn(int x, int y) {
  if (isCardBingoed || !OnBoard(x, y)) return;
  engine::Button* button = onBoardBtns[x][y];
  engine::Text* label = cellLabels_[x][y];
  // AutoDaub calls this method directly, without a button press, so disabled cells have to be
  // turned away here too.
  if (!button || !button->interactable || !label || label->text.empty()) return;

  const engine::Vector3 cellPos = button->transform().position();
  posOfButtonClicked = {cellPos.x, cellPos.y, 0};
  engine::Image* image = CellImage(x, y);

  if (GameController::CheckIfBallCalled(onBoardNumbers[x][y])) {
    if (!isCardBingoed) {
      ProperDaubHappen(x, y);
      if (gameController) gameController->IncreasePowerupBarCompletion();
    }
    // A good daub is final: with the listener gone and the button off, no later tap can undo it.
    button->onClick.RemoveListener(cellListeners_[x][y]);
    cellListeners_[x][y] = 0;
    button->interactable = false;
    if (image) {
      image->color = kDaubedImage;
      image->sprite = daubSprite;
    }
    label->color = kPlainLabel;
    switch (BonusSpaces[x][y]) {
      case kGem:
        particlesFx = &gemPickedFx;
        break;
      case kKey:
        particlesFx = &keyPickedFx;
        break;
      case kChest:
        particlesFx = &chestPickedFx;
        break;
      default:
        particlesFx = &goodDaubFx;
        break;
    }
    PlaySound(daubClip);
  } else if (!ShowsDaubMark(x, y)) {
    // The number has not been called and the cell bears no mark, so a wrong mark goes on. The
    // button stays active: the next tap removes the mark, or makes a good daub if the number has
    // been called by then.
    if (image) {
      image->sprite = wrongDaubSprite ? wrongDaubSprite : daubSprite;
      image->color = kWrongImage;
    }
    label->color = kWrongLabel;
    particlesFx = &wrongDaubFx;
    // Counted each time a mark is placed; removing the mark does not take it back.
    Summary::badDaubs += 1;
    PlaySound(wrongDaubClip);
  } else {
    if (image) {
      // With no sprite the cell no longer counts as marked, so another tap can mark it again.
      image->sprite = nullptr;
      image->color = kClearedImage;
    }
    label->color = kPlainLabel;
    particlesFx = &wrongDaubRemovalFx;
    const int code = BonusSpaces[x][y];
    // The wrong mark replaced the bonus icon, so the icon is drawn again; the bonus code is also
    // its index in powerIconsOnCard.
    if (code >= kChest && code <= kGem && image) {
      image->sprite = powerIconsOnCard[code];
      image->color = kDaubedImage;
    }
  }
  ShowEffect(particlesFx, posOfButtonClicked);
}

// ---------------------------------------------------------------- claims and the win

void CardController::OnClickBingoBtn() {
  engine::Debug::Log("From OnClickBingoBtn()");
  if (isCardBingoed) {
    engine::Debug::Log("Card already bingoed");
    return;
  }
  // Live claims branch off first, so the local check below never decides a live win.
  if (LiveRound::active) {
    ClaimLive();
    return;
  }
  if (result.CheckIfBingo()) {
    OnBingo();
    CardBingoed(result.CountBingo());
    engine::Debug::Log("Good bingo");
    return;
  }
  engine::Debug::Log("Bad bingo");
  OnBadBingo();
  Summary::badBingo += 1;
}

void CardController::OnBingo() {
  if (goodBingoPopup) {
    goodBingoPopup->SetActive(true);
    // BingoPatterns has thirteen patterns, so a count above 12 stands for a full card.
    if (result.CountBingo() > 12) {
      if (engine::GameObject* marker = goodBingoPopup->Find(kFullCardMarkerPath)) marker->SetActive(true);
      const engine::Vector3 at = goodBingoPopup->transform().position();
      ShowEffect(&fullCardFx, {at.x, at.y, 0});
    }
  }
  if (cardNoInSwitch) cardNoInSwitch->color = kWonCardNumber;
  PlaySound(bingoClip);
}

// A live claim goes to the cloud with the first pattern the card's daubs complete; the card wins
// only when the cloud accepts it. A claim with no pattern on the card is a bad bingo here, as in
// every round, and never troubles the cloud.
void CardController::ClaimLive() {
  // One claim at a time: CheckAutoBingo may come here again with every called number while an
  // answer is still due.
  if (isCardBingoed || claimPending_) return;
  const int pattern = LiveRound::PatternToClaim(result.cells);
  if (pattern < 0) {
    engine::Debug::Log("Bad bingo");
    OnBadBingo();
    Summary::badBingo += 1;
    return;
  }
  // Set before sending, so an answer arriving inside the call would clear the flag instead of
  // being overwritten by it.
  claimPending_ = true;
  if (LiveRoundController* live = LiveRoundController::Find()) {
    // Cards are numbered from 1 on screen but from 0 in a claim.
    live->Claim(cardID - 1, pattern);
  } else {
    engine::Debug::LogWarning("CardController: a live claim with no live round screen");
    // No answer can follow when nothing was sent; a flag left set would block every later claim of
    // this card.
    claimPending_ = false;
  }
}

// In a live round the instant-bingo cell is a claim like any other: the card wins when the
// cloud accepts it (it knows the cell, and checks its number was called to the player).
void CardController::InstantBingoDaubed() {
  if (!LiveRound::active) {
    CardRules::InstantBingoDaubed();
    return;
  }
  ClaimLiveInstant();
}

void CardController::ClaimLiveInstant() {
  if (isCardBingoed) return;
  // An accepted claim wins the card and makes the instant one needless, so it is only remembered
  // until the answer is known.
  if (claimPending_) {
    instantDue_ = true;  // goes when the pending claim is refused
    return;
  }
  claimPending_ = true;
  if (LiveRoundController* live = LiveRoundController::Find()) {
    live->Claim(cardID - 1, 0, true);
  } else {
    engine::Debug::LogWarning("CardController: a live claim with no live round screen");
    claimPending_ = false;
  }
}

void CardController::OnLiveClaimResult(const cloud::ClaimResultMessage& answer) {
  // Must be cleared before the retry below: ClaimLiveInstant would otherwise see a pending claim
  // and only set instantDue_ again.
  claimPending_ = false;
  if (isCardBingoed) return;
  // A claim sent again after a lost answer is refused as already made, with the first one's
  // placings: the card won then.
  if (answer.accepted || (answer.reason == "AlreadyClaimed" && !answer.placings.empty())) {
    // Stored before the win is reported, because TellOnlinePlayers takes the card's places from
    // here.
    livePlacings_ = answer.placings;
    engine::Debug::Log("Good bingo");
    OnBingo();
    // An accepted answer without placings still counts as one bingo.
    CardBingoed(std::max(1, static_cast<int>(livePlacings_.size())));
    return;
  }
  ShowRefusal(answer.reason);
  if (instantDue_) {
    // Cleared before sending, so a refusal of the instant claim itself does not send it once more.
    instantDue_ = false;
    ClaimLiveInstant();
  }
}

std::string CardController::RefusalText(const std::string& reason) {
  // Reasons are compared as exact, case-sensitive texts; an unlisted one gets the general sentence
  // at the end.
  if (reason == "NoBingosLeft") return "No bingos left in this round";
  if (reason == "RoundNotRunning" || reason == "WrongRound") return "This round is over";
  if (reason == "BeforeItsBall") return "A number was not called yet";
  if (reason == "PatternIncomplete") return "The pattern is not complete";
  if (reason == "NotYourCard") return "This card is not in the round";
  if (reason == "AlreadyClaimed") return "This card has claimed already";
  return "The room refused the claim";
}

void CardController::ShowRefusal(const std::string& reason) {
  engine::Debug::Log("Live claim refused: " + reason);
  // Runs first because it restores the usual pop-up texts, which the refusal then replaces.
  // Summary::badBingo is left alone, so a refusal costs the penalty time but is not counted as a
  // bad bingo.
  OnBadBingo();
  if (badTitleTxt) badTitleTxt->text = "Not accepted";
  if (badHintTxt) badHintTxt->text = RefusalText(reason);
}

void CardController::OnBadBingo() {
  if (badTitleTxt) badTitleTxt->text = badTitle_;
  if (badHintTxt) badHintTxt->text = badHint_;
  // The penalty lasts two ball calls: 10 seconds when a ball comes every 5.
  _badTime = 2 * GameController::durationPerBallCall;
  engine::Debug::Log("Bad bingo time: " + std::to_string(_badTime));
  if (badBingoPopup) badBingoPopup->SetActive(true);
  PlaySound(badBingoClip);
  // A claim while the penalty runs (only possible from code) starts it afresh, never twice.
  if (badBingoTask_) StopCoroutine(badBingoTask_);
  badBingoTask_ = StartCoroutine(BadBingoCountDown());
}

// The bad-bingo pop-up covers the card and counts the penalty down, one label a second.
// Each second is counted from the start of the penalty, so frame rounding never stretches it.
engine::Task CardController::BadBingoCountDown() {
  // The time the next label is due. If a wait ends 0.02 s late, the next one is 0.98 s, so delays
  // do not add up.
  double due = engine::Time::time;
  for (;;) {
    const int whole = static_cast<int>(_badTime);
    if (badTimeTxt) badTimeTxt->text = (_badTime < 10 ? "00:0" : "00:") + std::to_string(whole);
    _badTime -= 1;
    // From 10, the labels 00:10 to 00:01 stand for a second each; 00:00 is written and the pop-up
    // closes in the same step, 10 seconds after the start. A fraction is cut off: 7.5 starts at
    // 00:07 and closes after 7 seconds.
    if (_badTime < 0) {
      if (badBingoPopup) badBingoPopup->SetActive(false);
      co_return;
    }
    due += 1;
    co_await engine::WaitForSeconds(std::max(0.0, due - engine::Time::time));
  }
}

void CardController::TellOnlinePlayers(int nBingo) {
  if (LiveRound::active) {
    // The cloud placed the card's bingos; Latest Bingos shows them from its standings.
    Summary::bingoedPositions.insert(Summary::bingoedPositions.end(), livePlacings_.begin(),
                                     livePlacings_.end());
    if (wonPlaceText && !livePlacings_.empty())
      wonPlaceText->text = RoundStandingView::Ordinal(livePlacings_.front()) + "!";
    return;
  }
  engine::GameObject* scripts = engine::GameObject::FindWithTag("GameplayScripts");
  if (!scripts) return;
  // Comes before the lookup below, which expects this card's bingos to be the last nBingo entries
  // of the list.
  if (auto* players = scripts->GetComponent<OnlinePlayers>()) players->PlayerGotBingo(nBingo);
  // The card's first pattern is its place among the round's bingos.
  const auto& places = Summary::bingoedPositions;
  // With 7 places and nBingo 2, entry 5 is shown, the first of the last two. The size check keeps
  // the unsigned subtraction from wrapping when the list is shorter than nBingo.
  if (wonPlaceText && nBingo > 0 && places.size() >= static_cast<size_t>(nBingo))
    wonPlaceText->text =
        RoundStandingView::Ordinal(places[places.size() - static_cast<size_t>(nBingo)]) + "!";
}

// ---------------------------------------------------------------- daubing by itself

// Also the name the auto-bingo check after a power-up is scheduled by.
void CardController::CheckAutoBingo() {
  if (LiveRound::active) {
    // The pattern test matters: ClaimLive treats a card without one as a bad bingo and would start
    // the penalty.
    if (!isCardBingoed && Result::HasPattern(result.cells)) ClaimLive();
    return;
  }
  CardRules::CheckAutoBingo();
}

void CardController::AutoDaub(int numberCalled) {
  if (!isCardAutoDaubing || isCardBingoed) return;
  const Position p = FindNumber(numberCalled);
  // Goes through the tap handler, so the ball must already count as called; otherwise the card
  // would give itself a wrong mark. A negative x means the number is not on this card.
  if (p.x >= 0) OnClickOnBoardBtn(p.x, p.y);
  // Checked even when the number is not on the card, so a live pattern whose claim was refused is
  // claimed again at the next ball.
  CheckAutoBingo();
}

// ---------------------------------------------------------------- power-ups and bonus cells

void CardController::SetAPowerup(PowerUp powerup) {
  if (!ApplyPowerup(powerup)) return;
  ScheduleAutoBingoCheck();
}

void CardController::SetALivePowerup(PowerUp powerup, const std::vector<int>& cells) {
  std::vector<int> applied;
  // `applied` receives the cells used, for the log below; when nothing was applied, neither the
  // log nor the bingo check follows.
  if (!ApplyPowerupAt(powerup, cells, &applied)) return;
  std::string said;
  for (int p : applied) said += " " + std::to_string(p);
  engine::Debug::Log("Live power-up " + std::to_string(static_cast<int>(powerup)) + " on card " +
                     std::to_string(cardID - 1) + ", cells" + said);
  ScheduleAutoBingoCheck();
}

void CardController::ScheduleAutoBingoCheck() {
  // The delay grows with the card number, 0.1 for card 1 and 0.4 for card 4, so cards given a
  // power-up together check one after another.
  if (isCardAutoDaubing) Invoke(&CardController::CheckAutoBingo, cardID / 10.0);
}

void CardController::ShowPowerupDaub(Position p) {
  // The position must be on the board: CellImage checks it, but the label and button arrays below
  // are indexed directly.
  if (auto* image = CellImage(p.x, p.y)) {
    image->sprite = powerIconsOnCard[0];
    image->color = kPowerupImage;
  }
  // The empty label and the disabled button both make the tap handler ignore this cell from now
  // on.
  if (engine::Text* label = cellLabels_[p.x][p.y]) label->text.clear();
  if (engine::Button* button = onBoardBtns[p.x][p.y]) button->interactable = false;
  PlaySound(daubClip);
}

void CardController::ShowBonusCell(Position p, int code) {
  // Unlike a power-up daub, this keeps the number visible and the button active, since the cell
  // still has to be daubed to be collected. The code indexes powerIconsOnCard unchecked.
  if (auto* image = CellImage(p.x, p.y)) {
    image->sprite = powerIconsOnCard[code];
    image->color = kPowerupImage;
  }
  if (engine::Text* label = cellLabels_[p.x][p.y]) label->color = kPlainLabel;
}

// ---------------------------------------------------------------- effects and sound

// A daub's burst belongs to its card: a tab switch right after the daub moves it with the card
// instead of leaving it over another card's cells.
void CardController::ShowEffect(const engine::Template* fx, engine::Vector3 at) {
  if (!fx || !*fx || !gameObject) return;
  engine::GameObject* effect = engine::Instantiate(*fx, gameObject);
  if (!effect) return;
  // Placed by its offset from the card's centre: the new object has no layout of its own yet.
  engine::Affine2D toCard;
  // A transform without an inverse, such as one scaled to zero, leaves the effect where it was
  // created.
  if (!transform().LocalToCanvas().Invert(toCard)) return;
  const engine::Vector3 centre = transform().position();
  // Both points are taken into the card's own space before subtracting, which undoes its scale: on
  // a card shown at half size, 50 canvas units from the centre become an offset of 100.
  effect->transform().anchoredPosition = toCard.Apply({at.x, at.y}) - toCard.Apply({centre.x, centre.y});
}

void CardController::PlaySound(const engine::AudioClip* clip) const {
  if (clip && Settings::playSoundEffects) engine::AudioSource::PlayClipAtPoint(clip, {0, 0, 0});
}

}  // namespace game
