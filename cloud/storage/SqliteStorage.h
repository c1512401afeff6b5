#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cloud/storage/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cloud {

// The cloud's data in one SQLite file (WAL journal, so the operator's tool can read while the
// game writes). The schema carries its version in the file and is brought up to date at open,
// one migration at a time. Statements are prepared once with parameters; no SQL is ever built
// from a value.
class SqliteStorage : public Storage {
 public:
  struct Options {
    // Read every page's structure at open, so damage is found now rather than mid-game.
    bool integrityCheck = true;
    // A damaged file is renamed to "<path>.corrupt-<UTC time>" (with its -wal and -shm) so that the
    // next start begins afresh while the old data stays for inspection. The operator's tool keeps
    // the file where it is.
    bool moveAsideIfCorrupt = true;
    // Stop migrating at this schema version (0 = the newest); lets tests build an old file.
    int schemaVersion = 0;
    // The most pages (4 KiB each) the file may grow to; 0 = as large as the disk allows. A write
    // past it fails as on a full disk.
    int64_t maxPageCount = 0;
  };

  // The newest schema version this code writes.
  static int LatestSchemaVersion();

  // Opens (creating when missing) and migrates the database. Throws StorageError: Corrupt with a
  // message naming the file (and where it was moved), TooNew, Busy or Failed.
  static std::unique_ptr<SqliteStorage> Open(const std::string& path, const Options& options);
  static std::unique_ptr<SqliteStorage> Open(const std::string& path) { return Open(path, Options{}); }
  ~SqliteStorage() override;

  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  int SchemaVersion();
  const std::string& Path() const { return path_; }

  void Transaction(const std::function<void()>& body) override;
  void AfterCommit(std::function<void()> action) override;
  void ReadSnapshot(const std::function<void()>& body) override;
  int64_t NextSequence() override;
  int64_t ExternalChangeCounter() override;

  std::optional<int64_t> FindLogin(const std::string& kind, const std::string& key) override;
  int64_t CreateAccount(const std::string& playerId, int64_t createdUnixSeconds) override;
  void LinkLogin(const std::string& kind, const std::string& key, int64_t accountRowId) override;
  std::optional<StoredAccount> GetAccount(int64_t accountRowId) override;
  std::optional<StoredAccount> FindAccountByPlayerId(const std::string& playerId) override;
  void SetDisplayName(int64_t accountRowId, const std::string& displayName) override;
  std::vector<StoredAccount> ListAccounts(int offset, int limit) override;
  int64_t CountAccounts() override;

  void PutSession(const std::string& ticketHash, const StoredSession& session) override;
  std::optional<StoredSession> FindSession(const std::string& ticketHash) override;
  void DeleteSessionsExpiredBefore(int64_t unixSeconds, int limit) override;

  std::vector<UserDataEntry> GetUserData(int64_t accountRowId) override;
  int CountUserDataKeys(int64_t accountRowId) override;
  bool HasUserDataKey(int64_t accountRowId, const std::string& key) override;
  void PutUserData(int64_t accountRowId, const UserDataEntry& entry) override;

  std::vector<StoredStatistic> GetStatistics(int64_t accountRowId) override;
  std::optional<StoredStatistic> GetStatistic(int64_t accountRowId, const std::string& name) override;
  void PutStatistic(const StoredStatistic& statistic) override;
  void ScanBoard(
      const std::string& name, int version,
      const std::function<void(int64_t accountRowId, int64_t value, int64_t reachedSeq)>& visit) override;

  std::vector<StoredItem> GetItems(int64_t accountRowId) override;
  std::optional<StoredItem> FindItem(const std::string& itemInstanceId) override;
  void PutItem(const StoredItem& item) override;
  void DeleteItem(const std::string& itemInstanceId) override;

  std::optional<int64_t> FindReferrer(int64_t refereeRowId) override;
  bool PutReferral(int64_t refereeRowId, int64_t referrerRowId, int64_t unixSeconds) override;

  std::optional<StoredRequest> ClaimRequest(const std::string& key, const std::string& requestHash,
                                            int64_t expiresUnixSeconds) override;
  void KeepAnswer(const std::string& key, int status, const std::string& body) override;
  void DeleteRequestsExpiredBefore(int64_t unixSeconds, int limit) override;

  std::optional<StoredLiveRound> GetLatestLiveRound(const std::string& roomId) override;
  bool PutLiveRound(const StoredLiveRound& round) override;
  bool PutLiveReward(const StoredLiveReward& reward) override;
  std::vector<StoredLiveReward> GetLiveRewards(const std::string& roomId, int64_t roundNo) override;
  std::vector<StoredLiveRound> ListLiveRounds() override;

  std::optional<std::string> GetSetting(const std::string& key) override;
  void PutSetting(const std::string& key, const std::string& value) override;

 private:
  class Query;
  SqliteStorage(sqlite3* db, std::string path);
  sqlite3_stmt* Prepare(const char* sql);
  void Exec(const char* sql);
  void Migrate(int target);
  [[noreturn]] void Fail(int code, const std::string& what);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<const char*, sqlite3_stmt*> statements_;
  int transactionDepth_ = 0;
  bool readOnly_ = false;  // the open transaction is a read snapshot
  std::vector<std::function<void()>> afterCommit_;
};

}  // namespace cloud
