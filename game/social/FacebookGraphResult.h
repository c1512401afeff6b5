#pragma once

#include <string>

namespace engine {
class Sprite;
}

namespace game {

// The answer of one graph request: an error text, or a JSON text and, for picture requests, the
// picture.
struct FacebookGraphResult {
  std::string error;
  std::string json;
  const engine::Sprite* picture = nullptr;
};

}  // namespace game
