/*
 * Answers the board calls with Lua scripts run inside Redis, so that testing a board's marker and
 * reading or changing its entries happen as one step. Put, Top, Around and Size go through
 * Retrying, clear the markers of stale boards, then run their script by its digest; when the
 * answer says the board is not built, Rebuild fills it from the source, and a read asks again. The
 * connection is held in context_ and its script digests in digests_: Fail drops the connection and
 * throws, and the next Command connects anew. Member and ParseEntry are two directions of one
 * encoding, which the put script also reads.
 */
#include "cloud/rank/RedisRankIndex.h"

#include <hiredis/hiredis.h>


#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cloud/core/CloudLog.h"
#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {

// 2^53 - 1 is 1fffffffffffff in hex, exactly 14 digits, so an inverted sequence always fits
// kInvertedDigits. The same 14 stands in the put script's string.sub calls and in Member's
// "%014llx"; all of them must change together.
constexpr int64_t kMaxSequence = (int64_t{1} << 53) - 1;
constexpr int kInvertedDigits = 14;
constexpr size_t kRebuildBatch = 512;

// The values index both kScripts and digests_, so the three must keep the same order.
enum ScriptId { kPut, kTop, kAround, kSize };

// KEYS: ranks, members, ready. ARGV: account, member, score, ttl (0 = keep).
// Keeps the account's entry with the highest sequence (the smallest inverted number); answers
// whether the board is built.
const char* const kPutScript = R"lua(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old ~= ARGV[2] then
  if old and tonumber(string.sub(old, 1, 14), 16) <= tonumber(string.sub(ARGV[2], 1, 14), 16) then
    return redis.call('EXISTS', KEYS[3])
  end
  if old then redis.call('ZREM', KEYS[1], old) end
  redis.call('ZADD', KEYS[1], ARGV[3], ARGV[2])
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
end
local ttl = tonumber(ARGV[4])
if ttl > 0 then
  redis.call('EXPIRE', KEYS[1], ttl)
  redis.call('EXPIRE', KEYS[2], ttl)
end
return redis.call('EXISTS', KEYS[3])
)lua";

// KEYS: ranks, ready. ARGV: first, last position. Nil when the board is not built.
const char* const kTopScript = R"lua(
if redis.call('EXISTS', KEYS[2]) == 0 then return false end
return redis.call('ZREVRANGE', KEYS[1], ARGV[1], ARGV[2], 'WITHSCORES')
)lua";

// KEYS: ranks, members, ready. ARGV: account, count. Nil when the board is not built; an empty
// list when the account is not on it; else {first position, entries}.
const char* const kAroundScript = R"lua(
if redis.call('EXISTS', KEYS[3]) == 0 then return false end
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return {} end
local position = redis.call('ZREVRANK', KEYS[1], member)
if not position then return {} end
local size = redis.call('ZCARD', KEYS[1])
local count = tonumber(ARGV[2])
local first = position - math.floor(count / 2)
if first > size - count then first = size - count end
if first < 0 then first = 0 end
return {first, redis.call('ZREVRANGE', KEYS[1], first, first + count - 1, 'WITHSCORES')}
)lua";

// KEYS: ranks, ready. Nil when the board is not built.
const char* const kSizeScript = R"lua(
if redis.call('EXISTS', KEYS[2]) == 0 then return false end
return redis.call('ZCARD', KEYS[1])
)lua";

const char* const kScripts[] = {kPutScript, kTopScript, kAroundScript, kSizeScript};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Copies by length, so bytes after a zero byte survive; a null reply or one without text gives an
// empty string.
std::string ReplyText(const redisReply* reply) {
  return reply && reply->str ? std::string(reply->str, reply->len) : std::string();
}

}  // namespace

void RedisRankIndex::ReplyFree::operator()(redisReply* reply) const { freeReplyObject(reply); }

std::unique_ptr<RedisRankIndex> RedisRankIndex::Open(const std::string& url, std::string keyPrefix) {
  std::unique_ptr<RedisRankIndex> index(
      new RedisRankIndex(RedisAddress::ForConnecting(url), std::move(keyPrefix)));
  try {
    index->Connect();
  } catch (const StorageError& error) {
    // A node may start while Redis is away: its boards answer "unavailable" until Redis is back,
    // everything else works. A refused password or a wrong database is a mistake to stop on.
    if (error.kind() != StorageError::Kind::Unavailable) throw;
    CloudLog::Warning(std::string("cloud: ") + error.what() + "; the boards wait for it");
  }
  return index;
}

