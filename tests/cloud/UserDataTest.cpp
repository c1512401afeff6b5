/*
 * Tests what a player can store and how it is read back: key-value user data with its limits and
 * version check, and the display name in the profile. The service tests log a device in, write
 * through the ticket and read again, so that a refused write is judged by its error and also by
 * the stored data staying as it was. Limits come from settings where the tests build oversized
 * input, while the display name cases spell out their lengths. The plain TextRules tests check the
 * name comparison and the terminal escaping by themselves; the name tests also use that escaping
 * to print hostile names in their failure messages.
 */
#include <gtest/gtest.h>

#include "CloudTest.h"
#include "cloud/core/TextRules.h"

namespace cloud {
namespace {

class UserDataTest : public CloudTest {
 protected:
  // Reads the ticket holder's own data. A failed read is recorded and gives an empty list, so
  // callers check the size before they index.
  std::vector<UserDataEntry> Data(const std::string& ticket) {
    auto outcome = service->GetUserData(ticket, "");
    EXPECT_TRUE(outcome.ok());
    return outcome.ok() ? outcome.value() : std::vector<UserDataEntry>{};
  }
};

TEST_F(UserDataTest, ValuesComeBackInTheOrderKeysWereFirstWritten) {
  std::string ticket = LoginDevice("device-1");
  EXPECT_TRUE(Data(ticket).empty()) << "a new account has no user data";
  ASSERT_TRUE(
      service->UpdateUserData(ticket, {{"xps", "300"}, {"nGems", "90"}, {"aPlayerData", "{\"a\":1}"}}).ok());
  // One update mixes a key that exists with a new one: nGems takes its new value in second place,
  // and Collections goes to the end. The expected order is not alphabetical, so a store that sorts
  // by key would fail.
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"nGems", "95"}, {"Collections", "abc"}}).ok());

  auto data = Data(ticket);
  ASSERT_EQ(data.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {
      {"xps", "300"}, {"nGems", "95"}, {"aPlayerData", "{\"a\":1}"}, {"Collections", "abc"}};
  for (size_t i = 0; i < data.size(); ++i) {
    EXPECT_EQ(data[i].key, expected[i].first);
    EXPECT_EQ(data[i].value, expected[i].second);
  }
}

TEST_F(UserDataTest, TextsAreKeptExactly) {
  std::string ticket = LoginDevice("device-1");
  // The run of v's is exactly as long as a value may be, the accepted side of the limit whose
  // other side RefusedUpdatesChangeNothing tests.
  const std::string values[] = {"", "'; DROP TABLE user_data; --", "Zoë ✓ 🎱",
                                std::string(settings.maxUserDataValueBytes, 'v'), "line\nbreak\ttab"};
  for (const auto& value : values) {
    // Every value goes to the same key, so the list must stay at one entry while the value is
    // replaced.
    ASSERT_TRUE(service->UpdateUserData(ticket, {{"k", value}}).ok());
    auto data = Data(ticket);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].value, value);
  }
  Open();
  EXPECT_EQ(Data(ticket).at(0).value, values[4]) << "kept across a restart";
}

