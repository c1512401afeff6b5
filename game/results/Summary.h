#pragma once

#include <string>
#include <vector>

namespace game {

// The score sheet of one round: what the player's cards did, what was picked up on them and which
// power-ups were used. At the end of the round it turns into experience, tickets and gems; on the
// results screen the chests are opened and everything is handed to the player's values.
class Summary {
 public:
  static int cardCost;
  static float payoutMultiplyer;
  static bool isGameOver;
  static int nCardPlayingFinished;
  static int nCardBingoed;
  static int nCardPlaying;
  static bool isLevelup;
  static int levelupBonusValus;
  static int levelupBonuspwrup;
  static int level;
  static int nXps;
  static int nBingo;
  static int badBingo;
  static std::vector<int> bingoedPositions;
  static int nDaubs;
  static int badDaubs;
  static int nTreasureChest;
  static int nCoins;
  static int nBingoTickets;
  static int nKey;
  static int nPowerupUsed;
  static int InstaPowerUsed;
  static int nGems;
  static int powerupByOpeningTreasure;
  static std::string collectionItems;
  static int nTreasureOpening;
  // The round has been handed to the player's values; a second submission would pay it twice.
  static bool isScoreSubmitted;
  // Tickets already taken from the player's values when the round started (0 before that).
  static int roundCharge;

  static void SetCardCost(int cardPlaying, int betPerCard);
  static void ResetSummary();
  // Takes the round's tickets (its cards and the auto-daub cards) from the player's values and
  // saves them at once, so a reload or a killed game mid-round does not hand them back. Once per
  // round; the submission then charges only what was not taken here.
  static void ChargeRound();
  // The round's tickets: its cards at the bet, and one for each auto-daub card.
  static int RoundTicketCost();

  // --- end of round
  static void CardBingoed(int bingo, const std::string& collItem);
  static bool IsAllCardsBingoed();
  static void SetGameOver();
  static void GameOver();
  static void CalculateFinalScore();

  // The round's leaderboard points.
  static int GetPoints();

  // --- chests
  static bool CheckForTreasureChest();
  static void OpenTreasureChest();
  static void GetATreasure();
  static int GetBonusAsInt();

  // --- submission and level-up
  static void SubmitFinalScore();
  static void CheckForLevelup();
  static int GetLevelupBonusBTicket(int level);
  // Experience needed to leave curLevel.
  static int CalculateXpsForNextLevel(int curLevel);

  static void ResetStatics();
};

}  // namespace game
