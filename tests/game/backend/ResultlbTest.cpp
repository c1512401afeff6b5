/*
 * Checks the reward a player gets for the points of a finished period, and the reminder that
 * compares the cloud's AppVersion with the running build. The reward tests write a local record,
 * give the fake cloud a reading and then open the panel, in that order, because the first check
 * runs while the panel is being opened. A cloud version ahead of the record means a new period and
 * may bring a reward; an equal version only brings the two point counts into line. The results are
 * read from the panel, the stored prefs and the updates the fake backend received.
 */
#include "game/backend/Resultlb.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/backend/GameUpdateRemainder.h"
#include "game/scenes/PeriodRewardPanel.h"
#include "game/scenes/UpdateReminderPanel.h"
#include "tests/game/backend/LeaderboardScreensFixture.h"

namespace {

using game::Resultlb;

TEST(ResultlbTable, TheFirstRowThePointsReachDecides) {
  struct Case {
    int points;
    bool reward;
    int gem, tk, pwr;
  };
  // The values sit on both sides of each threshold: 4999 earns nothing, 5000 earns 3, 2, 1, and
  // 19999 still earns the same. Two billion, close to the top of a 32-bit int, shows that the last
  // row has no upper limit.
  const Case cases[] = {
      {0, false, 0, 0, 0},        {4999, false, 0, 0, 0},      {5000, true, 3, 2, 1},
      {19999, true, 3, 2, 1},     {20000, true, 10, 10, 10},   {74999, true, 10, 10, 10},
      {75000, true, 20, 20, 15},  {199999, true, 20, 20, 15},  {200000, true, 30, 30, 20},
      {2000000000, true, 30, 30, 20},
  };
  for (const auto& c : cases) {
    const auto r = Resultlb::RewardFor(c.points);
    ASSERT_EQ(r.has_value(), c.reward) << c.points;
    // An empty result has no amounts to compare, and reading through it would be undefined.
    if (!r) continue;
    EXPECT_EQ(r->gem, c.gem) << c.points;
    EXPECT_EQ(r->tk, c.tk) << c.points;
    EXPECT_EQ(r->pwr, c.pwr) << c.points;
  }
}

class ResultlbTest : public lbtest::LeaderboardScreensFixture {
 protected:
  void Record(int version, int value) {
    engine::Prefs::SetInt(Resultlb::kVersionKey, version);
    engine::Prefs::SetInt(Resultlb::kValueKey, value);
  }
  // The parameters run version then value, as in Record, but the stat itself takes the value
  // first. The whole stat list is replaced, then cached.
  void Cloud(int version, int value) {
    fake->stats = {{"BingoPoints", value, version}};
    CacheStats();
  }
  // Record and Cloud have to come first, since the step below already runs a check. The panel
  // starts hidden, and Resultlb sits on its parent, where it can go on checking while the panel is
  // inactive.
  Resultlb* Open() {
    game::SceneBuilder b(engine->activeScene());
    panel = game::BuildPeriodRewardPanel(b, Canvas());
    EXPECT_FALSE(panel->activeSelf());
    Step(1);  // the first check runs 0.5 seconds after the start outside the lobby
    return panel->parent()->GetComponent<Resultlb>();
  }
  std::string TextAt(const std::string& path) { return panel->Find(path)->GetComponent<engine::Text>()->text; }
  // Counts only updates that carry BingoPoints alone, in the order they were sent; an update with
  // several stats is left out.
  std::vector<int> Posted() const {
    std::vector<int> v;
    for (const auto& u : fake->statUpdates)
      if (u.size() == 1 && u[0].name == "BingoPoints") v.push_back(u[0].value);
    return v;
  }
  engine::GameObject* panel = nullptr;
};

TEST_F(ResultlbTest, ANewPeriodRewardsTheRecordedPointsOnce) {
  Record(4, 20000);
  Cloud(5, 0);
  auto* r = Open();
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(TextAt("Card/Points"), "20000");
  EXPECT_EQ(TextAt("Card/Gems/Amount"), "10");
  EXPECT_EQ(TextAt("Card/Tickets/Amount"), "10");
  EXPECT_EQ(TextAt("Card/Powerups/Amount"), "10");
  EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kVersionKey), 4) << "the record waits for the claim";

  // A repeated check must replace the pending amounts, not add to them, so this stays 10 and does
  // not grow to 20.
  Step(15);  // the same reward is found again until claimed
  EXPECT_EQ(r->pending().gem, 10);

  const int gems = game::MasterDataSaver::nGems, tickets = game::MasterDataSaver::nBingoTickets;
  using MDS = game::MasterDataSaver;
  // The five kinds are summed because ten power-ups are fewer than a bundle of 15, so they are
  // drawn from the chest bag and their mix is not fixed.
  auto stock = [] { return MDS::singleDaub + MDS::doubleDaub + MDS::treasureChest + MDS::gemBoost + MDS::instantBingo; };
  const int powerups = stock();
  Tap("Canvas/PeriodReward/PeriodRewardPanel/Card/Claim");
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 10);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, tickets + 10);
  EXPECT_EQ(stock(), powerups + 10);
  // Claiming moves the record to the cloud's period 5 with 0 points. From then on the versions
  // match, which is why the later checks find no reward.
  EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kVersionKey), 5);
  EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kValueKey), 0);
  EXPECT_GE(fake->Count("UpdateUserData"), 1) << "the values are uploaded";

  r->ClaimRewords(true);  // a second claim grants nothing
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 10);

  Tap("Canvas/PeriodReward/PeriodRewardPanel/Card/Continue");
  Step(30);
  EXPECT_FALSE(panel->activeSelf()) << "no reward until the next period";
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 10);
}

