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
  // How long after the last ball called to a player (the 25th, or the fifth of their last
  // purchase) they may buy five extra balls: the game opens its offer a ball's time after the ball
  // (4.5 s at the default pace) and counts it down for 9 s; the rest is slack for the network.
  int64_t extraOfferMicros = 17'000'000;
};

}  // namespace cloud
