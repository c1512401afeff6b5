#pragma once

namespace sim {

// How a simulated player plays one round: what card selection would have set, and what the
// player does when the round asks (the power-up bar full, extra balls offered, chests won).
struct RoundChoices {
  int cards = 1;               // 1, 2, 3, 4, 6 or 8
  int ticketsPerCard = 1;      // 1 in regular rooms, 2 to 4 in city-tour rooms
  bool cityTour = false;       // a city-tour room: collection items, no extra balls
  int autoDaubCards = 0;       // cards paid for as auto-daub cards (every card daubs the same way)
  int extraBallPurchases = 0;  // at most this many purchases of extra balls, while gems last
  bool usePowerups = true;     // press the power-up bar as soon as it is full
  bool openChests = true;      // open the chests won, as far as keys reach
  int utcHour = 19;            // the hour of the crowd
  int ballCallSpeed = 1;       // the ball-call speed setting
  bool buyKeys = false;        // buy the smallest key pack that opens every chest won, with gems
  // The cards not paid for as auto-daub cards are left alone (as the game leaves a card without
  // auto-daub that nobody taps); otherwise every card daubs alike.
  bool idleManualCards = false;
  // Seconds of the round's clock for which the power-up offer still runs (the game's flag says
  // whether it runs at the start); it ends at that moment, as the trusted clock's tick ends it.
  double powerupOfferLeft = 0;
  bool liveCards = false;      // cards dealt at random as a live room deals them, not planned
  int livePayout = 0;          // live cards: a win's price back this many times (0: the rooms' rule)
};

}  // namespace sim
