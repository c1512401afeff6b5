/*
 * Drives the Prefs store through set, save, restart and load, mostly against a real file in a
 * temporary folder. Prefs and AtomicFile hold static state, so the fixture resets both around each
 * test, and a restart is a reset followed by opening the same path. Damage is made by writing
 * bytes straight to the files between saves. Tests then read the values back, look at the files
 * left beside the main one and search the captured log for the message that belongs to the case.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "TempFolder.h"
#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Prefs.h"

using engine::Prefs;
using iotest::TempFolder;

namespace {

// Prepares a path without opening it. A test that calls neither Open nor Restart works on a store
// with no file behind it.
class PrefsTest : public ::testing::Test {
 protected:
  // Resets first, so that values or a simulated crash left by an earlier test cannot leak in.
  void SetUp() override {
    Prefs::ResetStatics();
    engine::AtomicFile::ResetStatics();
    engine::Debug::AddSink(log);
    path = folder.File("prefs.json");
  }
  void TearDown() override {
    // The sink was added to a shared list, so it is taken out again before this test's log goes
    // away.
    engine::Debug::RemoveSink(log);
    engine::AtomicFile::ResetStatics();
    Prefs::ResetStatics();
  }
  // What the app does on the next start.
  void Restart() {
    // The reset drops whatever was not saved, so what a test reads after a restart came from disk.
    // The log is kept and still holds earlier messages.
    Prefs::ResetStatics();
    Prefs::Open(path);
  }

  TempFolder folder;
  std::string path;
  std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
};

TEST_F(PrefsTest, SavedValuesComeBackAfterARestart) {
  Prefs::Open(path);
  Prefs::SetInt("nGems", 250);
  Prefs::SetInt("lowest", INT_MIN);
  Prefs::SetInt("highest", INT_MAX);
  // 0.1 has no exact binary form. The exact comparison after the restart holds only if the file
  // keeps enough digits to give back the same float.
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetFloat("whole", 3.0f);
  Prefs::SetString("name", "Zoë \"the\" caller");
  Prefs::SetString("empty", "");
  // Set and deleted before the save, so the key must not reach the file.
  Prefs::SetString("gone", "x");
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());

  Restart();
  EXPECT_EQ(Prefs::GetInt("nGems"), 250);
  EXPECT_EQ(Prefs::GetInt("lowest"), INT_MIN);
  EXPECT_EQ(Prefs::GetInt("highest"), INT_MAX);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  // A float that happens to be whole must come back as a float, not as an int.
  EXPECT_EQ(Prefs::GetFloat("whole", -1), 3.0f);
  EXPECT_EQ(Prefs::GetInt("whole", -1), -1);
  EXPECT_EQ(Prefs::GetString("name"), "Zoë \"the\" caller");
  EXPECT_TRUE(Prefs::HasKey("empty"));
  EXPECT_FALSE(Prefs::HasKey("gone"));
  // A finished save renames its temporary file into place, so none is left over.
  EXPECT_FALSE(TempFolder::Exists(engine::AtomicFile::TempPathFor(path)));
}

// Types are not converted, not even the text "12" to a number or the int 7 to a float: a mismatch
// is answered like a missing key. No file is needed for this.
TEST_F(PrefsTest, ReadingAKeyAsAnotherTypeGivesTheDefault) {
  Prefs::SetInt("i", 7);
  Prefs::SetFloat("f", 2.5f);
  Prefs::SetString("s", "12");
  EXPECT_EQ(Prefs::GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetString("i", "def"), "def");
  EXPECT_EQ(Prefs::GetInt("f", -1), -1);
  EXPECT_EQ(Prefs::GetString("f", "def"), "def");
  EXPECT_EQ(Prefs::GetInt("s", -1), -1);
  EXPECT_EQ(Prefs::GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_EQ(Prefs::GetString("missing"), "");
  // Setting another type replaces the key.
  Prefs::SetString("i", "now text");
  EXPECT_EQ(Prefs::GetInt("i", -1), -1);
  EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST_F(PrefsTest, DeleteAllEmptiesTheStoreAndTheNextSave) {
  Prefs::Open(path);
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "x");
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("a"));
  // Deleting changes memory, and this save carries the change to disk. Without it the restart
  // would bring both keys back.
  ASSERT_TRUE(Prefs::Save());
  Restart();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("b"));
}

// JSON has no notation for NaN or infinity. A refused value leaves the key as it was: "v" keeps
// 1.0 and "w" is not created, with one message for each of the two refusals.
TEST_F(PrefsTest, NonFiniteFloatsAreRefused) {
  Prefs::SetFloat("v", 1.0f);
  Prefs::SetFloat("v", std::nanf(""));
  Prefs::SetFloat("w", INFINITY);
  EXPECT_EQ(Prefs::GetFloat("v"), 1.0f);
  EXPECT_FALSE(Prefs::HasKey("w"));
  EXPECT_EQ(log->Count("non-finite"), 2);
}

// A browser tab saves soon after a change: every set and delete moves the count, reads and
// saves do not, and a refused value is no change.
TEST_F(PrefsTest, TheChangeCountMovesWithEverySetAndDelete) {
  // Later counts are measured from here, so the test does not rely on the count starting at zero.
  const uint64_t start = Prefs::ChangeCount();
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "x");
  Prefs::SetFloat("c", 0.5f);
  EXPECT_EQ(Prefs::ChangeCount(), start + 3);
  Prefs::GetInt("a");
  Prefs::Save();
  Prefs::SetFloat("d", std::numeric_limits<float>::infinity());
  EXPECT_EQ(Prefs::ChangeCount(), start + 3);
  Prefs::DeleteKey("a");
  Prefs::DeleteAll();
  // Two more than before: DeleteAll moves the count by one although it clears both "b" and "c".
  EXPECT_EQ(Prefs::ChangeCount(), start + 5);
}

TEST_F(PrefsTest, SavingWithoutAFileWarnsAndKeepsValuesInMemory) {
  Prefs::SetInt("a", 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(log->Contains("nowhere to save"));
  EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, AMissingFileStartsEmptyWithoutComplaint) {
  Prefs::Open(path);
  EXPECT_FALSE(Prefs::HasKey("anything"));
  // A first start has no file yet, which is normal and must log nothing.
  EXPECT_TRUE(log->Entries().empty());
  EXPECT_EQ(Prefs::FilePath(), path);
}

TEST_F(PrefsTest, ACrashBetweenWriteAndRenameLeavesTheOldFile) {
  Prefs::Open(path);
  Prefs::SetInt("nGems", 10);
  ASSERT_TRUE(Prefs::Save());

  Prefs::SetInt("nGems", 99);
  Prefs::SetString("new", "value");
  // Makes the save stop after the temporary file is written and before it is renamed over the real
  // one. The switch is static, so it is turned off again right after the save.
  engine::AtomicFile::SimulateCrashBeforeRename(true);
  EXPECT_FALSE(Prefs::Save());
  engine::AtomicFile::SimulateCrashBeforeRename(false);
  // The new values were fully written, just never put in place.
  ASSERT_TRUE(TempFolder::Exists(engine::AtomicFile::TempPathFor(path)));

  // Loading looks at the real path and not at the temporary file, so 10 comes back and not 99.
  Restart();
  EXPECT_EQ(Prefs::GetInt("nGems"), 10);
  EXPECT_FALSE(Prefs::HasKey("new"));
  EXPECT_FALSE(log->Contains("damaged"));
}

TEST_F(PrefsTest, AStrayHalfWrittenTempFileIsIgnoredAndReplaced) {
  Prefs::Open(path);
  Prefs::SetInt("nGems", 10);
  ASSERT_TRUE(Prefs::Save());
  const std::string temp = engine::AtomicFile::TempPathFor(path);
  // JSON cut off in the middle, as an interrupted write would leave it. The value 9 in it must not
  // show up after the restart.
  TempFolder::WriteBytes(temp, "{\"ints\": {\"nGems\": 9");

  Restart();
  EXPECT_EQ(Prefs::GetInt("nGems"), 10);
  Prefs::SetInt("nGems", 11);
  ASSERT_TRUE(Prefs::Save());
  // The next save writes its own temporary file over the stray one and renames it, which clears
  // the stray away.
  EXPECT_FALSE(TempFolder::Exists(temp));
  Restart();
  EXPECT_EQ(Prefs::GetInt("nGems"), 11);
}

// The good file is saved just once, so no earlier generation holds "nGems" and the store has to
// start empty.
TEST_F(PrefsTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  // A real file to cut short, as a full disk or a power cut would.
  Prefs::Open(path);
  Prefs::SetInt("nGems", 10);
  Prefs::SetString("name", "Ann");
  ASSERT_TRUE(Prefs::Save());
  const std::string good = TempFolder::ReadBytes(path);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"garbage", "\x01\x02 not json at all"},
      {"not an object", "[1, 2, 3]"},
      {"section is not an object", "{\"ints\": [1, 2]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy left by the row before would push this row's copy to another name, as the next test
    // shows.
    std::filesystem::remove(path + ".damaged");
    TempFolder::WriteBytes(path, c.bytes);
    // Messages from earlier rows would spoil the count of exactly one below.
    log->Clear();

    Restart();
    EXPECT_FALSE(Prefs::HasKey("nGems"));
    EXPECT_EQ(log->Count("Preferences file is damaged: " + path), 1);
    ASSERT_TRUE(TempFolder::Exists(path + ".damaged"));
    // The copy must hold the damaged bytes unchanged, so that whatever is left in them can still
    // be recovered by hand.
    EXPECT_EQ(TempFolder::ReadBytes(path + ".damaged"), c.bytes);

    // The store works again and the copy survives the next save.
    Prefs::SetInt("after", 1);
    ASSERT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("after"), 1);
    EXPECT_EQ(TempFolder::ReadBytes(path + ".damaged"), c.bytes);
  }
}

TEST_F(PrefsTest, ASecondDamagedFileDoesNotOverwriteTheFirstCopy) {
  TempFolder::WriteBytes(path, "first damage");
  Restart();
  TempFolder::WriteBytes(path, "second damage");
  Restart();
  EXPECT_EQ(TempFolder::ReadBytes(path + ".damaged"), "first damage");
  // The first name is taken, so the second copy gets a number added to its name.
  EXPECT_EQ(TempFolder::ReadBytes(path + ".damaged.1"), "second damage");
}

TEST_F(PrefsTest, BadEntriesAreSkippedAndTheRestIsKept) {
  // The numbers lie just outside what their section can hold. 99999999999 is above the int limit
  // of 2147483647, and 1e39 is above the largest float, about 3.4e38. The whole number 2 is
  // accepted as a float.
  TempFolder::WriteBytes(path, R"({
    "ints": {"good": 3, "text": "x", "fraction": 1.5, "huge": 99999999999, "unsigned": 18446744073709551615},
    "floats": {"f": 2, "bad": "y", "beyondFloat": 1e39, "farBeyond": -1e300},
    "strings": {"s": "ok", "n": 5},
    "extra": {}
  })");
  Restart();
  EXPECT_EQ(Prefs::GetInt("good"), 3);
  EXPECT_EQ(Prefs::GetFloat("f"), 2.0f);
  EXPECT_EQ(Prefs::GetString("s"), "ok");
  for (const char* key : {"text", "fraction", "huge", "unsigned", "bad", "beyondFloat", "farBeyond", "n"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  // One message for each of the eight keys above. The unknown section is reported in other words
  // and does not add to this count.
  EXPECT_EQ(log->Count("ignoring \""), 8);
  EXPECT_TRUE(log->Contains("unknown section \"extra\""));
  EXPECT_FALSE(log->Contains("damaged"));
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverSavedOver) {
  // A folder where the file should be stands for any file we are not allowed to read.
  std::filesystem::create_directory(path);
  Restart();
  EXPECT_TRUE(log->Contains("Preferences file cannot be read: " + path));
  Prefs::SetInt("a", 1);
  // The file may still hold good values, so the save is refused rather than replacing what could
  // not be read.
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Whatever is loaded is saved again as it was: nothing turns into null on the way back.
TEST_F(PrefsTest, WhatLoadsSavesAndLoadsTheSame) {
  // "max" is the largest float written out as a double, "tiny" rounds to the smallest float above
  // zero, and "over" lies beyond the range and is dropped on loading.
  TempFolder::WriteBytes(path, R"({"floats": {"max": 3.4028234663852886e38, "tiny": 1e-45, "over": 3.5e38}})");
  Restart();
  EXPECT_EQ(Prefs::GetFloat("max"), std::numeric_limits<float>::max());
  EXPECT_TRUE(Prefs::HasKey("tiny"));
  EXPECT_FALSE(Prefs::HasKey("over"));
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(TempFolder::ReadBytes(path).find("null"), std::string::npos);
  Restart();
  EXPECT_EQ(Prefs::GetFloat("max"), std::numeric_limits<float>::max());
  EXPECT_TRUE(Prefs::HasKey("tiny"));
}

TEST_F(PrefsTest, TheFileStaysReadableJsonWithItsChecksum) {
  Prefs::Open(path);
  Prefs::SetString("BackendId", "5F3A9C0D11E2B7A4");
  ASSERT_TRUE(Prefs::Save());
  const std::string text = TempFolder::ReadBytes(path);
  EXPECT_NE(text.find("\"BackendId\": \"5F3A9C0D11E2B7A4\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"crc32\": \""), std::string::npos) << text;
  EXPECT_NE(text.find('\n'), text.size() - 1) << "one value a line, for a person to read";
}

// A missing checksum is not damage: the values are taken as they stand.
TEST_F(PrefsTest, AFileWithoutAChecksumStillLoads) {
  TempFolder::WriteBytes(path, R"({"ints": {"level": 4}, "strings": {"BackendId": "AB"}})");
  Restart();
  EXPECT_EQ(Prefs::GetInt("level"), 4);
  EXPECT_EQ(Prefs::GetString("BackendId"), "AB");
  EXPECT_FALSE(log->Contains("damaged"));
}

// Two saves, then damage to the newest file: the store comes back as of the first save.
TEST_F(PrefsTest, ADamagedFileFallsBackOnThePreviousGeneration) {
  struct Case {
    const char* name;
    // Takes the bytes of the newest file and returns what is to be written in their place.
    std::function<std::string(std::string)> damage;
  };
  const Case cases[] = {
      {"one flipped byte in a value",
       [](std::string t) {
         // Flipping the lowest bit turns the first "B" into "C". The text is still valid JSON, so
         // only the checksum can reveal the change.
         t[t.find("BBBB")] ^= 0x01;
         return t;
       }},
      {"a digit changed in a number",
       [](std::string t) {
         t[t.find("222")] = '9';
         return t;
       }},
      {"cut short", [](std::string t) { return t.substr(0, t.size() / 2); }},
      {"empty", [](std::string) { return std::string(); }},
      {"checksum removed and a value changed",
       [](std::string t) {
         t[t.find("BBBB")] = 'C';
         // Cuts out the whole checksum line, from its indentation through its line break.
         const size_t at = t.find("  \"crc32\"");
         return t.erase(at, t.find('\n', at) + 1 - at);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each row from an empty folder, or the previous generation and the damaged copies of
    // the row before would still be there.
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    Prefs::ResetStatics();
    Prefs::Open(path);
    Prefs::SetString("BackendId", "AAAA");
    Prefs::SetInt("nGems", 111);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetString("BackendId", "BBBB");
    Prefs::SetInt("nGems", 222);
    // The second save keeps the file of the first one as the previous generation, beside the new
    // one.
    ASSERT_TRUE(Prefs::Save());
    TempFolder::WriteBytes(path, c.damage(TempFolder::ReadBytes(path)));
    log->Clear();

    Restart();
    // The one row that loads the newest file, with its changed value.
    if (std::string(c.name) == "checksum removed and a value changed") {
      // Without a checksum the file is taken as an older one and read as it stands.
      EXPECT_EQ(Prefs::GetString("BackendId"), "CBBB");
      continue;
    }
    EXPECT_EQ(Prefs::GetString("BackendId"), "AAAA");
    EXPECT_EQ(Prefs::GetInt("nGems"), 111);
    EXPECT_TRUE(log->Contains("Preferences file is damaged: " + path));
    EXPECT_TRUE(log->Contains("loaded the previous generation"));

    // The damaged file never replaces the good previous one.
    Prefs::SetInt("nGems", 112);
    ASSERT_TRUE(Prefs::Save());
    TempFolder::WriteBytes(path, "junk");
    Restart();
    EXPECT_EQ(Prefs::GetInt("nGems"), 111);
  }
}

TEST_F(PrefsTest, BothGenerationsDamagedStartsEmpty) {
  Prefs::Open(path);
  Prefs::SetInt("nGems", 1);
  ASSERT_TRUE(Prefs::Save());
  ASSERT_TRUE(Prefs::Save());
  TempFolder::WriteBytes(path, "junk");
  // With the fallback cut short as well, neither file can be loaded, and the log must name this
  // second failure too.
  TempFolder::WriteBytes(path + ".previous", "{\"ints\": ");
  Restart();
  EXPECT_FALSE(Prefs::HasKey("nGems"));
  EXPECT_TRUE(log->Contains("is damaged too"));
}

}  // namespace
