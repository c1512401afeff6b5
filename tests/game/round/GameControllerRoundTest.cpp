#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RoundSceneFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/round/AllNumberListItem.h"

namespace {

using game::CallListGenerator;
using game::CardController;
using game::GameController;
using game::Settings;
using game::Summary;

constexpr double kFrame = 1.0 / 60.0;

class GameControllerRoundTest : public roundtest::RoundSceneTest {
 protected:
  // The clock at each of the next `n` balls.
  std::vector<double> BallTimes(int n, double limit = 40) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(WaitForBall(limit));
    return times;
  }
  // Clips played since the `from`-th play whose path holds `fragment`.
  int PlaysOf(const std::string& fragment, size_t from = 0) const {
    const auto& plays = platform->Plays();
    return static_cast<int>(
        std::count_if(plays.begin() + std::min(from, plays.size()), plays.end(),
                      [&](const auto& p) { return p.path.find(fragment) != std::string::npos; }));
  }
};

TEST_F(GameControllerRoundTest, BallsComeHalfABallAfterTheStartAndThenOnTheBeat) {
  struct Case {
    int cards, speed;
    float secondsPerBall;
  };
  // The time per ball as card selection sets it: 4.5, 5.25 or 6 seconds minus the speed choice.
  const Case cases[] = {{1, 0, 4.5f}, {2, 1, 4.25f}, {3, 1, 5.0f}, {8, 2, 4.0f}, {1, 4, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cards) + " cards at speed " + std::to_string(c.speed));
    const float d = Settings::BallCallDurationForNewRound(c.cards, c.speed);
    ASSERT_FLOAT_EQ(d, c.secondsPerBall);
    const double start = StartRound(c.cards, 0, d);
    const std::vector<double> times = BallTimes(25);
    for (int k = 0; k < 25; ++k)
      EXPECT_NEAR(times[k] - start, 0.5 * d + k * d, 1.5 * kFrame) << "ball " << k + 1;
    EXPECT_EQ(GameController::ballCalledIndex, 25);
    // The round calls the dealt list, in its order, whatever card generation did to the shared one.
    EXPECT_EQ(GameController::GetCallListLength(), 25);
  }
}

TEST_F(GameControllerRoundTest, ANumberCountsAsCalledOnlyOnceItsBallCame) {
  StartRound(1, 0, 2);
  BallTimes(3);
  const std::vector<int> list = GameController::callList;
  for (int i = 0; i < 25; ++i) EXPECT_EQ(GameController::CheckIfBallCalled(list[i]), i < 3) << i;
  EXPECT_FALSE(GameController::CheckIfBallCalled(0));
  EXPECT_FALSE(GameController::CheckIfBallCalled(76));
  for (int off : CallListGenerator::offCallList) EXPECT_FALSE(GameController::CheckIfBallCalled(off));
}

TEST_F(GameControllerRoundTest, TheRoundCallsTheDealtListInItsOrder) {
  // Card generation reorders the shared lists in place; the calling order must not follow.
  StartRound(4, 0, 1);
  std::vector<int> called;
  for (int i = 0; i < 25; ++i) {
    WaitForBall();
    called.push_back(GameController::callList[GameController::ballCalledIndex - 1]);
  }
  EXPECT_EQ(called, dealtCallList);
  EXPECT_NE(std::vector<int>(CallListGenerator::callList.begin(), CallListGenerator::callList.end()),
            dealtCallList);
}

TEST_F(GameControllerRoundTest, WhenTheLastCardWinsBetweenBallsTheResultsFollowWithoutAnotherBall) {
  const float d = 3;
  StartRound(1, 0, d);
  BallTimes(3);
  const double third = engine::Time::time;
  // A win half-way to the next ball.
  Step(d / 2);
  Cards()[0]->CardBingoed(1);
  EXPECT_FALSE(GameController::isBallCalling);
  ASSERT_TRUE(RunUntil([&] { return summaryLoads > 0; }, 10));
  EXPECT_EQ(GameController::ballCalledIndex, 3);
  // The next step of the call task (due at one D after the third ball) waits 0.7 D more.
  EXPECT_NEAR(engine::Time::time - third, 1.7 * d, 2.5 * kFrame);
  EXPECT_EQ(summaryLoads, 1);
  EXPECT_TRUE(Summary::isGameOver);
}

