/*
 * Drives the leaderboard panel against the fake cloud and checks the countdown text, the sending
 * of a round's points and the two lists. A typical test sets the fake's answers, calls Open(),
 * taps buttons by their path and steps time until the answers arrive. What was sent is read from
 * the fake's statUpdates, and what is still owed from the preference under LB::kPreservedKey. That
 * preference is what carries unsent points over a failed send or a restart.
 */
#include "game/backend/LB.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/scenes/LeaderboardPanel.h"
#include "tests/game/backend/LeaderboardScreensFixture.h"

namespace {

using game::LB;

cloud::CloudError Unavailable() { return {503, "Unavailable", "cloud down", {}}; }

// Positions start at 0 here while the panel counts from 1, so Entry(0, ...) shows as "1". The
// player id follows the position, as in "P0".
cloud::LeaderboardEntry Entry(int position, std::optional<std::string> name, int value) {
  return {position, "P" + std::to_string(position), std::move(name), value};
}

TEST(LBRemainingTime, CountsDownToTheNextMidnightUtc) {
  struct Case {
    int h, m, s;
    const char* text;
  };
  // Seconds are dropped: at 23:58:59 there are 61 seconds left, shown as 1 minute. "Hour" is
  // singular up to and including 3600 seconds left; at 22:59:00 there are 3660, which gives "1
  // Hours 1 Minutes".
  const Case cases[] = {
      {23, 59, 30, "Leaderboard Updating..."},
      {23, 59, 0, "Leaderboard Updating..."},  // exactly one minute left
      {23, 58, 59, "0 Hour 1 Minutes"},
      {23, 0, 0, "1 Hour 0 Minutes"},          // exactly one hour: singular
      {22, 59, 0, "1 Hours 1 Minutes"},
      {0, 0, 0, "24 Hours 0 Minutes"},
      {0, 30, 0, "23 Hours 30 Minutes"},
      {18, 57, 0, "5 Hours 3 Minutes"},
  };
  for (const auto& c : cases) {
    const engine::DateTime now(2024, 3, 1, c.h, c.m, c.s, engine::DateTimeKind::Utc);
    EXPECT_EQ(LB::RemainingTimeText(now), c.text) << c.h << ":" << c.m << ":" << c.s;
  }
}

class LBTest : public lbtest::LeaderboardScreensFixture {
 protected:
  void SetUp() override {
    // The base SetUp resets Summary, so the round's result has to be filled in after it.
    LeaderboardScreensFixture::SetUp();
    game::Summary::nBingo = 2;
    game::Summary::bingoedPositions = {1, 3};  // 1000 + 960 points
  }
  // Builds the panel and shows it, as the results screen does after a round.
  LB* Open() {
    // Each call builds a new panel and points the panel field at it. A test that opens a second
    // one destroys the first beforehand.
    game::SceneBuilder b(engine->activeScene());
    panel = game::BuildLeaderboardPanel(b, Canvas());
    EXPECT_FALSE(panel->activeSelf());
    panel->SetActive(true);
    Frames(3);
    return panel->GetComponent<LB>();
  }
  std::vector<std::string> Rows(int column) {
    static const char* kNames[] = {"PositionText", "NameText", "PointsText"};
    std::vector<std::string> out;
    for (const auto& row : panel->Find("Card/List")->children())
      out.push_back(row->Find(kNames[column])->GetComponent<engine::Text>()->text);
    return out;
  }
  // Counts attempts, not successes, since the fake records an update before it decides the answer.
  // Updates of other statistics are left out.
  int SentBingoPoints() const {
    int n = 0;
    for (const auto& u : fake->statUpdates)
      if (u.size() == 1 && u[0].name == "BingoPoints") ++n;
    return n;
  }
  engine::GameObject* panel = nullptr;
};

TEST_F(LBTest, ShowsTheRoundAndSendsItsPointsOnce) {
  // The entry without a name must show as "Player", just like the one that really carries that
  // name.
  fake->board.entries = {Entry(0, "Ann", 5000), Entry(1, std::nullopt, 1960), Entry(2, "Player", 10)};
  LB* lb = Open();
  EXPECT_EQ(panel->Find("Card/Bingos")->GetComponent<engine::Text>()->text, "2");
  EXPECT_EQ(panel->Find("Card/Points")->GetComponent<engine::Text>()->text, "1960");
  Step(0.3);
  EXPECT_NE(lb->timeRemainingText->text, "");

  Tap("Canvas/LeaderboardPanel/Card/Buttons/AddScore");
  Frames(2);
  Tap("Canvas/LeaderboardPanel/Card/Buttons/Continue");  // the add-score button is gone
  lb->AddScoreToLB();                                       // and a second send does nothing
  Step(1);
  // Asserted rather than expected, because the next line indexes into the first update.
  ASSERT_EQ(SentBingoPoints(), 1);
  EXPECT_EQ(fake->statUpdates[0][0].value, 1960);
  EXPECT_TRUE(log->Contains("PlayerStat updated."));
  // The default of -1 tells a stored 0 from a missing key: the amount must have been written back
  // as 0.
  EXPECT_EQ(engine::Prefs::GetInt(LB::kPreservedKey, -1), 0);
  EXPECT_TRUE(lb->refreshBtn->interactable);
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Rows(1), (std::vector<std::string>{"Ann", "Player", "Player"}));
  EXPECT_EQ(Rows(2), (std::vector<std::string>{"5000", "1960", "10"}));
}

