#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/live/LiveRoundState.h"
#include "cloud/live/RoundEndMessage.h"

namespace cloud {

class Storage;

// Grants a finished live round's rewards: for each real player's winning card, a reward row
// keyed by room, round, player and card, and with it an inventory item "liveRoundReward" that
// the game collects (its annotation carries the amounts). Run inside the caller's transaction;
// a card granted before (a retry, a second node finishing the same round) is left as it is, so
// each is granted once whatever happens.
class LiveRewardGrant {
 public:
  static constexpr const char* kItemId = "liveRoundReward";

  // The round's rewards, in the order of their first placing, whether granted now or before.
  static std::vector<RoundEndMessage::Reward> Grant(Storage& storage, const LiveRoundState& round,
                                                    int64_t nowUnixSeconds);
  // The same for one player's cards alone (their part of the round ended before the room's).
  static std::vector<RoundEndMessage::Reward> GrantPlayer(Storage& storage, const LiveRoundState& round,
                                                          const std::string& playerId,
                                                          int64_t nowUnixSeconds);

 private:
  static std::vector<RoundEndMessage::Reward> GrantWhere(Storage& storage, const LiveRoundState& round,
                                                         const std::string* playerId, int64_t nowUnixSeconds);
};

}  // namespace cloud