TEST_F(GameControllerRoundTest, TicksNeedTheEffectsSwitchAndNumbersOnlyTheVoiceSwitch) {
  struct Case {
    bool voice, effects;
  };
  for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string("voice ") + (c.voice ? "on" : "off") + ", effects " +
                 (c.effects ? "on" : "off"));
    Settings::playVoice = c.voice;
    Settings::playSoundEffects = c.effects;
    const size_t before = platform->Plays().size();
    StartRound(1, 0, 2);
    BallTimes(25);
    Step(2);  // past the 25th ball's number
    EXPECT_EQ(PlaysOf("Sounds/tick", before) > 0, c.effects);
    EXPECT_EQ(PlaysOf("Sounds/ball", before), c.effects ? 25 : 0);
    EXPECT_EQ(PlaysOf("AudioNumbers/", before), c.voice ? 25 : 0);
    EXPECT_EQ(PlaysOf("Letters/", before), c.voice ? 25 : 0);
    engine::SceneManager::LoadScene("Summary");
    Frames(1);
  }
}

TEST_F(GameControllerRoundTest, TicksStartOneAndAHalfSecondsAfterTheTwentyFourthBall) {
  Settings::playVoice = false;
  StartRound(1, 0, 4);
  BallTimes(23);
  EXPECT_EQ(PlaysOf("Sounds/tick"), 0);
  const double t24 = WaitForBall();
  ASSERT_TRUE(RunUntil([&] { return PlaysOf("Sounds/tick") > 0; }, 5));
  EXPECT_NEAR(engine::Time::time - t24, 1.5, 1.5 * kFrame);
  // With D below 5, one tick a second.
  Step(3.05);
  EXPECT_EQ(PlaysOf("Sounds/tick"), 4);
}

TEST_F(GameControllerRoundTest, ASpeedChangeKeepsTheRunningWaitAndAppliesToTheNext) {
  StartRound(1, 0, 6);
  const double first = WaitForBall();
  Step(1);
  // Through the settings pop-up's drop-down: one card, choice 3 gives 4.5 - 3 = 1.5 s per ball.
  Tap("Canvas/SettingsBtn");
  Tap("Canvas/SettingsPanel/Card/BallCallDurationMode");
  Tap("Canvas/Dropdown List/Panel/Content/Item 3");
  Tap("Canvas/SettingsPanel/Card/CloseBtn");
  EXPECT_EQ(engine::GameObject::FindPath("Canvas/SettingsPanel"), nullptr);
  EXPECT_FLOAT_EQ(GameController::durationPerBallCall, 1.5f);
  EXPECT_EQ(Settings::ballCallModeIndex, 3);
  const double second = WaitForBall();
  const double third = WaitForBall();
  EXPECT_NEAR(second - first, 6, 1.5 * kFrame);
  EXPECT_NEAR(third - second, 1.5, 1.5 * kFrame);
  // The ball animation follows the new pace.
  EXPECT_FLOAT_EQ(Controller()->timeDurationOfMoving, 0.75f);
  EXPECT_FLOAT_EQ(Controller()->timeDurationOfResizing, 0.3f);
  EXPECT_FLOAT_EQ(Controller()->powerupBar->coolDuration, 2.6f * 1.5f);
}