// The reward's power-ups come the way a purchase brings them: each 15 as the fixed bundle of 3
// single daubs, 2 double daubs, 4 chests, 4 gems and 2 instant bingos, the rest from the chest bag.
TEST_F(ResultlbTest, RewardPowerupsComeAsThePurchaseBundle) {
  using MDS = game::MasterDataSaver;
  struct Case {
    int points, pwr;
    int bundles, chestDraws;
  };
  // The reward splits into whole fifteens and a remainder: 10 is no bundle and 10 draws, 15 is one
  // bundle and none, 20 is one bundle and 5 draws. The bag's string then holds 1 + 19 - 10 = 10
  // characters in the first case and 15 in the last.
  const Case cases[] = {{20000, 10, 0, 10}, {75000, 15, 1, 0}, {200000, 20, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    // A bag left over from the case before would already be short of draws and upset the length
    // check, so each case starts without one.
    engine::Prefs::DeleteKey("chestOpeningPowerupList");
    Record(4, c.points);
    Cloud(5, 0);
    auto* r = Open();
    ASSERT_EQ(r->pending().pwr, c.pwr);
    const int single = MDS::singleDaub, dbl = MDS::doubleDaub, chest = MDS::treasureChest, gem = MDS::gemBoost,
              instant = MDS::instantBingo, total = MDS::nPowerUps;
    r->ClaimRewords(true);
    EXPECT_EQ(MDS::nPowerUps, total + c.pwr);
    // Without draws the bag is never created and each kind grows by exactly its share of the
    // bundle.
    if (c.chestDraws == 0) {
      EXPECT_FALSE(engine::Prefs::HasKey("chestOpeningPowerupList"));
      EXPECT_EQ(MDS::singleDaub - single, 3 * c.bundles);
      EXPECT_EQ(MDS::doubleDaub - dbl, 2 * c.bundles);
      EXPECT_EQ(MDS::treasureChest - chest, 4 * c.bundles);
      EXPECT_EQ(MDS::gemBoost - gem, 4 * c.bundles);
      EXPECT_EQ(MDS::instantBingo - instant, 2 * c.bundles);
    } else {
      // A fresh chest bag holds 19 draws after its sentinel.
      EXPECT_EQ(engine::Prefs::GetString("chestOpeningPowerupList").size(), 1u + 19u - c.chestDraws);
      // The five extra draws may bring more of the same kinds, so the bundle gives only a lower
      // limit here.
      EXPECT_GE(MDS::singleDaub - single, 3 * c.bundles);
      EXPECT_GE(MDS::treasureChest - chest, 4 * c.bundles);
    }
    // The parent goes too, so this case's Resultlb does not keep checking during the next one.
    engine::Destroy(panel->parent());
    Frames(1);
  }
}

// One write takes the reward and the record together: what the next start reads shows both.
TEST_F(ResultlbTest, AClaimedRewardIsStoredWithItsRecord) {
  Record(4, 20000);
  Cloud(5, 0);
  auto* r = Open();
  const int gems = game::MasterDataSaver::nGems;
  r->ClaimRewords(true);
  // The values in memory are dropped and the file is read again. The test makes no save of its own
  // after the claim, and the default of -1 tells a missing key from a stored zero.
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(dataDir + "/prefs.json");
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), gems + 10);
  EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kVersionKey, -1), 5);
}

