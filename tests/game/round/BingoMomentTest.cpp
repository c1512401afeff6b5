#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RoundSceneFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/results/RoundStandingView.h"
#include "game/results/Summary.h"
#include "game/round/BingoMoment.h"
#include "game/round/RoundHaul.h"
#include "game/session/MotionSettings.h"

namespace {

using game::BingoMoment;

// A good claim on the real round screen: two cards, the first one's middle row called and daubed
// by hand, a minute per ball so the round's own calls stay away.
class BingoMomentTest : public roundtest::RoundSceneTest {
 protected:
  void SetUp() override {
    RoundSceneTest::SetUp();
    game::MotionSettings::ResetStatics();
  }
  void TearDown() override {
    game::MotionSettings::ResetStatics();
    RoundSceneTest::TearDown();
  }
  void ClaimMiddleRow() {
    StartRound(2, 0, 60);
    card = Cards()[0];
    for (int x : {0, 1, 3, 4}) {
      game::GameController::callList.insert(
          game::GameController::callList.begin() + game::GameController::ballCalledIndex,
          card->onBoardNumbers[x][2]);
      game::GameController::ballCalledIndex += 1;
    }
    Frames(1);
    for (int x : {0, 1, 3, 4}) TapCell(card, x, 2);
    Frames(1);
    startPos = card->transform().localPosition();
    TapBingo(card);
    Frames(1);
  }
  int Under(const char* parent, const std::string& name) const {
    int n = 0;
    for (const auto& c : engine::GameObject::FindPath(parent)->children())
      if (c->name == name && c->activeSelf()) ++n;
    return n;
  }
  game::RoundHaul* Haul() const {
    return engine::GameObject::FindPath("Canvas/OnlinePlayers/Haul")->GetComponent<game::RoundHaul>();
  }
  void Shot(const std::string& name) {
    if (const char* dir = std::getenv("BINGO_SHOTS"))
      platform->SaveScreenshot(engine->drawList(), engine->clearColor,
                               std::string(dir) + "/" + name + ".png");
  }

  game::CardController* card = nullptr;
  engine::Vector3 startPos;
};

TEST_F(BingoMomentTest, AGoodClaimOutlinesThePatternBurstsAndSendsTheRewardsToTheirCounters) {
  ClaimMiddleRow();
  ASSERT_TRUE(card->isCardBingoed);
  auto* moment = card->GetComponent<BingoMoment>();
  ASSERT_TRUE(moment->celebrated());
  // The row's five cells, the free centre among them, each outlined where the cell is.
  ASSERT_EQ(moment->outlines().size(), 5u);
  for (int x = 0; x < 5; ++x) {
    const engine::Vector3 cell = card->CellImage(x, 2)->transform().position();
    const engine::Vector3 ring = moment->outlines()[x]->transform().position();
    EXPECT_NEAR(ring.x, cell.x, 0.5f);
    EXPECT_NEAR(ring.y, cell.y, 0.5f);
  }
  // The card stays in view: its good-bingo display only tints it.
  EXPECT_LE(card->goodBingoPopup->GetComponent<engine::Image>()->color.a, 80);

  const std::size_t playsBefore = platform->Plays().size();
  EXPECT_EQ(Under("Canvas/FxLayer", "Spark"), BingoMoment::kSparks);
  EXPECT_EQ(Under("Canvas/FxLayer", "Reward"), 2);
  // The counters wait for the rewards in flight.
  EXPECT_EQ(Haul()->shownTickets(), 0);
  Step(0.3);
  Shot("bingo-moment");
  EXPECT_NE(card->transform().localPosition().x, startPos.x);  // the shake
  Step(BingoMoment::kSparkLife);
  EXPECT_EQ(Under("Canvas/FxLayer", "Spark"), 0);
  EXPECT_EQ(Under("Canvas/FxLayer", "Reward"), 0);
  EXPECT_EQ(Haul()->shownTickets(), 1);
  EXPECT_EQ(Haul()->shownGems(), 1 + game::Summary::nGems);
  EXPECT_EQ(card->transform().localPosition().x, startPos.x);
  int coins = 0;
  for (std::size_t i = playsBefore; i < platform->Plays().size(); ++i)
    if (platform->Plays()[i].path.find("Sounds/coin") != std::string::npos) ++coins;
  EXPECT_EQ(coins, 2);
  Shot("bingo-after");

  // Short, and the round goes on for the other card.
  const int calls = game::GameController::ballCalledIndex;
  game::GameController::durationPerBallCall = 2;
  Step(65);
  EXPECT_GT(game::GameController::ballCalledIndex, calls);
  EXPECT_FALSE(SummaryLoaded());
}

TEST_F(BingoMomentTest, CalmModeKeepsOnlyTheOutline) {
  game::MotionSettings::reducedMotion = true;
  ClaimMiddleRow();
  auto* moment = card->GetComponent<BingoMoment>();
  EXPECT_EQ(moment->outlines().size(), 5u);
  EXPECT_EQ(Under("Canvas/FxLayer", "Spark"), 0);
  EXPECT_EQ(Under("Canvas/FxLayer", "Reward"), 0);
  Step(0.2);
  EXPECT_EQ(card->transform().localPosition().x, startPos.x);
  EXPECT_EQ(Haul()->shownTickets(), 1);
  // Nothing else on the screen breathes or turns either: the full power-up bar's glow stays still.
  game::PowerupBar* bar = Controller()->powerupBar;
  for (int i = 0; i < 4; ++i) bar->IncreasePowerupBarCompletion();
  for (int i = 0; i < 5; ++i) {
    Step(0.13);
    engine::GameObject* glow = engine::GameObject::FindPath("Canvas/PowerupBar/PowerupFullFx");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->transform().localEulerAngles.z, 0);
    EXPECT_EQ(glow->transform().localScale.x, 1);
  }
}

TEST_F(BingoMomentTest, ABadClaimIsNoMoment) {
  StartRound(2, 0, 60);
  card = Cards()[0];
  TapBingo(card);
  Frames(2);
  EXPECT_FALSE(card->GetComponent<BingoMoment>()->celebrated());
  EXPECT_EQ(Under("Canvas/FxLayer", "Spark"), 0);
}

}  // namespace

namespace {

// A won card stays as bright as in play (a dimmed card reads as out of action) and says where it
// finished among the round's bingos.
TEST_F(BingoMomentTest, AWonCardStaysBrightAndTellsItsPlace) {
  ClaimMiddleRow();
  ASSERT_TRUE(card->isCardBingoed);
  ASSERT_TRUE(card->goodBingoPopup->activeSelf());
  EXPECT_EQ(card->goodBingoPopup->GetComponent<engine::Image>()->color.a, 0) << "nothing dims the card";
  ASSERT_NE(card->wonPlaceText, nullptr);
  EXPECT_EQ(card->wonPlaceText->text,
            game::RoundStandingView::Ordinal(game::Summary::bingoedPositions.front()) + "!");
  EXPECT_TRUE(card->wonPlaceText->gameObject->activeInHierarchy());
}

}  // namespace
