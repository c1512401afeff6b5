#include "game/lobby/CollectionItem.h"

#include "engine/ui/Image.h"
#include "game/lobby/PulseAnimation.h"

namespace game {

void CollectionItem::Awake() {
  if (templateRead_) return;
  templateRead_ = true;
  templatePicture_ = _collImage ? _collImage->sprite : nullptr;
}

void CollectionItem::SetItem(const engine::Sprite* picture) {
  // A cell can be filled before it ever woke (a board built while the screen is hidden): the
  // placeholder must be read before the first picture replaces it.
  Awake();
  if (_collImage) _collImage->sprite = picture;
}

void CollectionItem::SetFlashingAnim() {
  if (_collItemBG) _collItemBG->color = {204, 204, 204, 255};
  if (_anim) _anim->SetEnabled(true);
}

bool CollectionItem::IsFlashing() const { return _anim && _anim->enabled(); }

}  // namespace game
