#pragma once

#include "engine/core/Component.h"

namespace game {

// The old loader of the ball-call voices. The round controller now loads them itself; a scene
// that still carries this one only gets a warning and, after three seconds, the voices appended
// to the round's list.
class ResourceLoader : public engine::Component {
 public:
  void Awake() override;
  void loadResources();
};

}  // namespace game