TEST_F(UserDataTest, RefusedUpdatesChangeNothing) {
  std::string ticket = LoginDevice("device-1");
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"nGems", "1"}}).ok());
  std::vector<UserDataEntry> tooMany;
  // The <= makes one entry more than an update may carry: with a limit of 10 it would build k0 to
  // k10, eleven keys.
  for (int i = 0; i <= settings.maxUserDataKeysPerUpdate; ++i)
    tooMany.push_back({"k" + std::to_string(i), "v"});
  struct Case {
    const char* name;
    std::vector<UserDataEntry> data;
    // Says where the error's details must put the problem: a fault in the call as a whole or in a
    // key is listed under "Data", a fault in a value under that value's own key.
    const char* detailKey;
  };
  // The cases with a bad key put a valid nGems of 2 in front of it. If entries were stored one by
  // one until the bad one was met, the 2 would remain, and the last check of this test expects the
  // 1 from before. In the UTF-8 case the byte C3 opens a two-byte character, but 28 cannot
  // continue one.
  const Case cases[] = {
      {"no keys", {}, "Data"},
      {"too many keys at once", tooMany, "Data"},
      {"empty key", {{"nGems", "2"}, {"", "v"}}, "Data"},
      {"key with a space", {{"nGems", "2"}, {"my key", "v"}}, "Data"},
      {"sql in a key", {{"nGems", "2"}, {"x'); DELETE FROM user_data; --", "v"}}, "Data"},
      {"key too long", {{"nGems", "2"}, {std::string(settings.maxUserDataKeyLength + 1, 'k'), "v"}}, "Data"},
      {"value too big", {{"nGems", std::string(settings.maxUserDataValueBytes + 1, 'v')}}, "nGems"},
      {"value not UTF-8", {{"nGems", std::string("\xc3\x28", 2)}}, "nGems"},
  };
  for (const auto& c : cases) {
    auto outcome = service->UpdateUserData(ticket, c.data);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().httpStatus, 400) << c.name;
    EXPECT_EQ(outcome.error().code, "InvalidParams") << c.name;
    EXPECT_TRUE(outcome.error().details.count(c.detailKey)) << c.name;
  }
  auto data = Data(ticket);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].value, "1");
}

TEST_F(UserDataTest, APlayerKeepsABoundedNumberOfKeys) {
  std::string ticket = LoginDevice("device-1");
  int written = 0;
  while (written < settings.maxUserDataKeys) {
    std::vector<UserDataEntry> batch;
    // The account is filled in batches because a single update may carry only so many keys. The
    // counter runs across batches: with limits of 25 keys and 10 per update the batches would hold
    // 10, 10 and 5.
    for (int i = 0; i < settings.maxUserDataKeysPerUpdate && written < settings.maxUserDataKeys;
         ++i, ++written) {
      batch.push_back({"key" + std::to_string(written), "v"});
    }
    ASSERT_TRUE(service->UpdateUserData(ticket, batch).ok());
  }
  // Rewriting existing keys is fine at the limit; one more key is not, and nothing of that call lands.
  EXPECT_TRUE(service->UpdateUserData(ticket, {{"key0", "again"}}).ok());
  // The change to key1 comes before the key that breaks the limit, so data[1], which is key1,
  // shows whether the call was undone as a whole.
  auto over = service->UpdateUserData(ticket, {{"key1", "changed"}, {"oneMore", "v"}});
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().code, "InvalidParams");
  auto data = Data(ticket);
  EXPECT_EQ(data.size(), static_cast<size_t>(settings.maxUserDataKeys));
  EXPECT_EQ(data[1].value, "v");
}

