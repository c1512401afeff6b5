#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The share panel: builds the invitation (with the player's referral code in the store build
// that has one) and hands it to the platform's share sheet. Where the platform has no share sheet
// the text goes to the clipboard, and `sharedNotice` says so for a moment.
class ShareLink : public engine::Component {
 public:
  // --- configured in the scene
  engine::Text* subjectText = nullptr;
  engine::Text* gameLinkText = nullptr;
  engine::Text* refferalMsgText = nullptr;
  engine::GameObject* gemImage = nullptr;
  engine::GameObject* sharedNotice = nullptr;  // optional
  float noticeSeconds = 2.5f;

  std::string subject;
  std::string messegeBody;
  std::string refferalMsg;
  bool isProcessing = false;

  // The share button.
  void Share();
  // Sends the message at once, without waiting.
  void ShareTextMessege();
  // Builds the texts; run each time the panel is shown.
  void SetupTexts();

  void OnEnable() override;

 private:
  engine::Task ShareMessege();
  engine::Task HideNoticeLater();
  void SendToPlatform();
};

}  // namespace game
