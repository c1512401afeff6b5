#include <algorithm>
#include <set>
#include <string>

#include "RoundSceneFixture.h"
#include "engine/core/Random.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using game::CardController;
using game::GameController;
using game::PowerUp;
using game::Summary;

// Cards on the real gameplay screen, with the time per ball so long that no ball comes by itself:
// each test decides which numbers count as called.
class CardControllerTest : public roundtest::RoundSceneTest {
 protected:
  // Returns the card with the lowest number. Pointers from an earlier Start belong to the previous
  // round, so each loop pass fetches its card again.
  CardController* Start(int cards = 1, int autoCards = 0, float secondsPerBall = 1000) {
    StartRound(cards, autoCards, secondsPerBall);
    Frames(2);  // the cards start, the controller finds them
    return Cards().front();
  }

  // Makes `n` count as called from now on, as if its ball had just been drawn.
  static void MarkCalled(int n) {
    // The first ballCalledIndex entries of the list are the called numbers. With {5, 9, 7} and an
    // index of 1, calling 7 gives {5, 7, 9} and an index of 2. A number that is already called
    // changes nothing.
    auto& list = GameController::callList;
    const auto called = list.begin() + GameController::ballCalledIndex;
    if (std::find(list.begin(), called, n) != called) return;
    // Taking the number out of the uncalled part keeps its ball from being drawn a second time
    // later.
    list.erase(std::remove(called, list.end(), n), list.end());
    // The position is worked out again from begin(), because the erase may have invalidated the
    // iterator above.
    list.insert(list.begin() + GameController::ballCalledIndex, n);
    GameController::ballCalledIndex += 1;
  }
  // Taps cell (x, y) with its number called first.
  void Daub(CardController* card, int x, int y) {
    // The order matters: a tap on a number not yet called would leave a wrong mark instead of a
    // daub.
    MarkCalled(card->onBoardNumbers[x][y]);
    TapCell(card, x, y);
  }
  // A cell whose number has not been called and that holds the given bonus code.
  static game::Position CellWithCode(const CardController* card, int code) {
    // Returns the first match, column by column, or {-1, -1} if there is none. Skipping called
    // numbers matters because a bonus cell keeps its code after it is daubed.
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        if (card->BonusSpaces[x][y] == code && !GameController::CheckIfBallCalled(card->onBoardNumbers[x][y]))
          return {x, y};
    return {-1, -1};
  }
  static int CountCodes(const CardController* card, int code) {
    int n = 0;
    for (auto& column : card->BonusSpaces) n += static_cast<int>(std::count(column.begin(), column.end(), code));
    return n;
  }
  game::PowerupBar* Bar() const { return Controller()->powerupBar; }
};

TEST_F(CardControllerTest, EveryCardStartsWithTwoChestsAKeyAndAGemOnPlainCells) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    engine::Random::InitState(seed);
    CardController* card = Start();
    EXPECT_EQ(CountCodes(card, CardController::kChest), 2) << seed;
    EXPECT_EQ(CountCodes(card, CardController::kKey), 1) << seed;
    EXPECT_EQ(CountCodes(card, CardController::kGem), 1) << seed;
    EXPECT_EQ(CountCodes(card, CardController::kInstantBingo), 0) << seed;
    EXPECT_EQ(card->BonusSpaces[2][2], CardController::kDaubedOrCentre);
    // Of the 25 cells, the centre and the four bonus cells are taken, which leaves 20 plain ones.
    // The list of undaubed cells leaves out only the centre, hence 24.
    EXPECT_EQ(card->_nonBonusPosList.size(), 20u);
    EXPECT_EQ(card->_nonDaubedList.size(), 24u);
    // The free centre hides its number and takes no taps.
    EXPECT_TRUE(card->CellLabel(2, 2)->text.empty());
    EXPECT_FALSE(card->onBoardBtns[2][2]->interactable);
    // The bonus pictures are on the cells that hold them, numbers still showing.
    const game::Position chest = CellWithCode(card, CardController::kChest);
    ASSERT_GE(chest.x, 0);
    EXPECT_EQ(card->CellImage(chest.x, chest.y)->sprite, card->powerIconsOnCard[CardController::kChest]);
    EXPECT_FALSE(card->CellLabel(chest.x, chest.y)->text.empty());
  }
}