// Two copies of one player (two tabs, two devices) read the same version; the first write wins,
// the second is refused as stale and lands only once it is based on what the first wrote.
TEST_F(UserDataTest, AWriteBasedOnAStaleVersionIsRefused) {
  std::string ticket = LoginDevice("device-1");
  // The version is returned among the player's ordinary entries under its reserved key, so it is
  // found by searching the data.
  const auto version = [&] {
    for (const auto& e : Data(ticket))
      if (e.key == UserDataEntry::kVersionKey) return e.value;
    return std::string("<none>");
  };
  const auto gems = [&] {
    for (const auto& e : Data(ticket))
      if (e.key == "nGems") return e.value;
    return std::string("<none>");
  };
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"nGems", "148"}}).ok());
  EXPECT_EQ(version(), "<none>") << "writes that name no version start none";

  // A writer names the version it has read, and 0 stands for none yet. The write is accepted if
  // that matches, and the stored version then rises by one: 0 becomes 1 here, so the next write
  // that still names 0 is refused, and the one that names 1 makes it 2.
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"nGems", "108"}, {UserDataEntry::kVersionKey, "0"}}).ok());
  EXPECT_EQ(version(), "1");
  auto stale = service->UpdateUserData(ticket, {{"nGems", "48"}, {UserDataEntry::kVersionKey, "0"}});
  ASSERT_FALSE(stale.ok());
  EXPECT_EQ(stale.error().httpStatus, 409);
  EXPECT_EQ(stale.error().code, "StaleUserData");
  EXPECT_EQ(gems(), "108") << "nothing of a stale write lands";
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"nGems", "8"}, {UserDataEntry::kVersionKey, "1"}}).ok());
  EXPECT_EQ(gems(), "8");
  EXPECT_EQ(version(), "2");

  // A write that names no version still raises it, so versioned writers see the change.
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"Collections", "abc"}}).ok());
  EXPECT_EQ(version(), "3");
  // The write to Collections raised the version to 3, so a writer that still names 2 is stale
  // although no versioned write came in between.
  EXPECT_EQ(service->UpdateUserData(ticket, {{"nGems", "1"}, {UserDataEntry::kVersionKey, "2"}}).error().code,
            "StaleUserData");

  // A version that cannot be read as a whole number from 0 up is a malformed request and not a
  // stale one, so the code differs from the one above. The last text is larger than a 64-bit
  // integer can hold.
  const char* unreadable[] = {"", "-1", "x", "1.5", "99999999999999999999"};
  for (const char* v : unreadable) {
    auto bad = service->UpdateUserData(ticket, {{"nGems", "2"}, {UserDataEntry::kVersionKey, v}});
    ASSERT_FALSE(bad.ok()) << v;
    EXPECT_EQ(bad.error().code, "InvalidParams") << v;
  }
  // 3 is the current version, so the refusal cannot be for staleness. The check after it shows
  // that a refused call does not raise the version either.
  EXPECT_EQ(service->UpdateUserData(ticket, {{UserDataEntry::kVersionKey, "3"}}).error().code,
            "InvalidParams")
      << "the version alone is no write";
  EXPECT_EQ(version(), "3");
}

// The version is the cloud's own key: an account at the key limit can still be versioned.
TEST_F(UserDataTest, TheVersionDoesNotCountAgainstThePlayersKeys) {
  std::string ticket = LoginDevice("device-1");
  for (int written = 0; written < settings.maxUserDataKeys;) {
    std::vector<UserDataEntry> batch;
    for (int i = 0; i < settings.maxUserDataKeysPerUpdate && written < settings.maxUserDataKeys;
         ++i, ++written)
      batch.push_back({"key" + std::to_string(written), "v"});
    ASSERT_TRUE(service->UpdateUserData(ticket, batch).ok());
  }
  // The account already holds as many keys as it may, and this write adds the version entry on
  // top. If that entry counted, the write would be refused; the last check shows that one more key
  // of the player's own still is.
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"key0", "a"}, {UserDataEntry::kVersionKey, "0"}}).ok());
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"key1", "b"}, {UserDataEntry::kVersionKey, "1"}}).ok());
  EXPECT_EQ(service->UpdateUserData(ticket, {{"oneMore", "v"}}).error().code, "InvalidParams");
}

TEST_F(UserDataTest, PlayersSeeOnlyTheirOwnData) {
  std::string alice = LoginDevice("alice");
  std::string bob = LoginDevice("bob");
  ASSERT_TRUE(service->UpdateUserData(alice, {{"nGems", "500"}}).ok());
  ASSERT_TRUE(service->UpdateUserData(bob, {{"nGems", "7"}}).ok());

  // Naming one's own id is allowed and reads the same data as a request for oneself.
  auto own = service->GetUserData(alice, PlayerIdOf(alice));
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(own.value().at(0).value, "500");

  // A real player, an id nobody has, text that is no id and an oversized one all get the same 403,
  // so the answer does not reveal whether a player exists.
  const std::string others[] = {PlayerIdOf(bob), "0000000000000000", "' OR '1'='1", std::string(10000, 'A')};
  for (const auto& id : others) {
    auto outcome = service->GetUserData(alice, id);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().httpStatus, 403);
    EXPECT_EQ(outcome.error().code, "NotAllowed");
  }
  // Bob's value is untouched by Alice's writes.
  EXPECT_EQ(service->GetUserData(bob, "").value().at(0).value, "7");
}