TEST_F(ResultlbTest, ChecksWithoutAReward) {
  struct Case {
    const char* name;
    bool recorded;
    int recVersion, recValue;
    int cloudVersion, cloudValue;
    std::vector<int> posted;
    int afterVersion, afterValue;
  };
  // With no record, the cloud's reading is simply taken over. At 4999 points a new period brings
  // no reward, so the record moves on without a claim. In the same period the higher count wins:
  // 1200 against 800 posts the missing 400 and keeps 1200, while 1500 is stored and nothing is
  // posted.
  const Case cases[] = {
      {"first check ever", false, 0, 0, 3, 700, {}, 3, 700},
      {"new period below 5000", true, 2, 4999, 3, 0, {}, 3, 0},
      {"same period, cloud lost points", true, 7, 1200, 7, 800, {400}, 7, 1200},
      {"same period, more points", true, 7, 1200, 7, 1500, {}, 7, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the prefs makes "first check ever" true, whatever earlier cases stored.
    engine::Prefs::DeleteAll();
    fake->statUpdates.clear();
    if (c.recorded) Record(c.recVersion, c.recValue);
    Cloud(c.cloudVersion, c.cloudValue);
    Open();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Posted(), c.posted);
    EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kVersionKey, -1), c.afterVersion);
    EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kValueKey, -1), c.afterValue);
    engine::Destroy(panel->parent());
    Frames(2);
  }
}

TEST_F(ResultlbTest, LostPointsArePostedOncePerReading) {
  Record(7, 1200);
  Cloud(7, 800);
  // The cloud keeps answering 800 (the repair has not shown up yet).
  Open();
  // The post is a difference: 800 + 400 makes 1200, but a second post for the same reading would
  // take the cloud to 1600 once both were added.
  Step(31);
  EXPECT_EQ(Posted(), (std::vector<int>{400})) << "later checks on the same reading post nothing";
}

TEST_F(ResultlbTest, OfflineChecksDoNothing) {
  Record(4, 20000);
  Cloud(5, 0);
  // The connection is cut before Open so that even the first check is offline. The record must
  // stay at 4, or the reward would be lost by the time the cloud can be reached again.
  fake->reachable = false;
  game::GameState::isOfflinePlaying = true;
  Open();
  Step(30);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(game::GameState::isOfflinePlaying);
  EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kVersionKey), 4);
  fake->reachable = true;
  Step(15);
  EXPECT_TRUE(panel->activeSelf()) << "the next check once online";
  EXPECT_FALSE(game::GameState::isOfflinePlaying);
}

