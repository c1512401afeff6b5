#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// How one live room plays.
struct LiveRoomSettings {
  std::string roomId = "Live";
  // Seconds between two calls, as a one-card round's pace at the default speed.
  int64_t paceMicros = 4'500'000;
  // Players the room shows, real and simulated; real seats are at most this many.
  int size = 40;
  // The count-down between two rounds.
  int64_t waitingMicros = 30'000'000;
  int ticketsPerCard = 1;
  // A winning card brings back its price this many times. Cards dealt at random win about one
  // time in eight, where the theme rooms' planned cards win about one in two and bring their
  // price back once: five times keeps a player who plays only live rooms in tickets over a week
  // of play, where once runs them out on their second day (README, "Live rooms").
  int winningCardPayout = 5;
  int maxCardsPerPlayer = 4;
};

}  // namespace cloud