// where_ is computed from the address_ member, not from the moved-from parameter, which relies on
// address_ being declared before where_ in the class.
RedisRankIndex::RedisRankIndex(RedisAddress address, std::string keyPrefix)
    : address_(std::move(address)), prefix_(std::move(keyPrefix)), where_(address_.Describe()) {}

RedisRankIndex::~RedisRankIndex() { Disconnect(); }

void RedisRankIndex::Disconnect() {
  if (context_) redisFree(context_);
  context_ = nullptr;
}

void RedisRankIndex::Fail(const std::string& what) {
  // The reason is copied before Disconnect, because errstr lives inside the context that redisFree
  // releases.
  std::string reason = context_ && context_->err ? context_->errstr : "no connection";
  Disconnect();
  throw StorageError(StorageError::Kind::Unavailable, "Redis at " + where_ + " (" + what + "): " + reason);
}

void RedisRankIndex::Connect() {
  Disconnect();
  // A Redis that stalls must not hold a write that has already committed for long: its answer is
  // due, and the board is marked for rebuilding instead (Statistics::Rank).
  timeval timeout{1, 0};
  context_ = address_.socket.empty() ? redisConnectWithTimeout(address_.host.c_str(), address_.port, timeout)
                                     : redisConnectUnixWithTimeout(address_.socket.c_str(), timeout);
  if (!context_ || context_->err) Fail("connect");
  // The timeout given while connecting covers only the connecting; this one bounds each later read
  // and write.
  redisSetTimeout(context_, timeout);
  // The login comes first, since a server with a password refuses other commands until then. These
  // calls go through Command, which does not connect again because context_ is already set.
  if (!address_.password.empty()) Command({"AUTH", address_.password});
  if (address_.db != 0) Command({"SELECT", std::to_string(address_.db)});
  digests_.clear();
  // SCRIPT LOAD answers with the script's digest; pushing them in kScripts order is what lets a
  // ScriptId find its own.
  for (const char* script : kScripts) digests_.push_back(ReplyText(Command({"SCRIPT", "LOAD", script}).get()));
}

