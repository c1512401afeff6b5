#pragma once

#include <string>

namespace game {

// The names of the game's scenes in force; the round has a phone and a tablet layout.
struct SceneNames {
  std::string start;
  std::string loby;
  std::string cardSelection;
  std::string gameplay;
  std::string summary;

  void SetPhoneSceneNames();
  void SetTabSceneNames();
  void Clear() { *this = SceneNames{}; }
  // The round's layout for a screen: wide phones above a ratio of 1.74, tablets at or below it.
  static bool IsPhoneRatio(int width, int height);
};

}  // namespace game
