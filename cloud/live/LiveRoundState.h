#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/live/LiveNextSeat.h"
#include "cloud/live/LiveSeat.h"
#include "cloud/live/LiveStanding.h"

namespace cloud {

// Everything a live round is, as stored: another node that reads it carries the round on from
// exactly here (the calls are drawn once, when the round opens, and only their count moves).
// Times are Unix microseconds of the cloud's clock.
struct LiveRoundState {
  enum class Status { Waiting, Calling, Finished };

  std::string roomId;
  int64_t roundNo = 0;
  Status status = Status::Waiting;
  // Calling begins then; call k (from 1) is due half a pace later plus k - 1 paces.
  int64_t startsAtMicros = 0;
  int64_t paceMicros = 0;
  int size = 0;
  int ticketsPerCard = 1;
  // A winning card brings back its price this many times, as the room's rule was when the round
  // opened (a round stored without it paid its price back once).
  int winningCardPayout = 1;
  // The 25 calls in calling order (secret until called), and how many were called.
  std::vector<int> calls;
  int calledCount = 0;
  // The other 50 numbers in a random order, secret until called: every seat's extra balls are
  // taken from here in this order (a player's k-th extra ball is extraCalls[k - 1]). Empty in a
  // round stored before extra balls were offered: such a round offers none.
  std::vector<int> extraCalls;
  // How long after the last ball called to a player they may still buy extra balls.
  int64_t extraOfferMicros = 0;
  std::vector<LiveSeat> seats;
  // Seated in the next round (they came while this one was called, or the room was full).
  std::vector<LiveNextSeat> nextSeats;
  std::vector<LiveStanding> standings;
  // Placings the round has in all (drawn when calling begins); standings take them one by one.
  int bingoPool = 0;
  // The simulated crowd: its bingos' times after startsAtMicros, how many of those came due, and
  // how many it still lets pass because real players took those placings.
  int crowdCards = 0;
  std::vector<int64_t> crowdBingoOffsets;
  int crowdDue = 0;
  int crowdYield = 0;
  int64_t endedAtMicros = 0;
  // The lease token of the node that stored it last (0: no lease, one node).
  int64_t fence = 0;

  int BingosLeft() const {
    int left = bingoPool - static_cast<int>(standings.size());
    return left > 0 ? left : 0;
  }
  int64_t CallDueAt(int index) const { return startsAtMicros + paceMicros / 2 + (index - 1) * paceMicros; }
  // When the crowd's next bingo comes (INT64_MAX: none). The crowd plays the 25 shared calls
  // only: a bingo of its plan that would come after the 25th call never does, so the placings it
  // leaves are there for the players' extra balls.
  int64_t NextCrowdBingoAt() const;
  // The due time of the last ball called or to be called to this seat: the 25th shared call, or
  // the fifth of their last purchase.
  int64_t LastBallDueAt(const LiveSeat& seat) const;
  // The cells of one of the seat's cards that count as daubed now: numbers called to the player
  // (the shared calls so far and their extra balls so far), the free centre, the power marks.
  uint32_t MarkedCells(const LiveSeat& seat, int card) const;
  // The same with every ball to come: all 25 shared calls and every extra ball the player bought.
  uint32_t MarkedByTheEnd(const LiveSeat& seat, int card) const;
  // Whether the number on this cell of the seat's card was called to the player yet.
  bool CalledTo(const LiveSeat& seat, int card, int cell) const;
  const LiveSeat* FindSeat(const std::string& playerId) const;
  LiveSeat* FindSeat(const std::string& playerId);
};

}  // namespace cloud