RedisRankIndex::Reply RedisRankIndex::Command(const std::vector<std::string>& args) {
  if (!context_) Connect();
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& arg : args) {
    // Pointers and lengths go to hiredis separately, so an argument may hold spaces or any other
    // byte without being split. They point into `args`, which must outlive the call.
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  Reply reply(static_cast<redisReply*>(
      redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
  // No reply at all means the connection itself failed, so it is dropped. An error reply below is
  // an ordinary answer and leaves the connection open.
  if (!reply) Fail(args.empty() ? "command" : args[0]);
  if (reply->type == REDIS_REPLY_ERROR) {
    std::string message = ReplyText(reply.get());
    // A Redis still loading its data answers nothing useful yet: the same as away.
    auto kind = StartsWith(message, "LOADING") ? StorageError::Kind::Unavailable : StorageError::Kind::Failed;
    throw StorageError(kind, "Redis at " + where_ + ": " + message);
  }
  return reply;
}

RedisRankIndex::Reply RedisRankIndex::Script(int which, const Keys& keys, const std::vector<std::string>& args) {
  auto run = [&] {
    std::vector<std::string> command{"EVALSHA", digests_.at(static_cast<size_t>(which))};
    // The count of keys must match what the script reads through KEYS: kTop and kSize take ranks
    // and ready, while kPut and kAround have members between them.
    bool twoKeys = which == kTop || which == kSize;
    command.push_back(twoKeys ? "2" : "3");
    command.push_back(keys.ranks);
    if (!twoKeys) command.push_back(keys.members);
    command.push_back(keys.ready);
    command.insert(command.end(), args.begin(), args.end());
    return Command(command);
  };
  // Connecting here fills digests_, which `run` looks up before Command would get the chance to
  // connect.
  if (!context_) Connect();
  try {
    return run();
  } catch (const StorageError& error) {
    // A Redis that restarted has forgotten the scripts.
    if (std::string(error.what()).find("NOSCRIPT") == std::string::npos) throw;
    digests_.clear();
    for (const char* script : kScripts) digests_.push_back(ReplyText(Command({"SCRIPT", "LOAD", script}).get()));
    return run();
  }
}

RedisRankIndex::Keys RedisRankIndex::KeysOf(const RankBoard& board) const {
  // One hash tag per board keeps its three keys together should the Redis ever be a cluster.
  std::string tag = "{" + board.name + ":" + std::to_string(board.version) + "}";
  return Keys{prefix_ + "rank:" + tag, prefix_ + "members:" + tag, prefix_ + "ready:" + tag};
}

std::string RedisRankIndex::Member(const RankKey& key) {
  // Beyond this range the subtraction below would go negative or need more than 14 digits, and the
  // order by member would break.
  if (key.reachedSeq < 0 || key.reachedSeq > kMaxSequence) {
    throw StorageError(StorageError::Kind::Failed, "a board sequence number is beyond what Redis orders exactly");
  }
  char text[48];
  // Sequence 5 of account 42 becomes "1ffffffffffffa:42" and sequence 6 "1ffffffffffff9:42", so
  // the earlier one sorts as greater. The zero padding makes comparing text the same as comparing
  // numbers, and the account keeps members distinct when sequences are equal.
  std::snprintf(text, sizeof text, "%014llx:%lld", static_cast<unsigned long long>(kMaxSequence - key.reachedSeq),
                static_cast<long long>(key.accountRowId));
  return text;
}

RankEntry RedisRankIndex::ParseEntry(const redisReply* member, const redisReply* score, int position) {
  std::string text = ReplyText(member);
  auto colon = text.find(':');
  // The colon must stand right after the 14 digits; anything else did not come from Member and
  // would decode to a wrong account or sequence.
  if (colon != static_cast<size_t>(kInvertedDigits) || member->type != REDIS_REPLY_STRING) {
    throw StorageError(StorageError::Kind::Failed, "Redis holds a board entry this cloud did not write");
  }
  RankEntry entry;
  entry.position = position;
  // Undoes the inversion in Member: 1ffffffffffffa gives back sequence 5.
  entry.key.reachedSeq = kMaxSequence - static_cast<int64_t>(std::strtoull(text.substr(0, colon).c_str(), nullptr, 16));
  entry.key.accountRowId = std::strtoll(text.c_str() + colon + 1, nullptr, 10);
  entry.key.value = std::llround(std::strtod(ReplyText(score).c_str(), nullptr));
  return entry;
}

// Only noted in memory, with no call to Redis, since the server may be away at this moment; the
// next operation acts on it. Marking the same board twice keeps one note.
void RedisRankIndex::MarkStale(const RankBoard& board) { stale_.insert({board.name, board.version}); }

void RedisRankIndex::ClearStale() {
  while (!stale_.empty()) {
    // Copies the pair rather than referring to it, because the name is still used for the log line
    // after the erase.
    auto [name, version] = *stale_.begin();
    // Only the marker is deleted. The entries stay, and the rebuild merges the stored rows into
    // them. The note is erased after the DEL has succeeded, so a failure here leaves the board
    // stale for the next call.
    Command({"DEL", KeysOf(RankBoard{name, version, 0}).ready});
    stale_.erase(stale_.begin());
    CloudLog::Warning("cloud: board " + name + " will be rebuilt from the storage (the rank index missed a change)");
  }
}

// Expects an open connection with loaded scripts, because it writes to context_ directly; the
// callers have just run a script. Nothing is cleared first: rows go through the put script, so a
// newer entry that another node adds meanwhile wins over the older row read here.
void RedisRankIndex::Rebuild(const RankBoard& board) {
  Keys keys = KeysOf(board);
  std::vector<RankKey> rows;
  if (source_) source_(board, [&](const RankKey& key) { rows.push_back(key); });
  std::string ttl = std::to_string(board.ttlSeconds);
  // Pipelined in batches: one round trip per batch rather than per row.
  for (size_t first = 0; first < rows.size(); first += kRebuildBatch) {
    size_t last = std::min(rows.size(), first + kRebuildBatch);
    for (size_t i = first; i < last; ++i) {
      // The keys and arguments must follow the same order as in Put, since both run the same
      // script.
      std::vector<std::string> args{"EVALSHA", digests_.at(kPut), "3", keys.ranks, keys.members, keys.ready,
                                    std::to_string(rows[i].accountRowId), Member(rows[i]),
                                    std::to_string(rows[i].value), ttl};
      std::vector<const char*> argv;
      std::vector<size_t> lengths;
      for (const auto& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
      }
      // This only queues the command in hiredis's output buffer; the first redisGetReply below
      // sends the batch. With 1000 rows the batches are 512 and 488.
      if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK)
        Fail("rebuild");
    }
    // One reply has to be read for each command queued, or later commands on this connection would
    // receive the leftover answers.
    for (size_t i = first; i < last; ++i) {
      void* raw = nullptr;
      if (redisGetReply(context_, &raw) != REDIS_OK) Fail("rebuild");
      Reply reply(static_cast<redisReply*>(raw));
      if (reply->type == REDIS_REPLY_ERROR) {
        throw StorageError(StorageError::Kind::Failed, "Redis at " + where_ + ": " + ReplyText(reply.get()));
      }
    }
  }
  // The marker is written last, so a rebuild that fails halfway leaves the board unbuilt and the
  // next use starts over. A board without rows gets it too, and then reads as empty instead of
  // being rebuilt on every call. Redis refuses an expiry of 0, hence the two forms.
  if (board.ttlSeconds > 0) {
    Command({"SET", keys.ready, "1", "EX", ttl});
  } else {
    Command({"SET", keys.ready, "1"});
  }
}

namespace {
// Runs an operation; when it fails because a connection that was open has gone (Redis restarted),
// runs it once more on a new connection. Every operation here may run twice: changes keep the
// newest sequence and a rebuild starts over.
template <class F>
auto Retrying(bool hadConnection, F&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const StorageError& error) {
    // `hadConnection` was taken before the first run. Without an open connection that run already
    // tried a new one, so a second try would only make the caller wait for another timeout.
    if (!hadConnection || error.kind() != StorageError::Kind::Unavailable) throw;
    return operation();
  }
}
}  // namespace

