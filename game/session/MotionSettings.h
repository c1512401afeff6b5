#pragma once

namespace game {

// The calm mode (reduced motion): no screen shake, no flashing highlights and no bingo bursts.
// Stored under a key of its own, "ReducedMotion" (1 on, 0 off), so that the "SettingsValues"
// text older copies of the game read keeps its four numbers.
class MotionSettings {
 public:
  static constexpr const char* kKey = "ReducedMotion";
  static bool reducedMotion;

  // Restores the choice; an absent or unreadable value is off (and logged when unreadable).
  static void Load();
  // Stores the choice and flushes the store.
  static void Save();
  static void SetReducedMotion(bool on);

  static void ResetStatics();
};

}  // namespace game
