#pragma once

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// The settings panel's calm-mode switch: a track with a knob that sits right and lights up when
// calm mode is on. A tap flips MotionSettings::reducedMotion and stores it.
class CalmModeSwitch : public engine::Component {
 public:
  // --- configured in the scene
  engine::Button* button = nullptr;
  engine::Image* track = nullptr;
  engine::GameObject* knob = nullptr;
  engine::Text* stateText = nullptr;
  float knobTravel = 0;  // how far the knob moves from the centre either way

  void Toggle();
  void Refresh();

  void Awake() override;
  void OnEnable() override;
};

}  // namespace game
