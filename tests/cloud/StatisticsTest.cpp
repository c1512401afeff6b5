/*
 * Checks how posted statistics are combined, dated, limited and refused, going through the service
 * with a clock the tests move by hand. BingoPoints adds up within a UTC day and carries the day
 * number as its version, while OnlinePlayers and AppVersion keep the last value posted. The
 * helpers read through GetPlayerStatistics, so they see what a player would see, including a reset
 * that no post has triggered. Limits are taken from settings where possible, so the cases follow
 * the configured values. The last test checks the day arithmetic alone, without a service.
 */
#include <gtest/gtest.h>

#include <limits>

#include "CloudTest.h"
#include "cloud/core/Statistics.h"

namespace cloud {
namespace {

class StatisticsTest : public CloudTest {
 protected:
  // The player's statistic, or nullopt when the cloud holds none of that name.
  std::optional<StatisticValue> Stat(const std::string& ticket, const std::string& name) {
    auto all = service->GetPlayerStatistics(ticket);
    EXPECT_TRUE(all.ok());
    if (!all.ok()) return std::nullopt;
    for (const auto& s : all.value()) {
      if (s.name == name) return s;
    }
    return std::nullopt;
  }
  // An empty result means the statistic does not exist, which is different from a stored 0.
  // Version() below keeps the same distinction.
  std::optional<int> Value(const std::string& ticket, const std::string& name) {
    auto s = Stat(ticket, name);
    return s ? std::optional<int>(s->value) : std::nullopt;
  }
  std::optional<int> Version(const std::string& ticket, const std::string& name) {
    auto s = Stat(ticket, name);
    return s ? std::optional<int>(s->version) : std::nullopt;
  }
  // For posts that must succeed. A failed ASSERT leaves only this helper, so the calling test
  // carries on after the failure is recorded.
  void Post(const std::string& ticket, const std::string& name, int value) {
    auto outcome = service->UpdatePlayerStatistics(ticket, {{name, value}});
    ASSERT_TRUE(outcome.ok()) << name << " " << value << ": " << outcome.error().message;
  }
  // The clock is in microseconds and DayNumber takes seconds. The result follows SetNow and
  // AdvanceSeconds.
  int Today() const { return Statistics::DayNumber(nowMicros / 1'000'000); }
};

TEST_F(StatisticsTest, BingoPointsAddUpAndTheOthersKeepTheLastValue) {
  std::string ticket = LoginDevice("device-1");
  EXPECT_FALSE(Stat(ticket, "BingoPoints").has_value()) << "nothing before the first post";
  Post(ticket, "BingoPoints", 120);
  Post(ticket, "BingoPoints", 0);
  Post(ticket, "BingoPoints", 30);
  Post(ticket, "OnlinePlayers", 700);
  Post(ticket, "OnlinePlayers", 650);
  Post(ticket, "AppVersion", 26);
  Post(ticket, "AppVersion", 25);
  // 120 + 0 + 30 = 150. The other two were last posted with a lower value, 650 after 700 and 25
  // after 26, so neither keeps a maximum.
  EXPECT_EQ(Value(ticket, "BingoPoints"), 150);
  EXPECT_EQ(Version(ticket, "BingoPoints"), Today());
  EXPECT_EQ(Value(ticket, "OnlinePlayers"), 650);
  // A statistic that does not reset stays at version 0, whatever the day.
  EXPECT_EQ(Version(ticket, "OnlinePlayers"), 0);
  EXPECT_EQ(Value(ticket, "AppVersion"), 25);
}

TEST_F(StatisticsTest, SeveralStatisticsInOnePost) {
  std::string ticket = LoginDevice("device-1");
  // A zero in a first post still creates the statistic, as the value 0 below shows.
  ASSERT_TRUE(service->UpdatePlayerStatistics(ticket, {{"BingoPoints", 0}, {"OnlinePlayers", 600}}).ok());
  EXPECT_EQ(Value(ticket, "BingoPoints"), 0);
  EXPECT_EQ(Value(ticket, "OnlinePlayers"), 600);
}

TEST_F(StatisticsTest, BingoPointsStartAgainAtMidnightUtc) {
  std::string ticket = LoginDevice("device-1");
  SetNow(2024, 5, 1, 23, 59, 59);
  Post(ticket, "BingoPoints", 400);
  Post(ticket, "OnlinePlayers", 1300);
  // Taken one second before midnight. This is day 19844, and the step below leads into 19845.
  int day = Today();
  ASSERT_EQ(Value(ticket, "BingoPoints"), 400);

  AdvanceSeconds(1);  // 2024-05-02 00:00:00
  // No post has been made on the new day, yet the read already gives 0 with the new version. The
  // reset must therefore be worked out from the stored day when reading.
  auto after = Stat(ticket, "BingoPoints");
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->value, 0);
  EXPECT_EQ(after->version, day + 1);
  EXPECT_EQ(Value(ticket, "OnlinePlayers"), 1300) << "only the daily statistic resets";
  auto board = service->GetLeaderboard(ticket, "BingoPoints", 0, 7);
  ASSERT_TRUE(board.ok());
  EXPECT_TRUE(board.value().entries.empty()) << "the new day's board starts empty";
  EXPECT_EQ(board.value().version, day + 1);

