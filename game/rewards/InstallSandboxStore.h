#pragma once

namespace game {

// Installs the desktop sandbox store as this run's store purchase service; each purchase is then
// confirmed or cancelled by the player in the game's purchase dialog. Call once at start, before
// the Purchaser starts.
void InstallSandboxStore();

}  // namespace game
