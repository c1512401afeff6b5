/*
 * Keeps the plate and the board ring on the newest called number by polling: LateUpdate compares
 * the controller's static call count with the count last shown and runs Show when they differ.
 * Show stores the number in number_, which a tap on the plate reads to play the letter and, after
 * a pause, the number. Without a gameController the plate still follows the calls, but the ring
 * and the repeat do nothing.
 */
#include "game/round/LatestCallView.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/round/AllNumberListItem.h"
#include "game/round/GameController.h"
#include "game/session/Settings.h"
#include "game/ui/Palette.h"

namespace game {

namespace {
constexpr const char* kLetters[5] = {"B", "I", "N", "G", "O"};
// Fifteen numbers share a letter: 15 gives 0, 16 gives 1 and 75 gives 4. The clamp keeps the
// result a valid index into the five-entry arrays.
int LetterGroup(int number) { return std::clamp((number - 1) / 15, 0, 4); }
}  // namespace

void LatestCallView::Awake() {
  if (plate) {
    if (auto* button = plate->GetComponent<engine::Button>())
      button->onClick.AddListener([this] { RepeatCall(); });
    plate->SetActive(false);
  }
  if (boardMarker) boardMarker->SetActive(false);
}

void LatestCallView::LateUpdate() {
  if (GameController::ballCalledIndex != shownCalls_) Show();
}

void LatestCallView::Show() {
  shownCalls_ = GameController::ballCalledIndex;
  // Capped at the list length so that called - 1 stays a valid index.
  const int called = std::min(shownCalls_, GameController::GetCallListLength());
  number_ = called > 0 ? GameController::callList[called - 1] : 0;
  if (plate) plate->SetActive(number_ > 0);
  if (number_ <= 0) return;
  const int group = LetterGroup(number_);
  if (letterText) letterText->text = kLetters[group];
  if (numberText) numberText->text = std::to_string(number_);
  if (plateRing) plateRing->color = Palette::Column(group);

  if (!boardMarker || !gameController) return;
  const auto& cells = gameController->__allNoItems;
  if (number_ > static_cast<int>(cells.size()) || !cells[number_ - 1]) return;
  boardMarker->SetParent(cells[number_ - 1]->gameObject);
  boardMarker->transform().Stretch();
  boardMarker->SetActive(true);
}

void LatestCallView::RepeatCall() {
  if (number_ <= 0 || !Settings::playVoice || !gameController) return;
  if (const engine::AudioClip* letter = gameController->acAlphabet[LetterGroup(number_)])
    engine::AudioSource::PlayClipAtPoint(letter, {0, 0, 0});
  StopAllCoroutines();  // a second tap starts the call over rather than saying two numbers
  StartCoroutine(SayNumber(number_));
}

engine::Task LatestCallView::SayNumber(int number) {
  co_await engine::WaitForSeconds(0.45);
  const std::string name = std::to_string(number);
  for (const engine::AudioClip* clip : GameController::acNumbers) {
    if (clip && clip->name == name) {
      // Read again here because the setting can change during the wait.
      if (Settings::playVoice) engine::AudioSource::PlayClipAtPoint(clip, {0, 0, 0});
      co_return;
    }
  }
}

}  // namespace game