  Post(ticket, "BingoPoints", 5);
  EXPECT_EQ(Value(ticket, "BingoPoints"), 5) << "yesterday's points are not added";

  // Days without any request change nothing about how the reset is seen.
  AdvanceSeconds(3 * 86400);
  ticket = LoginDevice("device-1");  // the old session has expired meanwhile
  auto later = Stat(ticket, "BingoPoints");
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->value, 0);
  // One second led to May 2, day + 1, and three more days lead to May 5, day + 4. The 5 points of
  // May 2 are gone although nothing was posted in between.
  EXPECT_EQ(later->version, day + 4);
}

TEST_F(StatisticsTest, TheResetHoldsAcrossARestart) {
  std::string ticket = LoginDevice("device-1");
  SetNow(2024, 5, 1, 23, 0, 0);
  Post(ticket, "BingoPoints", 900);
  Open();
  // Midnight passes after the reopen with no request at that moment, so the reset can rest only on
  // the stored version and the clock.
  SetNow(2024, 5, 2, 1, 0, 0);
  EXPECT_EQ(Value(ticket, "BingoPoints"), 0);
  EXPECT_TRUE(service->GetLeaderboard(ticket, "BingoPoints", 0, 7).value().entries.empty());
}

TEST_F(StatisticsTest, ImplausiblePostsAreRefusedWhole) {
  std::string ticket = LoginDevice("device-1");
  Post(ticket, "BingoPoints", 10);
  Post(ticket, "AppVersion", 26);
  struct Case {
    const char* name;
    std::vector<StatisticUpdate> updates;
  };
  // The limits are tested one step outside: a day has 1440 minutes, so 1441 is refused. In the
  // last case the first two entries are valid by themselves, and storing them would give 60 and 20
  // instead of the 10 and 26 checked after the loop.
  const Case cases[] = {
      {"nothing", {}},
      {"negative points", {{"BingoPoints", -1}}},
      {"huge points", {{"BingoPoints", settings.maxBingoPointsPerPost + 1}}},
      {"int max", {{"BingoPoints", std::numeric_limits<int>::max()}}},
      {"negative minutes", {{"OnlinePlayers", -5}}},
      {"more minutes than a day", {{"OnlinePlayers", 1441}}},
      {"app version out of range", {{"AppVersion", 101}}},
      {"unknown statistic", {{"xp", 10}}},
      {"sql name", {{"BingoPoints'; --", 10}}},
      {"empty name", {{"", 10}}},
      {"kept by the cloud", {{"Referrals", 3}}},
      {"one bad among good", {{"BingoPoints", 50}, {"AppVersion", 20}, {"Referrals", 1}}},
  };
  for (const auto& c : cases) {
    auto outcome = service->UpdatePlayerStatistics(ticket, c.updates);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().httpStatus, 400) << c.name;
    EXPECT_EQ(outcome.error().code, "InvalidStatistic") << c.name;
    EXPECT_FALSE(outcome.error().details.empty()) << c.name;
  }
  EXPECT_EQ(Value(ticket, "BingoPoints"), 10);
  EXPECT_EQ(Value(ticket, "AppVersion"), 26);
  EXPECT_FALSE(Stat(ticket, "Referrals").has_value());
}

