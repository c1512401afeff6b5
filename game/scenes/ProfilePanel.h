#pragma once

#include "engine/core/GameObject.h"
#include "game/scenes/SceneBuilder.h"

namespace game {

// Builds the profile panel under parent, hidden, with its component configured; returns the
// panel. Its sign-in components sit on an always-shown holder "ProfileServices" beside it.
engine::GameObject* BuildProfilePanel(SceneBuilder& b, engine::GameObject* parent);

// Builds the display-name pop-up under parent, hidden; its component sits on an always-shown
// holder "DisplayName" (it decides at screen start whether to open the pop-up). Returns the pop-up.
engine::GameObject* BuildDisplayNamePanel(SceneBuilder& b, engine::GameObject* parent);

}  // namespace game
