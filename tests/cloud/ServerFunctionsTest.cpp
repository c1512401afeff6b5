/*
 * Calls the cloud's server functions by name through the service, with JSON text as parameters,
 * and checks what the game would see: the result text, the log lines, or an error with its status
 * and code. The effects are then read back through statistics, inventory and leaderboards, so a
 * function is judged by what it stored as well as by what it answered. Refusals take two forms
 * that the tests keep apart: a malformed call fails as a whole, while a referral turned down by
 * the rules is a successful call whose text says why.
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
  Outcome<FunctionResult> Run(const std::string& ticket, const std::string& name,
                              const std::string& parameters = "",
                              std::optional<int> revision = std::nullopt) {
    return service->ExecuteFunction(ticket, FunctionCall{name, parameters, revision, false});
  }
  // Redeems at revision 18, which the cloud accepts. A failed call or one without a result comes
  // back as an empty string, so callers can search the text for a phrase without checking first.
  std::string Redeem(const std::string& ticket, const std::string& parameters) {
    auto outcome = Run(ticket, "RedeemReferral", parameters, 18);
    EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? "" : outcome.error().message);
    return outcome.ok() ? outcome.value().functionResult.value_or("") : "";
  }
  // The inner pair makes this a JSON object, and dump escapes quotes and other special characters,
  // so hostile codes still arrive as valid JSON.
  static std::string Code(const std::string& code) { return nlohmann::json{{"referralCode", code}}.dump(); }
  std::optional<int> Stat(const std::string& ticket, const std::string& name) {
    for (const auto& s : service->GetPlayerStatistics(ticket).value()) {
      if (s.name == name) return s.value;
    }
    // Nothing rather than zero, so a test can tell a statistic that was never written from one
    // that stands at 0.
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
  // The function returns no value to read here: the first log line carries the time and the second
  // the offer, so their order and count are part of the contract with the game.
  ASSERT_EQ(result.value().logs.size(), 2u);
  EXPECT_EQ(result.value().logs[0].level, "Info");
  auto time = engine::DateTimeText::Read(result.value().logs[0].message);
  ASSERT_TRUE(time.has_value()) << result.value().logs[0].message;
  EXPECT_EQ(time->UnixMicros(), nowMicros) << "the time carries its zone, so it reads back exactly";
  EXPECT_EQ(result.value().logs[1].level, "Debug");
  // The answer while no offer has been set.
  EXPECT_EQ(result.value().logs[1].message, "off");

  ASSERT_TRUE(service->SetSpecialDayOffer("live-Special Offer One-100-15-2.99-130").ok());
  EXPECT_EQ(Run(ticket, "getTimeAndOffer").value().logs[1].message, "live-Special Offer One-100-15-2.99-130");
  // Opens the cloud again on the same database; the ticket issued before is still accepted
  // afterwards.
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
  // Each row breaks one thing. Revision 17 is refused where 18 passes, and the huge parameter is
  // well-formed JSON, so its size is what gets it refused, not its syntax.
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
  EXPECT_TRUE(Run(ticket, "getTimeAndOffer", "", 18).ok());
}

TEST_F(ServerFunctionsTest, ReferralRefusalsAnswerTheirTexts) {
  std::string referee = LoginDevice("referee");
  std::string own = PlayerIdOf(referee);
  struct Case {
    const char* name;
    std::string parameters;
    const char* phrase;
  };
  // The player's own id is also tried in lower case with a space on each side, so comparing codes
  // has to ignore both. The last two rows cannot be read as a player id at all and get a different
  // text from an empty code.
  const Case cases[] = {
      {"no parameter", "", "Failed to redeem"},
      {"no code", "{}", "Failed to redeem"},
      {"empty code", Code(""), "Failed to redeem"},
      {"code of the wrong type", R"({"referralCode": 12345})", "Failed to redeem"},
      {"own code", Code(own), "not allowed to refer yourself"},
      {"own code in lower case",
       Code(" " +
            [&] {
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
    // The text of a successful redeem names this item, so a refusal must not contain it.
    EXPECT_EQ(text.find("premiumStarterPack"), std::string::npos) << c.name;
  }
  EXPECT_TRUE(Items(referee).empty()) << "no refusal grants anything";
}

TEST_F(ServerFunctionsTest, AnUnknownReferrerIsAFailedRequestInTheLogs) {
  std::string referee = LoginDevice("referee");
  // Has the form of a player id, so it passes the parsing that stops "hello" and fails only when
  // the player is looked up.
  auto result = Run(referee, "RedeemReferral", Code("0123456789ABCDEF"), 18);
  ASSERT_TRUE(result.ok());
  // The call itself succeeds but has no result; the failure shows only in the log lines.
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
  // Only the referrer's count goes up; the referee is rewarded with items instead.
  EXPECT_FALSE(Stat(referee, "Referrals").has_value());
  bool badge = false;
  for (const auto& item : Items(referee)) {
    if (item.itemId == "referralBadge") {
      badge = true;
      // The badge records whose code was used.
      EXPECT_NE(item.annotation.find(code), std::string::npos) << item.annotation;
    }
  }
  EXPECT_TRUE(badge);

  EXPECT_NE(Redeem(referee, Code(code)).find("only allowed one Referral"), std::string::npos);
  // This code belongs to another real player, so the refusal comes from the referee having
  // redeemed already, not from repeating a code.
  EXPECT_NE(Redeem(referee, Code(PlayerIdOf(latecomer))).find("only allowed one Referral"),
            std::string::npos);
  EXPECT_EQ(Stat(referrer, "Referrals"), 1) << "a refused second redeem counts nothing";

  // The limit is one redeem per referee, not per code: a different player can use the same code,
  // taking the count from 1 to 2.
  Redeem(latecomer, Code(code));
  EXPECT_EQ(Stat(referrer, "Referrals"), 2);
}

TEST_F(ServerFunctionsTest, BotStatMovesOpponentsOntoTheBoard) {
  std::string ticket = LoginDevice("device-1");
  // The ordered type keeps the keys as written here, where plain json would sort them by name. A
  // max of 3 yields three opponents, each given between 2500 and 4000 points.
  nlohmann::ordered_json parameters = {
      {"statFrom", "xp"}, {"statTo", "BingoPoints"},     {"startAt", 120},  {"max", 3}, {"minScore", 2500},
      {"maxScore", 4000}, {"timeStat", "OnlinePlayers"}, {"timeScore", 700}};
  auto result = Run(ticket, "updateBotStat", parameters.dump());
  ASSERT_TRUE(result.ok()) << result.error().message;
  auto board = service->GetLeaderboard(ticket, "BingoPoints", 0, 10).value();
  ASSERT_EQ(board.entries.size(), 3u);
  for (const auto& entry : board.entries) {
    EXPECT_GE(entry.statValue, 2500);
    EXPECT_LE(entry.statValue, 4000);
    EXPECT_TRUE(entry.displayName.has_value()) << "opponents have names for the game to show";
  }
  auto minutes = service->GetLeaderboard(ticket, "OnlinePlayers", 0, 10).value();
  ASSERT_EQ(minutes.entries.size(), 3u);
  // Only the leader's minutes are fixed, at timeScore; the other two are not checked.
  EXPECT_EQ(minutes.entries[0].statValue, 700);

  // The same opponents again add to their points.
  int before = board.entries[0].statValue + board.entries[1].statValue + board.entries[2].statValue;
  // Identical arguments pick the same three opponents, so the board stays at three entries. Each
  // gains another 2500 to 4000, which puts the rise of the sum between 7500 and 12000.
  ASSERT_TRUE(Run(ticket, "updateBotStat", parameters.dump()).ok());
  auto again = service->GetLeaderboard(ticket, "BingoPoints", 0, 10).value();
  ASSERT_EQ(again.entries.size(), 3u);
  int after = again.entries[0].statValue + again.entries[1].statValue + again.entries[2].statValue;
  EXPECT_GE(after - before, 3 * 2500);
  EXPECT_LE(after - before, 3 * 4000);
}

TEST_F(ServerFunctionsTest, BotStatArgumentsAreChecked) {
  std::string ticket = LoginDevice("device-1");
  // Starts from a full set of arguments and changes a single key, so a refusal can be pinned on
  // that key. A discarded value means "remove the key", because null would itself be a value to
  // send.
  auto with = [](const char* key, nlohmann::json value) {
    nlohmann::json p = {
        {"statFrom", "xp"}, {"statTo", "BingoPoints"},     {"startAt", 1},   {"max", 3}, {"minScore", 3500},
        {"maxScore", 5000}, {"timeStat", "OnlinePlayers"}, {"timeScore", 60}};
    if (value.is_discarded()) {
      p.erase(key);
    } else {
      p[key] = value;
    }
    return p.dump();
  };
  struct Case {
    const char* name;
    std::string parameters;
    // The key that the error's details must name.
    const char* detail;
  };
  // Types are taken strictly: "3" is not a number and 2500.5 is not a whole one. "Referrals" is a
  // real statistic but is counted by the cloud itself, so bots may not write it. A maxScore of 100
  // is reversed because minScore stays at 3500, and 1e30 is far beyond what an int can hold.
  const Case cases[] = {
      {"text for a number", with("max", "3"), "max"},
      {"real for a number", with("minScore", 2500.5), "minScore"},
      {"number for a text", with("statTo", 7), "statTo"},
      {"missing key", with("timeScore", nlohmann::json(nlohmann::json::value_t::discarded)), "timeScore"},
      {"unknown statistic", with("statTo", "Gems"), "statTo"},
      {"cloud's own statistic", with("statTo", "Referrals"), "statTo"},
      {"too many opponents", with("max", 1000), "max"},
      {"negative score", with("minScore", -5), "minScore"},
      {"scores reversed", with("maxScore", 100), "maxScore"},
      {"time out of range", with("timeScore", 5000), "timeScore"},
      {"huge number", with("startAt", 1e30), "startAt"},
  };
  for (const auto& c : cases) {
    auto outcome = Run(ticket, "updateBotStat", c.parameters);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().code, "InvalidParams") << c.name;
    EXPECT_TRUE(outcome.error().details.count(c.detail)) << c.name;
  }
  // The empty board shows that a refused call posts no opponents, not even part of them.
  EXPECT_TRUE(service->GetLeaderboard(ticket, "BingoPoints", 0, 10).value().entries.empty());
}

}  // namespace
}  // namespace cloud
