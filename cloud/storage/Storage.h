#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/core/UserDataEntry.h"
#include "cloud/storage/StatisticPost.h"
#include "cloud/storage/StoredAccount.h"
#include "cloud/storage/StoredItem.h"
#include "cloud/storage/StoredLiveReward.h"
#include "cloud/storage/StoredLiveRound.h"
#include "cloud/storage/StoredRequest.h"
#include "cloud/storage/StoredSession.h"
#include "cloud/storage/StoredStatistic.h"

namespace cloud {

// Where the cloud keeps its data. Plain reads and writes only: every rule (limits, summing,
// tickets, who may see what) lives in the core. Failures throw StorageError.
//
// A storage is used by one thread at a time.
class Storage {
 public:
  virtual ~Storage() = default;

  // Runs `body` as one transaction: all its writes land or none do (an exception rolls back and
  // is passed on). Nested calls join the outer transaction.
  virtual void Transaction(const std::function<void()>& body) = 0;
  // Runs `action` once the outermost transaction open now has committed; dropped when it rolls
  // back. Outside a transaction it runs at once. For what must follow a durable write but is not
  // part of it (telling a rank index); `action` must not throw.
  virtual void AfterCommit(std::function<void()> action) = 0;
  // Runs `body`, which only reads, against one consistent view of the data (and, for a file
  // shared between processes, under one lock instead of one per statement). No write may be
  // made inside it.
  virtual void ReadSnapshot(const std::function<void()>& body) = 0;
  // The next number of the storage's own sequence (strictly increasing, kept across restarts).
  // Call it inside a transaction so that it commits with the rows that use it.
  virtual int64_t NextSequence() = 0;
  // Changes whenever another process committed a change since the last call; a cloud that keeps
  // data in memory reloads it then.
  virtual int64_t ExternalChangeCounter() = 0;

  // Accounts and their login identities. `kind` is "device", "facebook", "apple" or "bot".
  virtual std::optional<int64_t> FindLogin(const std::string& kind, const std::string& key) = 0;
  virtual int64_t CreateAccount(const std::string& playerId, int64_t createdUnixSeconds) = 0;
  virtual void LinkLogin(const std::string& kind, const std::string& key, int64_t accountRowId) = 0;
  virtual std::optional<StoredAccount> GetAccount(int64_t accountRowId) = 0;
  virtual std::optional<StoredAccount> FindAccountByPlayerId(const std::string& playerId) = 0;
  // The accounts of these rows that exist, in any order (a board's names in one go).
  virtual std::vector<StoredAccount> GetAccounts(const std::vector<int64_t>& accountRowIds) {
    std::vector<StoredAccount> accounts;
    for (int64_t rowId : accountRowIds) {
      if (auto account = GetAccount(rowId)) accounts.push_back(std::move(*account));
    }
    return accounts;
  }
  virtual void SetDisplayName(int64_t accountRowId, const std::string& displayName) = 0;
  virtual std::vector<StoredAccount> ListAccounts(int offset, int limit) = 0;
  virtual int64_t CountAccounts() = 0;

  // A returning player's login in one step where the database can do it: the account linked to
  // the identity, and the new session stored for it. Nothing when no account is linked.
  virtual std::optional<StoredAccount> StartSession(const std::string& kind, const std::string& key,
                                                    const std::string& ticketHash,
                                                    int64_t expiresUnixSeconds) {
    std::optional<StoredAccount> account;
    Transaction([&] {
      auto rowId = FindLogin(kind, key);
      if (!rowId) return;
      account = GetAccount(*rowId);
      if (account) PutSession(ticketHash, StoredSession{account->rowId, expiresUnixSeconds});
    });
    return account;
  }

  // Sessions, keyed by the hash of their ticket.
  virtual void PutSession(const std::string& ticketHash, const StoredSession& session) = 0;
  virtual std::optional<StoredSession> FindSession(const std::string& ticketHash) = 0;
  // Deletes at most `limit` sessions that expired before then (a bounded step, so that a login
  // never pays for a backlog).
  virtual void DeleteSessionsExpiredBefore(int64_t unixSeconds, int limit) = 0;

