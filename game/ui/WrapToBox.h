#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

// Keeps a one-line sentence written by game code at its full size: when it is wider than its
// label's box, the line is broken at the space that leaves the wider half narrowest, so the
// sentence takes two lines instead of shrinking. The label's box must be tall enough for two.
class WrapToBox : public engine::Component {
 public:
  engine::Text* text = nullptr;

  void LateUpdate() override;
  // `line` broken at its best space for a box `width` wide at the label's size and weight, or
  // unchanged when it fits (or has no space to break at).
  static std::string Wrap(const std::string& line, float width, float fontSize, bool bold);

 private:
  std::string written_;  // the text as this component last left it
};

}  // namespace game
