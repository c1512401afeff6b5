/*
 * Plays the leaderboard and the daily reward through the real in-process cloud, from a button tap
 * to stored statistics and back to the screen. Answers arrive in their own time, so each step
 * waits with Until() for a visible result before the next one relies on it. The reward test also
 * moves the shared clock over midnight, which starts a new day for device and cloud together.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/backend/LB.h"
#include "game/backend/Resultlb.h"
#include "game/scenes/LeaderboardPanel.h"
#include "game/scenes/PeriodRewardPanel.h"
#include "tests/game/backend/LiveCloudFixture.h"

namespace {

class LeaderboardFlowTest : public lbtest::LiveCloudFixture {
 protected:
  std::vector<std::string> Column(engine::GameObject* panel, const char* name) {
    std::vector<std::string> out;
    for (const auto& row : panel->Find("Card/List")->children())
      out.push_back(row->Find(name)->GetComponent<engine::Text>()->text);
    return out;
  }
  bool HasRow(engine::GameObject* panel, const std::string& points) {
    for (const auto& p : Column(panel, "PointsText"))
      if (p == points) return true;
    return false;
  }
};

TEST_F(LeaderboardFlowTest, ARoundsPointsReachTheBoardAndShowOnThePanel) {
  ASSERT_TRUE(LogIn());
  game::Summary::nBingo = 2;
  game::Summary::bingoedPositions = {1, 3};  // 1960 points
  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* panel = game::BuildLeaderboardPanel(b, MakeCanvas());
  panel->SetActive(true);
  Frames(2);
  Tap("Canvas/LeaderboardPanel/Card/Buttons/AddScore");
  // The row appears only after the points were stored and the board was fetched again, so this
  // waits for both trips.
  ASSERT_TRUE(Until([&] { return HasRow(panel, "1960"); }));
  EXPECT_TRUE(log->Contains("PlayerStat updated."));

  bool answered = false;
  int value = -1;
  // Asks the cloud directly, so the value does not depend on what the panel shows.
  client().GetPlayerStatistics(
      [&](const std::vector<cloud::StatisticValue>& stats) {
        answered = true;
        for (const auto& s : stats)
          if (s.name == "BingoPoints") value = s.value;
      },
      nullptr);
  ASSERT_TRUE(Until([&] { return answered; }));
  EXPECT_EQ(value, 1960);
  EXPECT_EQ(engine::Prefs::GetInt(game::LB::kPreservedKey, -1), 0);
}

TEST_F(LeaderboardFlowTest, ANewDayGivesTheRewardForYesterdaysPoints) {
  ASSERT_TRUE(LogIn());
  bool posted = false;
  client().UpdatePlayerStatistics({{"BingoPoints", 20000}}, [&] { posted = true; }, nullptr);
  ASSERT_TRUE(Until([&] { return posted; }));
  api->SyncPlayerStatNow();
  ASSERT_TRUE(Until([&] { return api->playerStatResult().has_value(); }));

  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* panel = game::BuildPeriodRewardPanel(b, MakeCanvas());
  // The component sits on the parent, so it can follow the statistics while the panel itself is
  // still hidden.
  auto* reward = panel->parent()->GetComponent<game::Resultlb>();
  ASSERT_TRUE(Until([&] { return reward->previousStatValue() == 20000; }));
  EXPECT_FALSE(panel->activeSelf());
  const int today = reward->previousStatVersion();

  // 09:00 plus 15 hours is 00:00 on 2 March. The LL suffix matters: 54,000,000,000 microseconds do
  // not fit in 32 bits.
  now += 15LL * 3600 * 1'000'000;  // past 00:00 UTC
  const int gems = game::MasterDataSaver::nGems;
  bool shown = false;
  for (int check = 0; check < 2 && !shown; ++check) {
    Step(15);
    shown = Until([&] { return panel->activeSelf(); }, 200);
  }
  ASSERT_TRUE(shown) << "within two checks of the new day (the statistics cache refreshes on the first)";
  EXPECT_EQ(panel->Find("Card/Points")->GetComponent<engine::Text>()->text, "20000");
  Tap("Canvas/PeriodReward/PeriodRewardPanel/Card/Claim");
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 10);
  EXPECT_EQ(reward->previousStatVersion(), today + 1);
  // Three more 15-second checks must leave the gems as they are.
  Step(45);
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 10) << "nothing granted twice";
}

}  // namespace
