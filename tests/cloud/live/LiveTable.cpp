/*
 * Plays one player's side of a live room and checks that the server's messages agree with each
 * other. Pump() passes each unread message to Follow(), which updates the current round and the
 * per-round records, noting contradictions in a list instead of throwing. With automatic claiming
 * on, Pump() then claims completed cards.
 */
#include "LiveTable.h"

#include <algorithm>

#include "cloud/live/LivePatterns.h"

namespace cloud {

LiveTable::LiveTable(int port, Player player, LiveSocket::Options options) : player_(std::move(player)) {
  if (options.subprotocols.empty()) options.subprotocols = LiveSocket::Offer(player_.ticket);
  socket_ = std::make_unique<LiveSocket>(port, options);
}

void LiveTable::Join(int count, const std::string& room) {
  // Kept so that Follow() can send the same join again when a round ends.
  join_ = JoinMessage{room, count};
  socket_->Send(join_);
}

void LiveTable::Claim(int card, int pattern, int64_t inRound) {
  // A zero round stands for the current one; another value allows a claim for a different round.
  ClaimMessage claim{inRound ? inRound : round, card, pattern};
  claims.push_back(claim);
  socket_->Send(claim);
}

bool LiveTable::Pump() {
  auto messages = socket_->Messages();
  bool any = messages.size() > seen_;
  // With 3 seen and 5 received, this follows indexes 3 and 4. Claims wait until the whole batch is
  // in, so they use the newest calls.
  for (; seen_ < messages.size(); ++seen_) Follow(messages[seen_]);
  if (any && autoClaim) ClaimCompleted();
  return any;
}

void LiveTable::Follow(const LiveMessage& message) {
  auto fault = [&](const std::string& what) {
    faults.push_back(player_.name + " in round " + std::to_string(round) + ": " + what);
  };
  if (const auto* start = std::get_if<RoundStartMessage>(&message)) {
    if (start->round < round) return fault("round " + std::to_string(start->round) + " started again");
    if (start->round > round) {
      round = start->round;
      calls.clear();
      cards.clear();
      claimed_.clear();
    }
    // The known calls must be a prefix of the new list: after 5, 12 a start with 5, 12, 40 passes,
    // but 5 alone or 12, 5 does not. The size test also keeps std::equal within the list.
    if (start->calls.size() < calls.size() || !std::equal(calls.begin(), calls.end(), start->calls.begin()))
      return fault("a round start whose calls contradict those heard");
    calls = start->calls;
    calling = start->calling;
    if (!start->cards.empty()) {
      if (!cards.empty() && cards != start->cards) fault("the cards changed mid-round");
      cards = start->cards;
      cardsOf[round] = cards;
    }
    callsOf[round] = calls;
    if (start->standings.size() >= standingsOf[round].size()) standingsOf[round] = start->standings;
  } else if (const auto* call = std::get_if<CallMessage>(&message)) {
    if (call->round != round) return fault("a call of round " + std::to_string(call->round));
    // Indexes count from 1, so after 3 calls only index 4 is accepted.
    if (call->index != static_cast<int>(calls.size()) + 1) {
      return fault("call " + std::to_string(call->index) + " after " + std::to_string(calls.size()) +
                   " calls (repeated, skipped or re-ordered)");
    }
    calls.push_back(call->number);
    callsOf[round] = calls;
    calling = true;
  } else if (const auto* standings = std::get_if<StandingsMessage>(&message)) {
    if (standings->round != round) return;
    auto& known = standingsOf[round];
    if (standings->entries.size() < known.size() ||
        !std::equal(known.begin(), known.end(), standings->entries.begin()))
      return fault("placings taken back");
    known = standings->entries;
  } else if (const auto* result = std::get_if<ClaimResultMessage>(&message)) {
    // Filed under the round being followed when the answer arrives.
    results.emplace_back(round, *result);
  } else if (const auto* bought = std::get_if<ExtraBallsResultMessage>(&message)) {
    extraResults.emplace_back(round, *bought);
  } else if (const auto* used = std::get_if<PowerUpResultMessage>(&message)) {
    powerResults.emplace_back(round, *used);
  } else if (const auto* end = std::get_if<RoundEndMessage>(&message)) {
    ends[end->round] = *end;
    endsHeard[end->round].push_back(*end);
    calling = false;
    if (!join_.room.empty()) socket_->Send(join_);
  }
}

void LiveTable::ClaimCompleted() {
  if (!calling) return;
  for (int c = 0; c < static_cast<int>(cards.size()); ++c) {
    // Each card is claimed automatically at most once a round, with its lowest-numbered complete
    // pattern, whatever the server answers.
    if (claimed_.count(c)) continue;
    uint32_t marked = LivePatterns::CalledCells(cards[c], calls, static_cast<int>(calls.size()));
    for (int pattern = 0; pattern < LivePatterns::kCount; ++pattern) {
      if (!LivePatterns::IsComplete(marked, pattern)) continue;
      claimed_.insert(c);
      Claim(c, pattern);
      break;
    }
  }
}

}  // namespace cloud
