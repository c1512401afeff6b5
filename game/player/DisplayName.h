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
  const std::vector<std::string> forbidNames = {"lbPlayer", "lbplayer", "player", "me", "yondel",
                                                "bingo",    "fuck",     "pussy",  "ass"};

  void Start() override;
  void OnDestroy() override;
  void CatchDisplayName(const std::string& typed);
  void OnClickGo();
  void SetAndUpdateDisplayName(const std::string& dname);
  bool CheckIfProperName(const std::string& name) const;

  // Characters as the player sees them (UTF-8 code points), the name without blanks at its ends,
  // and whether a name can be stored at all: the cloud's rule (nothing hidden, at least one
  // letter, digit or symbol).
  static int CharacterCount(const std::string& text);
  static std::string Trimmed(const std::string& name);
  static bool IsPrintableName(const std::string& name);
  // One of forbidNames however it is written: capitals, fullwidth letters, hidden characters
  // inside (compared as the cloud compares them).
  bool IsRefusedName(const std::string& name) const;
  // The cloud refused a name the pop-up took: the pop-up opens again and says so.
  static void OnRefusedByCloud(const std::string& name);

 private:
  static DisplayName* shown_;  // the pop-up of the current scene, for the cloud's late answer
};

}  // namespace game
