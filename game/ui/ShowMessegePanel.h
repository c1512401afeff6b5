#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

// A title-and-message panel for rewards. It refuses a second message while it is showing, so a
// reward that arrives while another is on screen does not overwrite it.
class ShowMessegePanel : public engine::Component {
 public:
  engine::Text* titleText = nullptr;
  engine::Text* msgText = nullptr;

  bool ShowReward(const std::string& title, const std::string& msg);
  void Close();
};

}  // namespace game
