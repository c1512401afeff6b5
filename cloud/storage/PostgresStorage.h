#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cloud/storage/Storage.h"

struct pg_conn;
struct pg_result;

namespace cloud {

// The cloud's data in PostgreSQL, for several nodes over one database. One object is one
// connection. The schema carries its version in "cloud_schema_version" and is brought up to date
// at open, one migration at a time, under an advisory lock so that nodes starting together
// migrate once. Every statement is prepared once per connection and given its values as
// parameters; no SQL is ever built from a value.
//
// Two nodes racing on the same row are kept safe by the database itself: unique keys on logins,
// player ids, sessions, items and referrals; a statistic or an item read for a write is locked
// until the transaction ends, so concurrent additions queue instead of one being lost.
//
// A lost connection is opened again on the next call; while the server is away every call throws
// StorageError::Unavailable.
class PostgresStorage : public Storage {
 public:
  // The newest schema version this code writes.
  static int LatestSchemaVersion();

  // Connects (a libpq connection string or URL, which may carry a password: it is never logged)
  // and migrates. Throws StorageError: Unavailable, TooNew or Failed.
  static std::unique_ptr<PostgresStorage> Open(const std::string& url);
  ~PostgresStorage() override;

  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  int SchemaVersion();
  // "host:port/database", for log lines (no user, no password).
  std::string Describe() const;
  // How many times this connection has waited for the server's answer: what a call costs in
  // round trips (a read snapshot's COMMIT, sent without waiting, is not counted).
  int64_t RoundTrips() const { return roundTrips_; }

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
  std::vector<StoredAccount> GetAccounts(const std::vector<int64_t>& accountRowIds) override;
  void SetDisplayName(int64_t accountRowId, const std::string& displayName) override;
  std::vector<StoredAccount> ListAccounts(int offset, int limit) override;
  int64_t CountAccounts() override;

  std::optional<StoredAccount> StartSession(const std::string& kind, const std::string& key,
                                            const std::string& ticketHash,
                                            int64_t expiresUnixSeconds) override;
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
  int64_t PutStatisticReachedNow(StoredStatistic statistic) override;
  bool PostsStatisticsInOneStep() const override { return true; }
  StatisticPost::Result PostStatistics(const StatisticPost& post) override;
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
  explicit PostgresStorage(pg_conn* conn);
  void EnsureConnected();
  void SettleDeferred();
  // Sends the pending BEGIN on its own (before a statement that cannot carry it).
  void SendPendingBegin();
  // The name of `sql` prepared on this connection, preparing it the first time.
  const std::string& StatementName(const char* sql, int parameters);
  // Runs a statement without parameters (transaction control, schema scripts).
  void Exec(const char* sql);
  void Migrate();
  bool Writing() const { return transactionDepth_ > 0 && !readOnly_; }
  [[noreturn]] void Fail(pg_result* result, const std::string& what);

  pg_conn* conn_ = nullptr;
  std::map<const char*, std::string> prepared_;
  int transactionDepth_ = 0;
  bool readOnly_ = false;
  // A transaction's BEGIN waits to go out with its first statement (one round trip for both);
  // began_ says whether it has gone.
  const char* pendingBegin_ = nullptr;
  bool began_ = false;
  // A read snapshot's COMMIT is sent without waiting for its answer, which is read before the
  // next command.
  bool deferredResult_ = false;
  std::vector<std::function<void()>> afterCommit_;
  // The SQLSTATE of the last failed statement.
  std::string lastErrorState_;
  int64_t roundTrips_ = 0;
};

}  // namespace cloud