// Whatever the round scored, 0 included, Add Score posts it once and then shows the board around
// the player.
TEST_F(LBTest, AddScorePostsTheRoundsPointsThenShowsTheBoard) {
  struct Case {
    int bingos;
    std::vector<int> positions;
    int points;
  };
  const Case cases[] = {{0, {}, 0}, {2, {1, 3}, 1960}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    game::Summary::ResetStatics();
    game::Summary::nBingo = c.bingos;
    game::Summary::bingoedPositions = c.positions;
    // The fake lives through both cases, so its records are emptied for the counts below to cover
    // one round only.
    fake->statUpdates.clear();
    fake->calls.clear();
    fake->board.entries = {Entry(0, "Ann", 5000)};
    LB* lb = Open();
    // Counted after opening, since the panel may fetch by itself then. The check below therefore
    // measures only what Add Score causes.
    const int fetched = fake->Count("GetLeaderboardAroundPlayer");
    Tap("Canvas/LeaderboardPanel/Card/Buttons/AddScore");
    Step(1);
    ASSERT_EQ(SentBingoPoints(), 1);
    EXPECT_EQ(fake->statUpdates[0][0].value, c.points);
    EXPECT_EQ(fake->Count("GetLeaderboardAroundPlayer"), fetched + 1);
    EXPECT_EQ(Rows(1), (std::vector<std::string>{"Ann"}));
    EXPECT_TRUE(lb->continueBtn->gameObject->activeSelf());
    // Taps find buttons by path, and the next panel has the same path, so this one has to go
    // first.
    engine::Destroy(panel);
    Frames(1);
    // The facade holds a fetched board back for 10 seconds of device time.
    Advance(11);
  }
}

TEST_F(LBTest, AFailedSendRetriesAndSurvivesARestart) {
  fake->failOp["UpdatePlayerStatistics"] = Unavailable();
  Open();
  Tap("Canvas/LeaderboardPanel/Card/Buttons/AddScore");
  Step(0.5);
  EXPECT_EQ(SentBingoPoints(), 1);
  EXPECT_TRUE(log->Contains("PlayerStat update problem."));
  EXPECT_EQ(engine::Prefs::GetInt(LB::kPreservedKey), 1960);
  // Brings the time to about 4.6 seconds: the first attempt plus retries near 2 and 4 seconds make
  // three.
  Step(4.1);
  EXPECT_EQ(SentBingoPoints(), 3) << "retried every 2 seconds";
  EXPECT_EQ(engine::Prefs::GetInt(LB::kPreservedKey), 1960) << "retries do not add the amount again";

  // The game quits; the store on disk is all that is left.
  engine::Destroy(panel);
  Frames(2);
  // Dropping the store in memory and opening the file again shows that the amount really reached
  // the disk.
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(dataDir + "/prefs.json");
  ASSERT_EQ(engine::Prefs::GetInt(LB::kPreservedKey), 1960);

  fake->failOp.clear();
  fake->statUpdates.clear();
  // With the round's score wiped and Add Score not tapped, the 1960 sent below can only come from
  // the preserved amount.
  game::Summary::ResetStatics();  // the next results screen, after a round without bingos
  Open();
  Step(1);
  ASSERT_EQ(SentBingoPoints(), 1);
  EXPECT_EQ(fake->statUpdates[0][0].value, 1960);
  EXPECT_EQ(engine::Prefs::GetInt(LB::kPreservedKey, -1), 0);
  // Longer than two retry periods, so a retry still running would show up as a second send.
  Step(5);
  EXPECT_EQ(SentBingoPoints(), 1) << "nothing is sent twice";
}

