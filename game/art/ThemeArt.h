#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"

namespace game {

// The theme rooms' backgrounds ("ThemeBG/" + name, drawn for a 16:9 box) and the rainbow room's
// picture, which only its button shows: in the rainbow room the background cycles its colour.
class ThemeArt {
 public:
  struct Theme {
    int id;
    std::string name;
    std::string path;
  };
  // The theme rooms in button order; the rainbow room (id 111) comes last.
  static const std::vector<Theme>& Themes();
  static std::shared_ptr<engine::Sprite> Background(const std::string& name);
  static void Register();
};

}  // namespace game
