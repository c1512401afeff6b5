#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cloud/rank/RankIndex.h"
#include "cloud/rank/RedisAddress.h"

struct redisContext;
struct redisReply;

namespace cloud {

// The boards in Redis sorted sets, shared by every node of the cloud. Per board (statistic and
// version) three keys: the sorted set of entries, a hash from account to that account's entry,
// and a "ready" marker written when the board was built from the storage. A board without its
// marker (Redis restarted empty, flushed, or the board never built) is rebuilt from the storage
// on first use, so PostgreSQL stays the one durable copy.
//
// Order: the score is the value itself (a statistic value is a 32-bit integer, exact in a double).
// Equal scores are ordered by member, and a descending read takes the greater member first, so a
// member begins with (2^53 - 1 - sequence) in 14 hex digits: the earlier a value was reached, the
// greater its member and the higher its place. The sequence stays below 2^53, which keeps the
// number exact in Redis's Lua as well.
//
// Every change goes through one Lua script that keeps an account's entry with the highest
// sequence, so updates from several nodes may arrive in any order, twice, or during a rebuild.
// Daily boards expire a little after their day. One object is one connection (not thread-safe);
// a lost connection is opened again on the next call, and while Redis is away every call throws
// StorageError::Unavailable.
class RedisRankIndex : public RankIndex {
 public:
  // `url`: redis://[:password@]host[:port][/db] or unix:///path/to/socket[?db=N]. Without a
  // password in the URL, $BINGO_REDIS_PASSWORD is used when set. The password is never logged.
  // A Redis that cannot be reached yet is tried again on every call; throws StorageError::Failed
  // for a URL it cannot read or a Redis that refuses the login.
  static std::unique_ptr<RedisRankIndex> Open(const std::string& url, std::string keyPrefix = "bingo:");
  ~RedisRankIndex() override;
  RedisRankIndex(const RedisRankIndex&) = delete;
  RedisRankIndex& operator=(const RedisRankIndex&) = delete;

  void Put(const RankBoard& board, const RankKey& key) override;
  std::vector<RankEntry> Top(const RankBoard& board, int start, int count) override;
  std::vector<RankEntry> Around(const RankBoard& board, int64_t accountRowId, int count) override;
  size_t Size(const RankBoard& board) override;
  void Forget() override {}
  void MarkStale(const RankBoard& board) override;

  // "host:port" or the socket path, for log lines.
  const std::string& Describe() const { return where_; }
  // The member for an entry (the encoding above); public for tests of the order.
  static std::string Member(const RankKey& key);

 private:
  struct Keys {
    std::string ranks, members, ready;
  };
  struct ReplyFree {
    void operator()(redisReply* reply) const;
  };
  using Reply = std::unique_ptr<redisReply, ReplyFree>;

  explicit RedisRankIndex(RedisAddress address, std::string keyPrefix);
  void Connect();
  void Disconnect();
  Reply Command(const std::vector<std::string>& args);
  // Runs one of the scripts by its digest, loading it again when Redis has forgotten it.
  Reply Script(int which, const Keys& keys, const std::vector<std::string>& args);
  Keys KeysOf(const RankBoard& board) const;
  void Rebuild(const RankBoard& board);
  void ClearStale();
  static RankEntry ParseEntry(const redisReply* member, const redisReply* score, int position);
  [[noreturn]] void Fail(const std::string& what);

  RedisAddress address_;
  std::string prefix_;
  std::string where_;
  redisContext* context_ = nullptr;
  std::vector<std::string> digests_;
  std::set<std::pair<std::string, int>> stale_;
};

}  // namespace cloud
