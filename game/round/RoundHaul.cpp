/*
 * Compares freshly computed winnings with the last ones shown on every frame and rewrites both
 * counters when either differs. Rewriting is put off while a reward is in flight or a watched card
 * has a celebration pending, so each Expect needs a matching Land, or the counters stay held.
 */
#include "game/round/RoundHaul.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/ui/Text.h"
#include "game/results/Summary.h"
#include "game/round/BingoMoment.h"
#include "game/session/Settings.h"

namespace game {

int RoundHaul::TicketsWon() { return Summary::nCardBingoed * Summary::cardCost; }

// With 3 gems picked up and 2 bingos this gives 5 during the round; once isGameOver is set, nGems
// alone counts.
int RoundHaul::GemsWon() { return Summary::nGems + (Summary::isGameOver ? 0 : Summary::nBingo); }

void RoundHaul::Start() { Show(); }

void RoundHaul::Update() {
  if (!Waiting() && (TicketsWon() != shownTickets_ || GemsWon() != shownGems_)) Show();
}

bool RoundHaul::Waiting() const {
  if (inFlight_ > 0) return true;
  for (const BingoMoment* m : moments_)
    if (m && m->pending()) return true;
  return false;
}

void RoundHaul::Show() {
  shownTickets_ = TicketsWon();
  shownGems_ = GemsWon();
  if (ticketsText) ticketsText->text = std::to_string(shownTickets_);
  if (gemsText) gemsText->text = std::to_string(shownGems_);
}

void RoundHaul::Land(engine::GameObject* icon) {
  if (inFlight_ > 0) --inFlight_;
  if (icon) {
    // From rest every time, so two landings at once never leave the icon grown.
    engine::Tweens::Kill(icon);
    icon->transform().localScale = {1, 1, 1};
    engine::Tweens::DOPunchScale(icon, {0.35f, 0.35f, 0}, 0.3f, 4, 0.5f);
  }
  if (landClip && Settings::playSoundEffects) engine::AudioSource::PlayClipAtPoint(landClip, {0, 0, 0});
  if (!Waiting()) Show();
}

}  // namespace game