// The plate shows the latest call; its ball waits under the plate, and the calls before it sit in
// the row, the previous one smaller in the first slot.
TEST_F(GameControllerRoundTest, TheRowShowsTheCallsBeforeTheLatestWhichWaitsUnderThePlate) {
  const float d = 2;
  StartRound(1, 0, d);
  BallTimes(8);
  Step(0.8 * d);  // the row has moved
  GameController* gc = Controller();
  ASSERT_EQ(gc->ballMoveList.size(), 6u);
  ASSERT_EQ(gc->emptyGOList.size(), 6u);
  const auto label = [](engine::GameObject* b) {
    return b->GetComponentInChildren<engine::Text>(true)->text;
  };
  const int called = GameController::ballCalledIndex;

  engine::GameObject* latest = gc->ball.get();
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(label(latest), std::to_string(GameController::callList[called - 1]));
  EXPECT_NEAR(latest->transform().localPosition().x, gc->spownPosition.x, 0.5f)
      << "it waits where the plate is";
  ASSERT_NE(gc->latestCallPlate, nullptr);
  EXPECT_GT(gc->latestCallPlate->GetSiblingIndex(), latest->GetSiblingIndex())
      << "the plate is drawn over it";

  // Newest first from the first slot: the row's last entry is the call before the latest.
  engine::GameObject* previous = gc->ballMoveList.back().get();
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(label(previous), std::to_string(GameController::callList[called - 2]));
  const auto first = gc->goAtFirstPosition->transform().localPosition();
  EXPECT_NEAR(previous->transform().localPosition().x, first.x, 0.5f);
  EXPECT_NEAR(previous->transform().localScale.x, 1 - 0.22f, 0.01f);
  // Older balls sit one slot further each.
  for (size_t k = 1; k + 1 < gc->ballMoveList.size(); ++k) {
    engine::GameObject* b = gc->ballMoveList[k].get();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->transform().localPosition().x, gc->emptyGOList[k]->transform().localPosition().x, 0.5f);
    EXPECT_EQ(label(b), std::to_string(GameController::callList[called - 7 + static_cast<int>(k)]));
  }
  // Old balls are removed: never more than the row and the one waiting.
  int balls = 0;
  for (auto& child : gc->parentPanel->children()) balls += child->name == "Ball" ? 1 : 0;
  EXPECT_LE(balls, 7);
  EXPECT_EQ(gc->distanceBetweenBalls, (gc->goAtlastPos->transform().localPosition().x - first.x) * 0.25f);
}

// The oldest ball leaves through the tray's rounded end fading out, so it is never shown cut in
// half at the tray's edge.
TEST_F(GameControllerRoundTest, TheOldestBallFadesAsItLeavesTheTray) {
  const float d = 4;
  StartRound(1, 0, d);
  BallTimes(7);
  GameController* gc = Controller();
  engine::GameObject* leaving = gc->ballMoveList[1].get();
  ASSERT_NE(leaving, nullptr);
  ASSERT_EQ(leaving->name, "Ball");
  const float scale = leaving->transform().localScale.x;
  Step(0.0625 * d);  // an eighth of the move
  auto* image = leaving->GetComponent<engine::Image>();
  EXPECT_NEAR(image->color.a, 128, 25);
  EXPECT_NEAR(leaving->GetComponentInChildren<engine::Text>(true)->color.a, 128, 25);
  EXPECT_LT(leaving->transform().localScale.x, scale);
  Step(0.1 * d);  // a quarter and more: gone before it reaches the tray's straight edge
  EXPECT_EQ(image->color.a, 0);
}

TEST_F(GameControllerRoundTest, TheBoardHasSeventyFiveCellsAndLightsTheCalledOnes) {
  StartRound(2, 0, 1.5f);
  BallTimes(5);
  GameController* gc = Controller();
  ASSERT_EQ(gc->__allNoItems.size(), 75u);
  for (int k = 1; k <= 75; ++k) {
    EXPECT_EQ(gc->__allNoItems[k - 1]->gameObject->name, std::to_string(k));
    EXPECT_EQ(gc->__allNoItems[k - 1]->IsCalled(), GameController::CheckIfBallCalled(k)) << k;
  }
  // The board opens and closes from its button.
  Tap("Canvas/BoardBtn");
  EXPECT_TRUE(engine::GameObject::FindPath("Canvas/AllNumberPanel") != nullptr);
  Tap("Canvas/AllNumberPanel/CloseBoard");
  EXPECT_TRUE(engine::GameObject::FindPath("Canvas/AllNumberPanel") == nullptr);
}

TEST_F(GameControllerRoundTest, LeavingTheScreenStopsTheCalling) {
  StartRound(1, 0, 1);
  BallTimes(2);
  engine::SceneManager::LoadScene("Summary");
  Frames(1);
  const int called = GameController::ballCalledIndex;
  Step(5);
  EXPECT_EQ(GameController::ballCalledIndex, called);
}

}  // namespace
