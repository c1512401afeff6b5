/*
 * Turns the finished round's numbers into two result lines when the results scene starts. Start
 * reads the static values in Summary and RoundStanding once, so both must be filled before it
 * runs. The text builders depend on their arguments alone and keep no state.
 */
#include "game/results/RoundStandingView.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "game/results/Summary.h"
#include "game/round/RoundStanding.h"

namespace game {

std::string RoundStandingView::Ordinal(int n) {
  const int lastTwo = n % 100;
  const char* suffix = "th";
  // The last two digits are checked first so that 11, 12, 13 and 111 keep "th", while 21 gives
  // "21st" and 102 gives "102nd".
  if (lastTwo < 11 || lastTwo > 13) {
    switch (n % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(n) + suffix;
}

std::string RoundStandingView::PlaceText(const std::vector<int>& places, int bingosInRound, int players) {
  if (bingosInRound < 0) return "";
  const std::string crowd = players > 0 ? " among " + std::to_string(players) + " players" : "";
  if (places.empty()) {
    if (bingosInRound == 0) return "No bingo this round, and none for anyone else";
    return "No bingo this round: " + std::to_string(bingosInRound) +
           (bingosInRound == 1 ? " bingo" : " bingos") + " went to others" + crowd;
  }
  const int best = *std::min_element(places.begin(), places.end());
  // If the round's count is below the player's own worst place, that place is used: {4, 7} with 5
  // bingos reads "4th of 7 bingos".
  const int total = std::max(bingosInRound, *std::max_element(places.begin(), places.end()));
  return "You finished " + Ordinal(best) + " of " + std::to_string(total) +
         (total == 1 ? " bingo" : " bingos") + crowd;
}

std::string RoundStandingView::ToBingoText(int nBingo, int closestToGo) {
  if (nBingo > 0) return "To bingo counts the numbers a card still needs: yours got there";
  if (closestToGo > 0)
    return "To bingo: your closest card still needed " + std::to_string(closestToGo) +
           (closestToGo == 1 ? " number" : " numbers");
  if (closestToGo == 0) return "To bingo: your closest card had a whole pattern called but not claimed";
  // A negative count without a bingo ends here, in a sentence with no number.
  return "To bingo counts the numbers your closest card still needed";
}

void RoundStandingView::Start() {
  if (placeText)
    placeText->text =
        PlaceText(Summary::bingoedPositions, RoundStanding::bingosInRound, RoundStanding::players);
  if (toBingoText) toBingoText->text = ToBingoText(Summary::nBingo, RoundStanding::closestToGo);
}

}  // namespace game
