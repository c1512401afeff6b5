/*
 * Shows a panel at once but hides it through a delayed coroutine. The handle hiding_ marks a hide
 * that is still pending, which lets a reopening cancel it.
 */
#include "game/ui/PopupManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenExtensions.h"

namespace game {

void PopupManager::showThePanel() {
  if (!popUpPanel) return;
  // Reopened while closing: the pending hide would switch the panel off again and the running
  // tween would go on shrinking it, so both are stopped before the scale is restored.
  if (hiding_) {
    StopCoroutine(hiding_);
    hiding_ = {};
    engine::Tweens::Kill(popUpPanel);
    popUpPanel->transform().localScale = {1, 1, 1};
  }
  popUpPanel->SetActive(true);
  if (openPopUpSoundClip) engine::AudioSource::PlayClipAtPoint(openPopUpSoundClip, {});
}

void PopupManager::hideThePanel() {
  if (!popUpPanel || !popUpPanel->activeSelf()) return;
  if (closeSoundClip) engine::AudioSource::PlayClipAtPoint(closeSoundClip, {});
  // The shrink takes 0.45 s, so it ends before the 0.5 s wait does.
  if (hasCloseAnimation) engine::Tweens::DOScale(popUpPanel, 0.0f, 0.45f)->SetEase(engine::Ease::InQuad);
  if (hiding_) StopCoroutine(hiding_);
  hiding_ = StartCoroutine(HideAfterAnimation());
}

engine::Task PopupManager::HideAfterAnimation() {
  co_await engine::WaitForSeconds(0.5);
  // Cleared first, so a later show does not try to stop a finished hide.
  hiding_ = {};
  HideNow();
}

void PopupManager::HideNow() {
  if (!popUpPanel) return;
  popUpPanel->SetActive(false);
  popUpPanel->transform().localScale = {1, 1, 1};  // ready to be shown again
}

void PopupManager::OpenPanel(engine::GameObject* panel) {
  if (panel) panel->SetActive(true);
}

void PopupManager::ClosePanel(engine::GameObject* panel) {
  if (panel) panel->SetActive(false);
}

}  // namespace game
