#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

class PulseAnimation;

// One cell of the collection board: its background, the item's picture, and the flashing that
// greets an item collected in the round just played.
class CollectionItem : public engine::Component {
 public:
  engine::Image* _collItemBG = nullptr;
  engine::Image* _collImage = nullptr;
  // Off until the item is new; then it keeps flashing for as long as the board is shown.
  PulseAnimation* _anim = nullptr;

  void SetItem(const engine::Sprite* picture);
  void SetFlashingAnim();
  bool IsFlashing() const;

  // The picture the cell's image had when the cell was made: the board's placeholder.
  const engine::Sprite* TemplatePicture() const { return templatePicture_; }
  void Awake() override;

 private:
  const engine::Sprite* templatePicture_ = nullptr;
  bool templateRead_ = false;
};

}  // namespace game
