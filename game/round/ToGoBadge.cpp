/*
 * Keeps a card's badge, its switcher tab and its glow in step with the round. Update compares four
 * remembered values with the live ones and calls Recount when one differs; Recount remembers them
 * anew, asks BingoPatterns for the counts and ends in Show, which writes the texts and colours.
 * The pulse is advanced in Update itself, while the glow is on.
 */
#include "game/round/ToGoBadge.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/results/Summary.h"
#include "game/round/BingoPatterns.h"
#include "game/round/CardController.h"
#include "game/round/GameController.h"
#include "game/session/MotionSettings.h"
#include "game/ui/Palette.h"

namespace game {

std::string ToGoBadge::CardText(int toGo, bool claimable, bool won) {
  if (won) return "BINGO";
  if (toGo <= 0) return claimable ? "Claim it!" : "Daub it!";
  return std::to_string(toGo) + (toGo == 1 ? " to go!" : " to go");
}

std::string ToGoBadge::TabText(int toGo, bool won) {
  if (won) return "Won";
  if (toGo <= 0) return "Bingo!";
  return std::to_string(toGo) + " to go";
}

void ToGoBadge::Start() { Recount(); }

void ToGoBadge::Update() {
  if (!card) return;
  if (GameController::ballCalledIndex != seenCalls_ ||
      GameController::GetCallListLength() != seenListLength_ || Summary::nDaubs != seenDaubs_ ||
      card->isCardBingoed != seenWon_)
    Recount();
  if (nearGlow && nearGlow->activeSelf()) {
    auto* ring = nearGlow->GetComponent<engine::Image>();
    if (ring) {
      // A slow breath draws the eye; calm mode keeps it steady.
      pulse_ += engine::Time::deltaTime;
      // The sine swings k between 0.2 and 1.0, so alpha runs from about 51 to 255 and the ring
      // stays visible; one breath takes 2π/5, about 1.26 seconds.
      const float k = MotionSettings::reducedMotion ? 1.0f : 0.6f + 0.4f * std::sin(pulse_ * 5.0f);
      ring->color.a = static_cast<unsigned char>(255 * k);
    }
  }
}

void ToGoBadge::Recount() {
  if (!card) return;
  seenCalls_ = GameController::ballCalledIndex;
  seenListLength_ = GameController::GetCallListLength();
  seenDaubs_ = Summary::nDaubs;
  seenWon_ = card->isCardBingoed;
  won_ = card->isCardBingoed;
  // Daubed cells alone decide whether a claim is possible, while the number shown also takes
  // called numbers not yet daubed. With a full pattern called but one cell undaubed, toGo_ is 0
  // and claimable_ is false, so the card says "Daub it!".
  const BingoPatterns::Cells marked = BingoPatterns::Marked(card->result);
  claimable_ = BingoPatterns::NumbersToGo(marked) == 0;
  toGo_ = BingoPatterns::NumbersToGo(
      BingoPatterns::Daubable(card->result, card->onBoardNumbers, &GameController::CheckIfBallCalled));
  Show();
}

void ToGoBadge::Show() {
  const bool near = !won_ && toGo_ <= 1;
  if (label) {
    label->text = CardText(toGo_, claimable_, won_);
    label->color = near ? Palette::Ink : Palette::Text;
  }
  if (pill) {
    pill->gameObject->SetActive(!won_);
    pill->color = toGo_ == 0 ? Palette::Green : near ? Palette::Gold : Palette::Night.WithAlpha(230);
  }
  if (nearGlow && nearGlow->activeSelf() != near) {
    nearGlow->SetActive(near);
    pulse_ = 0;
  }
  if (tabLabel) {
    tabLabel->text = TabText(toGo_, won_);
    tabLabel->color = near || won_ ? Palette::Ink : Palette::Text;
  }
  if (tabPill) tabPill->color = near || won_ ? Palette::Gold : Palette::Night.WithAlpha(0);
}

}  // namespace game
