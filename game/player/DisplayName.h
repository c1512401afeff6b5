#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The display-name pop-up: shown when no name is set or the stored one is refused; checks the
// typed name's length and the refused names, then sends it to the cloud.
class DisplayName : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* displayNamePanel = nullptr;
  engine::Text* msgText = nullptr;

  std::string _displayName = "player";
  std::string userInput;
  const std::vector<std::string> forbidNames = {"lbPlayer", "lbplayer", "player", "me",  "yondel",
                                                "bingo",    "fuck",     "pussy",  "ass"};

  void Start() override;
  void CatchDisplayName(const std::string& input);
  void OnClickGo();
  void SetAndUpdateDisplayName(const std::string& dname);
  bool CheckIfProperName(const std::string& name) const;

  // Characters as the player sees them (UTF-8 code points), and whether a name can be stored at
  // all: no control characters and not only spaces.
  static int CharacterCount(const std::string& text);
  static bool IsPrintableName(const std::string& name);
};

}  // namespace game
