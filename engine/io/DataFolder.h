#pragma once

#include <string>

namespace engine {

// Where the game keeps its files for this user.
class DataFolder {
 public:
  // $XDG_DATA_HOME/bingo, else $HOME/.local/share/bingo. A relative XDG_DATA_HOME is ignored, as
  // the XDG rules ask; with no usable home at all, "bingo-data" in the working folder.
  static std::string Default();
  // Creates the folder and its parents; false (and logged) when it cannot be made.
  static bool Ensure(const std::string& folder);
};

}  // namespace engine