// Adds nothing to the base fixture; it gives the profile tests a suite name of their own.
class ProfileTest : public CloudTest {};

TEST_F(ProfileTest, DisplayNameRules) {
  std::string ticket = LoginDevice("device-1");
  struct Case {
    std::string name;
    const char* code;  // nullptr: accepted
  };
  // A name has 3 to 15 characters: "Al" is too short and "Ana" fits, fifteen letters fit and
  // sixteen do not. Characters are counted and not bytes, so fifteen accented letters pass with
  // their thirty bytes. Reserved names are refused in any letter case and have their own code, so
  // a player can be told that the name is taken out of use and not malformed.
  const Case cases[] = {
      {"Al", "InvalidDisplayName"},
      {"Ana", nullptr},
      {"Abcdefghijklmno", nullptr},
      {"Abcdefghijklmnop", "InvalidDisplayName"},
      {"Zoë", nullptr},              // three characters, four bytes
      {"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", nullptr},  // fifteen characters, thirty bytes
      {"Player", "NameNotAllowed"},
      {"me", "InvalidDisplayName"},
      {"BINGO", "NameNotAllowed"},
      {"lbplayer", "NameNotAllowed"},
      {"bingo fan", nullptr},  // only whole names are refused
      {"tab\tname", "InvalidDisplayName"},
      {std::string("bad\xff", 4), "InvalidDisplayName"},
      {"'; DROP TABLE", nullptr},  // an odd name, stored as text
  };
  for (const auto& c : cases) {
    auto outcome = service->UpdateDisplayName(ticket, c.name);
    if (!c.code) {
      ASSERT_TRUE(outcome.ok()) << c.name << ": " << outcome.error().message;
      // The outcome carries the name as stored, and the profile has to show the same one.
      EXPECT_EQ(outcome.value(), c.name);
      EXPECT_EQ(service->GetPlayerProfile(ticket, "").value().displayName.value_or(""), c.name);
    } else {
      ASSERT_FALSE(outcome.ok()) << c.name;
      EXPECT_EQ(outcome.error().httpStatus, 400) << c.name;
      EXPECT_EQ(outcome.error().code, c.code) << c.name;
    }
  }
  EXPECT_EQ(storage->CountAccounts(), 1) << "the tables are intact";
}

TEST_F(ProfileTest, DisplayNamesThatHideOrFakeCharactersAreRefused) {
  std::string ticket = LoginDevice("device-1");
  // A valid name is set first, so the check after the loop can show that none of the refusals
  // replaced or cleared it.
  ASSERT_TRUE(service->UpdateDisplayName(ticket, "Rosalind").ok());
  const std::string refused[] = {
      "Ann\u0085ie",                 // C1 next line
      "\u009b31mRed",                // C1 control sequence introducer
      "Ann\u202Eeil",                // right-to-left override
      "\u202AAnnie",                 // left-to-right embedding
      "Ann\u2066ie\u2069",           // isolates
      "\uFEFFAnnie",                 // byte-order mark
      "\u200B\u200B\u200B",          // zero-width spaces only
      "\u200C\u200D\u2060\u00AD",    // joiners, word joiner, soft hyphen
      "   ",                         // blanks only
      "\u3000\u00A0\u2003",          // Unicode blanks only
      "  Al  ",                      // two characters once trimmed
      "Abcdefghijklmn\u200B\u200B",  // zero-width characters count, as the game counts them
      "\u3164\u3164\u3164",          // Hangul fillers, which are letters that show nothing
      "\u115F\u1160\uFFA0",
      "Ann\u061Cie",         // Arabic letter mark
      "Ann\u17B4ie",         // invisible Khmer vowel
      "Ann\u206Fie",         // deprecated format characters
      "Ann\uFE0Fie",         // variation selector
      "Ann\U000E0041ie",     // tag character
      "Ann\U0001D173ie",     // musical beam start, a format character
      "\u0301\u0302\u0303",  // combining marks with nothing to sit on
      "\u2028Annie",         // line separator
      "...",                 // punctuation alone
  };
  for (const auto& name : refused) {
    auto outcome = service->UpdateDisplayName(ticket, name);
    // The names are escaped before printing, because a raw control sequence or direction override
    // in a failure message would act on the terminal that shows it.
    ASSERT_FALSE(outcome.ok()) << cloud::TextRules::ForTerminal(name);
    EXPECT_EQ(outcome.error().code, "InvalidDisplayName") << cloud::TextRules::ForTerminal(name);
  }
  EXPECT_EQ(service->GetPlayerProfile(ticket, "").value().displayName.value_or(""), "Rosalind");
}