TEST_F(CardControllerTest, CellsShowTheCardsNumbersOneLetterPerColumn) {
  CardController* card = Start();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      if (x == 2 && y == 2) continue;
      const int n = card->onBoardNumbers[x][y];
      EXPECT_EQ(card->CellLabel(x, y)->text, std::to_string(n));
      // Column x holds the numbers 15x + 1 to 15x + 15, so the first runs from 1 to 15 and the
      // last from 61 to 75.
      EXPECT_TRUE(n >= 15 * x + 1 && n <= 15 * x + 15) << n;
    }
  // The layout puts a letter group in one column: same x on screen within a group.
  engine->Layout();
  const float x0 = card->onBoardBtns[0][0]->transform().position().x;
  EXPECT_FLOAT_EQ(card->onBoardBtns[0][4]->transform().position().x, x0);
  EXPECT_GT(card->onBoardBtns[1][0]->transform().position().x, x0);
}

TEST_F(CardControllerTest, ACalledNumberDaubsOnceAndFeedsTheBar) {
  CardController* card = Start();
  const game::Position p = CellWithCode(card, CardController::kPlain);
  Daub(card, p.x, p.y);
  EXPECT_EQ(Summary::nDaubs, 1);
  EXPECT_TRUE(card->result.getValueFromResult(p.x, p.y));
  EXPECT_FALSE(card->onBoardBtns[p.x][p.y]->interactable);
  EXPECT_EQ(card->CellImage(p.x, p.y)->sprite, card->daubSprite);
  EXPECT_EQ(card->BonusSpaces[p.x][p.y], CardController::kDaubedOrCentre);
  EXPECT_EQ(Bar()->powerupCompletion, 1);
  // Cells are listed by the index 5x + y, so cell (1, 2) is entry 7. A daubed cell must leave this
  // list, from which power-ups pick their daubs.
  EXPECT_EQ(std::count(card->_nonDaubedList.begin(), card->_nonDaubedList.end(), 5 * p.x + p.y), 0);

  // Again, and again through the handler: nothing more.
  TapCell(card, p.x, p.y);
  // The button no longer reacts to taps, so the direct call tests that the handler itself refuses
  // a daubed cell.
  card->OnClickOnBoardBtn(p.x, p.y);
  EXPECT_EQ(Summary::nDaubs, 1);
  EXPECT_EQ(Summary::badDaubs, 0);
  EXPECT_EQ(Bar()->powerupCompletion, 1);
}

