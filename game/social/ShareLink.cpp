/*
 * Composes the invitation texts each time the component is enabled and passes the message to the
 * device layer. Share goes through a coroutine that waits briefly and ignores further presses
 * while isProcessing is set, whereas ShareTextMessege sends straight away without looking at that
 * flag. Both send the subject and body left by SetupTexts, so that has to run first.
 */
#include "game/social/ShareLink.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Device.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/social/Links.h"

namespace game {

namespace {
// A running session's flag takes precedence; the build setting serves when there is no session.
bool IsStoreBuildWithReferral() {
  return GameState::instance ? GameState::instance->isBuildForAmazonStore
                             : BuildSettings::Current().isBuildForAmazonStore;
}
}  // namespace

void ShareLink::OnEnable() { SetupTexts(); }

void ShareLink::SetupTexts() {
  const auto& s = BuildSettings::Current();
  // Set first, because the referral text below quotes it.
  subject = Links::GetGameName();
  refferalMsg = "Hurry up! Your friends are waiting!!\nDownload the awesome BINGO game and start playing.";
  messegeBody = "Hurry up!\nYour friends are waiting!! Download and play Yondel Bingo.\n" + s.appleStoreLink +
                "\n" + s.googlePlayLink + "\n" + s.amazonStoreLink;
  // Hidden by default, so that enabling the panel again does not depend on how the image was left.
  if (gemImage) gemImage->SetActive(false);
  if (IsStoreBuildWithReferral()) {
    refferalMsg = "Hurry up! Download " + subject + ".\nUse my referral code [" + MasterDataSaver::BackendId +
                  "]\nand we'll both get 20 GEMS when you redeem.";
    // Replaces the default body; this one carries the referral code and lists no Google Play link.
    messegeBody = refferalMsg + "\n" + s.appleStoreLink + "\n" + s.amazonStoreLink;
    if (gemImage) gemImage->SetActive(true);
  }
  if (refferalMsgText) refferalMsgText->text = refferalMsg;
  if (subjectText) subjectText->text = subject;
  if (gameLinkText) gameLinkText->text = Links::GetPrintableLink();
}

void ShareLink::Share() {
  if (isProcessing) return;
  StartCoroutine(ShareMessege());
}

engine::Task ShareLink::ShareMessege() {
  engine::Debug::Log("ShareMessege starting");
  // Held through both waits and the send, so repeated presses in that time give one message.
  isProcessing = true;
  co_await engine::EndOfFrame{};
  co_await engine::WaitForSeconds(0.21);
  SendToPlatform();
  isProcessing = false;
}

void ShareLink::ShareTextMessege() { SendToPlatform(); }

void ShareLink::SendToPlatform() {
  // The share sheet takes the subject as its title; the platform layer gets one text, so the
  // subject leads it.
  engine::Device::Share(subject + "\n" + messegeBody);
  if (sharedNotice) {
    sharedNotice->SetActive(true);
    StartCoroutine(HideNoticeLater());
  }
}

engine::Task ShareLink::HideNoticeLater() {
  co_await engine::WaitForSecondsRealtime(noticeSeconds);
  if (sharedNotice) sharedNotice->SetActive(false);
}

}  // namespace game
