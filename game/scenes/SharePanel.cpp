/*
 * Builds the invitation pop-up as a tree of objects under one card and wires its texts, gem
 * picture and clipboard notice into a single ShareLink on the root. The Share button calls that
 * link, while Close only hides the root, so the same objects serve the next opening.
 */
#include "game/scenes/SharePanel.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/LobbyArt.h"
#include "game/scenes/SceneBuilder.h"
#include "game/social/ShareLink.h"
#include "game/ui/Palette.h"
#include "game/ui/WrapToBox.h"

namespace game {

ShareLink* BuildSharePanel(SceneBuilder& b, engine::GameObject* parent) {
  // The pictures below are given bare pointers from get(), so these statics own the sprites. They
  // are made on the first call and reused by later ones.
  static const std::shared_ptr<engine::Sprite> gem = LobbyArt::Gem();
  static const std::shared_ptr<engine::Sprite> share = LobbyArt::Share();

  engine::GameObject* panel = b.Popup(parent, "SharePanel", "Invite Friends", {1240, 800});
  auto* link = panel->AddComponent<ShareLink>();
  engine::GameObject* card = panel->Find("Card");
  link->subjectText = b.Label(card, "SubjectText", "", {0, 240}, {1140, 70}, 44, Palette::Gold, true);
  link->refferalMsgText = b.Label(card, "RefferalMsgText", "", {78, 100}, {1064, 190}, 38, Palette::Text);
  link->gemImage = b.Picture(card, "GemImage", gem.get(), {-520, 100}, {110, 110})->gameObject;
  // The link runs nearly the card's width, and takes two lines (it breaks after its "?") rather
  // than a smaller size where it is still too wide.
  b.Panel(card, "LinkBack", {0, -60}, {1204, 110}, Palette::Deep, 24);
  link->gameLinkText = b.Label(card, "GameLinkText", "", {0, -60}, {1184, 100}, 36, Palette::Muted);
  link->gameLinkText->gameObject->AddComponent<WrapToBox>()->text = link->gameLinkText;
  auto* shareBtn = b.LabelledButton(
      card, "ShareBtn", "Share", {230, -290}, {440, 130}, Palette::Green, [link] { link->Share(); }, 52);
  // The icon lies on top of the button, so it must not take the taps meant for it.
  b.Picture(shareBtn->gameObject, "Icon", share.get(), {-160, 0}, {70, 70})->raycastTarget = false;
  b.LabelledButton(
      card, "CloseBtn", "Close", {-250, -290}, {380, 130}, Palette::PanelLight,
      [panel] { panel->SetActive(false); }, 44);
  auto* notice = b.Panel(card, "SharedNotice", {0, -170}, {1000, 80}, Palette::Green, 24);
  b.Label(notice->gameObject, "Text", "The invitation is on your clipboard: paste it to share.", {0, 0},
          {960, 70}, 34, Palette::Text, true);
  // Hidden from the start; the link reaches it through the pointer stored next.
  notice->gameObject->SetActive(false);
  link->sharedNotice = notice->gameObject;
  return link;
}

}  // namespace game
