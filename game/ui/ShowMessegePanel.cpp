/*
 * The object's active state is the only busy flag: ShowReward returns false while it is set, and
 * Close clears it for the next message.
 */
#include "game/ui/ShowMessegePanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

bool ShowMessegePanel::ShowReward(const std::string& title, const std::string& msg) {
  if (gameObject->activeInHierarchy()) return false;
  if (titleText) titleText->text = title;
  if (msgText) msgText->text = msg;
  gameObject->SetActive(true);
  return true;
}

void ShowMessegePanel::Close() { gameObject->SetActive(false); }

}  // namespace game
