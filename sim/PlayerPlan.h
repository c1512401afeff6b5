#pragma once

#include <string>

namespace sim {

// How a simulated player plays, as the command line or the player's segment sets it.
struct PlayerPlan {
  int days = 7;    // days of play
  int rounds = 0;  // stop after this many rounds in all (0: play every day out)
  int roundsPerDay = 20;
  int cards = 4;                 // the cards wanted each round; fewer while locked or unaffordable
  std::string room = "regular";  // "regular", "city" or "mixed" (the two in turn)
  int bet = 2;                   // tickets per card in city-tour rooms, 2 to 4
  bool claimBonuses = true;      // the daily bonus when due, the hourly bonus whenever due
  bool claimAtDayStart = false;  // claim only what is waiting before the day's first round
  bool hourlyGems = true;        // press the hourly claim's "+10 gems" button
  bool periodReward = true;      // send each round's points and claim the daily leaderboard's reward
  int extraBallPurchases = 0;    // extra-ball purchases per round at most, while gems last
  bool usePowerups = true;
  bool openChests = true;
  bool buyTickets = false;              // buy the smallest ticket pack that pays for the round, with gems
  bool buyKeys = false;                 // buy the smallest key pack that opens every chest won, with gems
  int gemPack = 0;                      // 1 to 6: buy this gem pack for money when gems run short for tickets
  bool payAutoDaub = false;             // pay for auto-daub on all cards but one (every card daubs alike)
  bool idleManualCard = false;          // the card left without auto-daub is not played by hand at all
  int playHour = 18;                    // the UTC hour each day's play begins
  int ballCallSpeed = -1;               // the ball-call speed setting; -1: the game's default
  std::string firstDay = "2027-03-01";  // the UTC date of the first day of play (the offers' calendar)
  // The offers: the chance of buying the monthly offer (offer pack 200) each time a daily claim
  // shows it, and the special offer one (offer pack 100) each time card selection proposes it;
  // whether the player starts the free power-up period whenever the lobby offers it.
  double buyMonthlyOffer = 0;
  double buySpecialOfferOne = 0;
  bool powerupOffer = false;
  bool liveCards = false;               // cards dealt at random as a live room deals them, not planned
  int livePayout = 0;                   // live cards: a win's price back this many times (0: the rooms')
};

}  // namespace sim
