#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

// Keeps the wallet labels of a screen current: filled when the screen starts, again a tenth of a
// second later, then every two seconds, so spending elsewhere on the screen shows soon.
class ShowData : public engine::Component {
 public:
  static constexpr double kFirstRefresh = 0.1;
  static constexpr double kRefreshEvery = 2.0;

  // --- configured in the scene; each may be absent
  engine::Text* gemsText = nullptr;
  engine::Text* bTicketsText = nullptr;
  engine::Text* coinsText = nullptr;
  engine::Text* powerupsText = nullptr;
  engine::Text* keysText = nullptr;

  double nextRefreshTime = 0;

  void Start() override;
  void Update() override;
  void ReloadData();
};

}  // namespace game