TEST_F(StatisticsTest, ASumThatWouldOverflowIsRefused) {
  // Only the sum's own limit is under test here, not the cap per window.
  settings.maxBingoPointsPerWindow = std::numeric_limits<int64_t>::max() / 2;
  // The raised cap is set before this call, so the service used below starts with it.
  Open();
  std::string ticket = LoginDevice("device-1");
  int64_t total = 0;
  // total is 64 bits wide, so this comparison cannot overflow. With posts of 10,000,000, for
  // instance, the loop stops at 2,140,000,000, because one more would pass the int maximum of
  // 2,147,483,647.
  while (total + settings.maxBingoPointsPerPost <= std::numeric_limits<int>::max()) {
    Post(ticket, "BingoPoints", settings.maxBingoPointsPerPost);
    total += settings.maxBingoPointsPerPost;
  }
  auto outcome = service->UpdatePlayerStatistics(ticket, {{"BingoPoints", settings.maxBingoPointsPerPost}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().code, "StatisticOverflow");
  // The refused post neither wraps the sum nor clamps it to the maximum.
  EXPECT_EQ(Value(ticket, "BingoPoints"), total);
}

// 213 posts of 10,000,000 points in a minute once put a player at the top with 2,140,000,500.
TEST_F(StatisticsTest, PointsAreCappedPerWindowAtWhatRoundsCanEarn) {
  SetNow(2024, 5, 1, 10, 0, 0);
  std::string ticket = LoginDevice("device-1");
  std::string other = LoginDevice("device-2");
  const int64_t cap = settings.maxBingoPointsPerWindow;
  auto post = [&](const std::string& t, int64_t points) {
    return service->UpdatePlayerStatistics(t, {{"BingoPoints", static_cast<int>(points)}});
  };
  int accepted = 0;
  // ok() counts as 0 or 1. These refused posts must not use up the window either, since the first
  // step below still needs cap - 5000 of it.
  for (int i = 0; i < 213; ++i) accepted += post(ticket, settings.maxBingoPointsPerPost).ok();
  EXPECT_EQ(accepted, 0) << "a single post above a window's worth never fits";

  struct Step {
    int64_t advanceSeconds;
    int64_t points;
    bool ok;
  };
  // Traced from 10:00:00: cap - 5000, then cap - 1000 at 10:01. At 10:02 another 1001 would be one
  // too many, while 1000 fills the window. At 10:22 it is still full, and at 11:02 a new one takes
  // 2000.
  const Step steps[] = {
      {0, cap - 5000, true},
      {60, 4000, true},
      {60, 1001, false},  // one point over
      {0, 1000, true},    // exactly the cap
      {0, 1, false},
      {0, 0, true},       // the lobby's zero post always goes through
      {1200, 1, false},   // still the same window
      {2400, 2000, true}, // a new hour, a new window
  };
  int64_t expected = 0;
  for (const auto& step : steps) {
    AdvanceSeconds(step.advanceSeconds);
    auto outcome = post(ticket, step.points);
    // Stops at the first surprise, because expected would be wrong for every later step.
    ASSERT_EQ(outcome.ok(), step.ok) << step.points;
    if (step.ok) {
      expected += step.points;
    } else {
      EXPECT_EQ(outcome.error().code, "InvalidStatistic");
      EXPECT_EQ(outcome.error().details.count("BingoPoints"), 1u);
    }
    // The day's total runs across windows: after the last step it is cap + 2000, although a single
    // window holds no more than cap.
    EXPECT_EQ(Value(ticket, "BingoPoints"), expected);
  }
  // Another player has a window of their own, and a restart forgets nothing.
  EXPECT_TRUE(post(other, cap).ok());
  Open();
  EXPECT_FALSE(post(other, 1).ok());
  // The ticket's present window already holds 2000 from the last step, so cap - 2000 fills it
  // exactly and one more point is refused.
  EXPECT_TRUE(post(ticket, cap - 2000).ok());
  EXPECT_FALSE(post(ticket, 1).ok());
  // The window's count is no statistic of the player's.
  const auto stats = service->GetPlayerStatistics(ticket).value();
  // The window's count has to be stored somewhere to survive the restart, but it must not show up
  // in the player's list.
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].name, "BingoPoints");
}

TEST_F(StatisticsTest, TheOperatorSetsAValueWhateverItsKind) {
  std::string ticket = LoginDevice("device-1");
  std::string id = PlayerIdOf(ticket);
  Post(ticket, "BingoPoints", 100);
  // Setting replaces even a statistic that otherwise adds up: 100 becomes 40, not 140. AppVersion
  // was never posted, so setting also creates a missing one.
  ASSERT_TRUE(service->SetStatistic(id, "BingoPoints", 40).ok());
  ASSERT_TRUE(service->SetStatistic(id, "AppVersion", 23).ok());
  EXPECT_EQ(Value(ticket, "BingoPoints"), 40);
  EXPECT_EQ(Value(ticket, "AppVersion"), 23);
  EXPECT_EQ(service->SetStatistic(id, "Nonsense", 1).error().code, "StatisticNotFound");
  EXPECT_EQ(service->SetStatistic("0000000000000000", "AppVersion", 1).error().code, "AccountNotFound");
}

TEST(StatisticsDayNumberTest, DaysTurnAtMidnightUtc) {
  struct Case {
    int64_t unixSeconds;
    int day;
  };
  // Days before 1970 must round down. Plain integer division would turn -1 / 86400 into 0, but
  // second -1 belongs to day -1 and -86401 to day -2. The last case is 19845 * 86400 exactly, the
  // first second of 2024-05-02.
  const Case cases[] = {{0, 0},       {86399, 0},   {86400, 1},         {-1, -1},
                        {-86400, -1}, {-86401, -2}, {1714608000, 19845}};
  for (const auto& c : cases) EXPECT_EQ(Statistics::DayNumber(c.unixSeconds), c.day) << c.unixSeconds;
}

}  // namespace
}  // namespace cloud
