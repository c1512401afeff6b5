#include <string>
#include <vector>

#include "RoundSceneFixture.h"
#include "engine/ui/Image.h"

namespace {

using game::CardSwitcher;

class CardSwitcherTest : public roundtest::RoundSceneTest {
 protected:
  CardSwitcher* Begin(int cards) {
    StartRound(cards, 0, 1000);
    Frames(1);
    return Switcher();
  }
  // The pair whose panel sits where the first pair started.
  int Shown(CardSwitcher* s) const {
    int shown = -1;
    for (int i = 0; i < static_cast<int>(s->cardPanels.size()); ++i)
      if (s->cardPanels[i]->transform().localPosition() == s->oreginalPos) {
        EXPECT_EQ(shown, -1) << "two pairs in view";
        shown = i;
      }
    return shown;
  }
  static bool Active(const std::string& path) { return engine::GameObject::FindPath(path) != nullptr; }
};

TEST_F(CardSwitcherTest, TheControlsMatchTheNumberOfPairs) {
  struct Case {
    int cards;
    int panels;
    bool controls;
    std::vector<bool> tabs;
  };
  const Case cases[] = {{1, 0, false, {}},
                        {2, 0, false, {}},
                        {3, 2, true, {true, true, false, false}},
                        {4, 2, true, {true, true, false, false}},
                        {6, 3, true, {true, true, true, false}},
                        {8, 4, true, {true, true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cards) + " cards");
    CardSwitcher* s = Begin(c.cards);
    EXPECT_EQ(s->noActivepanels, c.panels);
    EXPECT_EQ(Active("Canvas/CardSwitch"), c.controls);
    EXPECT_EQ(Active("Canvas/NextCardsBtn"), c.controls);
    for (int i = 0; i < static_cast<int>(c.tabs.size()); ++i)
      EXPECT_EQ(Active("Canvas/CardSwitch/Tab" + std::to_string(i + 1)), c.tabs[i]) << "tab " << i + 1;
    // A number for each card in play, none beyond.
    for (int id = 1; id <= 8; ++id)
      EXPECT_EQ(s->cardNoHolderImages[id - 1]->activeSelf(), id <= c.cards) << "card " << id;
    EXPECT_EQ(Shown(s), 0);
    // Hidden pairs are parked a thousand units down, still playing.
    for (size_t i = 1; i < s->cardPanels.size(); ++i)
      EXPECT_FLOAT_EQ(s->cardPanels[i]->transform().localPosition().y, s->oreginalPos.y - 1000);
  }
}

TEST_F(CardSwitcherTest, SixCardsCycleThroughThreePairs) {
  CardSwitcher* s = Begin(6);
  std::vector<int> seen{Shown(s)};
  for (int i = 0; i < 3; ++i) {
    Tap("Canvas/NextCardsBtn");
    seen.push_back(Shown(s));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
  // The tab of the pair in view moves on; another tab jumps to its pair.
  Tap("Canvas/CardSwitch/Tab1");
  EXPECT_EQ(Shown(s), 1);
  Tap("Canvas/CardSwitch/Tab3");
  EXPECT_EQ(Shown(s), 2);
  // Only the tab of the pair in view is lit.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->twoCardHolders[i]->color.a, i == 2 ? 255 : 0) << i;
  // A tab beyond the pairs in play (not on screen) changes nothing.
  s->SwitchCard(3);
  EXPECT_EQ(Shown(s), 2);
}

TEST_F(CardSwitcherTest, TheCardsOfAHiddenPairKeepPlaying) {
  StartRound(4, 2, 1);
  Frames(1);
  ASSERT_TRUE(RunUntil([] { return game::GameController::ballCalledIndex >= 10; }, 30));
  // Cards 3 and 4 daub by themselves in the pair out of view.
  ASSERT_EQ(Shown(Switcher()), 0);
  int checked = 0;
  for (game::CardController* card : Cards()) {
    if (!card->isCardAutoDaubing || card->isCardBingoed) continue;
    EXPECT_GE(card->cardID, 3);
    for (int i = 0; i < game::GameController::ballCalledIndex; ++i) {
      const game::Position p = card->FindNumber(game::GameController::callList[i]);
      if (p.x >= 0) {
        EXPECT_TRUE(card->result.getValueFromResult(p.x, p.y)) << "card " << card->cardID;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(CardSwitcherTest, TheBoardButtonShowsAndHidesTheCalledNumbers) {
  CardSwitcher* s = Begin(2);
  EXPECT_FALSE(s->allNumberPanel->activeSelf());
  s->SwitchAllNumberPanel();
  EXPECT_TRUE(s->allNumberPanel->activeSelf());
  s->SwitchAllNumberPanel();
  EXPECT_FALSE(s->allNumberPanel->activeSelf());
}

}  // namespace

namespace {

// The ring of a daub goes with its card: switching tabs right after the daub takes it out of view
// with the card, instead of leaving it over the next pair's cells.
TEST_F(CardSwitcherTest, ADaubsRingMovesWithItsCardWhenTheTabChanges) {
  CardSwitcher* s = Begin(4);
  game::CardController* card = Cards()[0];
  game::GameController::callList.insert(
      game::GameController::callList.begin() + game::GameController::ballCalledIndex,
      card->onBoardNumbers[1][1]);
  game::GameController::ballCalledIndex += 1;
  TapCell(card, 1, 1);
  engine::GameObject* ring = nullptr;
  for (auto& child : card->gameObject->children())
    if (child->name.rfind("Fx", 0) == 0) ring = child.get();
  ASSERT_NE(ring, nullptr) << "the daub shows its ring";
  engine->Layout();
  const auto offset = [&] {
    const engine::Vector3 cell = card->onBoardBtns[1][1]->transform().position();
    const engine::Vector3 at = ring->transform().position();
    return engine::Vector2{at.x - cell.x, at.y - cell.y};
  };
  const engine::Vector2 before = offset();
  EXPECT_NEAR(before.x, 0, 1) << "on its cell";
  Tap("Canvas/NextCardsBtn");
  ASSERT_EQ(Shown(s), 1);
  engine->Layout();
  EXPECT_NEAR(offset().x, before.x, 1);
  EXPECT_NEAR(offset().y, before.y, 8) << "a picked-up reward rises a little as it fades";
}

}  // namespace