TEST_F(CardControllerTest, AnUncalledNumberTogglesAWrongMarkWithEachTap) {
  struct Case {
    int taps;
    int badDaubs;
    bool marked;
  };
  // Odd taps set the mark and count as a bad daub; even taps remove it without taking the count
  // back. Three taps therefore give two bad daubs and a visible mark.
  const Case cases[] = {{1, 1, true}, {2, 1, false}, {3, 2, true}, {4, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    CardController* card = Start();
    const game::Position p = CellWithCode(card, CardController::kPlain);
    for (int i = 0; i < c.taps; ++i) TapCell(card, p.x, p.y);
    EXPECT_EQ(Summary::badDaubs, c.badDaubs);
    EXPECT_EQ(card->ShowsWrongDaub(p.x, p.y), c.marked);
    EXPECT_EQ(card->CellImage(p.x, p.y)->color.a > 0, c.marked);
    // A wrong mark never counts toward a pattern.
    EXPECT_FALSE(card->result.getValueFromResult(p.x, p.y));
    EXPECT_EQ(Summary::nDaubs, 0);
    // The cell has to stay tappable, as its number may still be called and daubed properly.
    EXPECT_TRUE(card->onBoardBtns[p.x][p.y]->interactable);
  }
}

TEST_F(CardControllerTest, TheWrongMarkDiffersFromADaubAndABonusComesBackWhenItIsRemoved) {
  CardController* card = Start();
  ASSERT_NE(card->wrongDaubSprite, card->daubSprite);
  // The wrong mark covers the gem's picture but leaves the cell's bonus code alone, so the picture
  // can be restored and the gem is not collected.
  const game::Position gem = CellWithCode(card, CardController::kGem);
  TapCell(card, gem.x, gem.y);
  EXPECT_EQ(card->CellImage(gem.x, gem.y)->sprite, card->wrongDaubSprite);
  TapCell(card, gem.x, gem.y);
  EXPECT_EQ(card->CellImage(gem.x, gem.y)->sprite, card->powerIconsOnCard[CardController::kGem]);
  EXPECT_EQ(card->CellImage(gem.x, gem.y)->color.a, 255);
  EXPECT_EQ(Summary::badDaubs, 1);
  EXPECT_EQ(Summary::nGems, 0);
}

TEST_F(CardControllerTest, AWronglyMarkedNumberIsDaubedProperlyOnceCalled) {
  CardController* card = Start();
  const game::Position p = CellWithCode(card, CardController::kPlain);
  TapCell(card, p.x, p.y);
  ASSERT_TRUE(card->ShowsWrongDaub(p.x, p.y));
  // The proper daub replaces the wrong mark directly, with no tap in between to remove it. The bad
  // daub stays counted.
  Daub(card, p.x, p.y);
  EXPECT_EQ(Summary::badDaubs, 1);
  EXPECT_EQ(Summary::nDaubs, 1);
  EXPECT_TRUE(card->result.getValueFromResult(p.x, p.y));
  EXPECT_EQ(card->CellImage(p.x, p.y)->sprite, card->daubSprite);
}

TEST_F(CardControllerTest, DaubingABonusCellPicksItUp) {
  struct Case {
    int code;
    int* counter;
  };
  // The counters are statics, so these pointers stay good while each pass starts a new round.
  const Case cases[] = {{CardController::kChest, &Summary::nTreasureChest},
                        {CardController::kKey, &Summary::nKey},
                        {CardController::kGem, &Summary::nGems}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CardController* card = Start();
    const game::Position p = CellWithCode(card, c.code);
    ASSERT_GE(p.x, 0);
    Daub(card, p.x, p.y);
    EXPECT_EQ(*c.counter, 1);
    EXPECT_EQ(Summary::nDaubs, 1);
    // The code stays on the cell after the daub, but a second tap picks nothing up.
    EXPECT_EQ(card->BonusSpaces[p.x][p.y], c.code);
    TapCell(card, p.x, p.y);
    EXPECT_EQ(*c.counter, 1);
  }
}

TEST_F(CardControllerTest, TheInstantBingoCellWinsAtOnceWithOneMoreThanThePatterns) {
  CardController* card = Start();
  // The power-up only places the special cell; the win comes when that cell is daubed.
  card->SetAPowerup(PowerUp::InstantBingo);
  const game::Position p = CellWithCode(card, CardController::kInstantBingo);
  ASSERT_GE(p.x, 0);
  EXPECT_EQ(card->CellImage(p.x, p.y)->sprite, card->powerIconsOnCard[CardController::kInstantBingo]);
  Daub(card, p.x, p.y);
  EXPECT_TRUE(card->isCardBingoed);
  // A single daub completes no pattern, so the count is 0 + 1, the one being the instant bingo
  // itself.
  EXPECT_EQ(Summary::nBingo, 1);
  EXPECT_EQ(Summary::nCardBingoed, 1);
  EXPECT_TRUE(card->goodBingoPopup->activeSelf());
  EXPECT_FALSE(card->goodBingoPopup->Find(CardController::kFullCardMarkerPath)->activeSelf());
}

TEST_F(CardControllerTest, AClaimReportsEveryCompletedPattern) {
  struct Case {
    const char* name;
    std::vector<game::Position> daubs;
    int bingos;
  };
  // The centre counts as marked from the start, so a line through it needs four daubs. In the last
  // case twelve daubs complete three lines that share the centre.
  const Case cases[] = {
      {"the first column", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1},
      {"the middle row through the centre", {{0, 2}, {1, 2}, {3, 2}, {4, 2}}, 1},
      {"column, row and diagonal through the centre at once",
       {{2, 0}, {2, 1}, {2, 3}, {2, 4}, {0, 2}, {1, 2}, {3, 2}, {4, 2}, {0, 0}, {1, 1}, {3, 3}, {4, 4}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardController* card = Start();
    for (auto p : c.daubs) Daub(card, p.x, p.y);
    TapBingo(card);
    EXPECT_TRUE(card->isCardBingoed);
    EXPECT_EQ(Summary::nBingo, c.bingos);
    EXPECT_EQ(Summary::badBingo, 0);
    EXPECT_TRUE(log->Contains("Good bingo"));
  }
}

// A script names one cell of one card by its path, so it can daub a chosen number by hand.
TEST_F(CardControllerTest, AScriptDaubsChosenCellsByTheirPathsAndClaimsAGoodBingo) {
  // The comma makes Start finish before Cards is read, so the list holds the new round's cards.
  std::vector<CardController*> cards = (Start(2), Cards());
  ASSERT_EQ(cards.size(), 2u);
  CardController* card = cards[1];
  std::string script;
  for (int y = 0; y < 5; ++y) {  // the first column, B
    MarkCalled(card->onBoardNumbers[0][y]);
    const std::string path = card->onBoardBtns[0][y]->gameObject->Path();
    // Cells share a name, so the path must carry an index to pick out one of them.
    EXPECT_NE(path.find("Cell["), std::string::npos) << path;
    script += "tap " + path + "\n";
  }
  script += "tap " + card->bingoBtn->gameObject->Path() + "\n";

  engine::ScriptRunner runner(*engine, *platform, dataDir);
  runner.LoadText(script);
  // The script advances along with the frames; the limit of 60 passes keeps a stuck script from
  // hanging the test.
  for (int i = 0; i < 60 && !runner.finished(); ++i) {
    runner.BeforeFrame();
    Frames(1);
  }
  ASSERT_TRUE(runner.finished());
  ASSERT_FALSE(runner.failed()) << runner.error();
  EXPECT_TRUE(card->isCardBingoed);
  EXPECT_FALSE(cards[0]->isCardBingoed);
  EXPECT_EQ(Summary::nDaubs, 5);
  EXPECT_EQ(Summary::badDaubs, 0);
  EXPECT_EQ(Summary::nBingo, 1);
  EXPECT_TRUE(log->Contains("Good bingo"));
  for (int y = 0; y < 5; ++y) EXPECT_TRUE(card->result.getValueFromResult(0, y)) << y;
  // The same cell on the first card stays empty, which shows that the paths reached the second
  // card alone.
  EXPECT_FALSE(cards[0]->result.getValueFromResult(0, 0));
}

TEST_F(CardControllerTest, AWonCardTakesNoMoreTapsClaimsOrPowerups) {
  // A second card keeps the round running after the first one has won.
  CardController* card = Start(2);
  for (int y = 0; y < 5; ++y) Daub(card, 0, y);
  TapBingo(card);
  ASSERT_TRUE(card->isCardBingoed);
  const int daubs = Summary::nDaubs, wrong = Summary::badDaubs;
  const std::vector<int> notDaubed = card->_nonDaubedList;

  // Through the screen (the good-bingo pop-up lies over the card) and straight at the handlers.
  TapBingo(card);
  card->OnClickBingoBtn();
  for (int x = 1; x < 5; ++x) {
    TapCell(card, x, 0);
    card->OnClickOnBoardBtn(x, 0);
  }
  card->SetAPowerup(PowerUp::DoubleDaub);
  card->SetAPowerup(PowerUp::TreasureChest);
  // If the card accepted a second win, this call would raise the bingo count, which must stay at
  // 1.
  card->CardBingoed(5);
  card->CheckAutoBingo();
  EXPECT_EQ(Summary::nCardBingoed, 1);
  EXPECT_EQ(Summary::nBingo, 1);
  EXPECT_EQ(Summary::nDaubs, daubs);
  EXPECT_EQ(Summary::badDaubs, wrong);
  EXPECT_EQ(Summary::badBingo, 0);
  EXPECT_EQ(card->_nonDaubedList, notDaubed);
  EXPECT_TRUE(log->Contains("Card already bingoed"));
  // The other card still plays.
  EXPECT_FALSE(Summary::isGameOver);
}

TEST_F(CardControllerTest, AFullCardReportsThirteenAndShowsItsMarker) {
  CardController* card = Start();
  // Each power-up daubs two cells, so twelve of them cover all 24 cells around the centre, whether
  // or not their numbers were called.
  for (int i = 0; i < 12; ++i) card->SetAPowerup(PowerUp::DoubleDaub);
  EXPECT_TRUE(card->_nonDaubedList.empty());
  EXPECT_EQ(Summary::nDaubs, 24);
  // Power-up daubs hide the number and leave the power-up mark.
  EXPECT_EQ(card->CellImage(0, 0)->sprite, card->powerIconsOnCard[0]);
  EXPECT_TRUE(card->CellLabel(0, 0)->text.empty());
  // Nothing left to daub or to place a bonus on: quietly nothing.
  card->SetAPowerup(PowerUp::SingleDaub);
  card->SetAPowerup(PowerUp::Gem);
  EXPECT_EQ(Summary::nDaubs, 24);
  // The starting bonuses were daubed too and count.
  EXPECT_EQ(Summary::nTreasureChest, 2);
  EXPECT_EQ(Summary::nKey, 1);
  EXPECT_EQ(Summary::nGems, 1);
  TapBingo(card);
  // A full card completes five columns, five rows, two diagonals and the four corners, 13 patterns
  // in all.
  EXPECT_EQ(Summary::nBingo, 13);
  EXPECT_TRUE(card->goodBingoPopup->Find(CardController::kFullCardMarkerPath)->activeSelf());
  EXPECT_EQ(card->cardNoInSwitch->color, (engine::Color{255, 230, 0, 255}));
}

TEST_F(CardControllerTest, ASingleDaubCanMarkAnUncalledNumberAndItsBonusCounts) {
  CardController* card = Start();
  // Every plain cell becomes a chest, so whatever the single daub picks holds a bonus.
  for (int i = 0; i < 11; ++i) card->SetAPowerup(PowerUp::TreasureChest);
  EXPECT_EQ(CountCodes(card, CardController::kPlain), 0);
  EXPECT_TRUE(card->_nonBonusPosList.empty());
  card->SetAPowerup(PowerUp::SingleDaub);
  EXPECT_EQ(Summary::nDaubs, 1);
  // The cell is picked at random and may hold a chest, the key or the gem, so the three counters
  // are checked as a sum.
  EXPECT_EQ(Summary::nTreasureChest + Summary::nKey + Summary::nGems, 1);
  // No ball has been called, so the daubed number was necessarily an uncalled one.
  EXPECT_EQ(GameController::ballCalledIndex, 0);
  // A power-up daub does not step the bar.
  EXPECT_EQ(Bar()->powerupCompletion, 0);
}

TEST_F(CardControllerTest, AClaimWithoutAPatternCountsDownTheBadBingoPopup) {
  struct Case {
    float secondsPerBall;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {6, {"00:12", "00:11", "00:10", "00:09", "00:08", "00:07", "00:06", "00:05", "00:04", "00:03", "00:02", "00:01"}},
      {4.5f, {"00:09", "00:08", "00:07", "00:06", "00:05", "00:04", "00:03", "00:02", "00:01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsPerBall);
    CardController* card = Start(1, 0, 1000);
    // The pop-up takes its length from the value at the time of the claim: twice 6 seconds starts
    // the label at 00:12, twice 4.5 at 00:09. The round itself still begins with the long ball
    // time.
    GameController::durationPerBallCall = c.secondsPerBall;
    TapBingo(card);
    EXPECT_EQ(Summary::badBingo, 1);
    EXPECT_TRUE(log->Contains("Bad bingo"));
    std::vector<std::string> seen;
    bool tapped = false;
    // Runs frame by frame and records the label only when it changes, so each second appears once.
    // The limit of 40 labels bounds the list.
    while (card->IsBadBingoShowing() && seen.size() < 40) {
      if (seen.empty() || seen.back() != card->badTimeTxt->text) seen.push_back(card->badTimeTxt->text);
      // While it shows, the pop-up catches the card's taps.
      if (seen.size() == 3 && !tapped) {
        tapped = true;
        const game::Position p = CellWithCode(card, CardController::kPlain);
        MarkCalled(card->onBoardNumbers[p.x][p.y]);
        TapCell(card, p.x, p.y);
        TapBingo(card);
        EXPECT_EQ(Summary::nDaubs, 0);
        EXPECT_EQ(Summary::badBingo, 1);
      }
      Frames(1);
    }
    EXPECT_EQ(seen, c.labels);
    EXPECT_FALSE(card->isCardBingoed);
  }
}

TEST_F(CardControllerTest, TheBadBingoPenaltyLastsTwoBallsOfTime) {
  for (float d : {6.0f, 4.5f}) {
    CardController* card = Start(1, 0, 1000);
    GameController::durationPerBallCall = d;
    TapBingo(card);
    const double shown = engine::Time::time;
    RunUntil([&] { return !card->IsBadBingoShowing(); }, 60);
    // The pop-up can disappear only on a frame, so the measured time may be off by up to one and a
    // half sixtieths of a second.
    EXPECT_NEAR(engine::Time::time - shown, 2 * d, 1.5 / 60) << d;
  }
}

TEST_F(CardControllerTest, TheHighestCardNumbersDaubByThemselves) {
  struct Case {
    int cards, autoCards;
    std::set<int> autoIds;
  };
  // The automatic cards are those with an ID above cards minus autoCards. Six cards with five
  // automatic ones leave only card 1 to the player.
  const Case cases[] = {{4, 2, {3, 4}}, {2, 1, {2}}, {8, 0, {}}, {3, 2, {2, 3}}, {6, 5, {2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cards) + " cards, " + std::to_string(c.autoCards) + " auto");
    Start(c.cards, c.autoCards);
    std::set<int> autoIds;
    for (CardController* card : Cards()) {
      const bool shown = card->bingoBtn->gameObject->Find("autoText")->activeSelf();
      // The label on the bingo button has to agree with the card's flag, for manual cards as well
      // as automatic ones.
      EXPECT_EQ(shown, card->isCardAutoDaubing);
      if (card->isCardAutoDaubing) autoIds.insert(card->cardID);
    }
    EXPECT_EQ(autoIds, c.autoIds);
  }
}

TEST_F(CardControllerTest, CardsBeyondTheChosenCountRemoveThemselves) {
  for (int n : {1, 3, 8}) {
    Start(n);
    std::vector<int> ids;
    for (CardController* card : Cards()) ids.push_back(card->cardID);
    std::vector<int> expected(n);
    // The remaining cards are numbered from 1 to n without gaps, and the controller's own list
    // must shrink to the same size.
    for (int i = 0; i < n; ++i) expected[i] = i + 1;
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(Controller()->_cardControllers.size(), static_cast<size_t>(n));
    // Looks for the last card's object itself: it exists only when all eight cards were chosen.
    EXPECT_EQ(engine::GameObject::FindPath("Canvas/Cards/Pair4/Card8") != nullptr, n == 8);
  }
}

TEST_F(CardControllerTest, AnAutoCardDaubsEveryCalledNumberAndClaimsItsPattern) {
  for (uint32_t seed : {7u, 8u, 9u}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    // One second per ball lets the round draw its own numbers here, unlike in the tests that mark
    // numbers as called.
    StartRound(2, 1, 1.0f);
    Frames(2);
    CardController* manual = Cards()[0];
    CardController* autoCard = Cards()[1];
    EXPECT_FALSE(manual->isCardAutoDaubing);
    ASSERT_TRUE(autoCard->isCardAutoDaubing);
    // The balls called before the card won (all of them when it never does).
    int calledBeforeWin = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
          // The condition is evaluated as the round runs, so the ball count is stored the first
          // time the card is seen as won and is not overwritten later.
          if (calledBeforeWin < 0 && autoCard->isCardBingoed) calledBeforeWin = GameController::ballCalledIndex;
          return GameController::ballCalledIndex == 25;
        },
        60));
    // A card that never wins should have daubed every number it holds, so all 25 calls count as
    // made before the win.
    if (calledBeforeWin < 0) calledBeforeWin = 25;
    for (int i = 0; i < 25; ++i) {
      // The free centre hides its number and is always marked.
      const game::Position p = autoCard->FindNumber(GameController::callList[i]);
      // A number that is not on the card comes back with a negative x and is skipped.
      if (p.x >= 0 && p.Index() != CardController::kCentre) {
        // Daubing stops with the win. If it came after 12 calls, the numbers at indexes 0 to 11
        // are marked and later ones are not.
        EXPECT_EQ(autoCard->result.getValueFromResult(p.x, p.y), i < calledBeforeWin) << i;
      }
      // The other card is left to the player.
      const game::Position q = manual->FindNumber(GameController::callList[i]);
      if (q.x >= 0 && q.Index() != CardController::kCentre) {
        EXPECT_FALSE(manual->result.getValueFromResult(q.x, q.y));
      }
    }
    // Its claim comes by itself, at the ball that completes a pattern.
    EXPECT_EQ(autoCard->isCardBingoed, autoCard->result.CountBingo() > 0);
    if (autoCard->isCardBingoed) {
      // The board takes no daubs after the win, so counting its patterns now still gives the
      // number that was claimed.
      EXPECT_EQ(Summary::nBingo, autoCard->result.CountBingo());
    }
    EXPECT_EQ(Summary::badBingo, 0);
  }
}

}  // namespace

// What a screen reader says for a cell follows what the cell shows: its letter and number, then
// a daub, a wrong mark or the bonus on it; the centre is the free space.
TEST_F(CardControllerTest, ACellIsDescribedByItsLetterNumberAndWhatIsOnIt) {
  CardController* card = Start();
  const auto said = [card](game::Position p) { return card->onBoardBtns[p.x][p.y]->accessibleName(); };
  const auto plain = [card](game::Position p) {
    const int n = card->onBoardNumbers[p.x][p.y];
    return std::string(1, "BINGO"[p.x]) + " " + std::to_string(n);
  };
  EXPECT_EQ(said({2, 2}), "Free space");

  const game::Position chest = CellWithCode(card, CardController::kChest);
  const game::Position key = CellWithCode(card, CardController::kKey);
  const game::Position gem = CellWithCode(card, CardController::kGem);
  ASSERT_GE(chest.x, 0);
  ASSERT_GE(key.x, 0);
  ASSERT_GE(gem.x, 0);
  EXPECT_EQ(said(chest), plain(chest) + ", treasure chest");
  EXPECT_EQ(said(key), plain(key) + ", key");
  EXPECT_EQ(said(gem), plain(gem) + ", gem");

  const game::Position a = CellWithCode(card, CardController::kPlain);
  ASSERT_GE(a.x, 0);
  EXPECT_EQ(said(a), plain(a));
  // Wrong (not called), then the mark taken off again, then daubed once called.
  TapCell(card, a.x, a.y);
  EXPECT_EQ(said(a), plain(a) + ", wrong daub");
  TapCell(card, a.x, a.y);
  EXPECT_EQ(said(a), plain(a));
  Daub(card, a.x, a.y);
  EXPECT_EQ(said(a), plain(a) + ", daubed");
  // A daubed bonus cell says it is daubed: the bonus was taken.
  Daub(card, chest.x, chest.y);
  EXPECT_EQ(said(chest), plain(chest) + ", daubed");

  // Every cell has a name of its own with the right letter for its column.
  std::set<std::string> names;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      const std::string s = said({x, y});
      if (x != 2 || y != 2) {
        EXPECT_EQ(s.substr(0, 2), std::string(1, "BINGO"[x]) + " ") << s;
      }
      names.insert(s);
    }
  EXPECT_EQ(names.size(), 25u);
}