TEST_F(ProfileTest, RefusedNamesCannotBeDisguised) {
  std::string ticket = LoginDevice("device-1");
  struct Case {
    std::string name;
    const char* code;
  };
  // The two codes show the order of the checks. Look-alike letters are folded first and then match
  // a reserved name, so they give NameNotAllowed. A name with a hidden character gives
  // InvalidDisplayName, although NameKey would reduce it to "player" or "bingo", so the check of
  // characters comes before the comparison.
  const Case cases[] = {
      {"PLAYER", "NameNotAllowed"},
      {"\uFF30\uFF4C\uFF41\uFF59\uFF45\uFF52", "NameNotAllowed"},  // fullwidth letters
      {"\u1D2E\u2071ngo", "NameNotAllowed"},                       // modifier letters fold to "bingo"
      {"YONDEL", "NameNotAllowed"},
      {"pla\u200Byer", "InvalidDisplayName"},  // hidden characters inside are refused outright
      {"Bin\u00ADgo", "InvalidDisplayName"},
      {"Players", nullptr},
      {"Bingo Ann", nullptr},
  };
  for (const auto& c : cases) {
    auto outcome = service->UpdateDisplayName(ticket, c.name);
    if (!c.code) {
      EXPECT_TRUE(outcome.ok()) << cloud::TextRules::ForTerminal(c.name);
      continue;
    }
    ASSERT_FALSE(outcome.ok()) << cloud::TextRules::ForTerminal(c.name);
    EXPECT_EQ(outcome.error().code, c.code) << cloud::TextRules::ForTerminal(c.name);
  }
}

TEST(TextRulesTest, NamesAreComparedFoldedNormalisedAndWithoutIgnorables) {
  struct Case {
    std::string text, key;
  };
  // Texts that a reader would take for the same name must share a key. Folding can lengthen a
  // text, as the sharp s becomes "ss" and six letters turn into seven. The two spellings of Zoë,
  // one with a single character and one with e plus a combining mark, end in the same composed
  // form.
  const Case cases[] = {
      {"Player", "player"},
      {"  PLAYER ", "player"},
      {"pla\u200Byer", "player"},
      {"Bin\u00ADgo", "bingo"},
      {"\uFF30\uFF4C\uFF41\uFF59\uFF45\uFF52", "player"},
      {"Stra\u00DFe", "strasse"},
      {"Zo\u00EB", "zo\u00EB"},
      {"Zoe\u0308", "zo\u00EB"},  // a combining diaeresis composes
  };
  for (const auto& c : cases)
    EXPECT_EQ(cloud::TextRules::NameKey(c.text), c.key) << cloud::TextRules::ForTerminal(c.text);
  // The fullwidth text matches because both sides are compared as keys. The whole key has to
  // match, so "bingos" is free although it begins with a refused name.
  EXPECT_TRUE(cloud::TextRules::IsRefusedName("ｂｉｎｇｏ", {"lbPlayer", "bingo"}));
  EXPECT_FALSE(cloud::TextRules::IsRefusedName("bingos", {"bingo"}));
}

