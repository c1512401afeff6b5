#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LiveSocket.h"
#include "cloud/live/LiveMessage.h"

namespace cloud {

// One player at a live table in the tests, on a node of a served cloud: their socket and what
// they made of the room, checked as it comes. Calls must come one after the other (index n + 1
// after n calls, of the round being played); a round start (someone coming back, a node taking
// over) may bring calls missed, never contradict those heard; placings only grow. Anything else
// is a fault, kept for the test to show.
//
// With `autoClaim` the player claims a card as soon as the calls complete a pattern on it, as a
// fair game does.
class LiveTable {
 public:
  struct Player {
    std::string ticket;
    std::string id;
    std::string name;
  };

  LiveTable(int port, Player player, LiveSocket::Options options = {});

  LiveSocket& socket() { return *socket_; }
  const Player& player() const { return player_; }
  bool open() const { return socket_->status() == 101; }

  // Asks for a seat in the room's next round; the table asks again after every round's end, as
  // a player staying at it does.
  void Join(int cards, const std::string& room = "Live");
  void Claim(int card, int pattern, int64_t round = 0);  // round 0: the current one
  // Any other message, as it is.
  void Send(const LiveMessage& message) { socket_->Send(message); }
  // Reads what came since the last call (and claims, with autoClaim). Answers whether anything
  // came.
  bool Pump();

  bool autoClaim = true;

  // What the player heard.
  int64_t round = 0;
  std::vector<LiveCard> cards;
  std::vector<int> calls;
  std::map<int64_t, std::vector<int>> callsOf;
  std::map<int64_t, std::vector<LiveStanding>> standingsOf;
  std::map<int64_t, RoundEndMessage> ends;
  std::map<int64_t, std::vector<LiveCard>> cardsOf;
  std::vector<std::pair<int64_t, ClaimResultMessage>> results;  // with the round they were heard in
  std::vector<ClaimMessage> claims;                             // sent, in order
  std::vector<std::pair<int64_t, ExtraBallsResultMessage>> extraResults;
  std::vector<std::pair<int64_t, PowerUpResultMessage>> powerResults;
  // Every round end heard, in order (the player's own, when their part ended early, and the room's).
  std::map<int64_t, std::vector<RoundEndMessage>> endsHeard;
  std::vector<std::string> faults;
  bool calling = false;

 private:
  void Follow(const LiveMessage& message);
  void ClaimCompleted();

  Player player_;
  std::unique_ptr<LiveSocket> socket_;
  size_t seen_ = 0;
  std::set<int> claimed_;  // cards of this round claimed
  JoinMessage join_;
};

}  // namespace cloud
