/*
 * Saves, damages and reloads the player record against a real temporary folder and preferences
 * store, and checks which source wins each time. SavePlayer leaves two copies, the save file and a
 * JSON text in the preferences, and LoadPlayer has to settle between them: a missing file gives
 * nothing, an unreadable file falls back on the preferences copy, and a file that disagrees with a
 * readable copy is rewritten from it. The later tests work on the JSON text alone and on how a
 * Player is reset or rebuilt. Throughout, the identity token may live in memory but must not reach
 * storage or come back from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "StoreFixture.h"
#include "engine/io/Prefs.h"
#include "engine/io/RecordFile.h"
#include "game/player/Player.h"
#include "game/player/PlayerData.h"
#include "game/player/SaveSystem.h"

using game::MasterDataSaver;
using game::Player;
using game::PlayerData;
using game::SaveSystem;

namespace {

// The leak checks search for the part after the dot, so a copy that kept only the tail of the
// token would still be caught.
constexpr const char* kSecret = "eyJraWQiOiJBSURPUEsxIn0.secret-identity-token";

// Gives each field a value different from a new player's, so a field dropped on the way to storage
// or back shows up in the comparison.
Player SomePlayer() {
  Player p;
  p.level = 7;
  p.xp = 55;
  p.appleUserName = "Ann Lee";
  p.referralRewardClaimed = 2;
  p.backendID = "ACC-42";
  p.appleToken = kSecret;
  p.collectionsStr = "oc";
  return p;
}

// What a load should return for p: the same record with the token blanked. Comparing with
// PlayerData(p) itself would fail on the token.
PlayerData ExpectedStored(const Player& p) {
  PlayerData d(p);
  d.appleToken = "";
  return d;
}

class SaveSystemTest : public playertest::StoreFixture {
 protected:
  // Spelled out here rather than taken from SavePath(), so damage is applied to a path the first
  // test checks independently.
  std::string SaveFile() const { return folder + "/ybplayer.dat"; }
  // Writes the preferences copy without touching the save file, which lets a test give the two
  // sources different contents or leave one out.
  void StoreCopy(const Player& p) {
    engine::Prefs::SetString("playerdatajsonstring", PlayerData(p).ToJsonString());
  }
};

TEST_F(SaveSystemTest, PathIsTheDataFolderAndTheFileName) {
  EXPECT_EQ(SaveSystem::SavePath(), folder + "/ybplayer.dat");
}

TEST_F(SaveSystemTest, SaveThenLoadGivesTheSameRecordWithoutTheToken) {
  const Player p = SomePlayer();
  SaveSystem::SavePlayer(p);
  // Drops the values held in memory and reads the preferences file again, so the last check passes
  // only if SavePlayer committed its copy to disk.
  ReopenStore();
  const auto loaded = SaveSystem::LoadPlayer();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, ExpectedStored(p));
  // The preferences copy is the same record.
  EXPECT_EQ(PlayerData::FromJsonString(engine::Prefs::GetString("playerdatajsonstring")), ExpectedStored(p));
}

TEST_F(SaveSystemTest, TheTokenIsInNoStoredCopyAndNoLogLine) {
  Player p = SomePlayer();
  SaveSystem::SavePlayer(p);
  EXPECT_EQ(p.appleToken, kSecret);  // still in memory for the login that follows

  const std::string file = ReadFile(SaveFile());
  const std::string prefs = ReadFile(PrefsPath());
  // ReadFile returns an empty string for a file it cannot open, and a search in that would find no
  // token. These two checks make sure there is real content to search.
  ASSERT_FALSE(file.empty());
  ASSERT_NE(prefs.find("playerdatajsonstring"), std::string::npos);
  EXPECT_EQ(file.find("secret-identity-token"), std::string::npos);
  EXPECT_EQ(prefs.find("secret-identity-token"), std::string::npos);
  EXPECT_EQ(p.GetPlayerDataAsJsonString().find("secret-identity-token"), std::string::npos);
  EXPECT_NE(p.GetPlayerDataAsJsonString().find("\"appleToken\":\"\""), std::string::npos);
  for (const auto& line : log->Lines())
    EXPECT_EQ(line.find("secret-identity-token"), std::string::npos) << line;
}

// A missing file is not treated like a damaged one: the copy is there and readable, yet it must
// not be used.
TEST_F(SaveSystemTest, MissingFileGivesNothingEvenWithAStoredCopy) {
  StoreCopy(SomePlayer());
  EXPECT_FALSE(SaveSystem::LoadPlayer().has_value());
  EXPECT_TRUE(log->Contains("Save file not found, returning null"));
}

// Each way a save file can be damaged, with and without the preferences copy.
TEST_F(SaveSystemTest, DamagedFileFallsBackOnTheCopyOrGivesNothing) {
  struct Damage {
    const char* name;
    // Receives the path of a freshly saved, valid file and damages or replaces it in place.
    std::function<void(const std::string& path)> apply;
  };
  const Damage damages[] = {
      {"empty file", [](const std::string& path) { WriteFile(path, ""); }},
      {"not a record file", [](const std::string& path) { WriteFile(path, "hello, this is no save"); }},
      {"truncated",
       [](const std::string& path) {
         const std::string bytes = ReadFile(path);
         // Keeps the first half of the bytes, so the file starts as a genuine record but ends too
         // early.
         WriteFile(path, bytes.substr(0, bytes.size() / 2));
       }},
      {"one payload byte changed",
       [](const std::string& path) {
         std::string bytes = ReadFile(path);
         // Flips a single bit past the header and leaves the length as it was, so neither the
         // header nor the size gives the damage away.
         bytes[engine::RecordFile::kHeaderSize + 3] ^= 0x20;
         WriteFile(path, bytes);
       }},
      {"record type field damaged",
       [](const std::string& path) {
         std::string bytes = ReadFile(path);
         bytes[5] ^= 0x01;  // inside the type, right after the magic
         WriteFile(path, bytes);
       }},
      {"level beyond the int range",
       [](const std::string& path) {
         // The number is 2^32 + 2. Cut down to 32 bits it would become a believable level 2, so it
         // has to be refused rather than wrapped.
         engine::RecordFile::Write(path, SaveSystem::kRecordType, SaveSystem::kRecordVersion,
                                   R"({"level":4294967298,"xp":0,"appleUserName":"","backendID":"",)"
                                   R"("appleToken":"","nRefClaimed":0,"collectionsStr":""})");
       }},
      {"older format version",
       [](const std::string& path) {
         engine::RecordFile::Write(path, SaveSystem::kRecordType, SaveSystem::kRecordVersion + 1, "{}");
       }},
      {"record payload that is not a player record",
       [](const std::string& path) {
         // The record is written properly and its payload is valid JSON, so the failure has to
         // come from decoding: an array is not a player record.
         engine::RecordFile::Write(path, SaveSystem::kRecordType, SaveSystem::kRecordVersion, "[1,2,3]");
       }},
      {"record payload with a field of the wrong kind",
       [](const std::string& path) {
         // The level is the text "7" instead of a number. One field of the wrong kind makes the
         // whole record unusable; it is not converted or skipped.
         engine::RecordFile::Write(path, SaveSystem::kRecordType, SaveSystem::kRecordVersion,
                                   R"({"level":"7","xp":0,"appleUserName":"","backendID":"","appleToken":"",)"
                                   R"("nRefClaimed":0,"collectionsStr":""})");
       }},
  };
  Player copy = SomePlayer();
  // The save file holds level 7 and the copy level 12, so the loaded level tells which source was
  // used.
  copy.level = 12;
  for (const auto& d : damages) {
    for (bool withCopy : {true, false}) {
      engine::Prefs::DeleteAll();
      log->Clear();
      SaveSystem::SavePlayer(SomePlayer());
      d.apply(SaveFile());
      // SavePlayer has just stored its own preferences copy. Without this second clearing, the
      // runs meant to have no copy would still find one.
      engine::Prefs::DeleteAll();
      if (withCopy) StoreCopy(copy);

      const auto loaded = SaveSystem::LoadPlayer();
      if (withCopy) {
        // Asserts instead of expecting, because the next line dereferences the result.
        ASSERT_TRUE(loaded.has_value()) << d.name;
        EXPECT_EQ(*loaded, ExpectedStored(copy)) << d.name;
        EXPECT_TRUE(log->Contains("PlayerData retrived from playerPref because of LocalFileReadError: "))
            << d.name;
      } else {
        EXPECT_FALSE(loaded.has_value()) << d.name;
        EXPECT_TRUE(log->Contains("No playerPref PlayerData;  Failed to  retrived, LocalFileReadError: "))
            << d.name;
      }
      // The error's message follows the fixed text.
      EXPECT_TRUE(log->Contains("LocalFileReadError: Record file is unreadable") ||
                  log->Contains("LocalFileReadError: the save file's record cannot be decoded"))
          << d.name;
    }
  }
}

// A type that is not ours cannot be told from a damaged type field, so it is not trusted to mean
// "no record": the preferences copy is what the player had.
TEST_F(SaveSystemTest, RecordOfAnotherTypeFallsBackOnTheCopy) {
  engine::RecordFile::Write(SaveFile(), 0x4B4E4142, 1, "bank statement");
  StoreCopy(SomePlayer());
  const auto loaded = SaveSystem::LoadPlayer();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, ExpectedStored(SomePlayer()));
  EXPECT_TRUE(log->Contains("retrived from playerPref"));
}

TEST_F(SaveSystemTest, DamagedFileAndUnreadableCopyGiveNothing) {
  WriteFile(SaveFile(), "garbage");
  // The JSON breaks off after the key, so the fallback is present but cannot be parsed, and there
  // is nothing left to return.
  engine::Prefs::SetString("playerdatajsonstring", "{\"level\":");
  EXPECT_FALSE(SaveSystem::LoadPlayer().has_value());
  EXPECT_TRUE(log->Contains("No playerPref PlayerData"));
}

TEST_F(SaveSystemTest, CopyLackingKeysFillsThemWithZeroOrEmpty) {
  WriteFile(SaveFile(), "garbage");
  engine::Prefs::SetString("playerdatajsonstring", R"({"level":4,"backendID":"Z9"})");
  const auto loaded = SaveSystem::LoadPlayer();
  ASSERT_TRUE(loaded.has_value());
  // Keys absent from the text must match a default PlayerData, not a new Player, which starts at
  // level 1.
  PlayerData expected;
  expected.level = 4;
  expected.backendID = "Z9";
  EXPECT_EQ(*loaded, expected);
}

// A kill between the save file and the preferences save that commits its copy leaves the file a
// step ahead of the player's values; on the next start the record saved with the values wins,
// and the file is written again so the two agree.
TEST_F(SaveSystemTest, AFileAheadOfTheSavedRecordIsBroughtBackToIt) {
  Player before = SomePlayer();
  SaveSystem::SavePlayer(before);
  Player after = before;
  after.level = 8;
  after.xp = 3;
  SaveSystem::WritePlayer(after);  // killed before the preferences save
  // The copy WritePlayer set was never flushed, so reopening loses it. The file now says level 8,
  // xp 3 and the preferences say level 7, xp 55.
  ReopenStore();

  const auto loaded = SaveSystem::LoadPlayer();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, ExpectedStored(before));
  EXPECT_TRUE(log->Contains("differs from the record saved with the player's values"));
  // Reads the file directly, because another LoadPlayer would return the right record even if the
  // file had been left at level 8.
  const auto file = engine::RecordFile::Read(SaveFile(), SaveSystem::kRecordType, SaveSystem::kRecordVersion);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(PlayerData::FromJsonString(file.payload), ExpectedStored(before));

  // Once both agree nothing is said or written.
  log->Clear();
  EXPECT_EQ(SaveSystem::LoadPlayer(), ExpectedStored(before));
  EXPECT_FALSE(LogHasWarning());
}

TEST_F(SaveSystemTest, WritingTheRecordLeavesTheFlushToTheCaller) {
  SaveSystem::SavePlayer(SomePlayer());
  // The preferences file as SavePlayer committed it. WritePlayer must leave these bytes alone
  // while the copy in memory already says level 9.
  const std::string committed = ReadFile(PrefsPath());
  Player next = SomePlayer();
  next.level = 9;
  SaveSystem::WritePlayer(next);
  EXPECT_EQ(ReadFile(PrefsPath()), committed);
  EXPECT_EQ(PlayerData::FromJsonString(engine::Prefs::GetString("playerdatajsonstring"))->level, 9);
}

// Compares the exact text, which fixes key names as well as order: referralRewardClaimed, for
// example, is stored as nRefClaimed.
TEST(PlayerDataJsonTest, NewPlayerJsonHasTheKeysInOrder) {
  EXPECT_EQ(
      Player().GetPlayerDataAsJsonString(),
      R"({"level":1,"xp":0,"appleUserName":"","backendID":"","appleToken":"","nRefClaimed":0,"collectionsStr":""})");
}

TEST(PlayerDataJsonTest, JsonRoundTripsThroughSetPlayer) {
  Player original = SomePlayer();
  // The JSON carries an empty token, so the original must have none either for the final
  // comparison to hold.
  original.appleToken = "";
  Player copy;
  copy.SetPlayer(PlayerData::FromJsonString(original.GetPlayerDataAsJsonString()));
  EXPECT_EQ(PlayerData(copy), PlayerData(original));
}

// Covers text that is not JSON, JSON that is not an object, values of the wrong kind, a fraction,
// an unclosed object and numbers outside the int range. Each gives no record at all, not a partly
// filled one.
TEST(PlayerDataJsonTest, TextsThatAreNotARecordAreRefused) {
  const char* bad[] = {
      "",
      "not json",
      "[1,2]",
      "42",
      R"({"level":"3"})",
      R"({"xp":1.5})",
      R"({"appleUserName":7})",
      R"({"collectionsStr":null})",
      R"({"level":3)",
      R"({"level":4294967298})",
      R"({"xp":99999999999})",
      R"({"xp":1e10})",
      R"({"nRefClaimed":-1e300})",
  };
  for (const char* text : bad) EXPECT_FALSE(PlayerData::FromJsonString(text).has_value()) << text;
}

TEST(PlayerDataJsonTest, OverwriteChangesOnlyThePresentKeysAndNeverTheToken) {
  PlayerData d(SomePlayer());
  // Level goes from 7 to 9, the unknown key is skipped, and the empty appleToken must not erase
  // the one d holds.
  EXPECT_TRUE(d.OverwriteFromJsonString(R"({"level":9,"appleToken":"","unknownKey":true})"));
  PlayerData expected(SomePlayer());
  expected.level = 9;
  EXPECT_EQ(d, expected);

  // A bad text changes nothing at all.
  EXPECT_FALSE(d.OverwriteFromJsonString(R"({"xp":3,"level":"ten"})"));
  EXPECT_EQ(d, expected);
}

// A token in the text does not make it invalid: the record is accepted with its level 2, and only
// the token is dropped.
TEST(PlayerDataJsonTest, StoredTokenIsNeverTakenBackAsACredential) {
  const auto d = PlayerData::FromJsonString(R"({"level":2,"appleToken":"planted"})");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->appleToken, "");
}

// These tests set MasterDataSaver's statics and read the log, so they need the fixture's reset;
// the JSON tests above do without it.
class PlayerRecordTest : public playertest::StoreFixture {};

TEST_F(PlayerRecordTest, RebuiltFromThePlayerValuesStartsHalfWayThroughTheLevel) {
  struct Case {
    int level;
    int xp;
  };
  // Level 1 gives 10 xp, level 3 gives 60 and level 50 gives 530. Levels below 1 are copied as
  // they are, with an xp of 0.
  const Case cases[] = {{1, 10}, {2, 30}, {3, 60}, {50, 530}, {100, 1030}, {101, 1050}, {0, 0}, {-4, 0}};
  for (const auto& c : cases) {
    MasterDataSaver::level = c.level;
    MasterDataSaver::BackendId = "ACC";
    Player p;
    p.SetToDefaultValue();
    p.SetToMasterData();
    EXPECT_EQ(p.level, c.level);
    EXPECT_EQ(p.xp, c.xp) << "level " << c.level;
    EXPECT_EQ(p.backendID, "ACC");
  }
  EXPECT_TRUE(log->Contains("PlayerData set to Master Data:(level,xp): 1, 10"));
}

// Resetting clears the progress and the backend ID but not the Apple sign-in fields. The level
// returns to 1, not 0.
TEST_F(PlayerRecordTest, DefaultsKeepTheAppleNameAndToken) {
  Player p = SomePlayer();
  p.SetToDefaultValue();
  EXPECT_EQ(p.level, 1);
  EXPECT_EQ(p.xp, 0);
  EXPECT_EQ(p.backendID, "");
  EXPECT_EQ(p.referralRewardClaimed, 0);
  EXPECT_EQ(p.collectionsStr, "");
  EXPECT_EQ(p.appleUserName, "Ann Lee");
  EXPECT_EQ(p.appleToken, kSecret);
}

TEST_F(PlayerRecordTest, AbsentRecordChangesNothing) {
  Player p = SomePlayer();
  // This is what LoadPlayer hands over when nothing could be loaded; the player keeps its values
  // and only a log line is written.
  p.SetPlayer(std::nullopt);
  EXPECT_EQ(PlayerData(p), PlayerData(SomePlayer()));
  EXPECT_TRUE(log->Contains("---------SetPlayer  >>  PlayerData == null------------"));
}

}  // namespace
