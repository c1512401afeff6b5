/*
 * Runs the cloud's server functions by name through the service and checks what they answer and
 * what they leave behind. Each test logs devices in for tickets, passes a JSON text as parameters,
 * then reads the outcome along with statistics, inventories and leaderboards. A refusal can
 * surface in three ways, and the tests keep them apart: as an error outcome, as a sentence in the
 * function's result, or as a line in the logs of a call that is itself ok. The bot tests also set
 * the clock, because what a call may do there depends on the hour and the day.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CloudTest.h"
#include "cloud/core/FunctionTexts.h"
#include "engine/io/DateTimeText.h"

namespace cloud {
namespace {

class ServerFunctionsTest : public CloudTest {
 protected:
  // Hands the outcome back unchecked, so that tests can look at refusals as well as results.
  // Without a revision argument the call names none.
  Outcome<FunctionResult> Run(const std::string& ticket, const std::string& name,
                              const std::string& parameters = "",
                              std::optional<int> revision = std::nullopt) {
    return service->ExecuteFunction(ticket, FunctionCall{name, parameters, revision, false});
  }
  // A call that fails and a call that answers no functionResult both give the same fallback text,
  // but only the failure is recorded as a test failure here.
  std::string Redeem(const std::string& ticket, const std::string& parameters) {
    auto outcome = Run(ticket, "RedeemReferral", parameters, 18);
    EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? "" : outcome.error().message);
    return outcome.ok() ? outcome.value().functionResult.value_or("") : "";
  }
  // Building the object with the JSON library escapes whatever the code holds, so the odd codes
  // below arrive as valid JSON and are judged by their content and not by their syntax.
  static std::string Code(const std::string& code) { return nlohmann::json{{"referralCode", code}}.dump(); }
  // Tells a statistic that was never written (nullopt) from one that stands at 0; the check that a
  // referee has no Referrals relies on the difference.
  std::optional<int> Stat(const std::string& ticket, const std::string& name) {
    for (const auto& s : service->GetPlayerStatistics(ticket).value()) {
      if (s.name == name) return s.value;
    }
    return std::nullopt;
  }
  std::vector<ItemInstance> Items(const std::string& ticket) {
    return service->GetUserInventory(ticket).value();
  }
};

TEST_F(ServerFunctionsTest, TimeAndOfferComeAsLogStatements) {
  std::string ticket = LoginDevice("device-1");
  SetNow(2024, 5, 1, 14, 22, 22);
  auto result = Run(ticket, "getTimeAndOffer");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().revision, settings.functionRevision);
  ASSERT_EQ(result.value().logs.size(), 2u);
  EXPECT_EQ(result.value().logs[0].level, "Info");
  // The message is parsed back instead of compared as text, so the test pins the instant to the
  // microsecond and not one spelling of it.
  auto time = engine::DateTimeText::Read(result.value().logs[0].message);
  ASSERT_TRUE(time.has_value()) << result.value().logs[0].message;
  EXPECT_EQ(time->UnixMicros(), nowMicros) << "the time carries its zone, so it reads back exactly";
  EXPECT_EQ(result.value().logs[1].level, "Debug");
  EXPECT_EQ(result.value().logs[1].message, "off");

  ASSERT_TRUE(service->SetSpecialDayOffer("live-Special Offer One-100-15-2.99-130").ok());
  EXPECT_EQ(Run(ticket, "getTimeAndOffer").value().logs[1].message, "live-Special Offer One-100-15-2.99-130");
  // Opening again means the offer can no longer come from memory. The ticket from before is used
  // once more, so the session has to survive as well.
  Open();
  EXPECT_EQ(Run(ticket, "getTimeAndOffer").value().logs[1].message, "live-Special Offer One-100-15-2.99-130")
      << "the operator's offer is kept in the database";
  EXPECT_EQ(service->SetSpecialDayOffer("").error().httpStatus, 400);
}

TEST_F(ServerFunctionsTest, CallsAreChecked) {
  std::string ticket = LoginDevice("device-1");
  struct Case {
    const char* name;
    std::string function, parameters;
    std::optional<int> revision;
    int status;
    const char* code;
  };
  // Each case breaks one thing, and the code tells which check caught it. The cases with bad
  // parameters name revision 18, which is accepted, so that they get past the revision check that
  // stops 17. The huge parameter is a well-formed object, which leaves its size as the ground for
  // refusing it.
  const Case cases[] = {
      {"unknown function", "deleteEverything", "", std::nullopt, 404, "FunctionNotFound"},
      {"sql function name", "x'; DROP TABLE accounts; --", "", std::nullopt, 404, "FunctionNotFound"},
      {"old revision", "RedeemReferral", Code("X"), 17, 400, "RevisionNotFound"},
      {"parameter not json", "RedeemReferral", "{referralCode:", 18, 400, "InvalidParams"},
      {"parameter an array", "RedeemReferral", "[1,2]", 18, 400, "InvalidParams"},
      {"parameter huge", "RedeemReferral", "{\"referralCode\":\"" + std::string(100000, 'a') + "\"}", 18, 400,
       "InvalidParams"},
  };
  for (const auto& c : cases) {
    auto outcome = Run(ticket, c.function, c.parameters, c.revision);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().httpStatus, c.status) << c.name;
    EXPECT_EQ(outcome.error().code, c.code) << c.name;
  }
  EXPECT_EQ(Run("", "getTimeAndOffer").error().httpStatus, 401);
  // Naming 18 outright is accepted, so the case with 17 fails for its number and not because a
  // revision was given.
  EXPECT_TRUE(Run(ticket, "getTimeAndOffer", "", 18).ok());
}

// These refusals are successful calls whose result is a sentence to show the player: Redeem
// expects ok for each of them, and the cases differ only in the phrase they look for.
TEST_F(ServerFunctionsTest, ReferralRefusalsAnswerTheirTexts) {
  std::string referee = LoginDevice("referee");
  // A player's id doubles as the referral code to hand out, so this is the code the referee must
  // not redeem.
  std::string own = PlayerIdOf(referee);
  struct Case {
    const char* name;
    std::string parameters;
    const char* phrase;
  };
  const Case cases[] = {
      {"no parameter", "", "Failed to redeem"},
      {"no code", "{}", "Failed to redeem"},
      {"empty code", Code(""), "Failed to redeem"},
      {"code of the wrong type", R"({"referralCode": 12345})", "Failed to redeem"},
      {"own code", Code(own), "not allowed to refer yourself"},
      {"own code in lower case",
       Code(" " +
            [&] {
              // Lower case with a blank on either side must still be recognised as the player's
              // own id, so the function has to ignore case and outer blanks before it compares.
              std::string s = own;
              for (char& ch : s) ch = static_cast<char>(std::tolower(ch));
              return s;
            }() +
            " "),
       "not allowed to refer yourself"},
      {"not a code", Code("hello"), "error occured when parsing the referrer"},
      {"sql", Code("' OR 1=1; --"), "error occured when parsing the referrer"},
  };
  for (const auto& c : cases) {
    std::string text = Redeem(referee, c.parameters);
    EXPECT_NE(text.find(c.phrase), std::string::npos) << c.name << ": " << text;
    // The answer to a successful redeem names premiumStarterPack, so a refusal must not contain
    // it.
    EXPECT_EQ(text.find("premiumStarterPack"), std::string::npos) << c.name;
  }
  EXPECT_TRUE(Items(referee).empty()) << "no refusal grants anything";
}

TEST_F(ServerFunctionsTest, AnUnknownReferrerIsAFailedRequestInTheLogs) {
  std::string referee = LoginDevice("referee");
  // The code has the form of a player id but belongs to no account, so it passes the parsing that
  // stops "hello" and fails at the lookup. The call stays ok, has no result text, and tells of the
  // failure only in its logs.
  auto result = Run(referee, "RedeemReferral", Code("0123456789ABCDEF"), 18);
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result.value().functionResult.has_value());
  bool reported = false;
  for (const auto& line : result.value().logs) {
    if (line.message.find(FunctionTexts::kApiRequestFailed) != std::string::npos) reported = true;
  }
  EXPECT_TRUE(reported);
}

TEST_F(ServerFunctionsTest, ASuccessfulReferralRewardsBothSidesOnce) {
  std::string referrer = LoginDevice("referrer");
  std::string referee = LoginDevice("referee");
  std::string latecomer = LoginDevice("latecomer");
  std::string code = PlayerIdOf(referrer);

  std::string text = Redeem(referee, Code(code));
  EXPECT_NE(text.find("premiumStarterPack"), std::string::npos) << text;
  EXPECT_EQ(Stat(referrer, "Referrals"), 1);
  // The referee gets no Referrals row at all, not even one with 0.
  EXPECT_FALSE(Stat(referee, "Referrals").has_value());
  bool badge = false;
  for (const auto& item : Items(referee)) {
    if (item.itemId == "referralBadge") {
      badge = true;
      // The badge's annotation records who referred the player.
      EXPECT_NE(item.annotation.find(code), std::string::npos) << item.annotation;
    }
  }
  EXPECT_TRUE(badge);

  EXPECT_NE(Redeem(referee, Code(code)).find("only allowed one Referral"), std::string::npos);
  // A different referrer makes no difference: the limit belongs to the referee, not to the pair.
  EXPECT_NE(Redeem(referee, Code(PlayerIdOf(latecomer))).find("only allowed one Referral"),
            std::string::npos);
  EXPECT_EQ(Stat(referrer, "Referrals"), 1) << "a refused second redeem counts nothing";

  // A referrer may be named by several players, so the count goes from 1 to 2.
  Redeem(latecomer, Code(code));
  EXPECT_EQ(Stat(referrer, "Referrals"), 2);
}

// The game's own call, and calls any player could craft: the parameters change nothing.
const char* const kBotCalls[] = {
    R"({"statFrom":"xp","statTo":"BingoPoints","startAt":120,"max":3,"minScore":2500,"maxScore":4000,)"
    R"("timeStat":"OnlinePlayers","timeScore":700})",
    R"({"statFrom":"","statTo":"BingoPoints","timeStat":"","startAt":0,"max":1,"minScore":5,"maxScore":5,)"
    R"("timeScore":0})",
    R"({"statFrom":"xp","statTo":"BingoPoints","startAt":0,"max":10,"minScore":10000000,"maxScore":10000000,)"
    R"("timeStat":"OnlinePlayers","timeScore":1440})",
    R"({"statTo":"","timeStat":"BingoPoints","minScore":-5,"maxScore":1e30,"max":"3"})",
    R"({"statTo":"Referrals","timeStat":"Referrals"})",
    "{}",
    "",
};

TEST_F(ServerFunctionsTest, BotStatMovesTheOpponentsByTheCloudsRuleOncePerHourWhateverTheCallSays) {
  std::string ticket = LoginDevice("device-1");
  struct Case {
    int day, hour, minute;
    int minScore, maxScore;
    // Computed as hour * 60 + minute and capped at 1300: 1:59 gives 119, 12:05 gives 725, 21:40
    // gives exactly 1300, and 23:59 would give 1439 but stays at 1300.
    int minutesOfDay;
  };
  const Case cases[] = {
      {1, 0, 10, 3500, 5000, 10},  // the first two hours of the board's day: stronger opponents
      {2, 1, 59, 3500, 5000, 119},   {3, 2, 0, 2500, 4000, 120}, {4, 12, 5, 2500, 4000, 725},
      {5, 21, 40, 2500, 4000, 1300},  // the minutes of the day are capped as the game caps them
      {6, 23, 59, 2500, 4000, 1300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    SetNow(2024, 6, c.day, c.hour, c.minute);
    // The cases lie more than a day apart, so each takes a fresh ticket and does not lean on one
    // from the case before.
    ticket = LoginDevice("device-1");
    int total = 0;
    // Three passes over the seven calls make 21 calls within the same minute.
    for (int call = 0; call < 3 * static_cast<int>(std::size(kBotCalls)); ++call) {
      auto result = Run(ticket, "updateBotStat", kBotCalls[call % std::size(kBotCalls)]);
      ASSERT_TRUE(result.ok()) << kBotCalls[call % std::size(kBotCalls)] << ": " << result.error().message;
      // A reply without "moved" adds -1, so a malformed answer pulls the total away from 3 and
      // cannot pass as a call that moved nobody.
      total += nlohmann::json::parse(result.value().functionResult.value_or("{}")).value("moved", -1);
    }
    EXPECT_EQ(total, 3) << "one move of three opponents in the hour, however many calls";
    auto board = service->GetLeaderboard(ticket, "BingoPoints", 0, 10).value();
    ASSERT_EQ(board.entries.size(), 3u) << "a new board day starts empty";
    for (const auto& entry : board.entries) {
      EXPECT_GE(entry.statValue, c.minScore);
      EXPECT_LE(entry.statValue, c.maxScore);
      EXPECT_TRUE(entry.displayName.has_value()) << "opponents have names for the game to show";
    }
    auto minutes = service->GetLeaderboard(ticket, "OnlinePlayers", 0, 30).value();
    int atThisMinute = 0;
    for (const auto& entry : minutes.entries) atThisMinute += entry.statValue == c.minutesOfDay ? 1 : 0;
    // Only one entry has to hold the minutes figure; the others on this board are left open.
    EXPECT_GE(atThisMinute, 1);
  }

  // Within one board day the opponents move once in each band of the rule's hours: once before
  // 02:00 UTC and once after, by that band's scores.
  SetNow(2024, 6, 7, 0, 30);
  ticket = LoginDevice("device-1");
  auto total = [&] {
    int sum = 0;
    for (const auto& e : service->GetLeaderboard(ticket, "BingoPoints", 0, 30).value().entries)
      sum += e.statValue;
    return sum;
  };
  struct Step {
    int hour, minute;
    int low, high;  // what the day's total grows by
  };
  // The second band adds to the day's total and does not replace it: the first move brings 10500
  // to 15000, the one at 2:00 another 7500 to 12000, so the day ends between 18000 and 27000.
  // Steps with 0 and 0 fall in a band that has already moved.
  const Step steps[] = {
      {0, 30, 3 * 3500, 3 * 5000}, {1, 59, 0, 0}, {2, 0, 3 * 2500, 3 * 4000}, {11, 0, 0, 0}, {23, 59, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE("day 7, " + std::to_string(step.hour) + ":" + std::to_string(step.minute));
    SetNow(2024, 6, 7, step.hour, step.minute);
    int before = total();
    ASSERT_TRUE(Run(ticket, "updateBotStat", kBotCalls[step.hour % std::size(kBotCalls)]).ok());
    EXPECT_GE(total() - before, step.low);
    EXPECT_LE(total() - before, step.high);
  }
}

TEST_F(ServerFunctionsTest, BotStatRefusesWhatIsNotAParameterObject) {
  std::string ticket = LoginDevice("device-1");
  // Broken JSON and valid JSON that is no object are refused alike, while objects with senseless
  // fields are accepted in the test above. The empty board at the end shows that no refused call
  // moved an opponent.
  for (const char* parameters : {"[1,2]", "\"text\"", "{\"unclosed\":", "7"}) {
    auto outcome = Run(ticket, "updateBotStat", parameters);
    ASSERT_FALSE(outcome.ok()) << parameters;
    EXPECT_EQ(outcome.error().code, "InvalidParams") << parameters;
  }
  EXPECT_TRUE(service->GetLeaderboard(ticket, "BingoPoints", 0, 10).value().entries.empty());
}

}  // namespace
}  // namespace cloud
