/*
 * Builds the strip that shows a round's tickets and gems and fills in the fields of its RoundHaul
 * component. Positions are worked out from the given size, with HaulCounter laying out the icon
 * and number of one counter. An art set is registered first if its sprite is missing, because the
 * loads further down rely on it.
 */
#include "game/scenes/RoundHaulPanel.h"

#include <algorithm>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/RewardArt.h"
#include "game/art/SetupArt.h"
#include "game/round/RoundHaul.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

engine::Text* HaulCounter(SceneBuilder& b, GameObject* strip, const std::string& name, const engine::Sprite* sprite,
                          Vector2 pos, Vector2 size, GameObject*& icon) {
  GameObject* box = b.Node(strip, name, pos, size);
  // The icon is a square limited by the height and by 45% of the width: a 198 x 100 box gives
  // min(88, 89.1) = 88. It then spans x = -95 to -7, and the number takes the rest, from 1 to 99.
  const float side = std::min(size.y - 12, size.x * 0.45f);
  auto* pic = b.Picture(box, "Icon", sprite, {-size.x / 2 + side / 2 + 4, 0}, {side, side});
  pic->raycastTarget = false;
  icon = pic->gameObject;
  const float textLeft = -size.x / 2 + side + 12;
  return b.Label(box, "Count", "0", {(textLeft + size.x / 2) / 2, 0}, {size.x / 2 - textLeft, size.y - 8},
                 size.y * 0.5f, Palette::Gold, true, engine::TextAlign::MiddleLeft);
}

}  // namespace

RoundHaul* BuildRoundHaul(SceneBuilder& b, GameObject* parent, Vector2 pos, Vector2 size) {
  if (!engine::Resources::HasSprite("Art/Reward/Gem")) RewardArt::Register();
  if (!engine::Resources::HasSprite("Art/Setup/Ticket")) SetupArt::Register();
  auto* back = b.Panel(parent, "Haul", pos, size, Palette::Night, 28);
  back->raycastTarget = false;
  auto* haul = back->gameObject->AddComponent<RoundHaul>();
  // The caption on the left, the two counters side by side after it.
  const float captionW = size.x * 0.3f;
  b.Label(back->gameObject, "Caption", "WON", {-size.x / 2 + 12 + captionW / 2, 0}, {captionW, size.y * 0.5f},
          size.y * 0.34f, Palette::Muted, true);
  // The 24 is a 12-unit margin at each end. On a 600-wide strip the caption is 180 wide and each
  // counter 198, centred at -9 and 189, so the last one ends at 288.
  const float counterW = (size.x - captionW - 24) / 2;
  const float firstX = -size.x / 2 + 12 + captionW + counterW / 2;
  haul->ticketsText = HaulCounter(b, back->gameObject, "Tickets", engine::Resources::LoadSprite("Art/Setup/Ticket"),
                                  {firstX, 0}, {counterW, size.y}, haul->ticketsIcon);
  haul->gemsText = HaulCounter(b, back->gameObject, "Gems", engine::Resources::LoadSprite("Art/Reward/Gem"),
                               {firstX + counterW, 0}, {counterW, size.y}, haul->gemsIcon);
  haul->landClip = engine::Resources::LoadClip("Sounds/coin");
  return haul;
}

}  // namespace game
