/*
 * Checks the simulated opponents of an online bingo round: how large the crowd is, which names it
 * uses, and when its bingos land. The first tests call the crowd's own functions without a screen,
 * under fixed random seeds, and compare the results with exact ranges or shares. The fixture then
 * builds the real panel on the test engine with a frozen clock, and tests drive it by stepping
 * frames and reporting called balls. Random state, clock, stored preferences and the games'
 * statics are shared by the whole process, so tests set what they depend on before building the
 * panel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>

#include "cloud/core/LeaderboardEntry.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTime.h"
#include "engine/io/Prefs.h"
#include "engine/platform/FontMeasure.h"
#include "engine/platform/TextLayout.h"
#include "engine/ui/Text.h"
#include "game/backend/BackendServiceApi.h"
#include "game/results/Summary.h"
#include "game/round/GameController.h"
#include "game/round/OnlinePlayers.h"
#include "game/scenes/OnlinePlayersPanel.h"
#include "game/scenes/SceneBuilder.h"
#include "game/session/GameState.h"
#include "support/EngineTest.h"

namespace {

using game::GameController;
using game::GameState;
using game::OnlinePlayers;
using game::Summary;

// Freezes the engine clock at one UTC instant: the lambda returns the same microsecond value on
// each call. The source stays in place after the test body, so whoever calls this must also call
// Clock::ResetStatics.
void SetUtc(int hour, int minute) {
  const int64_t at = engine::DateTime(2024, 5, 1, hour, minute, 0, engine::DateTimeKind::Utc).UnixMicros();
  engine::Clock::SetSource([at] { return at; });
}

// --- the crowd and the names, without a screen

TEST(OnlinePlayersCrowd, PlayersFollowTheUtcHour) {
  // Both hours are inclusive, while `to` is exclusive like the upper end of an integer random
  // range.
  struct Band {
    int firstHour, lastHour, from, to;
  };
  const Band bands[] = {{0, 3, 40, 55},   {4, 5, 25, 35},   {6, 11, 16, 27},
                        {12, 17, 25, 35}, {18, 19, 35, 45}, {20, 23, 40, 55}};
  for (const Band& band : bands) {
    for (int hour = band.firstHour; hour <= band.lastHour; ++hour) {
      // A seed per hour makes the draws repeatable. The widest band holds only 15 values, so 400
      // draws are plenty to hit both of its ends.
      engine::Random::InitState(static_cast<uint32_t>(hour));
      int lo = 1000, hi = -1;
      for (int i = 0; i < 400; ++i) {
        const int p = OnlinePlayers::PlayersForHour(hour);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
      }
      // Equality rather than a bound proves that the ends are really reached: hour 7 must produce
      // 16 as its lowest and 26 as its highest count.
      EXPECT_EQ(lo, band.from) << "hour " << hour;
      EXPECT_EQ(hi, band.to - 1) << "hour " << hour;
    }
  }
}

TEST(OnlinePlayersCrowd, CardsAndThePoolFollowTheCrowd) {
  OnlinePlayers crowd;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    engine::Random::InitState(seed);
    crowd.SetupCrowd(7);  // 07:30 UTC: 16 to 26 players
    ASSERT_GE(crowd.players, 16);
    ASSERT_LE(crowd.players, 26);
    ASSERT_GE(crowd.cards, 5 * crowd.players) << seed;
    ASSERT_LT(crowd.cards, static_cast<int>(std::floor(6.5 * crowd.players))) << seed;
    // The pool is drawn between 20% and 35% of the cards, but never starts below 21. With 90
    // cards, 20% is 18, which is raised to 21, and 35% is cut to 31, so the pool is 21 to 30.
    const int from = std::max(21, static_cast<int>(0.2 * crowd.cards));
    const int to = static_cast<int>(0.35 * crowd.cards);
    if (to > from) {
      ASSERT_GE(crowd.bingoLeft, from) << seed;
      ASSERT_LT(crowd.bingoLeft, to) << seed;
    } else {
      ASSERT_EQ(crowd.bingoLeft, from) << seed;  // a small crowd still has the least pool
    }
    ASSERT_FLOAT_EQ(crowd.oneOfEightOfBingoLeft, crowd.bingoLeft * 0.125f);
  }
}

TEST(OnlinePlayersCrowd, SplitWaitsComeInPairsAroundTheMeanAndAddUp) {
  struct Case {
    float d;
    int bingos, balls;
    float mean;
    int waits;
  };
  // The mean wait is seconds per ball times balls, divided by bingos: 6 * 5 / 4 = 7.5. No bingos
  // must give no waits rather than a division by zero.
  const Case cases[] = {
      {6, 4, 5, 7.5f, 4},
      {6, 3, 3, 6.0f, 3},
      {4.5f, 1, 2, 9.0f, 1},
      {6, 0, 5, 0, 0},
  };
  engine::Random::InitState(3);
  for (const Case& c : cases) {
    // SplitTimeDuration takes no ball duration and reads this static, so it must be set before the
    // call. It is reset after the loop to keep the last value out of other tests.
    GameController::durationPerBallCall = c.d;
    OnlinePlayers crowd;
    crowd.SplitTimeDuration(c.bingos, c.balls);
    const auto& w = crowd.timeDurationList;
    ASSERT_EQ(static_cast<int>(w.size()), c.waits) << c.bingos;
    EXPECT_EQ(crowd.isTimeDurationListEmpty, c.waits == 0);
    // Steps over whole pairs; with an odd count the condition stops before the last wait, which is
    // checked on its own below.
    for (size_t i = 0; i + 1 < w.size(); i += 2) {
      EXPECT_NEAR(w[i] + w[i + 1], 2 * c.mean, 1e-4);
      // The shorter wait comes first in a pair: mean - r, then mean + r. Keeping r at or below the
      // mean means no wait can be negative, and at least 0.01 means the two differ.
      const float r = c.mean - w[i];
      EXPECT_GE(r, 0.01f - 1e-5f);
      EXPECT_LE(r, c.mean + 1e-5f);
    }
    if (c.bingos % 2 == 1) {
      EXPECT_FLOAT_EQ(w.back(), c.mean);
    }
    // Since the offsets cancel within a pair, the waits fill the given balls exactly: 4 bingos
    // over 5 balls of 6 seconds add up to 30.
    EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), c.bingos ? c.d * c.balls : 0, 1e-3);
  }
  GameController::ResetStatics();
}

TEST(OnlinePlayersNames, TheFixedListHoldsSeventyFourPersonLikeNames) {
  const auto& names = OnlinePlayers::CommonPlayerNames();
  ASSERT_EQ(names.size(), 74u);
  // 73 distinct among 74 entries means that exactly one name stands twice, which the list is
  // allowed to do.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 73u);
  int single = 0, full = 0;
  for (const std::string& n : names) {
    const auto spaces = std::count(n.begin(), n.end(), ' ');
    // Each comparison adds 0 or 1. As 45 and 29 make 74, no name can hold two or more spaces.
    single += spaces == 0;
    full += spaces == 1;
    EXPECT_NE(n, "Player");
  }
  EXPECT_EQ(single, 45);
  EXPECT_EQ(full, 29);
}

TEST(OnlinePlayersNames, LeaderboardNamesAreUsedOnlyWhenEnoughAreKnown) {
  struct Case {
    int known;
    double lo, hi;
  };
  // Allowed share of board names for each number known: none up to 9, about a quarter at 15, about
  // half at 25, all at 40. With 2000 draws the share strays by roughly 0.01, so the margins of
  // 0.07 to 0.08 are wide.
  const Case cases[] = {{0, 0, 0}, {9, 0, 0}, {15, 0.18, 0.32}, {25, 0.42, 0.58}, {40, 1, 1}};
  const auto& fixed = OnlinePlayers::CommonPlayerNames();
  for (const Case& c : cases) {
    engine::Random::InitState(11);
    OnlinePlayers crowd;
    crowd.myName = "Me";
    for (int i = 0; i < c.known; ++i) crowd._curLBPlayers.push_back("lb" + std::to_string(i));
    int fromBoard = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
      const std::string n = crowd.GetNextOpponentName();
      // The "lb" prefix marks the names planted above; a draw without it has to come from the
      // fixed list.
      if (n.rfind("lb", 0) == 0) {
        ++fromBoard;
      } else {
        ASSERT_NE(std::find(fixed.begin(), fixed.end(), n), fixed.end()) << n;
      }
    }
    const double share = static_cast<double>(fromBoard) / draws;
    EXPECT_GE(share, c.lo) << c.known;
    EXPECT_LE(share, c.hi) << c.known;
  }
}

TEST(OnlinePlayersNames, ThePlayersOwnNameIsNeverTakenFromTheBoard) {
  engine::Random::InitState(5);
  OnlinePlayers crowd;
  crowd.myName = "Rosa";
  // A single fixed name makes the fallback recognisable, whatever the random draw is.
  crowd._commonPlayers = {"Hugo"};
  // Every board name is the player's own (or the default): each is passed over for the fixed list.
  for (const char* board : {"Rosa", "Player"}) {
    // At 40 known names the board is the source of each draw, so every one of the 50 draws has to
    // meet the name that must be skipped.
    crowd._curLBPlayers.assign(40, board);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(crowd.GetNextOpponentName(), "Hugo") << board;
  }
}

TEST(OnlinePlayersClock, TimeOfDayInMinutesIsCappedAt1300) {
  struct Case {
    int hour, minute, value;
  };
  // Hours times 60 plus minutes: 12:05 is 725. 21:39 is the last minute below the cap, 21:40 meets
  // it exactly, and later times stay there.
  const Case cases[] = {{0, 0, 0}, {12, 5, 725}, {21, 39, 1299}, {21, 40, 1300}, {23, 59, 1300}};
  for (const Case& c : cases) {
    SetUtc(c.hour, c.minute);
    EXPECT_EQ(OnlinePlayers::GetCurrentTimeVal(), c.value) << c.hour << ":" << c.minute;
  }
  engine::Clock::ResetStatics();
}

// --- on the screen

class OnlinePlayersScreen : public testsupport::EngineTest {
 protected:
  // Order matters: the statics are cleared before the preferences are opened in this test's own
  // data folder, and the ball duration is set after GameController's reset, which would otherwise
  // undo it. The clock at 07:30 puts the crowd in the 16 to 26 band.
  void SetUp() override {
    EngineTest::SetUp();
    GameController::ResetStatics();
    Summary::ResetStatics();
    GameState::ResetStatics();
    game::BackendServiceApi::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    GameController::durationPerBallCall = 6;
    SetUtc(7, 30);
  }
  void TearDown() override {
    engine::Clock::ResetStatics();
    engine::Prefs::ResetStatics();
    EngineTest::TearDown();
  }
  // Builds the panel and runs its first frame, in which the crowd starts. Stored names, the
  // offline flag and the random seed have to be set before this call; `root` and `crowd` are valid
  // only after it.
  void Build() {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    game::SceneBuilder b(*engine::SceneManager::GetActiveScene());
    root = game::BuildOnlinePlayersPanel(b, canvas, {0, 0}, {420, 760});
    crowd = root->GetComponent<OnlinePlayers>();
    Frames(1);
  }
  engine::GameObject* List() const { return root->Find("OnlinePanel/LatestBingos"); }
  // Index 0 is the oldest bingo still listed and the newest comes last. The index is not checked
  // here, so tests assert the child count first.
  std::string Entry(int i, const char* label) const {
    return List()->GetChild(i)->Find(label)->GetComponent<engine::Text>()->text;
  }
  // A look-up has no visible result without a cloud, so it is counted by the log line it leaves.
  int CloudLookups() const {
    int n = 0;
    for (const auto& line : log->Lines()) n += line.find("no game cloud connected") != std::string::npos;
    return n;
  }

  engine::GameObject* root = nullptr;
  OnlinePlayers* crowd = nullptr;
};

TEST_F(OnlinePlayersScreen, StartsWithTheCrowdOfTheHourAndTheNamesPanels) {
  engine::Prefs::SetString("displayName", "Rosa");
  Build();
  EXPECT_TRUE(log->Contains("Current hour utc: 7"));
  EXPECT_GE(crowd->players, 16);
  EXPECT_LE(crowd->players, 26);
  EXPECT_EQ(crowd->playerText->text, std::to_string(crowd->players));
  EXPECT_EQ(crowd->cardText->text, std::to_string(crowd->cards));
  EXPECT_EQ(crowd->myName, "Rosa");
  EXPECT_TRUE(root->Find("OnlinePanel")->activeSelf());
  EXPECT_FALSE(root->Find("OfflineMsgPanel")->activeSelf());
  EXPECT_FALSE(root->Find("ExtraTimePlayingPanel")->activeSelf());
  EXPECT_TRUE(crowd->isTimeDurationListEmpty);
  // The leaderboard names are asked for 2 seconds in; no cloud is connected in this build.
  EXPECT_EQ(CloudLookups(), 0);
  Step(2.1);
  EXPECT_EQ(CloudLookups(), 1);
  EXPECT_TRUE(crowd->_curLBPlayers.empty());
}

TEST_F(OnlinePlayersScreen, OfflineSwapsThePanelsAndAsksNoCloud) {
  GameState::isOfflinePlaying = true;
  Build();
  EXPECT_FALSE(root->Find("OnlinePanel")->activeSelf());
  EXPECT_TRUE(root->Find("OfflineMsgPanel")->activeSelf());
  EXPECT_EQ(crowd->myName, "Player");
  // Four balls called is the other moment at which names are requested, and the step below passes
  // the two-second one, so both are covered while offline.
  crowd->UpdateBallLeft(25, 4);
  Step(3);
  EXPECT_EQ(CloudLookups(), 0);
}

TEST_F(OnlinePlayersScreen, AnEmptyStoredNameCountsAsTheDefault) {
  engine::Prefs::SetString("displayName", "");
  Build();
  EXPECT_EQ(crowd->myName, "Player");
}

TEST_F(OnlinePlayersScreen, ScheduledBingosComeAtOnceThenOneAfterEachWait) {
  Build();
  // Large enough that the pool cannot end the schedule before its waits do.
  crowd->bingoLeft = 30;
  crowd->SplitTimeDuration(4, 5);
  // Copied, because the running schedule takes waits off the crowd's own list.
  const std::vector<float> waits = crowd->timeDurationList;
  Frames(1);
  EXPECT_EQ(crowd->_bingoPlacedIndx, 1);
  double last = engine::Time::time;
  for (size_t i = 0; i < waits.size(); ++i) {
    const int before = crowd->_bingoPlacedIndx;
    // The limit of 1200 frames only guards against an endless loop: with a mean of 7.5 seconds, a
    // wait cannot exceed 15.
    for (int f = 0; f < 60 * 20 && crowd->_bingoPlacedIndx == before; ++f) Frames(1);
    ASSERT_EQ(crowd->_bingoPlacedIndx, before + 1) << i;
    // Bingos land on frame boundaries, so the measured gap may be off by a frame at either end.
    EXPECT_NEAR(engine::Time::time - last, waits[i], 2 * kFrame) << i;
    last = engine::Time::time;
  }
  Step(60);
  EXPECT_EQ(crowd->_bingoPlacedIndx, 5);  // n waits give n + 1 bingos
  EXPECT_EQ(crowd->bingoLeft, 25);
  EXPECT_TRUE(crowd->isTimeDurationListEmpty);
}

TEST_F(OnlinePlayersScreen, ALaterScheduleExtendsARunningOne) {
  Build();
  crowd->bingoLeft = 30;
  crowd->SplitTimeDuration(2, 2);  // two waits of 6 s on average
  Frames(1);
  ASSERT_EQ(crowd->_bingoPlacedIndx, 1);  // the first at once, its wait taken off the list
  crowd->SplitTimeDuration(1, 1);         // one more wait of 6 s, after the running ones
  // One wait left from the first schedule plus the one just added.
  EXPECT_EQ(crowd->timeDurationList.size(), 2u);
  // The three waits total 18 seconds, and one second is spare. With the immediate bingo that makes
  // four places.
  Step(6 * 2 + 6 + 1);
  EXPECT_EQ(crowd->_bingoPlacedIndx, 4);
  EXPECT_TRUE(crowd->isTimeDurationListEmpty);
}

TEST_F(OnlinePlayersScreen, AnEmptyPoolStopsTheOpponents) {
  Build();
  crowd->bingoLeft = 1;
  // Six waits fit into 12 seconds, so the 30 seconds below would show any bingo placed after the
  // pool ran out.
  crowd->SplitTimeDuration(6, 2);
  Step(30);
  EXPECT_EQ(crowd->_bingoPlacedIndx, 2);  // 1 -> 0 -> -1, then nothing more
  EXPECT_EQ(crowd->bingoLeft, -1);
}

TEST_F(OnlinePlayersScreen, AWholeRoundUsesUpThePoolByTheLastBalls) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    // An empty scene per seed keeps the panel of the previous pass out of this one, as Build adds
    // a new canvas each time.
    engine::SceneManager::RegisterScene("Round" + std::to_string(seed), [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Round" + std::to_string(seed));
    Frames(1);
    // Seeded after the scene change and before Build, so that the crowd's size and pool follow
    // from the seed.
    engine::Random::InitState(seed);
    Build();
    const int pool = crowd->bingoLeft;
    crowd->UpdateBallLeft(25, 0);
    int placedAfterNine = -1;
    for (int ball = 1; ball <= 25; ++ball) {
      // Six seconds matches the ball duration set in SetUp, so the waits line up with the calls.
      Step(6);
      crowd->UpdateBallLeft(25, ball);
      EXPECT_EQ(crowd->ballLeftText->text, std::to_string(25 - ball));
      // Up to here only the early trickle may have run: half an eighth of the pool, rounded up,
      // plus the immediate bingo. A pool of 24 gives ceil(1.5) + 1 = 3.
      if (ball == 9) placedAfterNine = crowd->_bingoPlacedIndx;
    }
    // Nothing before the 8th ball's trickle; the pool runs out soon after the 23rd ball.
    EXPECT_LE(placedAfterNine, static_cast<int>(std::ceil(0.5f * crowd->oneOfEightOfBingoLeft)) + 1);
    // Lets the waits scheduled near the end run out. A bingo is still placed when the count stands
    // at 0, so the pool rests at -1 and yields one place more than its size.
    Step(30);
    EXPECT_EQ(crowd->bingoLeft, -1);
    EXPECT_EQ(crowd->_bingoPlacedIndx, pool + 1);
    EXPECT_EQ(static_cast<int>(List()->childCount()), 7);
  }
}

TEST_F(OnlinePlayersScreen, NothingIsScheduledOutsideTheFixedBalls) {
  Build();
  crowd->bingoLeft = 40;
  crowd->oneOfEightOfBingoLeft = 5;
  // 17 and 16 are left out because they may schedule by chance; they have a test of their own.
  for (int left : {25, 24, 18, 14, 11, 9, 6, 4, 3, 1, 0}) crowd->ScheduleForBallLeft(left);
  EXPECT_TRUE(crowd->isTimeDurationListEmpty);
  struct Case {
    int ballLeft;
    size_t waits;
  };
  // With an eighth set to 5, the waits are one, two and three eighths at 15, 10 and 5 balls left.
  // At 2 left the whole remaining pool of 40 is scheduled; no frame runs here, so it is still
  // untouched.
  const Case cases[] = {{15, 5}, {10, 10}, {5, 15}, {2, 40}};
  for (const Case& c : cases) {
    // Scheduling appends to the list, so each case needs an empty one to be counted alone.
    crowd->timeDurationList.clear();
    crowd->ScheduleForBallLeft(c.ballLeft);
    EXPECT_EQ(crowd->timeDurationList.size(), c.waits) << c.ballLeft;
  }
}

TEST_F(OnlinePlayersScreen, TheEarlyTrickleComesOnlyByChanceAndOnlyOnce) {
  Build();
  int trickles = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    engine::Random::InitState(seed);
    crowd->timeDurationList.clear();
    // The flag is a field of its own that clearing the list does not touch; both must say that
    // nothing is running.
    crowd->isTimeDurationListEmpty = true;
    crowd->oneOfEightOfBingoLeft = 3;  // ceil(1.5) = 2 bingos
    crowd->ScheduleForBallLeft(17);
    const size_t after17 = crowd->timeDurationList.size();
    crowd->ScheduleForBallLeft(16);
    // When 17 scheduled nothing, 16 is a second chance, and the round is counted below either way.
    if (after17 > 0) {
      EXPECT_EQ(after17, 2u);
      EXPECT_EQ(crowd->timeDurationList.size(), 2u);  // the 9th ball adds nothing to a running trickle
    }
    trickles += !crowd->timeDurationList.empty();
  }
  // Five ninths of 60 rounds is about 33, well inside both bounds.
  EXPECT_GT(trickles, 20);  // about five in nine rounds
  EXPECT_LT(trickles, 50);
}

TEST_F(OnlinePlayersScreen, ThePlayersBingosTakeTheNextPlacesAndPayByThem) {
  engine::Prefs::SetString("displayName", "Rosa");
  Build();
  for (int i = 0; i < 5; ++i) crowd->PlaceOpponentBingo();
  const int pool = crowd->bingoLeft;
  Summary::CardBingoed(3, "");
  crowd->PlayerGotBingo(3);
  Frames(1);
  EXPECT_EQ(crowd->bingoLeft, pool);  // the player's bingos do not use up the opponents' pool
  EXPECT_EQ(Summary::bingoedPositions, (std::vector<int>{6, 7, 8}));
  ASSERT_EQ(List()->childCount(), 7);
  // Places 1 to 8 are taken and the list keeps the last seven, 2 to 8, so the player's first
  // bingo, place 6, stands at index 4.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Entry(4 + i, "PositionText"), std::to_string(6 + i));
    EXPECT_EQ(Entry(4 + i, "NameText"), "Rosa(you)");
  }
  EXPECT_EQ(Entry(0, "PositionText"), "2");  // the first one dropped out
  // 6th, 7th and 8th places: 850 + 840 + 830 points.
  EXPECT_EQ(Summary::GetPoints(), 2520);
}

TEST_F(OnlinePlayersScreen, AnEarlierBingoIsWorthMore) {
  Build();
  crowd->PlayerGotBingo(1);
  Summary::nBingo = 1;
  const int first = Summary::GetPoints();
  // Clears the recorded places but not the crowd's own counter, which goes on from 1: 18 opponents
  // take 2 to 19 and the player gets 20.
  Summary::ResetStatics();
  for (int i = 0; i < 18; ++i) crowd->PlaceOpponentBingo();
  crowd->PlayerGotBingo(1);
  Summary::nBingo = 1;
  EXPECT_EQ(Summary::bingoedPositions, (std::vector<int>{20}));
  EXPECT_GT(first, Summary::GetPoints());
}

TEST_F(OnlinePlayersScreen, ManyEntriesInOneFrameStillShowOnlySeven) {
  Build();
  for (int i = 0; i < 5; ++i) crowd->PlaceOpponentBingo();
  crowd->PlayerGotBingo(13);  // a full card
  Frames(1);
  ASSERT_EQ(List()->childCount(), 7);
  // 5 + 13 makes 18 places, of which the last seven are 12 to 18.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Entry(i, "PositionText"), std::to_string(12 + i));
}

TEST_F(OnlinePlayersScreen, ExtraTimeShowsItsPanelAndStopsListingThePlayer) {
  Build();
  crowd->UpdateBallLeft(30, 26);
  EXPECT_TRUE(root->Find("ExtraTimePlayingPanel")->activeSelf());
  Step(3);
  EXPECT_EQ(CloudLookups(), 0);  // the pending look-up was cancelled
  // From here the player's places are still recorded for the summary, but no entry is added to the
  // list.
  GameController::isExtraBallTaken = true;
  crowd->PlayerGotBingo(2);
  Frames(1);
  EXPECT_EQ(Summary::bingoedPositions, (std::vector<int>{1, 2}));
  EXPECT_EQ(List()->childCount(), 0);
}

TEST_F(OnlinePlayersScreen, NamesSeenOnTheBoardsBecomeOpponents) {
  game::BackendServiceApi facade;
  std::vector<cloud::LeaderboardEntry> board(45);
  for (size_t i = 0; i < board.size(); ++i) board[i].displayName = "Board" + std::to_string(i);
  // Supplied before the panel starts, so the request two seconds in finds names ready and no cloud
  // look-up is logged.
  facade.SetLBonlinePlayerNames(board);
  Build();
  EXPECT_TRUE(crowd->_curLBPlayers.empty());
  Step(2.1);
  ASSERT_EQ(crowd->_curLBPlayers.size(), facade.GetLBPlayers().size());
  EXPECT_EQ(CloudLookups(), 0);
  // With 40 or more names known, every opponent gets one of them.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(crowd->GetNextOpponentName().rfind("Board", 0), 0u);
}

TEST_F(OnlinePlayersScreen, TheFourthBallTakesTheLeaderboardNamesAgain) {
  Build();
  crowd->UpdateBallLeft(25, 3);
  EXPECT_EQ(CloudLookups(), 0);
  // Build ran a single frame and no time is stepped, so this look-up can only come from the fourth
  // ball and not from the two-second timer.
  crowd->UpdateBallLeft(25, 4);
  EXPECT_EQ(CloudLookups(), 1);
}

}  // namespace

namespace {

// The window's own text measures, for laying out what the draw list holds as a renderer would.
class PlatformFont : public engine::FontMeasure {
 public:
  // Keeps a reference only, so the platform must outlive this object.
  explicit PlatformFont(engine::Platform& p) : p_(p) {}
  float LineWidth(std::string_view line, int px, bool bold) override {
    return p_.MeasureText(std::string(line), static_cast<float>(px), bold).x;
  }
  float LineHeight(int px, bool bold) override { return p_.MeasureText("A", static_cast<float>(px), bold).y; }
  // Distance from one line to the next: the height of two lines less that of one. If one line
  // measures 20 and two measure 44, the skip is 24.
  float LineSkip(int px, bool bold) override {
    return p_.MeasureText("A\nA", static_cast<float>(px), bold).y - LineHeight(px, bold);
  }

 private:
  engine::Platform& p_;
};

// The latest bingos are one list: every name is drawn at one size, and a long one is cut with
// "…" instead of being shrunk on its own.
TEST_F(OnlinePlayersScreen, LatestBingosNamesShareOneSize) {
  engine::Prefs::SetString("displayName", "Bartholomew-Maximilian");
  Build();
  // One long name and one from the fixed list, so that a size chosen per entry would show as a
  // difference.
  crowd->PlayerGotBingo(1);
  crowd->PlaceOpponentBingo();
  Frames(1);
  ASSERT_GE(List()->children().size(), 2u);
  PlatformFont font(*platform);
  std::vector<int> sizes;
  std::vector<std::string> shown;
  for (const engine::DrawCommand& c : engine->drawList().Commands()) {
    // The ellipsis flag picks the names out of the other texts on the screen.
    if (c.kind != engine::DrawCommand::Kind::Text || !c.ellipsis) continue;
    engine::TextLayout layout;
    // Lays the command out again, because the final size and the cut text are results of the
    // layout and not of the command.
    ASSERT_TRUE(layout.Lay(c, font));
    sizes.push_back(layout.pixelSize);
    shown.emplace_back(layout.lines.front().text);
  }
  // Without two names the comparison of sizes below would pass without proving anything.
  ASSERT_GE(sizes.size(), 2u) << "the names are drawn as list entries";
  for (int size : sizes) EXPECT_EQ(size, sizes.front());
  bool cut = false;
  // The UTF-8 bytes of the ellipsis, spelled out so that the search does not depend on the source
  // file's encoding.
  for (const auto& s : shown) cut = cut || s.find("\xE2\x80\xA6") != std::string::npos;
  EXPECT_TRUE(cut) << "the long name ends in an ellipsis";
}

}  // namespace
