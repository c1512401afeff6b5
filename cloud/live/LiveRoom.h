#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/live/ClaimMessage.h"
#include "cloud/live/DeclineExtraBallsMessage.h"
#include "cloud/live/ExtraBallsMessage.h"
#include "cloud/live/JoinMessage.h"
#include "cloud/live/LiveDealer.h"
#include "cloud/live/LiveMessage.h"
#include "cloud/live/LiveMetrics.h"
#include "cloud/live/LiveOutgoing.h"
#include "cloud/live/LiveRoomSettings.h"
#include "cloud/live/LiveRoundState.h"
#include "cloud/live/PowerUpMessage.h"
#include "cloud/live/SecureRandom.h"

namespace cloud {

class Storage;

// One live room as the cloud runs it: a count-down while players join, then a round whose calls,
// placings and rewards the cloud alone decides, then the next count-down. It keeps no clock and
// no thread: whoever hosts it calls Tick with the time now (and again by NextWakeMicros), and
// hands it each player's join, claim and leave; every call answers the messages to send.
//
// Every change is stored before it is answered, as the round's next revision, so another node
// can carry the round on from storage: same calls in the same order, same placings. A save that
// finds a newer revision stored means another node has the room: this one is Lost() and does
// nothing more. Storage failures are thrown; the room is then as it was before the call.
//
// A room is used by one thread at a time, with a storage of its own or one it does not share
// meanwhile.
class LiveRoom {
 public:
  // Purchases of five extra balls a player may make in one round.
  static constexpr int kMaxExtraPurchases = 9;
  static constexpr int kBallsPerPurchase = 5;

  LiveRoom(LiveRoomSettings settings, Storage& storage,
           LiveDealer::RandomBelow random = &SecureRandom::Below);

  // The token of the lease this node holds on the room (see LiveRoomLease), stored with every
  // save. A round stored under a greater token belongs to a newer holder: it is never written
  // over, and the room is Lost(). Without a lease (one node) the token is 0.
  void SetFence(int64_t token) { fence_ = token; }
  // Where the room counts what it does (none: not counted). Must outlive the room.
  void SetMetrics(LiveMetrics* metrics) { metrics_ = metrics; }
  // The token the room's newest round was stored under (0 when none, or none readable): what a
  // node passes to LiveRoomLease::Acquire.
  static int64_t StoredFence(Storage& storage, const std::string& roomId);
  // Carries on the room's newest stored round, or opens its first one; answers what everyone in
  // the room is told of it (the round as it stands, for players who may have missed what the
  // room's node before stored last).
  std::vector<LiveOutgoing> Open(int64_t nowMicros);

  std::vector<LiveOutgoing> Tick(int64_t nowMicros);
  // A seat in the coming round, or, for a player seated in the round being called, the round as
  // it stands (their cards, the calls and placings so far). Someone who joins while a round is
  // called watches it and is seated in the next one.
  std::vector<LiveOutgoing> Join(const std::string& playerId, const std::string& displayName,
                                 const JoinMessage& join, int64_t nowMicros);
  std::vector<LiveOutgoing> Claim(const std::string& playerId, const ClaimMessage& claim, int64_t nowMicros);
  // Five more balls for this player alone, once every ball called to them was called and while
  // the offer after the last of them is open; they are called to the player at the room's pace.
  std::vector<LiveOutgoing> ExtraBalls(const std::string& playerId, const ExtraBallsMessage& buy,
                                       int64_t nowMicros);
  // The player wants no more extra balls: their part of the round ends (with their own round's
  // end and rewards) as soon as their last ball's pace is over.
  std::vector<LiveOutgoing> DeclineExtraBalls(const std::string& playerId,
                                              const DeclineExtraBallsMessage& decline, int64_t nowMicros);
  // A daubing power-up: the room picks the cells on the player's cards still in play.
  std::vector<LiveOutgoing> PowerUp(const std::string& playerId, const PowerUpMessage& use,
                                    int64_t nowMicros);
  // Any message a player sends about the round being called (a claim, a purchase, a decline, a
  // power-up); a message only the cloud sends, or a join, is answered with nothing.
  std::vector<LiveOutgoing> Act(const std::string& playerId, const LiveMessage& message, int64_t nowMicros);
  // Before the calls, the seat is given up; during them, nothing changes (the player may come
  // back to their cards).
  std::vector<LiveOutgoing> Leave(const std::string& playerId, int64_t nowMicros);

  const LiveRoundState& Round() const { return round_; }
  const LiveRoomSettings& Settings() const { return settings_; }
  int64_t Revision() const { return revision_; }
  bool Lost() const { return lost_; }
  // When Tick next has something to do.
  int64_t NextWakeMicros() const;

 private:
  // Stores `next` as the next revision; it becomes the round when that was accepted.
  bool Commit(LiveRoundState next);
  bool OpenRound(int64_t roundNo, const std::vector<LiveNextSeat>& seats, int64_t nowMicros,
                 std::vector<LiveOutgoing>& out);
  void Advance(int64_t nowMicros, std::vector<LiveOutgoing>& out);
  void Finish(int64_t nowMicros, std::vector<LiveOutgoing>& out);
  // Ends the parts of the seats that are over now (their rewards granted and their own round's
  // end told), or the room's round when every part is over or the bingos ran out.
  void EndParts(int64_t nowMicros, std::vector<LiveOutgoing>& out);
  // Whether the seat could still be offered extra balls (the offer's window aside).
  bool MayBuyMore(const LiveSeat& seat) const;
  // When the seat's part ends if nothing more happens (its balls all called by then).
  int64_t PartEndsAt(const LiveSeat& seat) const;
  bool PartOver(const LiveSeat& seat, int64_t nowMicros) const;
  LiveSeat Seat(const std::string& playerId, const std::string& displayName, int cards) const;
  RoundStartMessage StartFor(const LiveSeat* seat, int64_t nowMicros) const;
  StandingsMessage Standings(const LiveRoundState& round) const;
  ClaimResultMessage Refuse(const ClaimMessage& claim, const char* reason) const;

  LiveRoomSettings settings_;
  Storage& storage_;
  LiveDealer::RandomBelow random_;
  LiveRoundState round_;
  int64_t revision_ = 0;
  int64_t fence_ = 0;
  LiveMetrics* metrics_ = nullptr;
  bool lost_ = false;
};

}  // namespace cloud
