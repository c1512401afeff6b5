#pragma once

#include <string>

namespace sim {

// How every simulated player plays, as the command line sets it.
struct PlayerPlan {
  int days = 7;             // days of play
  int rounds = 0;           // stop after this many rounds in all (0: play every day out)
  int roundsPerDay = 20;
  int cards = 4;            // the cards wanted each round; fewer while locked or unaffordable
  std::string room = "regular";  // "regular", "city" or "mixed" (the two in turn)
  int bet = 2;              // tickets per card in city-tour rooms, 2 to 4
  bool claimBonuses = true; // the daily bonus when due, the hourly bonus whenever due
  int extraBallPurchases = 0;  // extra-ball purchases per round at most, while gems last
  bool usePowerups = true;
  bool openChests = true;
  bool buyTickets = false;  // buy the tickets a round lacks with gems
  bool payAutoDaub = false; // pay for auto-daub on all cards but one (every card daubs alike)
  int playHour = 18;        // the UTC hour each day's play begins
  int ballCallSpeed = 0;
};

}  // namespace sim
