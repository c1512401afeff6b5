#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "CloudTest.h"
#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {

class SqliteStorageTest : public CloudTest {
 protected:
  // Directory order is unspecified, so the names are sorted. The result is a finished copy, which
  // lets a caller delete files while looping over it.
  std::vector<std::string> FilesInDir() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Returns the first column of the first row as text, or an empty string when the statement fails
  // or gives no row. An assignment such as user_version=99 takes effect in sqlite3_step and gives
  // no row.
  static std::string Pragma(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The text pointer dies with the statement, so the value was copied before this. Finalizing
    // must also come before closing, because sqlite3_close refuses while a statement is still
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
  }
  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
};

TEST_F(SqliteStorageTest, ANewFileIsMigratedToTheNewestSchemaInWalMode) {
  EXPECT_EQ(storage->SchemaVersion(), SqliteStorage::LatestSchemaVersion());
  // WAL mode is stored in the database file itself, which is why a second connection can see it.
  EXPECT_EQ(Pragma(dbPath, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStorageTest, AnOlderFileIsMigratedKeepingItsData) {
  Close();
  // The fixture's file already has the newest schema, so it has to go before a version 1 file can
  // be made at the same path.
  std::filesystem::remove(dbPath);
  {
    SqliteStorage::Options old;
    old.schemaVersion = 1;
    auto v1 = SqliteStorage::Open(dbPath, old);
    ASSERT_EQ(v1->SchemaVersion(), 1);
    // Declared after v1 and so destroyed before it. The end of the block closes the old file
    // before Open() migrates it.
    CloudService early(*v1, settings, [this] { return nowMicros; });
    ASSERT_TRUE(early.LoginWithDeviceId("old-device", true).ok());
  }
  Open();
  EXPECT_EQ(storage->SchemaVersion(), SqliteStorage::LatestSchemaVersion());
  // This login passes false where the first passed true, and newlyCreated must be false: the
  // account has to come out of the migrated file.
  auto again = service->LoginWithDeviceId("old-device", false);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again.value().result.newlyCreated);
  EXPECT_FALSE(storage->FindReferrer(1).has_value()) << "the table added by the migration is usable";
}

TEST_F(SqliteStorageTest, AFileFromANewerCloudIsLeftAlone) {
  Close();
  Pragma(dbPath, "PRAGMA user_version=99");
  try {
    SqliteStorage::Open(dbPath);
    FAIL() << "opened a newer schema";
  } catch (const StorageError& error) {
    EXPECT_EQ(error.kind(), StorageError::Kind::TooNew);
  }
  // The refused open must not have stamped its own version over the 99.
  EXPECT_EQ(Pragma(dbPath, "PRAGMA user_version"), "99");
}

TEST_F(SqliteStorageTest, ACorruptFileIsReportedAndKeptAside) {
  LoginDevice("device-1");
  Close();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A header whose page size is impossible, and plain garbage.
  std::string badHeader =
      std::string("SQLite format 3\0", 16) + std::string(84, '\x7f') + std::string(4000, 'x');
  // The broken header is 16 + 84 bytes, SQLite's full 100-byte header, followed by 4000 more. The
  // explicit length 16 keeps the NUL that ends the magic text.
  const Case cases[] = {{"garbage", std::string(5000, 'g')}, {"broken header", badHeader}};
  for (const auto& c : cases) {
    WriteFile(dbPath, c.bytes);
    try {
      SqliteStorage::Open(dbPath);
      FAIL() << c.name << ": opened";
    } catch (const StorageError& error) {
      EXPECT_EQ(error.kind(), StorageError::Kind::Corrupt) << c.name;
      EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("kept aside"), std::string::npos) << error.what();
    }
    // The path must be free again, or the next open would meet the same damaged file.
    EXPECT_FALSE(std::filesystem::exists(dbPath)) << c.name;
    bool kept = false;
    for (const auto& name : FilesInDir()) {
      // rfind with position 0 is a starts-with test. The -wal and -shm companions are skipped
      // because only the main file can hold the bytes written above.
      if (name.rfind("cloud.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        std::ifstream in(dir / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes == c.bytes) kept = true;
      }
    }
    EXPECT_TRUE(kept) << c.name << ": the damaged bytes are kept, not deleted";
    EXPECT_TRUE(log->Contains("is damaged")) << c.name;
    // Empties the directory so that a file kept for one case cannot be found by the next.
    for (const auto& name : FilesInDir()) std::filesystem::remove(dir / name);
  }
  // The next start begins with a fresh file.
  Open();
  EXPECT_EQ(storage->CountAccounts(), 0);
}

TEST_F(SqliteStorageTest, DamageInsideTablesIsFoundAtOpen) {
  // Enough accounts to make the file reach past the region overwritten below.
  for (int i = 0; i < 200; ++i) LoginDevice("device-" + std::to_string(i));
  Close();
  // Scribble over the middle of the file, leaving the header intact.
  std::fstream file(dbPath, std::ios::binary | std::ios::in | std::ios::out);
  // Opening for both in and out keeps the existing content. The noise covers bytes 4196 to 16483,
  // so the first 100 bytes, which tell SQLite that this is a database, stay valid.
  file.seekp(4096 + 100);
  std::string noise(3 * 4096, '\xa5');
  file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  file.close();
  SqliteStorage::Options keep;
  keep.moveAsideIfCorrupt = false;
  try {
    SqliteStorage::Open(dbPath, keep);
    FAIL() << "opened a damaged file";
  } catch (const StorageError& error) {
    EXPECT_EQ(error.kind(), StorageError::Kind::Corrupt) << error.what();
  }
  EXPECT_TRUE(std::filesystem::exists(dbPath)) << "the operator's tool leaves the file where it is";
}

TEST_F(SqliteStorageTest, TransactionsRollBackWhole) {
  std::string ticket = LoginDevice("device-1");
  auto rowId = storage->FindLogin("device", "device-1");
  ASSERT_TRUE(rowId.has_value());
  // The callback writes to two different places before it throws. Transaction has to undo both and
  // still let the caller's own exception through.
  EXPECT_THROW(storage->Transaction([&] {
    storage->PutUserData(*rowId, {"a", "1"});
    storage->PutSetting("specialDayOffer", "live-x");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_TRUE(storage->GetUserData(*rowId).empty());
  EXPECT_FALSE(storage->GetSetting("specialDayOffer").has_value());
}

TEST_F(SqliteStorageTest, SqlLookingTextsAreStoredAsText) {
  const std::string hostile = "x'); DROP TABLE accounts; --";
  LoginResult result;
  std::string ticket = LoginDevice(hostile, &result);
  ASSERT_TRUE(service->UpdateUserData(ticket, {{"nGems", hostile}}).ok());
  ASSERT_TRUE(service->UpdateDisplayName(ticket, "a'--; DROP").ok());
  // Reopening makes the checks below read what was stored in the file.
  Open();
  auto again = service->LoginWithDeviceId(hostile, false);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().result.playerId, result.playerId);
  EXPECT_EQ(service->GetUserData(again.value().sessionTicket, "").value().at(0).value, hostile);
  // The count shows both that the table survived and that the second login made no further
  // account.
  EXPECT_EQ(storage->CountAccounts(), 1);
}

}  // namespace
}  // namespace cloud
