#include "cloud/live/LiveRoomLease.h"

#include "cloud/live/LiveRedis.h"

namespace cloud {
namespace {

// KEYS: lease, fence. ARGV: node, ttl, stored fence. The holder's token, or 0 when another node
// holds it.
const char* const kAcquire = R"lua(
local held = redis.call('GET', KEYS[1])
if held then
  local node, token = string.match(held, '^(.*)/(%d+)$')
  if node == ARGV[1] then
    redis.call('PEXPIRE', KEYS[1], ARGV[2])
    return tonumber(token)
  end
  return 0
end
local last = tonumber(redis.call('GET', KEYS[2]) or '0')
if last < tonumber(ARGV[3]) then redis.call('SET', KEYS[2], ARGV[3]) end
local token = redis.call('INCR', KEYS[2])
redis.call('SET', KEYS[1], ARGV[1] .. '/' .. token, 'PX', ARGV[2])
return token
)lua";

// KEYS: lease. ARGV: holder, ttl. 1 when renewed.
const char* const kRenew = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then
  redis.call('PEXPIRE', KEYS[1], ARGV[2])
  return 1
end
return 0
)lua";

// KEYS: lease. ARGV: holder.
const char* const kRelease = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
return 0
)lua";

}  // namespace

LiveRoomLease::LiveRoomLease(LiveRedis& redis, std::string roomId, std::string nodeId, std::string keyPrefix)
    : redis_(redis), nodeId_(std::move(nodeId)) {
  // One hash tag keeps both keys of a room together should the Redis ever be a cluster.
  std::string tag = keyPrefix + "live:{" + roomId + "}:";
  leaseKey_ = tag + "lease";
  fenceKey_ = tag + "fence";
}

std::string LiveRoomLease::Holder(int64_t token) const { return nodeId_ + "/" + std::to_string(token); }

int64_t LiveRoomLease::Acquire(int64_t ttlMs, int64_t storedFence) {
  auto answer = redis_.Command({"EVAL", kAcquire, "2", leaseKey_, fenceKey_, nodeId_, std::to_string(ttlMs),
                                std::to_string(storedFence)});
  return answer.integer;
}

bool LiveRoomLease::Renew(int64_t token, int64_t ttlMs) {
  auto answer = redis_.Command({"EVAL", kRenew, "1", leaseKey_, Holder(token), std::to_string(ttlMs)});
  return answer.integer == 1;
}

void LiveRoomLease::Release(int64_t token) {
  redis_.Command({"EVAL", kRelease, "1", leaseKey_, Holder(token)});
}

}  // namespace cloud
