/*
 * These tests cover how a login proves an identity and how the ticket it returns is then used.
 * Device ids, Facebook tokens and Apple tokens each lead to a player account, created on first use
 * if the caller allows it and found again later. Refused credentials must create no account and
 * must not appear in the log. The session tests follow the ticket afterwards: which tickets are
 * accepted, when they expire, and that the database holds a hash in place of the ticket. Time
 * comes from the fixture's clock, so expiry is tested by choosing or advancing times, not by
 * waiting.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "AppleTestKey.h"
#include "CloudTest.h"
#include "cloud/core/Crypto.h"
#include "cloud/core/DevFacebookTokens.h"

namespace cloud {
namespace {

class LoginTest : public CloudTest {
 protected:
  // The fixture's clock counts microseconds, while token expiry times are in whole seconds.
  int64_t NowSeconds() const { return nowMicros / 1'000'000; }
  // The expiry is relative to the fixture's clock. A `validFor` of zero or less therefore makes a
  // correctly signed token that is refused for its expiry alone.
  std::string FacebookToken(const std::string& sub, int64_t validFor = 3600) {
    return DevFacebookTokens::Sign(sub, "Ann", NowSeconds() + validFor, settings);
  }
};

TEST_F(LoginTest, DeviceLoginCreatesOnceThenFindsTheSameAccount) {
  auto first = service->LoginWithDeviceId("device-1", true);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.value().result.newlyCreated);
  EXPECT_EQ(first.value().result.playerId.size(), 16u);
  EXPECT_FALSE(first.value().result.displayName.has_value());

  auto again = service->LoginWithDeviceId("device-1", true);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again.value().result.newlyCreated);
  EXPECT_EQ(again.value().result.playerId, first.value().result.playerId);
  // The account is the same but each login hands out a new ticket.
  EXPECT_NE(again.value().sessionTicket, first.value().sessionTicket);

  auto other = service->LoginWithDeviceId("device-2", true);
  ASSERT_TRUE(other.ok());
  EXPECT_NE(other.value().result.playerId, first.value().result.playerId);
}

TEST_F(LoginTest, LoginWithoutCreateFindsOnlyExistingAccounts) {
  auto missing = service->LoginWithDeviceId("nobody", false);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().httpStatus, 404);
  EXPECT_EQ(missing.error().code, "AccountNotFound");

  LoginDevice("somebody");
  EXPECT_TRUE(service->LoginWithDeviceId("somebody", false).ok());
}

TEST_F(LoginTest, LoginAnswersTheDisplayNameOnceSet) {
  std::string ticket = LoginDevice("named");
  ASSERT_TRUE(service->UpdateDisplayName(ticket, "Rosalind").ok());
  LoginResult result;
  LoginDevice("named", &result);
  ASSERT_TRUE(result.displayName.has_value());
  EXPECT_EQ(*result.displayName, "Rosalind");
}

// `Open` builds the service again over the same database file, so the second login can find the
// account just if it was stored there.
TEST_F(LoginTest, AccountsSurviveARestart) {
  LoginResult before, after;
  LoginDevice("device-1", &before);
  Open();
  LoginDevice("device-1", &after);
  EXPECT_FALSE(after.newlyCreated);
  EXPECT_EQ(after.playerId, before.playerId);
}

TEST_F(LoginTest, BadDeviceIdsAreRefused) {
  // The 129-character id is one over the longest accepted length, which the last line of this test
  // confirms to be 128. The others are an empty id, one with a control character, and two bytes
  // that are not valid UTF-8.
  const std::string cases[] = {"", std::string(129, 'x'), std::string("tab\there"),
                               std::string("\xff\xfe", 2)};
  for (const auto& id : cases) {
    auto outcome = service->LoginWithDeviceId(id, true);
    ASSERT_FALSE(outcome.ok()) << id.size();
    EXPECT_EQ(outcome.error().httpStatus, 400);
  }
  EXPECT_TRUE(service->LoginWithDeviceId(std::string(128, 'x'), true).ok());
}

TEST_F(LoginTest, FacebookTokenLinksOneAccountPerSubject) {
  auto first = service->LoginWithFacebook(FacebookToken("fb-100"), true);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_TRUE(first.value().result.newlyCreated);
  // The longer validity gives a different token for the same subject, which shows that the account
  // hangs on the subject and not on the token's text.
  auto second = service->LoginWithFacebook(FacebookToken("fb-100", 7200), true);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second.value().result.newlyCreated);
  EXPECT_EQ(second.value().result.playerId, first.value().result.playerId);
  // A device whose id happens to equal the subject is another identity.
  auto device = service->LoginWithDeviceId("fb-100", true);
  ASSERT_TRUE(device.ok());
  EXPECT_NE(device.value().result.playerId, first.value().result.playerId);
}

TEST_F(LoginTest, FacebookTokensThatDoNotVerifyAreRefused) {
  int64_t exp = NowSeconds() + 3600;
  std::string good = FacebookToken("fb-7");
  std::string tampered = good;
  // One character in the middle is replaced. Choosing between A and B guarantees that the result
  // differs from the original, whichever character stood there.
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    std::string token;
  };
  // Each signed case differs from an acceptable token in one respect, so a check that was dropped
  // shows up under its own name. "expires now" fixes the boundary: a token whose expiry equals the
  // current second is already refused. All cases share one error code, so the caller is not told
  // which check failed.
  const Case cases[] = {
      {"empty", ""},
      {"not three parts", "abc.def"},
      {"garbage", "!!!.???.***"},
      {"tampered", tampered},
      {"other key",
       DevFacebookTokens::Sign({"fb-7", "Ann", settings.facebookAppId, settings.facebookIssuer, exp},
                               "some other key")},
      {"other audience", DevFacebookTokens::Sign({"fb-7", "Ann", "another-app", settings.facebookIssuer, exp},
                                                 settings.facebookSigningKey)},
      {"other issuer", DevFacebookTokens::Sign({"fb-7", "Ann", settings.facebookAppId, "someone", exp},
                                               settings.facebookSigningKey)},
      {"expired", FacebookToken("fb-7", -1)},
      {"expires now", FacebookToken("fb-7", 0)},
      {"no subject", FacebookToken("", 3600)},
      {"huge", std::string(100000, 'a') + "." + std::string(10, 'b') + "." + std::string(10, 'c')},
  };
  for (const auto& c : cases) {
    auto outcome = service->LoginWithFacebook(c.token, true);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().httpStatus, 401) << c.name;
    EXPECT_EQ(outcome.error().code, "InvalidToken") << c.name;
  }
  // Every attempt above passed true for creating an account, so a count of zero shows that
  // verification comes before creation.
  EXPECT_EQ(storage->CountAccounts(), 0) << "no refused token may create an account";
  // The untampered token still works, so the refusals above are not caused by a setup that rejects
  // everything.
  EXPECT_TRUE(service->LoginWithFacebook(good, true).ok());
}

TEST_F(LoginTest, AppleIdentityTokensAreCheckedAgainstTheConfiguredKeys) {
  AppleTestKey key, stranger;
  // The public key is registered under the id "k1", which the token header names in its `kid`. The
  // settings are filled in before `Open`, so the service opened next starts with this key.
  settings.appleKeysById = {{"k1", key.PublicPem()}};
  Open();
  int64_t exp = NowSeconds() + 600;
  // The JSON is joined from plain strings without escaping, so the arguments must not contain
  // quotes or backslashes.
  auto payload = [&](const std::string& iss, const std::string& aud, int64_t e, const std::string& sub) {
    return "{\"iss\":\"" + iss + "\",\"aud\":\"" + aud + "\",\"exp\":" + std::to_string(e) + ",\"sub\":\"" +
           sub + "\"}";
  };
  const std::string header = R"({"alg":"RS256","kid":"k1"})";
  std::string good = key.Sign(header, payload(settings.appleIssuer, settings.appleAudience, exp, "apple-1"));

  struct Case {
    const char* name;
    std::string token;
  };
  // The two `alg` cases go through the same key and a valid payload, leaving the header's
  // algorithm as the thing at fault. A token must not be able to choose how it is checked: HS256
  // or none in its header is refused even though the key id is known.
  const Case cases[] = {
      {"signed by another key",
       stranger.Sign(header, payload(settings.appleIssuer, settings.appleAudience, exp, "a"))},
      {"unknown key id", key.Sign(R"({"alg":"RS256","kid":"k2"})",
                                  payload(settings.appleIssuer, settings.appleAudience, exp, "a"))},
      {"asks for HS256", key.Sign(R"({"alg":"HS256","kid":"k1"})",
                                  payload(settings.appleIssuer, settings.appleAudience, exp, "a"))},
      {"asks for none", key.Sign(R"({"alg":"none","kid":"k1"})",
                                 payload(settings.appleIssuer, settings.appleAudience, exp, "a"))},
      {"wrong issuer", key.Sign(header, payload("https://elsewhere", settings.appleAudience, exp, "a"))},
      {"wrong audience", key.Sign(header, payload(settings.appleIssuer, "other.app", exp, "a"))},
      {"expired",
       key.Sign(header, payload(settings.appleIssuer, settings.appleAudience, NowSeconds() - 1, "a"))},
      {"no subject", key.Sign(header, payload(settings.appleIssuer, settings.appleAudience, exp, ""))},
  };
  for (const auto& c : cases) {
    auto outcome = service->LoginWithApple(c.token, true);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().code, "InvalidToken") << c.name;
  }
  EXPECT_EQ(storage->CountAccounts(), 0);

  auto first = service->LoginWithApple(good, true);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_TRUE(first.value().result.newlyCreated);
  // The same token is accepted a second time while it is still valid, and it finds the account
  // made by the first login.
  auto again = service->LoginWithApple(good, true);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().result.playerId, first.value().result.playerId);
}

TEST_F(LoginTest, AppleAudienceMayBeAList) {
  AppleTestKey key;
  settings.appleKeysById = {{"k1", key.PublicPem()}};
  Open();
  // The `aud` claim of a JWT may be a string or an array of strings. Here the configured audience
  // comes second, so looking at the first element alone would refuse the token.
  std::string token =
      key.Sign(R"({"alg":"RS256","kid":"k1"})",
               "{\"iss\":\"" + settings.appleIssuer + "\",\"aud\":[\"x\",\"" + settings.appleAudience +
                   "\"],\"exp\":" + std::to_string(NowSeconds() + 60) + ",\"sub\":\"s\"}");
  EXPECT_TRUE(service->LoginWithApple(token, true).ok());
}

// The token is properly signed and its claims are right, but no key is registered for "k1". A
// missing key must lead to refusal and not to skipping the signature check.
TEST_F(LoginTest, WithoutConfiguredKeysNoAppleTokenIsAccepted) {
  AppleTestKey key;
  std::string token =
      key.Sign(R"({"alg":"RS256","kid":"k1"})",
               "{\"iss\":\"" + settings.appleIssuer + "\",\"aud\":\"" + settings.appleAudience +
                   "\",\"exp\":" + std::to_string(NowSeconds() + 60) + ",\"sub\":\"s\"}");
  auto outcome = service->LoginWithApple(token, true);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().code, "InvalidToken");
}

TEST_F(LoginTest, NoTokenOrTicketReachesTheLog) {
  std::string fb = FacebookToken("fb-secret");
  std::string expiredFb = FacebookToken("fb-secret", -10);
  auto login = service->LoginWithFacebook(fb, true);
  ASSERT_TRUE(login.ok());
  service->LoginWithFacebook(expiredFb, true);
  service->LoginWithApple("a.b.c", true);
  // With a character added the ticket is unknown, which takes the refusal path. If that path
  // logged what it was given, the search for the real ticket below would find it inside the longer
  // text.
  service->GetUserData(login.value().sessionTicket + "x", "");
  // The search uses the first and last 20 characters of a token, so a shortened copy in the log is
  // caught as well as a full one.
  for (const auto& line : log->Lines()) {
    EXPECT_EQ(line.find(fb.substr(0, 20)), std::string::npos) << line;
    EXPECT_EQ(line.find(fb.substr(fb.size() - 20)), std::string::npos) << line;
    EXPECT_EQ(line.find(expiredFb.substr(expiredFb.size() - 20)), std::string::npos) << line;
    EXPECT_EQ(line.find(login.value().sessionTicket), std::string::npos) << line;
  }
  // Without this check the test would also pass if nothing at all were logged.
  EXPECT_TRUE(log->Contains("Facebook login refused")) << "the refusal itself is logged";
}

class SessionTest : public CloudTest {};

TEST_F(SessionTest, CallsNeedTheTicketOfALogin) {
  std::string ticket = LoginDevice("device-1");
  struct Case {
    const char* name;
    std::string ticket;
    const char* code;
  };
  const Case cases[] = {
      {"no ticket", "", "NotAuthenticated"},
      {"made up", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "NotAuthenticated"},
      {"one character off", ticket.substr(0, ticket.size() - 1) + (ticket.back() == 'A' ? "B" : "A"),
       "NotAuthenticated"},
      {"very long", std::string(100000, 'A'), "NotAuthenticated"},
      {"sql", "' OR 1=1 --", "NotAuthenticated"},
  };
  for (const auto& c : cases) {
    auto outcome = service->GetPlayerStatistics(c.ticket);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().httpStatus, 401) << c.name;
    EXPECT_EQ(outcome.error().code, c.code) << c.name;
  }
  EXPECT_TRUE(service->GetPlayerStatistics(ticket).ok());
}

TEST_F(SessionTest, TicketsExpireAfterTheirLifetime) {
  std::string ticket = LoginDevice("device-1");
  // The ticket works one second before the end of its lifetime and is refused exactly at the end.
  // The successful call in between does not extend it. An expired ticket gets its own code,
  // SessionExpired, while an unknown one gets NotAuthenticated.
  AdvanceSeconds(settings.sessionLifetimeSeconds - 1);
  EXPECT_TRUE(service->GetUserInventory(ticket).ok());
  AdvanceSeconds(1);
  auto expired = service->GetUserInventory(ticket);
  ASSERT_FALSE(expired.ok());
  EXPECT_EQ(expired.error().httpStatus, 401);
  EXPECT_EQ(expired.error().code, "SessionExpired");
  // A new login gives a working ticket again.
  EXPECT_TRUE(service->GetUserInventory(LoginDevice("device-1")).ok());
}

TEST_F(SessionTest, OnlyTheTicketsHashIsStored) {
  std::string ticket = LoginDevice("device-1");
  // The service's own connection is closed before the file is inspected. If the database is in
  // write-ahead mode, SQLite moves the log into the main file when the last connection closes, so
  // reading that one file covers the data.
  Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ticket_hash FROM sessions", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // The text is copied into a string here because SQLite's pointer is no longer valid once the
  // statement is finalized.
  std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  EXPECT_EQ(stored, Crypto::Sha256Hex(ticket));
  EXPECT_EQ(stored.find(ticket), std::string::npos);

  // The file read directly holds no copy of the ticket either.
  std::FILE* f = std::fopen(dbPath.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes;
  char buffer[4096];
  // Appending with the length that was read keeps zero bytes, which a database file contains, so
  // the search covers the whole file and does not stop at the first one.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  EXPECT_EQ(bytes.find(ticket), std::string::npos);
}

// Both logins use the same device, so a ticket derived from the device id alone would fail here.
TEST_F(SessionTest, TicketsAreRandomAndLong) {
  std::string a = LoginDevice("device-1");
  std::string b = LoginDevice("device-1");
  EXPECT_GE(a.size(), 43u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace cloud