TEST_F(LBTest, AmountsThatFailTogetherAddUp) {
  engine::Prefs::SetInt(LB::kPreservedKey, 500);  // from an earlier round
  fake->failOp["UpdatePlayerStatistics"] = Unavailable();
  Open();
  Tap("Canvas/LeaderboardPanel/Card/Buttons/AddScore");
  Step(3);
  // The new amount joins the older one instead of replacing it: 500 + 1960 = 2460 is owed.
  EXPECT_EQ(engine::Prefs::GetInt(LB::kPreservedKey), 500 + 1960);
  fake->failOp.clear();
  // Three seconds cover one two-second retry period, enough for the amounts to go through now that
  // the fake accepts them.
  Step(3);
  EXPECT_EQ(engine::Prefs::GetInt(LB::kPreservedKey, -1), 0);
  int total = 0;
  for (const auto& u : fake->statUpdates) total += u[0].value;
  // Every failed attempt was sent too; the cloud took exactly one of each amount.
  const int lastTwo = fake->statUpdates[fake->statUpdates.size() - 1][0].value +
                      fake->statUpdates[fake->statUpdates.size() - 2][0].value;
  // Compares the sum, so it does not matter which of the two amounts was sent last.
  EXPECT_EQ(lastTwo, 500 + 1960);
  // The total is larger only because the failed attempts before these two were recorded as well.
  EXPECT_GT(total, lastTwo);
}

TEST_F(LBTest, NotLoggedInStartsALoginAndSendsAnyway) {
  fake->loggedIn = false;
  // Keeps the player logged out for the whole test. The fake accepts statistics without a login,
  // so the late send can still succeed.
  fake->failOp["LoginWithDeviceId"] = Unavailable();
  Open();
  Tap("Canvas/LeaderboardPanel/Card/Buttons/AddScore");
  Step(0.2);
  EXPECT_TRUE(log->Contains("Player NOT LoggedIn yet."));
  EXPECT_GE(fake->Count("LoginWithDeviceId"), 1);
  EXPECT_EQ(SentBingoPoints(), 0) << "waits 3 seconds for the login";
  Step(3.2);
  EXPECT_EQ(SentBingoPoints(), 1);
}

TEST_F(LBTest, TheTopListIsFetchedOncePerPanel) {
  fake->board.entries = {Entry(0, "Top", 90000)};
  Open();
  Frames(2);
  const int aroundCalls = fake->Count("GetLeaderboardAroundPlayer");
  Tap("Canvas/LeaderboardPanel/Card/Buttons/Top");
  Step(0.2);
  EXPECT_EQ(fake->Count("GetLeaderboard"), 1);
  EXPECT_EQ(Rows(1), (std::vector<std::string>{"Top"}));

  // The fake now has a different board, so seeing "Top" again shows that the panel reused the list
  // it fetched first.
  fake->board.entries = {Entry(0, "Other", 1)};
  Tap("Canvas/LeaderboardPanel/Card/Buttons/Refresh");
  Step(0.2);
  Advance(500);  // long past the limiter
  Tap("Canvas/LeaderboardPanel/Card/Buttons/Top");
  Step(0.2);
  EXPECT_EQ(fake->Count("GetLeaderboard"), 1);
  EXPECT_EQ(Rows(1), (std::vector<std::string>{"Top"}));
  // The facade may hold the refresh back, so the count is allowed to stay the same.
  EXPECT_GE(fake->Count("GetLeaderboardAroundPlayer"), aroundCalls);
}

TEST_F(LBTest, ATopListFailureIsLoggedAndTheButtonsComeBack) {
  fake->failOp["GetLeaderboard"] = Unavailable();
  LB* lb = Open();
  Tap("Canvas/LeaderboardPanel/Card/Buttons/Top");
  // Has to be read before the step below, which delivers the failure and enables the button again.
  EXPECT_FALSE(lb->topLBBtn->interactable) << "busy while asking";
  Step(0.2);
  EXPECT_TRUE(log->Contains("Error Getting LB: "));
  EXPECT_TRUE(lb->topLBBtn->interactable);
  EXPECT_TRUE(lb->refreshBtn->interactable);
}

TEST_F(LBTest, AnUnreadablePreservedAmountIsDropped) {
  // A negative amount can be neither owed nor sent. It must be reset to 0 without reaching the
  // cloud.
  engine::Prefs::SetInt(LB::kPreservedKey, -40);
  Open();
  Step(1);
  EXPECT_EQ(SentBingoPoints(), 0);
  EXPECT_EQ(engine::Prefs::GetInt(LB::kPreservedKey, -1), 0);
}

}  // namespace
