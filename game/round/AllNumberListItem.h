#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One cell of the called-number board: a number on a background that lights up once called.
class AllNumberListItem : public engine::Component {
 public:
  // --- configured in the template
  engine::Image* _itemBG = nullptr;
  engine::Text* _numberText = nullptr;

  void SetItem(int no);
  void SetAsCalled();
  bool IsCalled() const { return isCalled_; }

 private:
  bool isCalled_ = false;
};

}  // namespace game
