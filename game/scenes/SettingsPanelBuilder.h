#pragma once

#include "engine/core/Vector.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class SceneBuilder;
class Settings;

// The settings pop-up shared by card selection and the round: voice, effects, music and mute-all
// switches, the ball-call speed drop-down, the try-online button and a close button. The pop-up is
// a full-screen shade named "SettingsPanel" under `parent` holding the `Settings` component; it
// starts hidden. Returns the component (its gameObject is the pop-up).
Settings* BuildSettingsPanel(SceneBuilder& b, engine::GameObject* parent);

// A round gear button at `pos` (120 x 120 units) named "SettingsBtn" that opens the pop-up.
engine::Button* BuildSettingsButton(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                                    Settings* panel);

}  // namespace game
