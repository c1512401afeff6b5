#include "game/round/AllNumberListItem.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void AllNumberListItem::SetItem(int no) {
  if (_numberText) _numberText->text = std::to_string(no);
}

void AllNumberListItem::SetAsCalled() {
  isCalled_ = true;
  // (0.6, 1, 0.25, 1): a bright green the board's players know as "called".
  if (_itemBG) _itemBG->color = {153, 255, 64, 255};
}

}  // namespace game
