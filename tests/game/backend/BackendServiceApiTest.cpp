/*
 * Drives the facade for statistics, leaderboards, inventory and referrals against a fake cloud
 * that records every request. A test sets the fake's answer, calls the facade, runs Deliver() to
 * hand the answer over, then checks callbacks, caches, request counts and the log. An answer from
 * a cache reaches the callback during the call itself, so such checks need no Deliver(). Advance()
 * moves the clock across the request limits of ten seconds, 200 seconds and half an hour.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cloud/core/FunctionTexts.h"
#include "game/backend/BackendServiceApi.h"
#include "tests/game/backend/CloudFixture.h"

namespace {

using game::BackendServiceApi;

// The id comes from the position, so position 2 gives "P2" and the ids within one board stay
// distinct. A null name makes a player who has not set a display name.
cloud::LeaderboardEntry Entry(int position, std::optional<std::string> name, int value = 100) {
  return {position, "P" + std::to_string(position), std::move(name), value};
}

// Positions count from 0 in the order of the names. Every entry keeps the value 100, so tests tell
// boards apart by names and sizes.
cloud::Leaderboard BoardOf(std::vector<std::optional<std::string>> names) {
  cloud::Leaderboard board;
  for (size_t i = 0; i < names.size(); ++i) board.entries.push_back(Entry(static_cast<int>(i), names[i]));
  board.version = 3;
  return board;
}

// Holds one facade per test, built on the fake cloud of the base fixture and logged in from the
// start.
class BackendServiceApiTest : public backendtest::CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    api = std::make_unique<BackendServiceApi>();
    // Most calls send nothing while logged out, so being logged in is the default and the
    // logged-out test switches it off itself.
    fake->loggedIn = true;
  }
  void TearDown() override {
    // The facade goes before the base fixture, the reverse of SetUp(). Its destructor also clears
    // BackendServiceApi::Instance, so the next test's facade becomes the shared one again.
    api.reset();
    CloudFixture::TearDown();
  }
  // Fetches the statistics once so the cache holds `stats`.
  void CacheStats(std::vector<cloud::StatisticValue> stats) {
    fake->stats = std::move(stats);
    // The immediate sync is used because it skips the 200-second limiter, so the cache can be
    // filled whatever was fetched before.
    api->SyncPlayerStatNow();
    Deliver();
  }
  std::unique_ptr<BackendServiceApi> api;
};

// The constructor takes the shared pointer when it is free, and the destructor clears it when it
// points to the facade being destroyed. Both conditions matter once two facades exist.
TEST_F(BackendServiceApiTest, TheFirstFacadeIsTheSharedOneAndLaterOnesLeaveItAlone) {
  EXPECT_EQ(BackendServiceApi::Instance, api.get());
  {
    // Destroyed at the end of this block, which must not clear a pointer that belongs to the first
    // facade.
    BackendServiceApi second;
    EXPECT_EQ(BackendServiceApi::Instance, api.get());
  }
  EXPECT_EQ(BackendServiceApi::Instance, api.get());
  api.reset();
  EXPECT_EQ(BackendServiceApi::Instance, nullptr)
      << "a facade that has gone is not left behind as the shared one";
}

// The two lookups differ with an empty cache: GetPlayerStat stays silent, while
// GetPlayerStatNVersion answers at once with false and zeros.
TEST_F(BackendServiceApiTest, LookupsBeforeAnyFetch) {
  int calls = 0;
  api->GetPlayerStat("Referrals", [&](bool, int) { ++calls; });
  EXPECT_EQ(calls, 0) << "no cached answer: nobody is called back";
  // The start values are ones the expected answer does not have, so a callback that never runs
  // fails the checks below.
  bool found = true;
  int value = -1, version = -1;
  api->GetPlayerStatNVersion("BingoPoints", [&](bool f, int v, int ver) {
    found = f;
    value = v;
    version = ver;
  });
  EXPECT_FALSE(found);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(version, 0);
}

// A longer statistic name that ends in the asked one matches too. "BingoPoints" therefore hits
// both the first and the third entry: GetPlayerStat reports the last, 90, and
// GetPlayerStatNVersion the first, 40 with version 7. "Version" finds "AppVersion" the same way.
TEST_F(BackendServiceApiTest, LookupsInTheCachedStatistics) {
  CacheStats({{"BingoPoints", 40, 7}, {"AppVersion", 61, 0}, {"OldBingoPoints", 90, 2}});
  struct Case {
    const char* name;
    bool found;
    int value;       // GetPlayerStat: the last match
    int firstValue;  // GetPlayerStatNVersion: the first match
    int firstVersion;
  };
  const Case cases[] = {
      {"BingoPoints", true, 90, 40, 7},
      {"AppVersion", true, 61, 61, 0},
      {"Version", true, 61, 61, 0},
      {"Referrals", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected result, so a lookup that answers nobody is caught
    // even in the not-found row.
    bool found = !c.found;
    int value = -1;
    api->GetPlayerStat(c.name, [&](bool f, int v) {
      found = f;
      value = v;
    });
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    int version = -1;
    api->GetPlayerStatNVersion(c.name, [&](bool f, int v, int ver) {
      found = f;
      value = v;
      version = ver;
    });
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(value, c.firstValue) << c.name;
    EXPECT_EQ(version, c.firstVersion) << c.name;
  }
}

// The first fetch is at 0 s and the second normal call at 150 s, inside the wait. The immediate
// sync also runs at 150 s.
TEST_F(BackendServiceApiTest, StatisticsFetchWaitsTwoHundredSecondsAfterASuccess) {
  api->GetPlayerStat();
  Deliver();
  EXPECT_EQ(fake->Count("GetPlayerStatistics"), 1);
  Advance(150);
  api->GetPlayerStat();
  EXPECT_EQ(fake->Count("GetPlayerStatistics"), 1) << "within 200 s of a fetch";
  api->SyncPlayerStatNow();
  EXPECT_EQ(fake->Count("GetPlayerStatistics"), 2) << "the immediate sync does not ask the limiter";
  Deliver();
  // Now 351 s after the first fetch and 201 s after the sync, so the wait is over whichever of the
  // two it is counted from.
  Advance(201);
  api->GetPlayerStat();
  EXPECT_EQ(fake->Count("GetPlayerStatistics"), 3);
}

// The clock does not move between the two calls, so the second request shows that a failure starts
// no waiting time. The fake keeps failing, and the result stays without a value.
TEST_F(BackendServiceApiTest, AFailedStatisticsFetchIsRetriedAtOnceWhileNoFetchHasSucceeded) {
  fake->failOp["GetPlayerStatistics"] = {503, "CloudUnavailable", "down", {}};
  api->GetPlayerStat();
  Deliver();
  api->GetPlayerStat();
  Deliver();
  EXPECT_EQ(fake->Count("GetPlayerStatistics"), 2);
  EXPECT_FALSE(api->playerStatResult().has_value());
  EXPECT_TRUE(LoggedAtLevel(engine::LogLevel::Error, "HTTP:503"));
}

// Logged out, the calls drop their callbacks instead of reporting a failure, so a caller cannot
// count on getting an answer.
TEST_F(BackendServiceApiTest, NotLoggedInSendsNothingAndOnlyTheAroundPlayerBoardStartsALogin) {
  fake->loggedIn = false;
  fake->hold = true;  // the login started below stays unanswered
  api->GetPlayerStat();
  EXPECT_TRUE(log->Contains("not logged in"));
  api->SyncPlayerStatNow();
  api->UpdateBackendStatLB("BingoPoints", 5);
  api->UpdateOnlineAndBPZeroStat();
  api->ConsumeItemInInventory("i1");
  int answers = 0;
  api->FindRefBadgeInInventory([&](bool, const std::string&) { ++answers; });
  api->RedeemReferralCode("ABC", [&](bool, const std::string&) { ++answers; });
  EXPECT_EQ(fake->TotalCalls(), 0);
  // The single request is the login; the board itself is not asked for yet.
  api->GetLBAroundPlayer("BingoPoints", 7, [&](const cloud::Leaderboard&) { ++answers; });
  EXPECT_EQ(fake->Count("LoginWithDeviceId"), 1);
  EXPECT_EQ(fake->TotalCalls(), 1);
  EXPECT_EQ(answers, 0);
}

// The board is fetched at 0 s, served from the cache at 5 s and fetched again at 11 s.
TEST_F(BackendServiceApiTest, AroundPlayerBoardTwiceWithinTenSecondsSendsOneRequest) {
  fake->board = BoardOf({"Ann", "Bob"});
  int answers = 0;
  size_t entries = 0;
  auto cb = [&](const cloud::Leaderboard& b) {
    ++answers;
    entries = b.entries.size();
  };
  api->GetLBAroundBPoints("BingoPoints", 7, cb);
  Deliver();
  EXPECT_EQ(answers, 1);
  Advance(5);
  // A board of another size replaces the first, so the entry count tells a cached answer (2) from
  // a fresh one (1).
  fake->board = BoardOf({"Cy"});
  api->GetLBAroundBPoints("BingoPoints", 7, cb);
  EXPECT_EQ(answers, 2) << "the cached board is handed over at once";
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(fake->Count("GetLeaderboardAroundPlayer"), 1);
  Advance(6);
  api->GetLBAroundBPoints("BingoPoints", 7, cb);
  Deliver();
  EXPECT_EQ(fake->Count("GetLeaderboardAroundPlayer"), 2);
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(api->previousBPointsLB()->entries.size(), 1u);
}

TEST_F(BackendServiceApiTest, OldBoardComesFromTheCacheOnceOneIsHeld) {
  fake->board = BoardOf({"Ann"});
  int answers = 0;
  api->GetOldLBBingoPoints("BingoPoints", 7, [&](const cloud::Leaderboard&) { ++answers; });
  Deliver();
  EXPECT_EQ(answers, 1);
  // An hour is far beyond the ten seconds that hold back the other board call, yet this one still
  // uses its cache.
  Advance(3600);
  api->GetOldLBBingoPoints("BingoPoints", 7, [&](const cloud::Leaderboard&) { ++answers; });
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(fake->Count("GetLeaderboardAroundPlayer"), 1) << "never fetched again";
  api->GetOldLBBingoPoints("BingoPoints", 7, nullptr);  // the session's call ignores the answer
}

// An empty board counts as no answer: no callback, no cache and no start of the ten-second wait.
// The second call at the same clock time therefore sends another request.
TEST_F(BackendServiceApiTest, AnEmptyBoardIsNotCachedAndAnswersNobody) {
  fake->board = {};
  int answers = 0;
  api->GetLBAroundBPoints("BingoPoints", 7, [&](const cloud::Leaderboard&) { ++answers; });
  Deliver();
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(api->previousBPointsLB().has_value());
  api->GetLBAroundBPoints("BingoPoints", 7, [&](const cloud::Leaderboard&) { ++answers; });
  EXPECT_EQ(fake->Count("GetLeaderboardAroundPlayer"), 2)
      << "nothing fetched, so nothing holds the next one back";
}

TEST_F(BackendServiceApiTest, OpponentNamesSkipTheDefaultAndMissingNamesAndHalveAboveFifty) {
  // "Player" is the default name and is left out, as are missing names. Repeated names stay, so
  // "Ann" appears twice.
  api->SetLBonlinePlayerNames(BoardOf({"Ann", "Player", std::nullopt, "Bob", "Player", "Cy", "Ann"}).entries);
  EXPECT_EQ(api->GetLBPlayers(), (std::vector<std::string>{"Ann", "Bob", "Cy", "Ann"}));

  // Names pile up from call to call, so the count of fifty needs a facade whose list is still
  // empty.
  BackendServiceApi full;
  std::vector<std::optional<std::string>> fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back("N" + std::to_string(i));
  full.SetLBonlinePlayerNames(BoardOf(fifty).entries);
  EXPECT_EQ(full.GetLBPlayers().size(), 50u) << "fifty is not above the limit";
  // The 51st name passes the limit. Half of 51, rounded down, is 25, so N0 to N24 go and N25 to
  // N49 plus "New" remain, 26 in all.
  full.SetLBonlinePlayerNames(BoardOf({"New"}).entries);
  ASSERT_EQ(full.GetLBPlayers().size(), 26u);
  EXPECT_EQ(full.GetLBPlayers().front(), "N25") << "the oldest half goes";
  EXPECT_EQ(full.GetLBPlayers().back(), "New");
}

TEST_F(BackendServiceApiTest, AroundPlayerBoardFeedsTheOpponentNames) {
  fake->board = BoardOf({"Ann", "Player", "Bob"});
  // The names are collected when the board arrives, even though no callback was given.
  api->GetLBAroundPlayer("BingoPoints", 7, nullptr);
  Deliver();
  EXPECT_EQ(api->GetLBPlayers(), (std::vector<std::string>{"Ann", "Bob"}));
}

// Both values travel in one request, in a fixed order. The clock reads 09:00 UTC, which makes the
// online value 540.
TEST_F(BackendServiceApiTest, ZeroAndOnlineStatisticsGoInOneRequestAtMostEveryHalfHour) {
  api->UpdateOnlineAndBPZeroStat();
  Deliver();
  ASSERT_EQ(fake->statUpdates.size(), 1u);
  const auto& sent = fake->statUpdates[0];
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "BingoPoints");
  EXPECT_EQ(sent[0].value, 0);
  EXPECT_EQ(sent[1].name, "OnlinePlayers");
  EXPECT_EQ(sent[1].value, 9 * 60) << "minutes since midnight UTC";
  EXPECT_TRUE(log->Contains("UpdateOnlineAndBPZeroStat() succesful."));
  // One second short of half an hour sends nothing; two more seconds make 1801 and let the next
  // request out. The fake records it on sending, so no Deliver() is needed.
  Advance(1799);
  api->UpdateOnlineAndBPZeroStat();
  EXPECT_EQ(fake->statUpdates.size(), 1u);
  Advance(2);
  api->UpdateOnlineAndBPZeroStat();
  EXPECT_EQ(fake->statUpdates.size(), 2u);
}

// The cloud function reports its outcome as text, which is matched against known phrases. A text
// that matches none, the empty one included, counts as a failure and shows the caller's fallback
// message.
TEST_F(BackendServiceApiTest, ReferralResultTexts) {
  struct Case {
    const char* text;
    bool success;
    const char* message;
  };
  // The second row mentions a grant and a failure together, and the failure decides.
  const Case cases[] = {
      {"You are only allowed one Referral reward", false, "You are only allowed one Referral reward."},
      {"premiumStarterPack granted. Failed to redeem", false,
       "Failed to redeem. Please Insert Referral Code."},
      {cloud::FunctionTexts::kReferralSelf, false, "You are not allowed to refer yourself."},
      {cloud::FunctionTexts::kReferralUnreadable, false,
       "Please Insert a Valid Referral Code and Try Again."},
      {cloud::FunctionTexts::kReferralMissingCode, false, "Failed to redeem. Please Insert Referral Code."},
      {cloud::FunctionTexts::kReferralRedeemed, true, "Successfully Redeemed; Enjoy your Rewards."},
      {"something else", false, "the fallback"},
      {"", false, "the fallback"},
  };
  for (const auto& c : cases) {
    const auto [success, message] = BackendServiceApi::ReadReferralResult(c.text, "the fallback");
    EXPECT_EQ(success, c.success) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
}

TEST_F(BackendServiceApiTest, ReferralCallIsPinnedAndAFailedInnerRequestGivesTheInsertCodeMessage) {
  // Here the function call itself succeeds but a request made inside it fails. That leaves a log
  // line and no result, so the message has to come from the logs.
  fake->functionResult.logs = {
      {"Error", std::string(cloud::FunctionTexts::kApiRequestFailed) + ": no such code"}};
  fake->functionResult.functionResult = std::nullopt;
  std::optional<std::pair<bool, std::string>> answer;
  api->RedeemReferralCode("XYZ1", [&](bool s, const std::string& m) { answer.emplace(s, m); });
  Deliver();
  ASSERT_EQ(fake->functionCalls.size(), 1u);
  const auto& call = fake->functionCalls[0];
  EXPECT_EQ(call.functionName, "RedeemReferral");
  EXPECT_EQ(call.revision, 18);
  // Compared as parsed JSON, so spacing in the sent text does not matter.
  EXPECT_EQ(nlohmann::json::parse(call.parameterJson), nlohmann::json({{"referralCode", "XYZ1"}}));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->first);
  EXPECT_EQ(answer->second, "Please Insert a valid Referral Code.");
  EXPECT_TRUE(log->Contains("Error: Cloud API request failed"));
}

// Two items share the id "referralBadge"; the later one, i3, supplies the annotation "by Ann". All
// three lookups are pending together and one Deliver() answers them.
TEST_F(BackendServiceApiTest, InventoryLookupsTakeTheLastMatchingItem) {
  fake->items = {{"referralBadge", "i1", "first", 1},
                 {"ratingBonus", "i2", "", 1},
                 {"referralBadge", "i3", "by Ann", 1}};
  std::optional<std::pair<bool, std::string>> badge;
  api->FindRefBadgeInInventory([&](bool f, const std::string& a) { badge.emplace(f, a); });
  std::optional<cloud::ItemInstance> bonus;
  bool bonusFound = false;
  api->FindItemInstanceInInventory("ratingBonus", [&](bool f, const std::optional<cloud::ItemInstance>& i) {
    bonusFound = f;
    bonus = i;
  });
  bool otherFound = true;
  api->FindItemInstanceInInventory(
      "nothing", [&](bool f, const std::optional<cloud::ItemInstance>&) { otherFound = f; });
  Deliver();
  ASSERT_TRUE(badge);
  EXPECT_TRUE(badge->first);
  EXPECT_EQ(badge->second, "by Ann");
  EXPECT_TRUE(bonusFound);
  ASSERT_TRUE(bonus);
  EXPECT_EQ(bonus->itemInstanceId, "i2");
  EXPECT_FALSE(otherFound);

  // With an empty inventory the callback still runs, with false and an empty text. A failed or
  // logged-out lookup calls nobody, so the two cases can be told apart.
  fake->items.clear();
  api->FindRefBadgeInInventory([&](bool f, const std::string& a) { badge.emplace(f, a); });
  Deliver();
  EXPECT_FALSE(badge->first);
  EXPECT_EQ(badge->second, "");
}

TEST_F(BackendServiceApiTest, ConsumingLogsTheUsesLeft) {
  api->ConsumeItemInInventory("i9");
  Deliver();
  EXPECT_TRUE(log->Contains("consumeResult- Item: i9, RemainingUses: 0"));
}

// Each detail becomes a bracketed group of its key and all its messages, joined by commas and
// ended by a space and a line break. Without details only the surrounding line breaks remain, as
// in the second check.
TEST_F(BackendServiceApiTest, ErrorTextNamesStatusCodeMessageAndEveryDetail) {
  cloud::CloudError e{400,
                      "InvalidStatistic",
                      "bad statistic",
                      {{"AppVersion", {"negative"}}, {"Referrals", {"kept by the cloud", "refused"}}}};
  EXPECT_EQ(BackendServiceApi::DescribeError(e),
            "HTTP:400\n ERROR:InvalidStatistic -- bad statistic\n [AppVersion, negative] \n[Referrals, kept "
            "by the cloud, "
            "refused] \n\n");
  EXPECT_EQ(BackendServiceApi::DescribeError({503, "CloudUnavailable", "down", {}}),
            "HTTP:503\n ERROR:CloudUnavailable -- down\n \n");
}

TEST_F(BackendServiceApiTest, ACloudErrorOnEveryCallIsLoggedAndChangesNothing) {
  fake->board = BoardOf({"Ann"});
  CacheStats({{"BingoPoints", 40, 7}});
  api->GetLBAroundBPoints("BingoPoints", 7, nullptr);
  Deliver();
  // Set after both caches are filled, so the end of the test can show that errors leave them
  // alone.
  fake->failAll = cloud::CloudError{500, "Internal", "broken", {}};
  // Leaves the two requests that filled the caches out of the count of eight below.
  const int before = fake->TotalCalls();
  int answers = 0;
  // An hour opens every request limit, so none of the eight calls is held back.
  Advance(3600);
  api->GetPlayerStat();
  api->UpdateBackendStatLB("BingoPoints", 3);
  api->UpdateOnlineAndBPZeroStat();
  api->GetLBAroundBPoints("BingoPoints", 7, [&](const cloud::Leaderboard&) { ++answers; });
  api->FindRefBadgeInInventory([&](bool, const std::string&) { ++answers; });
  api->FindItemInstanceInInventory("ratingBonus",
                                   [&](bool, const std::optional<cloud::ItemInstance>&) { ++answers; });
  api->RedeemReferralCode("A", [&](bool, const std::string&) { ++answers; });
  api->ConsumeItemInInventory("i1");
  Deliver();
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(fake->TotalCalls() - before, 8);
  EXPECT_EQ(log->Count("HTTP:500"), 8) << "every failed request is logged once";
  ASSERT_TRUE(api->playerStatResult());
  EXPECT_EQ(api->playerStatResult()->at(0).value, 40) << "the caches keep their values";
  EXPECT_EQ(api->previousBPointsLB()->entries.size(), 1u);
}

// Three requests are still unanswered when the facade is destroyed. Their answers must neither
// reach the callbacks nor touch the destroyed object; the statistics sync has no callback and
// tests the second part alone.
TEST_F(BackendServiceApiTest, AnswersAfterTheFacadeHasGoneAreDropped) {
  fake->board = BoardOf({"Ann"});
  int answers = 0;
  api->GetLBAroundPlayer("BingoPoints", 7, [&](const cloud::Leaderboard&) { ++answers; });
  api->SyncPlayerStatNow();
  api->FindRefBadgeInInventory([&](bool, const std::string&) { ++answers; });
  api.reset();
  Deliver();
  EXPECT_EQ(answers, 0);
}

}  // namespace
