#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/live/LiveCard.h"
#include "cloud/live/LiveStanding.h"
#include "game/round/NumberGenerator.h"
#include "game/round/Result.h"

namespace cloud {
struct RoundStartMessage;
}

namespace game {

// The live round the player holds cards in: the room, the round's number, the cards the cloud
// dealt, its pace and price. The live table sets it when the cloud confirms the seat; the round
// screen plays it (calls, claims and placings come from the cloud, not from a local call list)
// and the results screen reads it to collect the cloud's reward. `active` is false in every
// other round, which then plays exactly as before.
class LiveRound {
 public:
  static bool active;
  static std::string room;
  static int64_t round;
  static std::vector<cloud::LiveCard> cards;
  static int ticketsPerCard;
  static int64_t paceMs;
  // Every card of the seat daubs (and claims) by itself, at a ticket a card as in every round.
  static bool autoDaub;
  // The player's share of the round's rewards as the cloud's round end told it, for the results
  // screen; the amounts themselves come from the reward item the cloud granted (LiveRewardCollector).
  static int rewardTickets;
  static int rewardGems;
  static int64_t rewardPoints;
  // Purchases of extra balls the cloud accepted this round (each charged once, when the cloud
  // told so), and the bingos it still has to give, as its latest placings said.
  static int extraPurchases;
  static int bingosLeft;
  // The cloud calls the round's 25 to every seat, then five a purchase to the buyer alone, and
  // sells at most nine purchases a round.
  static constexpr int kSharedCalls = 25;
  static constexpr int kBallsPerPurchase = 5;
  static constexpr int kMostPurchases = 9;
  // Balls called to the player once every purchase so far has been called.
  static int BallsDue() { return kSharedCalls + kBallsPerPurchase * extraPurchases; }

  // The card of the game's board: [group][slot] = the cloud's cell 5 * group + slot.
  static NumberGenerator::Board Board(const cloud::LiveCard& card);
  // The cloud's number of the first pattern the marked cells complete, in the order the game
  // counts patterns (both count them the same way); -1 when none is complete.
  static int PatternToClaim(Result::Mask marked);

  // The seat the cloud confirmed (a round start with the player's cards): the round becomes the
  // one the next round screen plays, the score sheet is set up for its cards and price, and its
  // tickets are charged and saved at once. A round already charged (the same round sent again
  // after a reconnect, or after the game was restarted) is not charged twice.
  static void Seat(const cloud::RoundStartMessage& start);
  // The key under which the last charged round is kept in the preferences.
  static constexpr const char* kChargedKey = "liveChargedRound";

  // The player's account, to tell their own placings from other real players'.
  static std::string MyPlayerId();

  // The live round is over for the round screen (its results are being shown).
  static void Clear();
  static void ResetStatics();
};

}  // namespace game
