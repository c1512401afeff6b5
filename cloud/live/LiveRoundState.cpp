/*
 * Works out from a stored round when balls and crowd bingos fall due and which card cells count as
 * marked. Nothing here changes the round; the cell queries differ only in how many calls they
 * count and whether power marks are added.
 */
#include "cloud/live/LiveRoundState.h"

#include "cloud/live/LiveDealer.h"
#include "cloud/live/LivePatterns.h"

namespace cloud {

const LiveSeat* LiveRoundState::FindSeat(const std::string& playerId) const {
  for (const auto& seat : seats) {
    if (seat.playerId == playerId) return &seat;
  }
  return nullptr;
}

LiveSeat* LiveRoundState::FindSeat(const std::string& playerId) {
  // The non-const pointer points into seats, so adding or removing a seat can leave it dangling.
  return const_cast<LiveSeat*>(static_cast<const LiveRoundState&>(*this).FindSeat(playerId));
}

int64_t LiveRoundState::NextCrowdBingoAt() const {
  if (crowdDue >= static_cast<int>(crowdBingoOffsets.size())) return INT64_MAX;
  const int64_t at = startsAtMicros + crowdBingoOffsets[static_cast<size_t>(crowdDue)];
  // With a pace of 4,500,000, call 25 is due 2,250,000 + 24 * 4,500,000 = 110,250,000 after the
  // start; an offset of exactly that still counts.
  return at <= CallDueAt(LiveDealer::kCalls) ? at : INT64_MAX;
}

int64_t LiveRoundState::LastBallDueAt(const LiveSeat& seat) const {
  if (!seat.extraDueMicros.empty()) return seat.extraDueMicros.back();
  return CallDueAt(LiveDealer::kCalls);
}

uint32_t LiveRoundState::MarkedCells(const LiveSeat& seat, int card) const {
  const LiveCard& c = seat.cards.at(card);
  return LivePatterns::CalledCells(c, calls, calledCount) |
         LivePatterns::CalledCells(c, extraCalls, seat.extraCalled) | seat.PowerMarks(card);
}

uint32_t LiveRoundState::MarkedByTheEnd(const LiveSeat& seat, int card) const {
  const LiveCard& c = seat.cards.at(card);
  return LivePatterns::CalledCells(c, calls, LiveDealer::kCalls) |
         LivePatterns::CalledCells(c, extraCalls, static_cast<int>(seat.extraDueMicros.size())) |
         seat.PowerMarks(card);
}

bool LiveRoundState::CalledTo(const LiveSeat& seat, int card, int cell) const {
  if (cell == LiveCard::kCentre) return true;
  // Power marks are left out, so a cell daubed only by a power-up still reads as not called.
  const LiveCard& c = seat.cards.at(card);
  uint32_t called = LivePatterns::CalledCells(c, calls, calledCount) |
                    LivePatterns::CalledCells(c, extraCalls, seat.extraCalled);
  return (called >> cell) & 1u;
}

}  // namespace cloud
