/*
 * Checks how a player's values on the device and in the cloud are brought together: which copy
 * wins, what is applied or uploaded, and how names, opponent statistics and failures are handled.
 * A typical test sets the device values in MasterDataSaver, scripts the fake client's answers,
 * calls BackendSync and then runs Deliver(), because answers wait in the main-thread queue and may
 * start further calls. The static fields, preferences, log and recorded calls are compared after
 * that. The fixture's SetUp resets this shared state between tests, so a loop inside one test has
 * to clear for itself whatever it reuses.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/player/BackendSync.h"
#include "tests/game/backend/CloudFixture.h"

namespace {

using game::BackendSync;
using M = game::MasterDataSaver;

// Gives the value of the first entry with this key. A missing key yields a marker instead of an
// empty string, so a check can tell "not sent" from "sent empty".
std::string Value(const std::vector<cloud::UserDataEntry>& data, const std::string& key) {
  for (const auto& e : data)
    if (e.key == key) return e.value;
  return "<absent>";
}

// Experience decides first. On a tie the stock is weighed as gems + 3 * keys + 2 * tickets + 2 *
// power-ups, and the device must be strictly larger to win, so equal copies go to the backend.
TEST(BackendSyncMergeTest, WhichCopyWins) {
  using C = BackendSync::Counts;
  // With counts this large the weighted sum exceeds an int, so the last three cases hold only if
  // the stock is added up in a wider type.
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    C backend;
    C device;
    bool deviceWins;
  };
  // The five numbers are experience, gems, keys, tickets and power-ups. In the third case the
  // backend has 100 + 30 + 40 + 10 = 180 and the device 90 + 30 + 80 + 10 = 210, so the device
  // wins.
  const Case cases[] = {
      {"backend has less experience", {300, 999, 99, 99, 99}, {301, 0, 0, 0, 0}, true},
      {"backend has more experience", {500, 0, 0, 0, 0}, {300, 999, 99, 99, 99}, false},
      {"equal experience, device stock larger (180 vs 210)",
       {300, 100, 10, 20, 5},
       {300, 90, 10, 40, 5},
       true},
      {"equal experience, equal stock: the backend wins", {300, 100, 10, 20, 5}, {300, 90, 10, 25, 5}, false},
      {"equal experience, backend stock larger", {300, 91, 10, 25, 5}, {300, 90, 10, 25, 5}, false},
      {"a key is worth three gems", {0, 3, 0, 0, 0}, {0, 0, 1, 0, 0}, false},
      {"a key beats two gems", {0, 2, 0, 0, 0}, {0, 0, 1, 0, 0}, true},
      {"a ticket is worth two gems", {0, 0, 0, 1, 0}, {0, 1, 0, 0, 0}, false},
      {"a power-up is worth two gems", {0, 1, 0, 0, 0}, {0, 0, 0, 0, 1}, true},
      {"both new", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, false},
      // A damaged or hostile copy near the top of the integer range is weighed as it is, not wrapped.
      {"huge cloud tickets and power-ups", {0, 0, 0, kMax, kMax}, {0, 100, 0, 0, 0}, false},
      {"huge device tickets and power-ups", {0, 100, 0, 0, 0}, {0, 0, 0, kMax, kMax}, true},
      {"every huge cloud count", {0, kMax, kMax, kMax, kMax}, {0, kMax, kMax, kMax, kMax - 1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(BackendSync::DeviceWins(c.backend, c.device), c.deviceWins) << c.name;
}

// Starts each test with 300 experience and a stock of 90 + 3 * 10 + 2 * 40 + 2 * 5 = 210. The
// merge tests choose their cloud values against these two numbers.
class BackendSyncTest : public backendtest::CloudFixture {
 protected:
  // Device values of a player some way in.
  void SetUp() override {
    // The base has to run first, since it resets MasterDataSaver and would wipe the values set
    // below.
    CloudFixture::SetUp();
    M::nXps = 300;
    M::nGems = 90;
    M::nKeys = 10;
    M::nBingoTickets = 40;
    M::nPowerUps = 5;
  }
  // Logs in to an account that already exists and holds the given data. Deliver() also runs the
  // follow-up answers, so the merge and an upload it starts are finished on return. Uploads
  // recorded earlier are kept.
  void LoginExisting(std::vector<cloud::UserDataEntry> data) {
    fake->loginResult.newlyCreated = false;
    fake->userData = std::move(data);
    BackendSync::LoginToBackend();
    Deliver();
  }
};

// A new account has nothing to compare with, so the device values are uploaded without asking for
// the user data first.
TEST_F(BackendSyncTest, ANewAccountReceivesTheDeviceValues) {
  fake->loginResult.newlyCreated = true;
  BackendSync::LoginToBackend();
  Deliver();
  EXPECT_EQ(M::BackendId, "00000000000000A1");
  EXPECT_TRUE(M::isBackendLoggedIn);
  EXPECT_TRUE(log->Contains("(new account)"));
  EXPECT_EQ(engine::Prefs::GetInt("appVersionCode"), 39);
  // An ASSERT, because the lines below index the first upload and must not run when there is none.
  ASSERT_EQ(fake->uploads.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& e : fake->uploads[0]) keys.push_back(e.key);
  // Without a session object there is no player record to send; the rest go in their order.
  EXPECT_EQ(keys, (std::vector<std::string>{"xp-Level-DaubsPlayBingoBoost", "boosts-S-D-Ins-gem-chest",
                                            "nGems", "nTickets", "nKeys", "aDayOfferConsumeAsStr", "xps",
                                            "akenaKata", "nBoosts", "dataVersion"}));
  EXPECT_EQ(Value(fake->uploads[0], "dataVersion"), "0") << "a new account's copy is based on version 0";
  EXPECT_EQ(Value(fake->uploads[0], "nGems"), "90");
  EXPECT_EQ(Value(fake->uploads[0], "nTickets"), "40");
  EXPECT_EQ(Value(fake->uploads[0], "xps"), "300");
  EXPECT_EQ(Value(fake->uploads[0], "xp-Level-DaubsPlayBingoBoost"), M::GetXpsAsString());
  EXPECT_TRUE(log->Contains("Successfully updated --user data--"));
  EXPECT_EQ(fake->Count("GetUserData"), 0);
}

// The backend's 500 experience beats the device's 300, although its stock is only 7 + 3 + 4 + 6 =
// 20 against 210. The winning copy therefore also lowers the device's counts.
TEST_F(BackendSyncTest, MoreExperienceOnTheBackendAppliesEveryKey) {
  LoginExisting({{"xps", "500"},
                 {"nGems", "7"},
                 {"nKeys", "1"},
                 {"nTickets", "2"},
                 {"nBoosts", "3"},
                 {"xp-Level-DaubsPlayBingoBoost", "500-6-70-20-9-4"},
                 {"boosts-S-D-Ins-gem-chest", "3-1-1-0-1-0"},
                 {"aDayOfferConsumeAsStr", "3/1/2024 9:00:00 AM"},
                 {"akenaKata", "gempack1"},
                 {"someOtherKey", "ignored"}});
  EXPECT_TRUE(log->Contains("(existing account)"));
  EXPECT_EQ(M::nXps, 500);
  EXPECT_EQ(M::nGems, 7);
  EXPECT_EQ(M::nKeys, 1);
  EXPECT_EQ(M::nBingoTickets, 2);
  EXPECT_EQ(M::level, 6);
  EXPECT_EQ(M::daubs, 70);
  EXPECT_EQ(M::singleDaub, 1);
  EXPECT_EQ(M::specialDayOfferConsumeAsStr, "3/1/2024 9:00:00 AM");
  EXPECT_EQ(M::bosta, "gempack1");
  // The login data lists nBoosts ahead of the compact form, which ends in 4, and 3 is still
  // expected. The result must not depend on the order in which the cloud lists its entries.
  EXPECT_EQ(M::nPowerUps, 3) << "nBoosts comes after the compact form and wins";
  EXPECT_TRUE(log->Contains("xxxXps from server= 500-6-70-20-9-4"));
  EXPECT_TRUE(log->Contains("boosts from server= 3-1-1-0-1-0"));
  EXPECT_TRUE(fake->uploads.empty()) << "the merge uploads nothing";
  EXPECT_EQ(fake->Count("GetPlayerProfile"), 1);
}

// Progress made offline wins the merge at the next login, and the cloud receives it then.
TEST_F(BackendSyncTest, TheDeviceWinningUploadsTheDeviceCopy) {
  // Experience is equal and the cloud's stock is 100 + 30 + 40 + 10 = 180 against the device's
  // 210, so the device wins although the cloud has more gems.
  LoginExisting({{"xps", "300"},
                 {"nGems", "100"},
                 {"nKeys", "10"},
                 {"nTickets", "20"},
                 {"nBoosts", "5"},
                 {"dataVersion", "7"}});
  EXPECT_EQ(M::nGems, 90);
  EXPECT_EQ(M::nBingoTickets, 40);
  ASSERT_EQ(fake->uploads.size(), 1u);
  EXPECT_EQ(Value(fake->uploads[0], "nGems"), "90");
  EXPECT_EQ(Value(fake->uploads[0], "nTickets"), "40");
  EXPECT_EQ(Value(fake->uploads[0], "dataVersion"), "7") << "based on the copy it was compared with";
  EXPECT_TRUE(log->Contains("Successfully updated --user data--"));
}

// Another copy wrote in between: the write is refused, the copies are merged by the login rule,
// and the winner is written on top of the version just read.
TEST_F(BackendSyncTest, AStaleWriteIsMergedAndWrittenAgain) {
  // Goes through three rounds on one login: a refusal the device wins, a refusal the cloud wins,
  // and a cloud that refuses every write. Each round builds on the values, versions and call
  // counts left by the one before.
  LoginExisting({{"xps", "300"},
                 {"nGems", "90"},
                 {"nKeys", "10"},
                 {"nTickets", "40"},
                 {"nBoosts", "5"},
                 {"dataVersion", "3"}});
  ASSERT_TRUE(fake->uploads.empty()) << "equal copies: the cloud's wins, nothing to write";
  M::nGems = 130;  // a purchase on this device
  // With failOnce set, this error answers a single write and is then gone, so the retry succeeds.
  fake->failOp["UpdateUserData"] = {409, "StaleUserData", "changed", {}};
  fake->failOnce = true;
  // The other copy is worth 50 + 30 + 80 + 10 = 170. The device now has 130 + 30 + 80 + 10 = 250
  // at equal experience, so it wins the merge.
  fake->userData = {{"xps", "300"},     {"nGems", "50"},  {"nKeys", "10"},
                    {"nTickets", "40"}, {"nBoosts", "5"}, {"dataVersion", "4"}};  // the other copy's write
  BackendSync::SaveUserDataToBackend();
  Deliver();
  // The fake records an upload before it answers, so the refused write counts too: one refused,
  // one accepted.
  ASSERT_EQ(fake->uploads.size(), 2u);
  EXPECT_EQ(Value(fake->uploads[0], "dataVersion"), "3");
  EXPECT_EQ(Value(fake->uploads[1], "dataVersion"), "4");
  EXPECT_EQ(Value(fake->uploads[1], "nGems"), "130") << "the larger stock wins the merge";
  // The accepted write was based on version 4, and the device then expects the cloud to be one
  // further on.
  EXPECT_EQ(BackendSync::knownDataVersion, 5);

  // When the cloud's copy wins, it is taken and kept on the device; nothing is written.
  fake->failOp["UpdateUserData"] = {409, "StaleUserData", "changed", {}};
  // More experience, 400 against 300, makes the cloud win despite its small stock. The error had
  // to be set again above because the first refusal used it up.
  fake->userData = {{"xps", "400"}, {"nGems", "20"}, {"dataVersion", "9"}};
  BackendSync::SaveUserDataToBackend();
  Deliver();
  // The third upload is the refused one; no fourth follows, since the winning copy is already in
  // the cloud.
  EXPECT_EQ(fake->uploads.size(), 3u);
  EXPECT_EQ(M::nXps, 400);
  EXPECT_EQ(M::nGems, 20);
  // The default of -1 makes a missing key fail the check, so this proves the value was stored and
  // not just held in memory.
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), 20);
  EXPECT_EQ(BackendSync::knownDataVersion, 9);

  // A cloud that refuses every write is not asked for ever.
  fake->failOnce = false;
  // Without failOnce the error stays and answers each further write.
  fake->failOp["UpdateUserData"] = {409, "StaleUserData", "changed", {}};
  // 500 experience beats the cloud's 400 in each merge, so the device keeps wanting to write and
  // only the limit can end the loop.
  M::nXps = 500;
  BackendSync::SaveUserDataToBackend();
  Deliver();
  // Three writes came from the rounds above. This round adds its first write and then one for each
  // refusal up to the limit.
  EXPECT_EQ(fake->Count("UpdateUserData"), 3 + 1 + BackendSync::kMaxStaleRefusals);
  EXPECT_TRUE(LoggedAtLevel(engine::LogLevel::Warning, "keeps changing"));
}

// An existing account with no entries is treated like a new one: there is nothing to merge, so the
// device copy goes up.
TEST_F(BackendSyncTest, AnAccountWithoutDataReceivesTheDeviceValues) {
  LoginExisting({});
  EXPECT_TRUE(log->Contains("No user data available"));
  ASSERT_EQ(fake->uploads.size(), 1u);
  EXPECT_EQ(Value(fake->uploads[0], "nGems"), "90");
}

// The cloud's 900 experience would win, so keeping 300 shows that one unreadable count stops the
// whole merge, including the compact form. The bad texts cover empty, letters, a sign, trailing
// characters, a number beyond the int range and a leading space.
TEST_F(BackendSyncTest, AnUnreadableComparedValueKeepsTheDeviceCopy) {
  for (const char* bad : {"", "abc", "-3", "12x", "99999999999", " 5"}) {
    // Values and log are set back on each pass, so that one text's result cannot satisfy the
    // checks for the next.
    M::nGems = 90;
    M::nXps = 300;
    log->Clear();
    LoginExisting({{"xps", "900"}, {"nGems", bad}, {"xp-Level-DaubsPlayBingoBoost", "900-9-9-9-9-9"}});
    EXPECT_EQ(M::nXps, 300) << bad;
    EXPECT_EQ(M::nGems, 90) << bad;
    EXPECT_TRUE(LoggedAtLevel(engine::LogLevel::Error, "\"nGems\" is not a count")) << bad;
  }
}

// Applies entries directly, without a login or a comparison. Here a bad entry is skipped by itself
// and the readable one after it still takes effect, unlike the comparison step, where a bad count
// stops everything.
TEST_F(BackendSyncTest, AppliedKeysThatAreNotCountsKeepTheDeviceValue) {
  BackendSync::ApplyUserData(
      {{"nKeys", "many"}, {"nTickets", "12"}, {"xp-Level-DaubsPlayBingoBoost", "1-2"}});
  EXPECT_EQ(M::nKeys, 10);
  EXPECT_EQ(M::nBingoTickets, 12);
  EXPECT_EQ(M::nXps, 300) << "a short compact form changes nothing";
  EXPECT_TRUE(LoggedAtLevel(engine::LogLevel::Warning, "\"nKeys\" is not a count"));
}

// Lets login, reading and writing fail in turn. The errors stay until cleared, so each step
// removes the previous one to get past it and reach its own.
TEST_F(BackendSyncTest, FailuresOfEachStepAreLoggedAndKeepTheDeviceValues) {
  fake->failOp["LoginWithDeviceId"] = {503, "CloudUnavailable", "The cloud is not available", {}};
  BackendSync::LoginToBackend();
  Deliver();
  EXPECT_FALSE(M::isBackendLoggedIn);
  EXPECT_TRUE(log->Contains("The cloud is not available"));

  fake->failOp.clear();
  fake->failOp["GetUserData"] = {500, "Internal", "x", {}};
  LoginExisting({{"xps", "900"}});
  EXPECT_TRUE(log->Contains("Got error retrieving user data:"));
  EXPECT_EQ(M::nXps, 300);

  fake->failOp.clear();
  fake->failOp["UpdateUserData"] = {400, "InvalidParams", "x", {}};
  // The login of the step before succeeded, so this save gets as far as the upload and does not
  // start a login instead.
  BackendSync::SaveUserDataToBackend();
  Deliver();
  EXPECT_TRUE(log->Contains("Got --error-- setting user data"));
  EXPECT_EQ(M::noOfDataSetUploaded, 0);
}

// The held answer keeps the first login pending, and the two requests after it must not start
// another.
TEST_F(BackendSyncTest, OnlyOneAutomaticLoginAtATime) {
  fake->hold = true;
  BackendSync::TryLoginToBackend();
  BackendSync::TryLoginToBackend();
  BackendSync::SaveUserDataToBackend();  // logged out: asks for a login too
  EXPECT_EQ(fake->Count("LoginWithDeviceId"), 1);
  // Holding has to end before delivery, otherwise the calls that the login's answer starts would
  // be held back in turn.
  fake->hold = false;
  fake->Release();
  Deliver();
  EXPECT_TRUE(M::isBackendLoggedIn);
  // Logs the fake out directly, so that the next attempt has a reason to ask again.
  fake->loggedIn = false;
  BackendSync::TryLoginToBackend();
  EXPECT_EQ(fake->Count("LoginWithDeviceId"), 2) << "once answered, a new login may start";
}

// The limit of 20 counts characters, not bytes: the two-byte letter plus 19 others makes 21 bytes
// but 20 characters, and is sent.
TEST_F(BackendSyncTest, DisplayNameRules) {
  struct Case {
    const char* name;
    std::string displayName;
    bool sent;
  };
  const Case cases[] = {
      {"three letters", "Ann", true},
      {"twenty characters", std::string(20, 'a'), true},
      {"twenty-one characters", std::string(21, 'a'), false},
      {"twenty letters, some of two bytes", "\xC3\xA9" + std::string(19, 'e'), true},
      {"empty", "", false},
  };
  // Marks the fake as logged in without a login exchange, so no merge or upload mixes into the
  // test.
  fake->loggedIn = true;
  for (const auto& c : cases) {
    fake->displayNames.clear();
    engine::Prefs::DeleteKey("lbDisplayName");
    BackendSync::UpdateDisplayName(c.displayName);
    Deliver();
    EXPECT_EQ(!fake->displayNames.empty(), c.sent) << c.name;
    if (c.sent) {
      EXPECT_EQ(engine::Prefs::GetString("lbDisplayName"), c.displayName) << c.name;
      EXPECT_EQ(M::playerDisplayName, c.displayName) << c.name;
    }
  }
  EXPECT_TRUE(log->Contains("User DisplayName updated."));
}

// The login is held and nothing is delivered, so the checks see the state right after the call.
TEST_F(BackendSyncTest, DisplayNameWhileLoggedOutStartsALoginAndSendsNothing) {
  fake->hold = true;
  BackendSync::UpdateDisplayName("Ann");
  EXPECT_TRUE(fake->displayNames.empty());
  EXPECT_EQ(fake->Count("LoginWithDeviceId"), 1);
}

// The name stored on the device goes to the backend only when it is not empty and differs from the
// backend's. Without a device name the backend's is shown, and nothing is sent.
TEST_F(BackendSyncTest, TheDeviceNameReplacesAnEmptyOrDifferentBackendName) {
  struct Case {
    const char* name;
    std::optional<std::string> backend;
    std::string device;
    std::string shown;
    bool sent;
  };
  const Case cases[] = {
      {"backend empty, device name", std::nullopt, "Ann", "Ann", true},
      {"backend differs", "Bob", "Ann", "Ann", true},
      {"same name", "Ann", "Ann", "Ann", false},
      {"no device name", "Bob", "", "Bob", false},
      {"neither", std::nullopt, "", "", false},
  };
  fake->loggedIn = true;
  for (const auto& c : cases) {
    fake->displayNames.clear();
    M::playerDisplayName = "";
    fake->profile.displayName = c.backend;
    if (c.device.empty())
      engine::Prefs::DeleteKey("displayName");
    else
      engine::Prefs::SetString("displayName", c.device);
    BackendSync::CheckServerDisplayName();
    Deliver();
    EXPECT_EQ(!fake->displayNames.empty(), c.sent) << c.name;
    EXPECT_EQ(M::playerDisplayName, c.shown) << c.name;
  }
}

// The starting score is random, so the ranges are checked over 40 seeds. The argument is an hour:
// 9 gives a timeScore of 9 * 60 = 540.
TEST_F(BackendSyncTest, BotStatisticParameters) {
  for (int seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    // The ordered JSON type keeps the keys as written; the plain one would sort them and the order
    // check below would fail.
    const auto day = nlohmann::ordered_json::parse(BackendSync::BotStatParameters(9));
    std::vector<std::string> keys;
    for (const auto& [k, v] : day.items()) keys.push_back(k);
    ASSERT_EQ(keys, (std::vector<std::string>{"statFrom", "statTo", "startAt", "max", "minScore", "maxScore",
                                              "timeStat", "timeScore"}));
    EXPECT_EQ(day["statFrom"], "xp");
    EXPECT_EQ(day["statTo"], "BingoPoints");
    EXPECT_GE(day["startAt"].get<int>(), 100);
    EXPECT_LT(day["startAt"].get<int>(), 500);
    EXPECT_EQ(day["max"], 3);
    EXPECT_EQ(day["minScore"], 2500);
    EXPECT_EQ(day["maxScore"], 4000);
    EXPECT_EQ(day["timeStat"], "OnlinePlayers");
    EXPECT_EQ(day["timeScore"], 9 * 60);
    // Hour 1 allows a start as low as 1 instead of 100, and moves the score band from 2500-4000 up
    // to 3500-5000.
    const auto night = nlohmann::ordered_json::parse(BackendSync::BotStatParameters(1));
    EXPECT_GE(night["startAt"].get<int>(), 1);
    EXPECT_LT(night["startAt"].get<int>(), 500);
    EXPECT_EQ(night["minScore"], 3500);
    EXPECT_EQ(night["maxScore"], 5000);
  }
}

// The clock stands at 09:00 UTC, so the offset alone sets the local hour. Offsets 0, 2 and -9 give
// 9, 11 and 0 o'clock and are sent; 3 and 10 give 12 and 19 and are not, so noon is already too
// late.
TEST_F(BackendSyncTest, OpponentStatisticsOnlyInTheDevicesMorning) {
  fake->loggedIn = true;
  struct Case {
    int offsetHours;  // device zone; the clock reads 09:00 UTC
    bool sent;
  };
  const Case cases[] = {{0, true}, {2, true}, {3, false}, {-9, true}, {10, false}};
  for (const auto& c : cases) {
    fake->functionCalls.clear();
    // Captures the case by copy, because the clock keeps the function after this pass of the loop
    // has ended.
    engine::Clock::SetLocalOffsetFunction([c](int64_t) { return c.offsetHours * 3600; });
    BackendSync::UpdatePlayerStatOnServer();
    Deliver();
    EXPECT_EQ(!fake->functionCalls.empty(), c.sent) << "offset " << c.offsetHours;
    if (c.sent) {
      EXPECT_EQ(fake->functionCalls[0].functionName, "updateBotStat");
      EXPECT_FALSE(fake->functionCalls[0].recordEvent);
    }
  }
  EXPECT_TRUE(log->Contains("updating on server:- Successful"));
}

// Being logged in is not enough here: without the collections service the call leaves a warning
// and uploads nothing.
TEST_F(BackendSyncTest, CollectionsAreNotUploadedWithoutTheCollectionsService) {
  fake->loggedIn = true;
  BackendSync::SaveCollectionToBackend();
  Deliver();
  EXPECT_TRUE(fake->uploads.empty());
  EXPECT_TRUE(LoggedAtLevel(engine::LogLevel::Warning, "collections not uploaded"));
}

}  // namespace
