#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cloud/live/LiveMessage.h"

namespace game {

// The game's seat in the cloud's live rooms: one WebSocket to the served cloud's "/v1/live",
// opened with the session ticket, carrying the rooms' small JSON messages both ways.
//
// Everything happens on the main thread: calls return at once, and what the cloud sends reaches
// the listener through engine::MainThread::Post, in the order it was sent. After a lost
// connection the client reconnects by itself (with back-off) and sends the same join again, so
// the player gets back the round they hold cards in, with the calls and placings so far.
class LiveClient {
 public:
  enum class State {
    Idle,          // not joined
    Connecting,    // opening the connection, or waiting for the first round message
    Open,          // joined; messages flow
    Reconnecting,  // the connection was lost; trying again
    Failed,        // the cloud refused the connection (no live rooms there, or the login expired)
  };

  // What a screen hears. One listener at a time (the screen in front).
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnLiveState(State) {}
    virtual void OnRoundStart(const cloud::RoundStartMessage&) {}
    virtual void OnCall(const cloud::CallMessage&) {}
    virtual void OnClaimResult(const cloud::ClaimResultMessage&) {}
    virtual void OnStandings(const cloud::StandingsMessage&) {}
    virtual void OnRoundEnd(const cloud::RoundEndMessage&) {}
    virtual void OnExtraBallsResult(const cloud::ExtraBallsResultMessage&) {}
    // Also heard, refused with the reason "ConnectionLost", when the connection went before the
    // cloud's answer to a power-up came: it is not sent again (the cloud may have used it), and
    // nothing of the player's stock may be spent on an answer never heard.
    virtual void OnPowerUpResult(const cloud::PowerUpResultMessage&) {}
  };

  // True when live rooms can be offered: the game talks to a served cloud (not the embedded
  // one), this build has a WebSocket, and the player is logged in.
  static bool Available();
  // The process's one live client, made on first use.
  static LiveClient& Get();

  // Asks for seats with `cards` cards in the room's next round (or, after a lost connection,
  // the round already held); connects first when needed.
  void Join(const std::string& roomId, int cards);
  // Claims a bingo on one of the player's cards of `round` (its place in the round's deal) for
  // the cloud's pattern number `pattern`, or (`instant`) for the card's instant-bingo cell.
  void Claim(int64_t round, int card, int pattern, bool instant = false);
  // Buys five extra balls of `round` for the player's cards. Made while the connection is down,
  // or unanswered when it went, the purchase goes after the rejoin only while every ball called
  // to the player so far is a whole purchase's (otherwise the cloud took it: its balls are coming).
  // The cloud's answer tells how many purchases it counts, so none is charged twice.
  void BuyExtraBalls(int64_t round);
  // No more extra balls this round: the player's part of it ends.
  void DeclineExtraBalls(int64_t round);
  // Uses a power-up that the cloud places on the player's cards; one at a time.
  void UsePowerUp(int64_t round, cloud::PowerUpMessage::Kind kind);
  // Leaves the room and closes the connection: the seat of a round being called is lost.
  void Leave();

  State state() const;
  void SetListener(Listener* listener);
  // The current round as this client knows it: the latest round start with every call and
  // standing received since, so a screen opened later can catch up. Empty before the first.
  const std::optional<cloud::RoundStartMessage>& Round() const;
  // The latest round's end, kept until the next round starts. Empty before the first.
  const std::optional<cloud::RoundEndMessage>& RoundEnd() const;
  // The room asked for by the last Join; empty before it.
  const std::string& room() const;

  static void ResetStatics();

  LiveClient(const LiveClient&) = delete;
  LiveClient& operator=(const LiveClient&) = delete;
  ~LiveClient();

 private:
  LiveClient();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game