  // User data, in the order the keys were first written.
  virtual std::vector<UserDataEntry> GetUserData(int64_t accountRowId) = 0;
  virtual int CountUserDataKeys(int64_t accountRowId) = 0;
  virtual bool HasUserDataKey(int64_t accountRowId, const std::string& key) = 0;
  virtual void PutUserData(int64_t accountRowId, const UserDataEntry& entry) = 0;

  // Statistics.
  virtual std::vector<StoredStatistic> GetStatistics(int64_t accountRowId) = 0;
  virtual std::optional<StoredStatistic> GetStatistic(int64_t accountRowId, const std::string& name) = 0;
  virtual void PutStatistic(const StoredStatistic& statistic) = 0;
  // Stores the row with the next number of the sequence as its `reachedSeq`, and answers that
  // number: a value that changed was reached now. (One step where the database can do both.)
  virtual int64_t PutStatisticReachedNow(StoredStatistic statistic) {
    statistic.reachedSeq = NextSequence();
    PutStatistic(statistic);
    return statistic.reachedSeq;
  }
  // Whether PostStatistics does a player's post in one step; the core then uses it outside any
  // transaction instead of reading and writing row by row.
  virtual bool PostsStatisticsInOneStep() const { return false; }
  virtual StatisticPost::Result PostStatistics(const StatisticPost& post) {
    (void)post;
    throw std::logic_error("this storage posts statistics row by row");
  }
  // Visits every row of one statistic and version: what a board is rebuilt from.
  virtual void ScanBoard(
      const std::string& name, int version,
      const std::function<void(int64_t accountRowId, int64_t value, int64_t reachedSeq)>& visit) = 0;

  // Inventory.
  virtual std::vector<StoredItem> GetItems(int64_t accountRowId) = 0;
  virtual std::optional<StoredItem> FindItem(const std::string& itemInstanceId) = 0;
  virtual void PutItem(const StoredItem& item) = 0;
  virtual void DeleteItem(const std::string& itemInstanceId) = 0;

  // Who referred whom (a player is referred once).
  virtual std::optional<int64_t> FindReferrer(int64_t refereeRowId) = 0;
  // Records the referral unless the player was referred already; false then (inside a
  // transaction, a racing redemption waits for the first one and then finds it).
  virtual bool PutReferral(int64_t refereeRowId, int64_t referrerRowId, int64_t unixSeconds) = 0;

  // Writes that came with an idempotency key, kept until they expire. Inside a write transaction:
  // ClaimRequest takes `key` for this transaction and answers nothing, or answers what is kept
  // under it when another write has it (a copy still running elsewhere is waited for). The claim
  // goes with the transaction: kept when it commits, gone when it rolls back.
  virtual std::optional<StoredRequest> ClaimRequest(const std::string& key, const std::string& requestHash,
                                                    int64_t expiresUnixSeconds) = 0;
  // The answer of the write that claimed `key` in this transaction.
  virtual void KeepAnswer(const std::string& key, int status, const std::string& body) = 0;
  // Deletes at most `limit` keys that expired before then.
  virtual void DeleteRequestsExpiredBefore(int64_t unixSeconds, int limit) = 0;

  // Live rooms. The newest round stored for a room, if any.
  virtual std::optional<StoredLiveRound> GetLatestLiveRound(const std::string& roomId) = 0;
  // Stores a round: revision 1 creates it (false when that round exists already), a higher one
  // replaces the stored revision just below it (false when the stored one is not that: another
  // node saved the round since, and this save is refused whole).
  virtual bool PutLiveRound(const StoredLiveRound& round) = 0;
  // Keeps one card's reward of a round; false, changing nothing, when that round, player and
  // card has one already.
  virtual bool PutLiveReward(const StoredLiveReward& reward) = 0;
  virtual std::vector<StoredLiveReward> GetLiveRewards(const std::string& roomId, int64_t roundNo) = 0;
  // The newest round of every room, by room.
  virtual std::vector<StoredLiveRound> ListLiveRounds() = 0;

  // The cloud's own settings that the operator changes ("specialDayOffer", ...).
  virtual std::optional<std::string> GetSetting(const std::string& key) = 0;
  virtual void PutSetting(const std::string& key, const std::string& value) = 0;
};

}  // namespace cloud
