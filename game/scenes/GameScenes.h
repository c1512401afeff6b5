#pragma once

#include <string>

namespace game {

// Registers every scene of the game with its builder, in build order.
void RegisterScenes();
// Creates the session's long-lived objects before the first scene, so any scene can be opened
// directly in a working session.
void Bootstrap();
// The scene the game opens on.
std::string FirstScene();

}  // namespace game
