#pragma once

#include "engine/core/GameObject.h"
#include "game/scenes/SceneBuilder.h"

namespace game {

// Builds the panel under parent, hidden, with its component configured; returns the panel.
engine::GameObject* BuildUpdateReminderPanel(SceneBuilder& b, engine::GameObject* parent);

}  // namespace game