void RedisRankIndex::Put(const RankBoard& board, const RankKey& key) {
  Retrying(context_ != nullptr, [&] {
    // Must come before the script, which would otherwise still find the marker of a stale board
    // and take it as built.
    ClearStale();
    Keys keys = KeysOf(board);
    Reply ready = Script(kPut, keys,
                         {std::to_string(key.accountRowId), Member(key), std::to_string(key.value),
                          std::to_string(board.ttlSeconds)});
    // The entry is already written at this point; 0 means that the marker is missing, so the
    // stored rows are added around it.
    if (ready->type == REDIS_REPLY_INTEGER && ready->integer == 0) Rebuild(board);
  });
}

std::vector<RankEntry> RedisRankIndex::Top(const RankBoard& board, int start, int count) {
  if (start < 0 || count <= 0) return {};
  return Retrying(context_ != nullptr, [&] {
    ClearStale();
    Keys keys = KeysOf(board);
    // ZREVRANGE includes both ends: start 10 and count 5 ask for positions 10 to 14.
    std::vector<std::string> args{std::to_string(start), std::to_string(start + count - 1)};
    Reply reply = Script(kTop, keys, args);
    if (reply->type == REDIS_REPLY_NIL) {
      Rebuild(board);
      reply = Script(kTop, keys, args);
    }
    std::vector<RankEntry> entries;
    // If the marker has vanished again since the rebuild, the second answer is nil too, and the
    // board reads as empty rather than looping.
    if (reply->type != REDIS_REPLY_ARRAY) return entries;
    // WITHSCORES gives a flat list of member, score, member, score, so elements 4 and 5 are the
    // third entry, at position start + 2.
    for (size_t i = 0; i + 1 < reply->elements; i += 2) {
      entries.push_back(ParseEntry(reply->element[i], reply->element[i + 1], start + static_cast<int>(i / 2)));
    }
    return entries;
  });
}

// The script works out the window itself, so rank, size and entries belong to the same state of
// the board. With 10 entries, count 5 and the player at position 8, the window would start at 6
// but is moved in to 5, giving positions 5 to 9.
std::vector<RankEntry> RedisRankIndex::Around(const RankBoard& board, int64_t accountRowId, int count) {
  if (count <= 0) return {};
  return Retrying(context_ != nullptr, [&] {
    ClearStale();
    Keys keys = KeysOf(board);
    std::vector<std::string> args{std::to_string(accountRowId), std::to_string(count)};
    Reply reply = Script(kAround, keys, args);
    if (reply->type == REDIS_REPLY_NIL) {
      Rebuild(board);
      reply = Script(kAround, keys, args);
    }
    std::vector<RankEntry> entries;
    // An account that is not on the board gets a list without elements, while a hit has exactly
    // two: the first position and the entries.
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) return entries;
    int first = static_cast<int>(reply->element[0]->integer);
    const redisReply* list = reply->element[1];
    for (size_t i = 0; i + 1 < list->elements; i += 2) {
      entries.push_back(ParseEntry(list->element[i], list->element[i + 1], first + static_cast<int>(i / 2)));
    }
    return entries;
  });
}

size_t RedisRankIndex::Size(const RankBoard& board) {
  return Retrying(context_ != nullptr, [&] {
    ClearStale();
    Keys keys = KeysOf(board);
    Reply reply = Script(kSize, keys, {});
    if (reply->type == REDIS_REPLY_NIL) {
      Rebuild(board);
      reply = Script(kSize, keys, {});
    }
    // ZCARD answers with an integer; anything else, such as a second nil, counts as an empty
    // board.
    return reply->type == REDIS_REPLY_INTEGER ? static_cast<size_t>(reply->integer) : size_t{0};
  });
}

}  // namespace cloud