TEST_F(ResultlbTest, CardSelectionWithCardsChosenHoldsTheRewardBack) {
  engine::SceneManager::RegisterScene("CardSelection", [](engine::Scene&) {});
  // The scene is loaded before Open because the panel is built in the active scene. The reward is
  // only delayed: once no card is selected, the next check shows it.
  engine::SceneManager::LoadScene("CardSelection");
  Frames(2);
  game::CardSceneController::noOfCardSelected = 2;
  Record(4, 20000);
  Cloud(5, 0);
  Open();
  EXPECT_FALSE(panel->activeSelf());
  game::CardSceneController::noOfCardSelected = 0;
  Step(15);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(ResultlbTest, UnreadableRecordsReadAsNeverRecorded) {
  // A negative version counts as no record. Compared as a plain number, -3 against 2 would look
  // like a new period.
  Record(-3, -99);
  Cloud(2, 300);
  Open();
  EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kVersionKey), 2);
  EXPECT_EQ(engine::Prefs::GetInt(Resultlb::kValueKey), 300);
  EXPECT_TRUE(log->Contains("unreadable"));
}

// --- update reminder

class UpdateReminderTest : public lbtest::LeaderboardScreensFixture {};

TEST_F(UpdateReminderTest, ComparesTheCloudsValueWithThisBuild) {
  struct Case {
    const char* name;
    std::optional<int> cloudValue;
    bool friday;
    bool shown, later;
    std::vector<int> posted;
  };
  // This build counts as 26. One or two below it shows a reminder that can be put off, and three
  // below (23) takes Later away. A higher or missing value shows nothing and is set to 26, but
  // only on a Friday.
  const Case cases[] = {
      {"newer build, can wait", 25, true, true, true, {}},
      {"newer build, 2 behind", 24, false, true, true, {}},
      {"required update", 23, true, true, false, {}},
      {"older value on a Friday", 27, true, false, false, {26}},
      {"older value on a Saturday", 27, false, false, false, {}},
      {"same value", 26, true, false, false, {}},
      {"missing on a Friday", std::nullopt, true, false, false, {26}},
      {"missing on a Saturday", std::nullopt, false, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The two times are 86400 seconds apart, scaled to microseconds for the fixture's clock.
    nowMicros = (c.friday ? 1'709'283'600LL : 1'709'370'000LL) * 1'000'000;  // Fri 1 / Sat 2 March 2024
    fake->statUpdates.clear();
    fake->stats.clear();
    if (c.cloudValue) fake->stats = {{"AppVersion", *c.cloudValue, 0}};
    CacheStats();
    game::SceneBuilder b(engine->activeScene());
    engine::GameObject* panel = game::BuildUpdateReminderPanel(b, Canvas());
    Step(2.5);
    EXPECT_EQ(panel->activeSelf(), c.shown);
    // Later's own flag stays on while the panel is hidden, so it is expected off only for the
    // required update: 23 gives false, 27 gives true.
    EXPECT_EQ(panel->Find("Card/Later")->activeSelf(), c.later || !c.shown);
    std::vector<int> posted;
    for (const auto& u : fake->statUpdates)
      if (u[0].name == "AppVersion") posted.push_back(u[0].value);
    EXPECT_EQ(posted, c.posted);
    // Two levels up from the panel is the canvas, so the whole tree goes before the next case.
    engine::Destroy(panel->parent()->parent());
    Frames(2);
  }
}

TEST_F(UpdateReminderTest, LaterClosesAndPostsOnFridays) {
  fake->stats = {{"AppVersion", 25, 0}};
  CacheStats();
  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* panel = game::BuildUpdateReminderPanel(b, Canvas());
  Step(2.5);
  ASSERT_TRUE(panel->activeSelf());
  Tap("Canvas/UpdateReminder/UpdateReminderPanel/Card/Later");
  EXPECT_FALSE(panel->activeSelf());
  // A value of 25 posts nothing when the reminder opens, so the one update comes from the tap.
  ASSERT_EQ(fake->statUpdates.size(), 1u);
  EXPECT_EQ(fake->statUpdates[0][0].value, 26);
}

TEST_F(UpdateReminderTest, OfflineShowsNothingAndPostsNothing) {
  // Online, 20 would be a required update. The value is cached before the connection goes, so only
  // being offline keeps the panel hidden.
  fake->stats = {{"AppVersion", 20, 0}};
  CacheStats();
  fake->reachable = false;
  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* panel = game::BuildUpdateReminderPanel(b, Canvas());
  Step(3);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(fake->statUpdates.empty());
}

}  // namespace