TEST_F(ProfileTest, BlanksAroundADisplayNameAreTrimmed) {
  std::string ticket = LoginDevice("device-1");
  struct Case {
    std::string sent;
    std::string stored;
  };
  // Trimming comes before the other checks. A tab at the ends is removed here, while a tab inside
  // a name is refused in DisplayNameRules; the blank within "Ann Lee" stays. The ideographic space
  // U+3000 and the no-break space U+00A0 count as blanks too.
  const Case cases[] = {
      {"  Annie  ", "Annie"},
      {"\tAnn Lee\t", "Ann Lee"},
      {"\u3000Zoë\u00A0", "Zoë"},
      {" Abcdefghijklmno ", "Abcdefghijklmno"},  // 17 sent, 15 kept
  };
  for (const auto& c : cases) {
    auto outcome = service->UpdateDisplayName(ticket, c.sent);
    ASSERT_TRUE(outcome.ok()) << c.sent;
    EXPECT_EQ(outcome.value(), c.stored);
    EXPECT_EQ(service->GetPlayerProfile(ticket, "").value().displayName.value_or(""), c.stored);
  }
  // A refused name stays refused with blanks around it.
  EXPECT_EQ(service->UpdateDisplayName(ticket, " Player ").error().code, "NameNotAllowed");
}

TEST(TextRulesTest, ForTerminalEscapesWhatCouldMoveOrRecolourTheScreen) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Annie", "Annie"},
      {"Zoë 東京", "Zoë 東京"},
      {"\x1b[2J", "\\x1B[2J"},
      {"bell\x07", "bell\\x07"},
      {"new\nline\r", "new\\x0Aline\\x0D"},
      {"\x7f", "\\x7F"},
      {"\u009b31m", "\\u{009B}31m"},
      {"a\u202Eb", "a\\u{202E}b"},
      {"\u2066x\u2069", "\\u{2066}x\\u{2069}"},
      {"\uFEFF", "\\u{FEFF}"},
      // Characters that show nothing: a terminal would print them without a trace.
      {"Ann\u061Cie", "Ann\\u{061C}ie"},
      {"Ann\u200Bie", "Ann\\u{200B}ie"},
      {"Bin\u00ADgo", "Bin\\u{00AD}go"},
      {"\u3164x", "\\u{3164}x"},
      {std::string("bad\xff\xc3", 5), "bad\\xFF\\xC3"},
      {"back\\slash", "back\\\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(cloud::TextRules::ForTerminal(c.text), c.shown) << c.shown;
}

TEST_F(ProfileTest, AnyPlayersProfileCanBeRead) {
  std::string alice = LoginDevice("alice");
  std::string bob = LoginDevice("bob");
  ASSERT_TRUE(service->UpdateDisplayName(bob, "Bobby").ok());
  auto profile = service->GetPlayerProfile(alice, PlayerIdOf(bob));
  ASSERT_TRUE(profile.ok());
  EXPECT_EQ(profile.value().displayName.value_or(""), "Bobby");
  // The clock counts microseconds and the profile whole seconds, hence the division. It holds
  // because the clock is not moved after the login that created the account.
  EXPECT_EQ(profile.value().createdUnixSeconds, nowMicros / 1'000'000);

  // Other players' profiles are open to read, so an id that matches nobody answers 404 here, where
  // GetUserData answers 403 for anyone else's id.
  const std::string unknown[] = {"0123456789ABCDEF", "nobody", "' OR 1=1 --"};
  for (const auto& id : unknown) {
    auto outcome = service->GetPlayerProfile(alice, id);
    ASSERT_FALSE(outcome.ok()) << id;
    EXPECT_EQ(outcome.error().httpStatus, 404) << id;
  }
  // An id of this length is refused as a bad request with 400 and does not count as a player who
  // was not found.
  auto huge = service->GetPlayerProfile(alice, std::string(5000, 'A'));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().httpStatus, 400);
}

}  // namespace
}  // namespace cloud
