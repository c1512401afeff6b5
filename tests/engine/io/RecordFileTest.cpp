/*
 * Tests the checksummed binary file that carries one payload, along with the CRC-32 it relies on.
 * Write wraps a payload in a header and a trailing checksum, and Read returns the payload only if
 * type, version, length and checksum agree. The tests cover the exact bytes on disk, then damage a
 * good file in one place at a time and expect a matching reason in the result and in the log. A
 * missing file is kept apart from a damaged one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TempFolder.h"
#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Crc32.h"
#include "engine/io/RecordFile.h"

using engine::RecordFile;
using iotest::TempFolder;

namespace {

constexpr uint32_t kType = 0x504C4159;  // any number the save code picks
constexpr uint32_t kVersion = 3;

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AtomicFile::ResetStatics();
    engine::Debug::AddSink(log);
    path = folder.File("player.dat");
  }
  void TearDown() override {
    engine::Debug::RemoveSink(log);
    engine::AtomicFile::ResetStatics();
  }

  TempFolder folder;
  std::string path;
  std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
};

TEST(Crc32Test, MatchesTheStandardCheckValues) {
  EXPECT_EQ(engine::Crc32::Compute(""), 0x00000000u);
  EXPECT_EQ(engine::Crc32::Compute("123456789"), 0xCBF43926u);
  EXPECT_EQ(engine::Crc32::Compute("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST_F(RecordFileTest, PayloadsComeBackByteForByte) {
  // The third payload passes its length of 5 explicitly, because a plain C string would end at the
  // leading zero byte. The last one is 1 MiB. All are written to the same path, so each write also
  // has to replace the record before it.
  const std::string payloads[] = {
      "",
      "{\"nGems\":5}",
      std::string("\0\x01\xff\x7f\0", 5),
      std::string(1 << 20, 'x'),
  };
  for (const auto& payload : payloads) {
    ASSERT_TRUE(RecordFile::Write(path, kType, kVersion, payload));
    auto r = RecordFile::Read(path, kType, kVersion);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.payload, payload);
    EXPECT_TRUE(r.error.empty());
  }
  EXPECT_TRUE(log->Entries().empty());
}

// Save files written by earlier builds must stay readable, so the layout is pinned.
TEST_F(RecordFileTest, TheLayoutIsLittleEndianHeaderPayloadChecksum) {
  ASSERT_TRUE(RecordFile::Write(path, 0x01020304, 7, "abc"));
  // Four bytes each for magic, type and version and eight for the length make a 20 byte header,
  // followed by 3 bytes of payload and 4 of checksum, 27 in all. The lengths are given explicitly
  // because the pieces contain zero bytes.
  const std::string expected = std::string("RCRD") + std::string("\x04\x03\x02\x01", 4) +
                               std::string("\x07\0\0\0", 4) + std::string("\x03\0\0\0\0\0\0\0", 8) + "abc" +
                               std::string("\xC2\x41\x24\x35", 4);  // CRC-32 of "abc" is 0x352441C2
  EXPECT_EQ(TempFolder::ReadBytes(path), expected);
}

TEST_F(RecordFileTest, DamagedOrForeignFilesReadAsUnreadableWithTheReason) {
  ASSERT_TRUE(RecordFile::Write(path, kType, kVersion, "{\"nGems\":5,\"nKeys\":2}"));
  const std::string good = TempFolder::ReadBytes(path);
  auto flipped = [&](size_t at) {
    std::string b = good;
    // Flips a single bit, so the file keeps its size and differs in one byte only.
    b[at] = static_cast<char>(b[at] ^ 0x20);
    return b;
  };
  std::string hugeLength = good;
  // Bytes 12 to 19 are the length field, which becomes 2^64 - 1. Adding the 24 bytes of header and
  // checksum to that in 64 bits would wrap round to 23 and look like a small file, so Read must
  // report it as truncated instead.
  for (int i = 12; i < 20; ++i) hugeLength[i] = '\xff';

  struct Case {
    const char* name;
    std::string bytes;
    uint32_t expectType, expectVersion;
    const char* reason;
  };
  // The first two cases use intact bytes and change only what the reader expects. The flipped
  // payload byte leaves the header correct, so nothing but the checksum can catch it.
  const Case cases[] = {
      {"other type", good, kType + 1, kVersion, "wrong record type"},
      {"other version", good, kType, kVersion + 1, "wrong format version"},
      {"wrong magic", flipped(0), kType, kVersion, "wrong magic"},
      {"payload byte flipped", flipped(RecordFile::kHeaderSize + 3), kType, kVersion, "wrong checksum"},
      {"checksum byte flipped", flipped(good.size() - 1), kType, kVersion, "wrong checksum"},
      {"cut short", good.substr(0, good.size() - 2), kType, kVersion, "truncated"},
      {"header cut short", good.substr(0, 10), kType, kVersion, "truncated header"},
      {"empty file", "", kType, kVersion, "truncated header"},
      {"length near 2^64", hugeLength, kType, kVersion, "truncated"},
      {"extra bytes after the record", good + "junk", kType, kVersion, "does not match the file size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder::WriteBytes(path, c.bytes);
    log->Clear();
    auto r = RecordFile::Read(path, c.expectType, c.expectVersion);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.missing);
    EXPECT_TRUE(r.payload.empty());
    EXPECT_NE(r.error.find("unreadable"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(log->Count(c.reason), 1);
    // A caller can tell a record of another kind from a damaged one by this flag, without
    // searching the error text.
    EXPECT_EQ(r.wrongType, std::string(c.name) == "other type");
  }
}

TEST_F(RecordFileTest, AMissingFileIsUnreadableButNotLogged) {
  auto r = RecordFile::Read(folder.File("never-saved.dat"), kType, kVersion);
  EXPECT_FALSE(r.ok);
  // Nothing saved yet is a normal state, so the flag and the error tell the caller while the log
  // stays quiet.
  EXPECT_TRUE(r.missing);
  EXPECT_NE(r.error.find("missing file"), std::string::npos) << r.error;
  EXPECT_TRUE(log->Entries().empty());
}

TEST_F(RecordFileTest, ACrashBeforeTheRenameKeepsThePreviousRecord) {
  ASSERT_TRUE(RecordFile::Write(path, kType, kVersion, "old"));
  engine::AtomicFile::SimulateCrashBeforeRename(true);
  EXPECT_FALSE(RecordFile::Write(path, kType, kVersion, "new"));
  // Switched off before reading, so the check below sees only what the interrupted write left
  // behind.
  engine::AtomicFile::SimulateCrashBeforeRename(false);
  auto r = RecordFile::Read(path, kType, kVersion);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.payload, "old");
}

TEST_F(RecordFileTest, WritingIntoAMissingFolderFailsWithALogLine) {
  // Write does not create parent folders. The failure comes back as false, and the log line names
  // the full path.
  const std::string inMissing = folder.File("no/such/folder/player.dat");
  EXPECT_FALSE(RecordFile::Write(inMissing, kType, kVersion, "x"));
  EXPECT_TRUE(log->Contains("Cannot write " + inMissing));
}

}  // namespace
