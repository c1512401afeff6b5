#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "game/round/RoundSceneFixture.h"

namespace {

using engine::KeyCode;
using game::CardController;
using game::GameController;
using game::MasterDataSaver;
using game::Summary;

// A round played with the keyboard alone: Tab and the arrow keys to move, Enter or Space to
// press. The player here looks at the screen (where the focus ring is) and decides which key to
// press next; nothing is tapped and no handler is called directly.
class KeyboardRoundTest : public roundtest::RoundSceneTest,
                          public ::testing::WithParamInterface<std::tuple<const char*, int, int>> {
 protected:
  void Key(KeyCode key, bool shift = false) {
    platform->PushEvent(engine::InputEvent::Key(engine::InputEvent::Kind::KeyDown, key, shift));
    platform->PushEvent(engine::InputEvent::Key(engine::InputEvent::Kind::KeyUp, key, shift));
    Frames(1);
    ++keysPressed;
  }
  engine::IFocusable* Focused() const { return engine->events().focused(); }
  static engine::Vector2 CentreOf(engine::Button* b) {
    engine::Rect r;
    engine::EventSystem::ScreenRectOf(b, r);
    return r.Center();
  }

  // Walks the focus to `target` with the arrow keys, as a player would: towards the target along
  // the longer way first, then the shorter one. Where a widget was left that way before and the
  // walk came back to it (a daubed cell is skipped, so the arrows may swing to and fro), the next
  // untried arrow from it is pressed instead; with every arrow tried there, Tab moves on. So the
  // walk reaches the target whatever the draw, as long as some key reaches it.
  bool ArrowTo(engine::Button* target) {
    if (!Focused()) Key(KeyCode::Tab);
    std::map<engine::IFocusable*, std::set<KeyCode>> tried;
    for (int step = 0; step < 200 && Focused() != target; ++step) {
      engine::Rect from;
      if (!engine::EventSystem::ScreenRectOf(Focused(), from)) return false;
      const engine::Vector2 d = CentreOf(target) - from.Center();
      const bool across = std::abs(d.x) >= std::abs(d.y);
      const KeyCode horizontal = d.x > 0 ? KeyCode::Right : KeyCode::Left;
      const KeyCode vertical = d.y > 0 ? KeyCode::Down : KeyCode::Up;
      const KeyCode backHorizontal = d.x > 0 ? KeyCode::Left : KeyCode::Right;
      const KeyCode backVertical = d.y > 0 ? KeyCode::Up : KeyCode::Down;
      const KeyCode order[] = {across ? horizontal : vertical, across ? vertical : horizontal,
                               across ? backVertical : backHorizontal, across ? backHorizontal : backVertical};
      auto& here = tried[Focused()];
      KeyCode next = KeyCode::Tab;
      for (KeyCode k : order) {
        if (!here.count(k)) {
          next = k;
          break;
        }
      }
      here.insert(next);
      Key(next);
    }
    return Focused() == target;
  }
  // Tabs round the screen until `target` has the focus.
  bool TabTo(engine::Button* target) {
    for (int i = 0; i < 300 && Focused() != target; ++i) Key(KeyCode::Tab);
    return Focused() == target;
  }

  // Daubs every called number still open on the card, moving to each with the arrows.
  int DaubCalledNumbers(CardController* card) {
    int daubs = 0;
    for (int i = 0; i < GameController::ballCalledIndex; ++i) {
      const game::Position p = card->FindNumber(GameController::callList[i]);
      if (p.x < 0 || p.Index() == CardController::kCentre || card->result.getValueFromResult(p.x, p.y))
        continue;
      EXPECT_TRUE(ArrowTo(card->onBoardBtns[p.x][p.y]))
          << "cell " << p.x << "," << p.y << " of card " << card->cardID;
      Key(daubs % 2 == 0 ? KeyCode::Enter : KeyCode::Space);
      EXPECT_TRUE(card->result.getValueFromResult(p.x, p.y));
      ++daubs;
    }
    return daubs;
  }

  int keysPressed = 0;
};

TEST_P(KeyboardRoundTest, AWholeRoundByKeysDaubsUsesAPowerUpSwitchesCardsAndClaimsAGoodBingo) {
  const auto [scene, width, height] = GetParam();
  platform->SetScreenSize(width, height);
  Frames(1);
  engine::Prefs::SetString("willBingoList", "01111");  // every card is dealt to win
  // Only single daubs in stock, so that no power-up wins a card by itself.
  MasterDataSaver::singleDaub = 6;
  MasterDataSaver::doubleDaub = MasterDataSaver::treasureChest = MasterDataSaver::gemBoost = 0;
  MasterDataSaver::instantBingo = 0;
  StartRound(4, 0, 2.0f, scene);
  Frames(2);
  const std::vector<CardController*> cards = Cards();
  ASSERT_EQ(cards.size(), 4u);
  CardController* one = cards[0];
  game::PowerupBar* bar = Controller()->powerupBar;
  ASSERT_NE(bar, nullptr);

  // Daub the first card as the balls come, use the bar once it is full, claim when a pattern is done.
  int daubs = 0;
  bool usedPowerup = false;
  while (!one->isCardBingoed && GameController::isBallCalling) {
    WaitForBall();
    daubs += DaubCalledNumbers(one);
    if (!usedPowerup && bar->isActivePowerupBar && bar->activePowerup != game::PowerUp::None) {
      ASSERT_TRUE(TabTo(bar->BarPowerupCunsumtionBtn));
      Key(KeyCode::Enter);
      EXPECT_TRUE(bar->isCooling) << "the bar's power-up was used";
      EXPECT_EQ(Summary::nPowerupUsed, 1);
      usedPowerup = true;
    }
    if (one->result.CheckIfBingo()) {
      ASSERT_TRUE(ArrowTo(one->bingoBtn)) << "down from the cells to the card's BINGO button";
      Key(KeyCode::Enter);
    }
  }
  EXPECT_TRUE(engine->events().focusVisible()) << "the ring shows where the keyboard is";
  EXPECT_TRUE(one->isCardBingoed);
  EXPECT_EQ(Summary::badBingo, 0) << "the claim came only with a pattern";
  EXPECT_GE(Summary::nCardBingoed, 1);
  EXPECT_TRUE(log->Contains("Good bingo"));
  EXPECT_GE(daubs, 4);
  EXPECT_TRUE(usedPowerup);

  // A won card is covered: its cells are no longer keyboard stops.
  EXPECT_FALSE(engine->events().IsReachable(one->onBoardBtns[0][0]));

  // The next pair of cards, and a daub on it by keys.
  game::CardSwitcher* switcher = Switcher();
  ASSERT_TRUE(TabTo(switcher->cardSwitchBottom->GetComponent<engine::Button>()));
  Key(KeyCode::Enter);
  EXPECT_EQ(switcher->panelId, 1);
  CardController* three = cards[2];
  EXPECT_TRUE(engine->events().IsReachable(three->onBoardBtns[0][0]));
  EXPECT_FALSE(engine->events().IsReachable(cards[1]->onBoardBtns[0][0]))
      << "the pair put away is out of reach";
  EXPECT_GT(DaubCalledNumbers(three), 0) << "the balls so far hold numbers of the third card";
  EXPECT_GT(keysPressed, daubs);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardRoundTest,
                         ::testing::Values(std::make_tuple("GamePlay", 2340, 1080),
                                           std::make_tuple("GamePlayTab", 2048, 1536)),
                         [](const auto& info) { return std::string(std::get<0>(info.param)); });

}  // namespace
