/*
 * Builds the new-version pop-up and connects it to a GameUpdateRemainder component. The pop-up is
 * a child of the holder that carries the component, so hiding the pop-up leaves the component
 * running, and both buttons call back into it.
 */
#include "game/scenes/UpdateReminderPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/backend/GameUpdateRemainder.h"
#include "game/ui/Palette.h"

namespace game {

engine::GameObject* BuildUpdateReminderPanel(SceneBuilder& b, engine::GameObject* parent) {
  // Checked once when the screen starts, so the component sits on an always-shown holder.
  engine::GameObject* holder = b.Fill(parent, "UpdateReminder");
  auto* reminder = holder->AddComponent<GameUpdateRemainder>();
  engine::GameObject* panel = b.Popup(holder, "UpdateReminderPanel", "New Version", {1100, 620});
  engine::GameObject* card = panel->Find("Card");
  reminder->updateRemainderPanel = panel;
  b.Label(card, "Message", "A new version of the game is ready.\nUpdate now for the newest rooms and fixes.",
          {0, 60}, {980, 220}, 40, Palette::Text);
  auto* later = b.LabelledButton(card, "Later", "Later", {-230, -200}, {380, 130}, Palette::PanelLight,
                                 [reminder] { reminder->CloseAndGo(); }, 46);
  reminder->updateLaterBtn = later->gameObject;
  b.LabelledButton(card, "UpdateNow", "Update", {230, -200}, {380, 130}, Palette::Green,
                   [reminder] { reminder->UpdateNow(); }, 46);
  // The caller gets the pop-up and not the holder, so switching the returned object off does not
  // stop the component.
  return panel;
}

}  // namespace game
