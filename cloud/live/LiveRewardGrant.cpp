/*
 * Turns a live round's standings into stored rewards. Both public entries share one pass, which
 * gathers placings by player and card, works out one reward for each card, then stores a row and
 * its inventory item. Nothing is kept between runs: amounts come from the round each time, and the
 * stored row decides whether an item is still due.
 */
#include "cloud/live/LiveRewardGrant.h"

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "cloud/core/CloudLog.h"
#include "cloud/core/Crypto.h"
#include "cloud/live/LiveReward.h"
#include "cloud/storage/Storage.h"

namespace cloud {

std::vector<RoundEndMessage::Reward> LiveRewardGrant::Grant(Storage& storage, const LiveRoundState& round,
                                                            int64_t nowUnixSeconds) {
  return GrantWhere(storage, round, nullptr, nowUnixSeconds);
}

std::vector<RoundEndMessage::Reward> LiveRewardGrant::GrantPlayer(Storage& storage,
                                                                  const LiveRoundState& round,
                                                                  const std::string& playerId,
                                                                  int64_t nowUnixSeconds) {
  return GrantWhere(storage, round, &playerId, nowUnixSeconds);
}

std::vector<RoundEndMessage::Reward> LiveRewardGrant::GrantWhere(Storage& storage,
                                                                 const LiveRoundState& round,
                                                                 const std::string* playerId,
                                                                 int64_t nowUnixSeconds) {
  // Each winning card's placings, cards in the order of their first placing.
  std::vector<std::pair<std::string, int>> cards;
  // Sorted by player id and card, hence the separate list for order. If A's card 0 took placings 1
  // and 2 and B's card 1 took 3, A's entry is {1, 2}: two bingos, one reward.
  std::map<std::pair<std::string, int>, std::vector<int>> placings;
  for (const auto& standing : round.standings) {
    // Crowd placings are not real and earn nothing; a null playerId lets every real player
    // through.
    if (!standing.real || (playerId && standing.playerId != *playerId)) continue;
    auto key = std::make_pair(standing.playerId, standing.card);
    if (placings.find(key) == placings.end()) cards.push_back(key);
    placings[key].push_back(standing.placing);
  }

  std::vector<RoundEndMessage::Reward> rewards;
  for (const auto& key : cards) {
    const LiveReward reward =
        LiveReward::ForCard(placings[key], round.ticketsPerCard, round.winningCardPayout);
    auto account = storage.FindAccountByPlayerId(key.first);
    // With no account row to store under, the card is also left out of the returned list.
    if (!account) {
      CloudLog::Warning("live round reward for an unknown player skipped");
      continue;
    }
    StoredLiveReward row{round.roomId,  round.roundNo,  account->rowId, key.second,
                         reward.points, reward.tickets, reward.gems,    nowUnixSeconds};
    // The item follows only a new row, so both need the same transaction: a row kept without its
    // item would make a retry skip the item.
    if (storage.PutLiveReward(row)) {
      nlohmann::ordered_json note = {{"room", round.roomId},      {"round", round.roundNo},
                                     {"card", key.second},        {"points", reward.points},
                                     {"tickets", reward.tickets}, {"gems", reward.gems}};
      // The instance id follows from the key too, so even a write repeated by hand lands on the
      // same item.
      std::string instanceId = "L" + Crypto::Sha256Hex(round.roomId + "\n" + std::to_string(round.roundNo) +
                                                       "\n" + key.first + "\n" + std::to_string(key.second))
                                         .substr(0, 15);
      // Replacing invalid UTF-8 keeps dump from throwing and ending the whole grant.
      storage.PutItem(StoredItem{instanceId, account->rowId, kItemId,
                                 note.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                                 1});
    }
    // Reached for a row stored earlier too, so a repeated run can report the amounts again.
    rewards.push_back(
        RoundEndMessage::Reward{key.first, key.second, reward.points, reward.tickets, reward.gems});
  }
  return rewards;
}

}  // namespace cloud
