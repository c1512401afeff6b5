#include "cloud/live/LiveRoom.h"

#include <algorithm>
#include <stdexcept>

#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveCrowd.h"
#include "cloud/live/LivePatterns.h"
#include "cloud/live/LiveReward.h"
#include "cloud/live/LiveRewardGrant.h"
#include "cloud/live/LiveRoundStateJson.h"
#include "cloud/storage/Storage.h"

namespace cloud {
namespace {

// Thrown inside a transaction whose round save was refused, so its grants roll back with it.
struct RoundTakenOver : std::runtime_error {
  RoundTakenOver() : std::runtime_error("the live round was saved by another node") {}
};

int64_t Millis(int64_t micros) { return micros > 0 ? micros / 1000 : 0; }

}  // namespace

LiveRoom::LiveRoom(LiveRoomSettings settings, Storage& storage, LiveDealer::RandomBelow random)
    : settings_(std::move(settings)), storage_(storage), random_(std::move(random)) {
  settings_.size = std::max(settings_.size, 1);
  settings_.paceMicros = std::max<int64_t>(settings_.paceMicros, 1000);
  settings_.maxCardsPerPlayer = std::clamp(settings_.maxCardsPerPlayer, 1, 8);
  settings_.extraOfferMicros = std::max<int64_t>(settings_.extraOfferMicros, 0);
}

int64_t LiveRoom::StoredFence(Storage& storage, const std::string& roomId) {
  auto stored = storage.GetLatestLiveRound(roomId);
  if (!stored) return 0;
  auto state = LiveRoundStateJson::Read(stored->state, nullptr);
  return state ? state->fence : 0;
}

std::vector<LiveOutgoing> LiveRoom::Open(int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  auto stored = storage_.GetLatestLiveRound(settings_.roomId);
  if (!stored) {
    OpenRound(1, {}, nowMicros, out);
    return out;
  }
  std::string error;
  auto state = LiveRoundStateJson::Read(stored->state, &error);
  if (!state) {
    // A damaged round is left where it is for the operator; the room goes on with the next one.
    CloudLog::Error("live room " + settings_.roomId + ", round " + std::to_string(stored->roundNo) + ": " +
                    error);
    OpenRound(stored->roundNo + 1, {}, nowMicros, out);
    return out;
  }
  if (state->fence > fence_) {
    lost_ = true;
    CloudLog::Warning("live room " + settings_.roomId + " is leased to a newer node");
    return out;
  }
  round_ = std::move(*state);
  revision_ = stored->revision;
  if (round_.status == LiveRoundState::Status::Finished) {
    // The node that finished it may have died before the next round opened, or before its
    // players heard the end: its grants are made again (each is kept once), told again, and the
    // room goes on.
    std::vector<RoundEndMessage::Reward> rewards;
    storage_.Transaction([&] { rewards = LiveRewardGrant::Grant(storage_, round_, nowMicros / 1'000'000); });
    out.push_back({"", RoundEndMessage{round_.roundNo, Millis(settings_.waitingMicros), std::move(rewards)}});
    OpenRound(round_.roundNo + 1, round_.nextSeats, nowMicros, out);
    return out;
  }
  LiveRoundState next = round_;
  // A round carried on after its node stopped goes on at its pace from now, rather than calling
  // every ball it missed at once: its whole time (the shared calls, the crowd, every player's
  // extra balls and offers) moves on by the time it lost, from its next ball.
  if (next.status == LiveRoundState::Status::Calling) {
    int64_t nextBall =
        next.calledCount < LiveDealer::kCalls ? next.CallDueAt(next.calledCount + 1) : INT64_MAX;
    for (const auto& seat : next.seats) {
      if (!seat.ended && seat.PendingExtraBalls() > 0)
        nextBall = std::min(nextBall, seat.extraDueMicros[seat.extraCalled]);
    }
    const int64_t late = nextBall == INT64_MAX ? 0 : nowMicros - nextBall;
    if (late > 0) {
      next.startsAtMicros += late;
      for (auto& seat : next.seats) {
        for (auto& due : seat.extraDueMicros) due += late;
      }
    }
  }
  // Saved at once: from now on the node that ran the room before cannot save it any more.
  if (!Commit(std::move(next))) return out;
  // The node before may have stored a change and stopped before telling anyone of it (a call, a
  // seat): everyone hears the round as it stands, as a player who comes back does, so nobody
  // misses a call and nobody hears one twice. (Once a player heard extra balls, the room's copy,
  // which has only the shared calls, would contradict their calls: the seats hear their own.)
  const bool extrasHeard = std::any_of(round_.seats.begin(), round_.seats.end(),
                                       [](const LiveSeat& seat) { return seat.extraCalled > 0; });
  if (!extrasHeard) out.push_back({"", StartFor(nullptr, nowMicros)});
  for (const auto& seat : round_.seats) {
    if (!seat.ended) {
      out.push_back({seat.playerId, StartFor(&seat, nowMicros)});
      continue;
    }
    // Their part ended on the node before, which may have stopped before telling them: told again
    // (what was granted with it is kept once).
    std::vector<RoundEndMessage::Reward> rewards;
    storage_.Transaction([&] {
      rewards = LiveRewardGrant::GrantPlayer(storage_, round_, seat.playerId, nowMicros / 1'000'000);
    });
    out.push_back({seat.playerId,
                   RoundEndMessage{round_.roundNo, Millis(settings_.waitingMicros), std::move(rewards)}});
  }
  return out;
}

bool LiveRoom::Commit(LiveRoundState next) {
  if (lost_) return false;
  next.fence = fence_;
  StoredLiveRound row{next.roomId, next.roundNo, revision_ + 1, LiveRoundStateJson::Write(next)};
  if (!storage_.PutLiveRound(row)) {
    lost_ = true;
    CloudLog::Warning("live room " + settings_.roomId + " is run by another node now");
    return false;
  }
  revision_ = row.revision;
  round_ = std::move(next);
  return true;
}

bool LiveRoom::OpenRound(int64_t roundNo, const std::vector<LiveNextSeat>& seats, int64_t nowMicros,
                         std::vector<LiveOutgoing>& out) {
  LiveRoundState next;
  next.roomId = settings_.roomId;
  next.roundNo = roundNo;
  next.status = LiveRoundState::Status::Waiting;
  next.startsAtMicros = nowMicros + settings_.waitingMicros;
  next.paceMicros = settings_.paceMicros;
  next.size = settings_.size;
  next.ticketsPerCard = settings_.ticketsPerCard;
  next.winningCardPayout = std::clamp(settings_.winningCardPayout, 1, LiveReward::kMaxPayout);
  // One shuffle of the 75: the 25 calls, then the order of everyone's extra balls.
  std::vector<int> order = LiveDealer::DealOrder(random_);
  next.calls.assign(order.begin(), order.begin() + LiveDealer::kCalls);
  next.extraCalls.assign(order.begin() + LiveDealer::kCalls, order.end());
  next.extraOfferMicros = settings_.extraOfferMicros;
  for (const auto& seat : seats) {
    if (static_cast<int>(next.seats.size()) < settings_.size) {
      next.seats.push_back(Seat(seat.playerId, seat.displayName, seat.cards));
    } else {
      next.nextSeats.push_back(seat);
    }
  }
  revision_ = 0;
  if (!Commit(std::move(next))) return false;
  out.push_back({"", StartFor(nullptr, nowMicros)});
  for (const auto& seat : round_.seats) out.push_back({seat.playerId, StartFor(&seat, nowMicros)});
  return true;
}

LiveSeat LiveRoom::Seat(const std::string& playerId, const std::string& displayName, int cards) const {
  LiveSeat seat;
  seat.playerId = playerId;
  seat.displayName = displayName;
  cards = std::clamp(cards, 1, settings_.maxCardsPerPlayer);
  for (int i = 0; i < cards; ++i) seat.cards.push_back(LiveDealer::DealCard(random_));
  seat.powerMarks.assign(seat.cards.size(), 0);
  seat.instantCells.assign(seat.cards.size(), -1);
  return seat;
}

RoundStartMessage LiveRoom::StartFor(const LiveSeat* seat, int64_t nowMicros) const {
  RoundStartMessage m;
  m.room = round_.roomId;
  m.round = round_.roundNo;
  m.calling = round_.status == LiveRoundState::Status::Calling;
  m.startsInMs =
      round_.status == LiveRoundState::Status::Waiting ? Millis(round_.startsAtMicros - nowMicros) : 0;
  m.paceMs = Millis(round_.paceMicros);
  m.size = round_.size;
  m.players = static_cast<int>(round_.seats.size());
  m.ticketsPerCard = round_.ticketsPerCard;
  m.bingosLeft = round_.BingosLeft();
  m.calls.assign(round_.calls.begin(), round_.calls.begin() + round_.calledCount);
  if (seat) {
    m.cards = seat->cards;
    // Their own extra balls so far follow the shared calls, numbered on from them.
    m.calls.insert(m.calls.end(), round_.extraCalls.begin(), round_.extraCalls.begin() + seat->extraCalled);
  }
  m.standings = round_.standings;
  return m;
}

StandingsMessage LiveRoom::Standings(const LiveRoundState& round) const {
  StandingsMessage m;
  m.round = round.roundNo;
  m.players = static_cast<int>(round.seats.size());
  m.size = round.size;
  m.bingosLeft = round.BingosLeft();
  m.entries = round.standings;
  return m;
}

int64_t LiveRoom::NextWakeMicros() const {
  switch (round_.status) {
    case LiveRoundState::Status::Waiting:
      return round_.startsAtMicros;
    case LiveRoundState::Status::Calling: {
      const bool shared = round_.calledCount < LiveDealer::kCalls;
      int64_t wake = shared ? round_.CallDueAt(round_.calledCount + 1) : INT64_MAX;
      wake = std::min(wake, round_.NextCrowdBingoAt());
      for (const auto& seat : round_.seats) {
        if (seat.ended) continue;
        if (seat.PendingExtraBalls() > 0) {
          wake = std::min(wake, seat.extraDueMicros[seat.extraCalled]);
        } else if (!shared) {
          wake = std::min(wake, PartEndsAt(seat));
        }
      }
      return wake == INT64_MAX ? round_.CallDueAt(LiveDealer::kCalls) + round_.paceMicros : wake;
    }
    case LiveRoundState::Status::Finished:
      break;
  }
  return round_.endedAtMicros;
}

std::vector<LiveOutgoing> LiveRoom::Tick(int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  Advance(nowMicros, out);
  return out;
}

void LiveRoom::Advance(int64_t nowMicros, std::vector<LiveOutgoing>& out) {
  if (lost_) return;
  if (round_.status == LiveRoundState::Status::Waiting) {
    if (nowMicros < round_.startsAtMicros) return;
    LiveRoundState next = round_;
    if (next.seats.empty()) {
      // Nobody came: count down again rather than call to an empty room.
      next.startsAtMicros = nowMicros + settings_.waitingMicros;
      if (Commit(std::move(next))) out.push_back({"", StartFor(nullptr, nowMicros)});
      return;
    }
    LiveCrowd::Plan crowd = LiveCrowd::Draw(next.size, next.paceMicros, random_);
    next.status = LiveRoundState::Status::Calling;
    next.startsAtMicros = nowMicros;
    next.bingoPool = crowd.bingoPool;
    next.crowdCards = crowd.cards;
    next.crowdBingoOffsets = std::move(crowd.bingoOffsets);
    if (!Commit(std::move(next))) return;
    if (metrics_) ++metrics_->roundsStarted;
    out.push_back({"", Standings(round_)});
  }
  if (round_.status != LiveRoundState::Status::Calling) return;

  LiveRoundState next = round_;
  std::vector<LiveOutgoing> events;
  bool standingsChanged = false;
  int extraCalled = 0;
  for (;;) {
    int64_t callAt = next.calledCount < LiveDealer::kCalls ? next.CallDueAt(next.calledCount + 1) : INT64_MAX;
    int64_t crowdAt = next.NextCrowdBingoAt();
    // The earliest extra ball due to anyone; none once the bingos ran out (the round ends).
    LiveSeat* extraSeat = nullptr;
    int64_t extraAt = INT64_MAX;
    if (next.BingosLeft() > 0) {
      for (auto& seat : next.seats) {
        if (seat.ended || seat.PendingExtraBalls() == 0) continue;
        if (seat.extraDueMicros[seat.extraCalled] < extraAt) {
          extraAt = seat.extraDueMicros[seat.extraCalled];
          extraSeat = &seat;
        }
      }
    }
    int64_t at = std::min({callAt, crowdAt, extraAt});
    if (at > nowMicros) break;
    if (callAt <= crowdAt && callAt <= extraAt) {
      int number = next.calls[next.calledCount];
      ++next.calledCount;
      events.push_back({"", CallMessage{next.roundNo, next.calledCount, number}});
    } else if (extraAt <= crowdAt) {
      // Called to the buyer alone, numbered on from the shared calls.
      int number = next.extraCalls[extraSeat->extraCalled];
      ++extraSeat->extraCalled;
      ++extraCalled;
      events.push_back({extraSeat->playerId,
                        CallMessage{next.roundNo, LiveDealer::kCalls + extraSeat->extraCalled, number}});
    } else {
      ++next.crowdDue;
      if (next.crowdYield > 0) {
        --next.crowdYield;
      } else if (next.BingosLeft() > 0) {
        LiveStanding standing;
        standing.placing = static_cast<int>(next.standings.size()) + 1;
        next.standings.push_back(standing);
        standingsChanged = true;
      }
    }
  }
  if (standingsChanged) events.push_back({"", Standings(next)});
  if (next.calledCount != round_.calledCount || next.crowdDue != round_.crowdDue || extraCalled > 0) {
    int called = next.calledCount - round_.calledCount;
    if (!Commit(std::move(next))) return;
    if (metrics_) {
      metrics_->calls += called;
      metrics_->extraBallCalls += extraCalled;
    }
    out.insert(out.end(), events.begin(), events.end());
  }
  EndParts(nowMicros, out);
}

bool LiveRoom::MayBuyMore(const LiveSeat& seat) const {
  return !seat.declined && seat.extraBought < kMaxExtraPurchases &&
         round_.extraCalls.size() >= static_cast<size_t>(kBallsPerPurchase * (seat.extraBought + 1)) &&
         !seat.AllCardsWon() && round_.BingosLeft() > 0;
}

int64_t LiveRoom::PartEndsAt(const LiveSeat& seat) const {
  // A pace after the last ball, for a claim it completed, and never while the offer after it is
  // open.
  const int64_t last = round_.LastBallDueAt(seat);
  int64_t end = last + round_.paceMicros;
  if (MayBuyMore(seat)) end = std::max(end, last + round_.extraOfferMicros + 1);
  return end;
}

bool LiveRoom::PartOver(const LiveSeat& seat, int64_t nowMicros) const {
  return !seat.ended && round_.calledCount == LiveDealer::kCalls && seat.PendingExtraBalls() == 0 &&
         nowMicros >= PartEndsAt(seat);
}

void LiveRoom::EndParts(int64_t nowMicros, std::vector<LiveOutgoing>& out) {
  if (lost_ || round_.status != LiveRoundState::Status::Calling) return;
  if (round_.BingosLeft() == 0) return Finish(nowMicros, out);
  std::vector<std::string> ending;
  bool everyone = true;
  for (const auto& seat : round_.seats) {
    if (PartOver(seat, nowMicros)) {
      ending.push_back(seat.playerId);
    } else if (!seat.ended) {
      everyone = false;
    }
  }
  if (everyone) return Finish(nowMicros, out);
  if (ending.empty()) return;

  LiveRoundState next = round_;
  for (const auto& id : ending) next.FindSeat(id)->ended = true;
  next.fence = fence_;
  StoredLiveRound row{next.roomId, next.roundNo, revision_ + 1, LiveRoundStateJson::Write(next)};
  std::vector<std::vector<RoundEndMessage::Reward>> rewards(ending.size());
  try {
    // Their rewards and their part's end land together or not at all, as at the room's end.
    storage_.Transaction([&] {
      for (size_t i = 0; i < ending.size(); ++i)
        rewards[i] = LiveRewardGrant::GrantPlayer(storage_, next, ending[i], nowMicros / 1'000'000);
      if (!storage_.PutLiveRound(row)) throw RoundTakenOver();
    });
  } catch (const RoundTakenOver&) {
    lost_ = true;
    CloudLog::Warning("live room " + settings_.roomId + " is run by another node now");
    return;
  }
  revision_ = row.revision;
  round_ = std::move(next);
  for (size_t i = 0; i < ending.size(); ++i)
    out.push_back(
        {ending[i], RoundEndMessage{round_.roundNo, Millis(settings_.waitingMicros), std::move(rewards[i])}});
}

void LiveRoom::Finish(int64_t nowMicros, std::vector<LiveOutgoing>& out) {
  LiveRoundState next = round_;
  next.status = LiveRoundState::Status::Finished;
  next.endedAtMicros = nowMicros;
  next.fence = fence_;
  StoredLiveRound row{next.roomId, next.roundNo, revision_ + 1, LiveRoundStateJson::Write(next)};
  std::vector<RoundEndMessage::Reward> rewards;
  try {
    // The rewards and the round's end land together or not at all.
    storage_.Transaction([&] {
      rewards = LiveRewardGrant::Grant(storage_, next, nowMicros / 1'000'000);
      if (!storage_.PutLiveRound(row)) throw RoundTakenOver();
    });
  } catch (const RoundTakenOver&) {
    lost_ = true;
    CloudLog::Warning("live room " + settings_.roomId + " is run by another node now");
    return;
  }
  revision_ = row.revision;
  round_ = std::move(next);
  if (metrics_) ++metrics_->roundsFinished;
  out.push_back({"", RoundEndMessage{round_.roundNo, Millis(settings_.waitingMicros), std::move(rewards)}});
  OpenRound(round_.roundNo + 1, round_.nextSeats, nowMicros, out);
}

ClaimResultMessage LiveRoom::Refuse(const ClaimMessage& claim, const char* reason) const {
  ClaimResultMessage m;
  m.round = claim.round;
  m.card = claim.card;
  m.accepted = false;
  m.reason = reason;
  return m;
}

std::vector<LiveOutgoing> LiveRoom::Claim(const std::string& playerId, const ClaimMessage& claim,
                                          int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  // A ball that came due before the claim is called first.
  Advance(nowMicros, out);
  if (lost_) return out;
  auto refuse = [&](const char* reason) {
    if (metrics_) metrics_->Refused(reason);
    out.push_back({playerId, Refuse(claim, reason)});
    return out;
  };
  if (claim.round != round_.roundNo) return refuse("WrongRound");
  if (round_.status != LiveRoundState::Status::Calling) return refuse("RoundNotRunning");
  const LiveSeat* seat = round_.FindSeat(playerId);
  if (!seat || claim.card < 0 || claim.card >= static_cast<int>(seat->cards.size()))
    return refuse("NotYourCard");
  if (seat->HasWon(claim.card)) {
    // With the placings the card took, so a client that sent its claim again (its answer lost)
    // learns what became of the first one.
    refuse("AlreadyClaimed");
    for (const auto& standing : round_.standings) {
      if (standing.real && standing.playerId == playerId && standing.card == claim.card)
        std::get<ClaimResultMessage>(out.back().message).placings.push_back(standing.placing);
    }
    return out;
  }
  // Their part of the round is over: nothing more is judged for them.
  if (seat->ended) return refuse("RoundNotRunning");
  const uint32_t marked = round_.MarkedCells(*seat, claim.card);
  int complete = 0;
  if (claim.instant) {
    // The card's instant-bingo cell, daubed: it wins once its number was called to the player,
    // with one bingo more than the patterns it has complete.
    const int cell = seat->InstantCell(claim.card);
    if (cell < 0) return refuse("PatternIncomplete");
    if (!round_.CalledTo(*seat, claim.card, cell)) return refuse("BeforeItsBall");
    complete = std::min(LivePatterns::CountComplete(marked) + 1, LivePatterns::kCount);
  } else {
    if (claim.pattern < 0 || claim.pattern >= LivePatterns::kCount) return refuse("PatternIncomplete");
    if (!LivePatterns::IsComplete(marked, claim.pattern)) {
      const uint32_t byTheEnd = round_.MarkedByTheEnd(*seat, claim.card);
      return refuse(LivePatterns::IsComplete(byTheEnd, claim.pattern) ? "BeforeItsBall"
                                                                      : "PatternIncomplete");
    }
    complete = LivePatterns::CountComplete(marked);
  }
  if (round_.BingosLeft() == 0) return refuse("NoBingosLeft");

  // Every pattern the card has complete now is one bingo, each with its own placing, as when a
  // card of a normal round claims.
  LiveRoundState next = round_;
  int bingos = std::min(complete, next.BingosLeft());
  ClaimResultMessage accepted;
  accepted.round = claim.round;
  accepted.card = claim.card;
  accepted.accepted = true;
  for (int i = 0; i < bingos; ++i) {
    LiveStanding standing;
    standing.placing = static_cast<int>(next.standings.size()) + 1;
    standing.real = true;
    standing.playerId = playerId;
    standing.displayName = seat->displayName;
    standing.card = claim.card;
    next.standings.push_back(standing);
    accepted.placings.push_back(standing.placing);
  }
  next.FindSeat(playerId)->claimedCards.push_back(claim.card);
  // The crowd lets as many of its bingos pass, so the round keeps its number of placings.
  next.crowdYield += bingos;
  if (!Commit(std::move(next))) return out;
  if (metrics_) ++metrics_->claimsAccepted;
  out.push_back({playerId, accepted});
  out.push_back({"", Standings(round_)});
  // The last placing, or the player's last card in play after their last ball.
  EndParts(nowMicros, out);
  return out;
}

std::vector<LiveOutgoing> LiveRoom::ExtraBalls(const std::string& playerId, const ExtraBallsMessage& buy,
                                               int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  // A ball due before the purchase is called first, and a window that closed is closed.
  Advance(nowMicros, out);
  if (lost_) return out;
  const LiveSeat* seat = round_.FindSeat(playerId);
  auto refuse = [&](const char* reason) {
    if (metrics_) metrics_->ExtraBallsRefused(reason);
    out.push_back(
        {playerId, ExtraBallsResultMessage{buy.round, false, reason, seat ? seat->extraBought : 0}});
    return out;
  };
  if (buy.round != round_.roundNo) return refuse("WrongRound");
  if (round_.status != LiveRoundState::Status::Calling) return refuse("RoundNotRunning");
  if (!seat) return refuse("NotSeated");
  if (seat->ended || seat->declined) return refuse("OfferClosed");
  if (round_.calledCount < LiveDealer::kCalls || seat->PendingExtraBalls() > 0) return refuse("NotOffered");
  if (seat->extraBought >= kMaxExtraPurchases ||
      round_.extraCalls.size() < static_cast<size_t>(kBallsPerPurchase * (seat->extraBought + 1)))
    return refuse("NoMoreExtraBalls");
  if (seat->AllCardsWon()) return refuse("AllCardsWon");
  if (round_.BingosLeft() == 0) return refuse("NoBingosLeft");
  if (nowMicros > round_.LastBallDueAt(*seat) + round_.extraOfferMicros) return refuse("OfferClosed");

  // The first ball half a pace from now, then one each pace, as the round's own calls.
  LiveRoundState next = round_;
  LiveSeat& buyer = *next.FindSeat(playerId);
  for (int i = 0; i < kBallsPerPurchase; ++i)
    buyer.extraDueMicros.push_back(nowMicros + next.paceMicros / 2 + i * next.paceMicros);
  ++buyer.extraBought;
  const int bought = buyer.extraBought;
  if (!Commit(std::move(next))) return out;
  if (metrics_) ++metrics_->extraBallPurchases;
  out.push_back({playerId, ExtraBallsResultMessage{buy.round, true, "", bought}});
  return out;
}

std::vector<LiveOutgoing> LiveRoom::DeclineExtraBalls(const std::string& playerId,
                                                      const DeclineExtraBallsMessage& decline,
                                                      int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  Advance(nowMicros, out);
  if (lost_) return out;
  const LiveSeat* seat = round_.FindSeat(playerId);
  if (decline.round != round_.roundNo || round_.status != LiveRoundState::Status::Calling || !seat ||
      seat->ended || seat->declined)
    return out;
  LiveRoundState next = round_;
  next.FindSeat(playerId)->declined = true;
  if (!Commit(std::move(next))) return out;
  EndParts(nowMicros, out);
  return out;
}

std::vector<LiveOutgoing> LiveRoom::PowerUp(const std::string& playerId, const PowerUpMessage& use,
                                            int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  // A ball due before the power-up is called first, so no cell is picked for a number called.
  Advance(nowMicros, out);
  if (lost_) return out;
  auto refuse = [&](const char* reason) {
    if (metrics_) metrics_->PowerUpRefused(reason);
    out.push_back({playerId, PowerUpResultMessage{use.round, use.kind, false, reason, {}}});
    return out;
  };
  if (use.round != round_.roundNo) return refuse("WrongRound");
  if (round_.status != LiveRoundState::Status::Calling) return refuse("RoundNotRunning");
  const LiveSeat* seat = round_.FindSeat(playerId);
  if (!seat) return refuse("NotSeated");
  if (seat->ended) return refuse("RoundNotRunning");
  if (seat->AllCardsWon()) return refuse("NoCardInPlay");
  // The game's bar cools for 2.6 paces after each use; 2.4 leaves room for the network.
  if (seat->powerUpAtMicros != 0 && nowMicros - seat->powerUpAtMicros < round_.paceMicros * 12 / 5)
    return refuse("CoolingDown");

  LiveRoundState next = round_;
  LiveSeat& user = *next.FindSeat(playerId);
  PowerUpResultMessage result{use.round, use.kind, true, "", {}};
  const int cells = use.kind == PowerUpMessage::Kind::DoubleDaub ? 2 : 1;
  for (int card = 0; card < static_cast<int>(user.cards.size()); ++card) {
    if (user.HasWon(card)) continue;
    // A card holds one instant-bingo cell at most.
    if (use.kind == PowerUpMessage::Kind::InstantBingo && user.instantCells[card] >= 0) continue;
    std::vector<int> free;
    for (int p = 0; p < 25; ++p) {
      if (p == LiveCard::kCentre || ((user.powerMarks[card] >> p) & 1u) || p == user.instantCells[card] ||
          next.CalledTo(user, card, p))
        continue;
      free.push_back(p);
    }
    for (int i = 0; i < cells && !free.empty(); ++i) {
      const size_t pick = random_(static_cast<uint32_t>(free.size()));
      const int cell = free[pick];
      free.erase(free.begin() + static_cast<std::ptrdiff_t>(pick));
      if (use.kind == PowerUpMessage::Kind::InstantBingo) {
        user.instantCells[card] = cell;
      } else {
        user.powerMarks[card] |= uint32_t{1} << cell;
      }
      result.marks.push_back({card, cell});
    }
  }
  user.powerUpAtMicros = nowMicros;
  if (!Commit(std::move(next))) return out;
  if (metrics_) ++metrics_->powerUpsAccepted;
  out.push_back({playerId, std::move(result)});
  return out;
}

std::vector<LiveOutgoing> LiveRoom::Act(const std::string& playerId, const LiveMessage& message,
                                        int64_t nowMicros) {
  if (const auto* claim = std::get_if<ClaimMessage>(&message)) return Claim(playerId, *claim, nowMicros);
  if (const auto* buy = std::get_if<ExtraBallsMessage>(&message))
    return ExtraBalls(playerId, *buy, nowMicros);
  if (const auto* decline = std::get_if<DeclineExtraBallsMessage>(&message))
    return DeclineExtraBalls(playerId, *decline, nowMicros);
  if (const auto* use = std::get_if<PowerUpMessage>(&message)) return PowerUp(playerId, *use, nowMicros);
  return {};
}

std::vector<LiveOutgoing> LiveRoom::Join(const std::string& playerId, const std::string& displayName,
                                         const JoinMessage& join, int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  Advance(nowMicros, out);
  if (lost_) return out;
  // A player whose part of the round is over is seated in the next one, below.
  if (const LiveSeat* seat = round_.FindSeat(playerId); seat && !seat->ended) {
    out.push_back({playerId, StartFor(seat, nowMicros)});
    return out;
  }
  bool full = static_cast<int>(round_.seats.size()) >= settings_.size;
  if (round_.status == LiveRoundState::Status::Waiting && !full) {
    LiveRoundState next = round_;
    next.seats.push_back(Seat(playerId, displayName, join.cards));
    if (!Commit(std::move(next))) return out;
    out.push_back({playerId, StartFor(round_.FindSeat(playerId), nowMicros)});
    out.push_back({"", Standings(round_)});
    return out;
  }
  // Seated in the next round (stored, so a node that takes the room over seats them too);
  // meanwhile the player watches this one.
  LiveRoundState next = round_;
  std::erase_if(next.nextSeats, [&](const LiveNextSeat& s) { return s.playerId == playerId; });
  next.nextSeats.push_back({playerId, displayName, join.cards});
  if (!Commit(std::move(next))) return out;
  out.push_back({playerId, StartFor(nullptr, nowMicros)});
  return out;
}

std::vector<LiveOutgoing> LiveRoom::Leave(const std::string& playerId, int64_t nowMicros) {
  std::vector<LiveOutgoing> out;
  Advance(nowMicros, out);
  if (lost_) return out;
  LiveRoundState next = round_;
  bool changed =
      std::erase_if(next.nextSeats, [&](const LiveNextSeat& s) { return s.playerId == playerId; }) > 0;
  if (round_.status == LiveRoundState::Status::Waiting)
    changed |= std::erase_if(next.seats, [&](const LiveSeat& s) { return s.playerId == playerId; }) > 0;
  if (changed && Commit(std::move(next))) out.push_back({"", Standings(round_)});
  return out;
}

}  // namespace cloud
