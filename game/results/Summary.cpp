/*
 * Keeps one round's score in static members and moves it to the player's stored values.
 * SetCardCost fixes the cards and the bet, ChargeRound can take the tickets up front, and
 * CardBingoed collects results until the last card finishes and GameOver works out the winnings.
 * Chests add rewards to the same sheet before SubmitFinalScore checks for a level-up and pays out.
 * The state outlives a round, so ResetSummary has to clear it before the next one; whatever
 * reaches the sheet after submission is not paid.
 */
#include "game/results/Summary.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/live/LiveRound.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/SummaryLinks.h"
#include "game/round/Bag.h"
#include "game/round/CallListGenerator.h"
#include "game/round/EconomyController.h"
#include "game/round/GameController.h"

namespace game {

namespace {
constexpr const char* kChestBonusKey = "chestOpeningBonusList";

// Returns both pointers or neither, so a caller may test one of them and then use both.
SummaryLinks::PlayerRecord Record() {
  if (!SummaryLinks::playerRecord) return {};
  SummaryLinks::PlayerRecord record = SummaryLinks::playerRecord();
  if (!record.level || !record.xp) return {};
  return record;
}

bool OfferPowerupActive() {
  return SummaryLinks::isOfferPowerupActive && SummaryLinks::isOfferPowerupActive();
}

std::string RealText(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace

int Summary::cardCost = 1;
float Summary::payoutMultiplyer = 1.0f;
bool Summary::isGameOver = false;
int Summary::nCardPlayingFinished = 0;
int Summary::nCardBingoed = 0;
int Summary::nCardPlaying = 1;
bool Summary::isLevelup = false;
int Summary::levelupBonusValus = 1;
int Summary::levelupBonuspwrup = 2;
int Summary::level = 0;
int Summary::nXps = 0;
int Summary::nBingo = 0;
int Summary::badBingo = 0;
std::vector<int> Summary::bingoedPositions;
int Summary::nDaubs = 0;
int Summary::badDaubs = 0;
int Summary::nTreasureChest = 0;
int Summary::nCoins = 0;
int Summary::nBingoTickets = 0;
int Summary::nKey = 0;
int Summary::nPowerupUsed = 0;
int Summary::InstaPowerUsed = 0;
int Summary::nGems = 0;
int Summary::powerupByOpeningTreasure = 0;
std::string Summary::collectionItems;
int Summary::nTreasureOpening = 0;
bool Summary::isScoreSubmitted = false;
int Summary::roundCharge = 0;

void Summary::SetCardCost(int cardPlaying, int betPerCard) {
  nCardPlaying = cardPlaying;
  cardCost = betPerCard;
  // A bet of 1 gives 1.0, 2 gives 1.5 and 4 gives 2.5; CalculateFinalScore weights the daubs with
  // it.
  payoutMultiplyer = static_cast<float>(cardCost + 1) * 0.5f;
  engine::Debug::Log("cardCost: " + std::to_string(cardCost) +
                     "  payoutMultiplyer: " + RealText(payoutMultiplyer));
}

// Puts the bet back to 1 too, so a higher bet counts only if SetCardCost runs afterwards;
// nCardPlaying is left as it was. The level is copied from the player because it sets the round's
// experience cap.
void Summary::ResetSummary() {
  cardCost = 1;
  payoutMultiplyer = 1.0f;
  level = MasterDataSaver::level;
  isGameOver = false;
  isLevelup = false;
  isScoreSubmitted = false;
  roundCharge = 0;
  nCardPlayingFinished = 0;
  nCardBingoed = 0;
  nBingo = 0;
  badBingo = 0;
  nDaubs = 0;
  badDaubs = 0;
  nXps = 0;
  nBingoTickets = 0;
  nGems = 0;
  nCoins = 0;
  nTreasureChest = 0;
  nKey = 0;
  nPowerupUsed = 0;
  InstaPowerUsed = 0;
  powerupByOpeningTreasure = 0;
  bingoedPositions.clear();
  collectionItems.clear();
}

int Summary::RoundTicketCost() {
  const int autoDaub = SummaryLinks::autoDaubCards ? SummaryLinks::autoDaubCards() : 0;
  return nCardPlaying * cardCost + autoDaub;
}

void Summary::ChargeRound() {
  if (roundCharge > 0 || isScoreSubmitted) return;
  roundCharge = RoundTicketCost();
  MasterDataSaver::nBingoTickets -= roundCharge;
  // The cloud's copy too: the login merge must not hand the tickets back from an older one.
  MasterDataSaver::saveDataToPlayerPref(true);
}

void Summary::CardBingoed(int bingo, const std::string& collItem) {
  if (!collItem.empty()) {
    collectionItems += collItem;
    engine::Debug::Log("-----------------------Collection collected:   collItem-" + collItem);
  }
  nCardBingoed += 1;
  nBingo += bingo;
  nCardPlayingFinished += 1;
  if (IsAllCardsBingoed()) {
    SetGameOver();
    GameController::isBallCalling = false;
  }
}

bool Summary::IsAllCardsBingoed() { return nCardPlayingFinished >= nCardPlaying; }

void Summary::SetGameOver() {
  if (!isGameOver) GameOver();
  isGameOver = true;
}

void Summary::GameOver() {
  if (isGameOver) return;
  // Set before the scoring, since a second pass would add nBingo to nGems again.
  isGameOver = true;
  CalculateFinalScore();
  MasterDataSaver::UpdatePlayerStatOnServer();
  const bool cityTour = SummaryLinks::isCityTourRound && SummaryLinks::isCityTourRound();
  if (cityTour && !collectionItems.empty()) {
    if (SummaryLinks::addCollectionToCurrentCity) SummaryLinks::addCollectionToCurrentCity(collectionItems);
    MasterDataSaver::SaveCollectionToBackend();
  }
}

void Summary::CalculateFinalScore() {
  // With 20 daubs at 1.5, 2 cards played, 1 bingoed, 1 power-up and 3 bad daubs this is 30 + 4 -
  // 1.5 = 32.5, cut to 32.
  const double x = static_cast<double>(payoutMultiplyer) * nDaubs +
                   (static_cast<double>(nCardBingoed) + nCardPlaying + nPowerupUsed - badBingo) -
                   0.5 * badDaubs;
  // The floor gives one point per card and per bingo; the cap is a whole level's need, 120 at
  // level 3.
  const int lower = nCardPlaying + nBingo;
  const int upper = CalculateXpsForNextLevel(level);
  // Bounded before the conversion so that no count, however wild, overflows the integer.
  const double t = std::trunc(x);
  if (t < lower) {
    nXps = lower;
  } else if (t > upper) {
    nXps = upper;
  } else {
    nXps = static_cast<int>(t);
  }
  if (LiveRound::active) {
    // A live round's winnings for its bingos are the cloud's, granted once there and collected
    // from the player's inventory; the sheet keeps only what the cards picked up.
    nBingoTickets = 0;
    return;
  }
  // Tickets go by bingoed card and bet, gems by bingo: one card with two bingos at a bet of 3
  // gives 3 tickets and 2 gems. Gems are added, which keeps those already on the sheet.
  nBingoTickets = nCardBingoed * cardCost;
  nGems += nBingo;
}

int Summary::GetPoints() {
  int sum = 0;
  const int placed = std::min(nBingo, static_cast<int>(bingoedPositions.size()));
  for (int i = 0; i < placed; ++i) {
    const int p = bingoedPositions[static_cast<size_t>(i)];
    // The 1st place gives 1000 points, the 5th 920, the 6th 850, the 16th 700 and the 31st 610.
    if (p <= 5) {
      sum += 1020 - 20 * p;
    } else if (p <= 15) {
      sum += 910 - 10 * p;
    } else if (p <= 30) {
      sum += 780 - 5 * p;
    } else {
      sum += 703 - 3 * p;
    }
  }
  if (nDaubs >= 1) sum += 5 * nCardPlaying + 10 * nPowerupUsed + nXps;
  const int penalty = 50 * badBingo + badDaubs;
  // A penalty that reaches the sum halves it instead of being subtracted: 1000 less 53 is 947, but
  // 40 against 60 gives 20.
  return sum > penalty ? sum - penalty : sum / 2;
}

// Returning false has a side effect: the round is submitted at once, so the caller must count it
// as done.
bool Summary::CheckForTreasureChest() {
  if (nTreasureChest > 0) return true;
  SubmitFinalScore();
  return false;
}

void Summary::OpenTreasureChest() {
  // A damaged negative key count opens nothing rather than adding chests.
  nTreasureOpening = std::max(0, std::min(MasterDataSaver::nKeys, nTreasureChest));
  nTreasureChest -= nTreasureOpening;
  if (nTreasureOpening >= 1) {
    const EconomyTables* tables = EconomyController::whatIf;
    // Three chests with two keys open two and leave one; without tables that makes 2 + 1 = 3
    // draws.
    const int draws = nTreasureOpening + (tables ? tables->chestExtraDraws : 1);
    for (int i = 0; i < draws; ++i) GetATreasure();
    // Keys are spent from the player directly, while keys won in the draws wait in nKey until
    // submission and cannot open a chest left over here.
    MasterDataSaver::nKeys -= nTreasureOpening;
  }
}

void Summary::GetATreasure() {
  for (;;) {
    const int digit = GetBonusAsInt();
    switch (digit) {
      case 1:
        nBingoTickets += 1;
        return;
      case 2:
        nXps += engine::Random::Range(1, 5);
        return;
      case 3:
        nCoins += 20;
        return;
      case 4:
        nGems += 1;
        return;
      case 5:
        // While the power-up offer runs the power-up reward is passed over for another draw.
        if (OfferPowerupActive()) continue;
        GameController::AddAPowerupByOpeningTreasureChest();
        powerupByOpeningTreasure += 1;
        return;
      case 6:
        nKey += 1;
        return;
      default:
        return;
    }
  }
}

int Summary::GetBonusAsInt() {
  const char c =
      Bag::DrawFromPrefs(kChestBonusKey, EconomyController::GetChestOpeningBonusAsStr(), Bag::kDigits);
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

void Summary::SubmitFinalScore() {
  if (isScoreSubmitted) {
    engine::Debug::LogWarning("Summary: the round was already submitted");
    return;
  }
  isScoreSubmitted = true;

  // The points go in before CheckForLevelup, which compares them with the level's need; its bonus
  // must reach the sheet before tickets and gems are paid out below.
  MasterDataSaver::nXps += nXps;
  if (SummaryLinks::PlayerRecord record = Record(); record.xp) *record.xp += nXps;
  CheckForLevelup();
  GameController::UpdatePowerupData();
  // The sheet now holds the net result: 4 tickets won at a cost of 9 give -5. If ChargeRound
  // already took the 9, adding roundCharge pays out 4.
  nBingoTickets -= RoundTicketCost();

  MasterDataSaver::nGems += nGems;
  MasterDataSaver::nCoins += nCoins;
  // What the round's start already took is not taken twice.
  MasterDataSaver::nBingoTickets += nBingoTickets + roundCharge;
  roundCharge = 0;
  MasterDataSaver::nKeys += nKey;
  MasterDataSaver::level = level;
  MasterDataSaver::cardBingoed += nCardBingoed;
  MasterDataSaver::daubs += nDaubs;
  MasterDataSaver::cardsPlayed += nCardPlaying;
  MasterDataSaver::boostsUsed += nPowerupUsed;

  // The record goes into the same preferences save as the values: a kill between two saves would
  // leave the save file a level ahead of the values it was earned with.
  if (SummaryLinks::savePlayer) SummaryLinks::savePlayer();
  MasterDataSaver::saveDataToPlayerPref(true);
}

void Summary::CheckForLevelup() {
  SummaryLinks::PlayerRecord record = Record();
  if (!record.level) {
    engine::Debug::LogWarning("Summary: no player record; level-up not checked");
    return;
  }
  const int need = CalculateXpsForNextLevel(*record.level);
  // At most one level is gained per submission, and the rest carries over: 130 points at level 3,
  // which needs 120, leave 10 at level 4.
  if (*record.xp < need) return;
  isLevelup = true;
  level = *record.level + 1;
  *record.level += 1;
  *record.xp -= need;

  // Tickets and gems get the same bonus for the new level; power-ups get it within their own
  // limits, so 35 becomes 10 without tables.
  levelupBonusValus = GetLevelupBonusBTicket(level);
  nBingoTickets += levelupBonusValus;
  nGems += levelupBonusValus;
  const EconomyTables* tables = EconomyController::whatIf;
  levelupBonuspwrup =
      tables ? std::clamp(levelupBonusValus, tables->levelupPowerupsMin, tables->levelupPowerupsMax)
             : std::clamp(levelupBonusValus, 2, 10);
  for (int i = 0; i < levelupBonuspwrup; ++i) GameController::AddAPowerupByOpeningTreasureChest();
}

int Summary::GetLevelupBonusBTicket(int level) {
  if (const EconomyTables* tables = EconomyController::whatIf) {
    const double tickets =
        CalculateXpsForNextLevel(level) * tables->levelupShare / CallListGenerator::nBallMatch;
    return std::clamp(static_cast<int>(tickets), tables->levelupMin, tables->levelupMax);
  }
  const double tickets = CalculateXpsForNextLevel(level) * 0.2 / CallListGenerator::nBallMatch;
  return std::clamp(static_cast<int>(tickets), 2, 35);
}

// The need also caps a round's points and sizes the level-up bonus, so a change here moves all
// three. Level 3 needs 120, level 100 needs 2060, and 101 upwards 2100.
int Summary::CalculateXpsForNextLevel(int curLevel) {
  if (curLevel <= 0) return 0;
  if (curLevel == 1) return 20;
  if (curLevel == 2) return 60;
  if (curLevel <= 100) return 20 * curLevel + 60;
  return 2100;
}

// Restores the values the definitions above start with, so a new static needs a line here as well.
// Unlike ResetSummary it also resets nCardPlaying and sets level to 0.
void Summary::ResetStatics() {
  roundCharge = 0;
  cardCost = 1;
  payoutMultiplyer = 1.0f;
  isGameOver = false;
  nCardPlayingFinished = 0;
  nCardBingoed = 0;
  nCardPlaying = 1;
  isLevelup = false;
  levelupBonusValus = 1;
  levelupBonuspwrup = 2;
  level = 0;
  nXps = 0;
  nBingo = 0;
  badBingo = 0;
  bingoedPositions.clear();
  nDaubs = 0;
  badDaubs = 0;
  nTreasureChest = 0;
  nCoins = 0;
  nBingoTickets = 0;
  nKey = 0;
  nPowerupUsed = 0;
  InstaPowerUsed = 0;
  nGems = 0;
  powerupByOpeningTreasure = 0;
  collectionItems.clear();
  nTreasureOpening = 0;
  isScoreSubmitted = false;
}

}  // namespace game
