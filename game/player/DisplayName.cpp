/*
 * Runs the name pop-up from opening to saving. Start decides whether to show it, CatchDisplayName
 * checks typed text and keeps an accepted name in userInput, and OnClickGo works from userInput
 * alone, so text must pass through CatchDisplayName first. An allowed name goes to BackendSync and
 * is also kept on the device.
 */
#include "game/player/DisplayName.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/player/BackendSync.h"
#include "game/social/FBController.h"

namespace game {

namespace {

void Say(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

std::string Lower(std::string s) {
  // Taking unsigned char matters: std::tolower is undefined for the negative values a plain char
  // can give for UTF-8 bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

int DisplayName::CharacterCount(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Bytes from 0x80 up count as visible, so accented names pass; an empty name fails.
bool DisplayName::IsPrintableName(const std::string& name) {
  bool hasVisible = false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if (c != ' ') hasVisible = true;
  }
  return hasVisible;
}

void DisplayName::Start() {
  userInput.clear();
  _displayName = engine::Prefs::GetString("displayName", "player");
  const std::string current =
      FBController::IsLoggedIn() ? FBController::Username : engine::Prefs::GetString("displayName", "");
  // The "player" fallback is itself a refused name, so a device with no stored name opens the
  // pop-up.
  if (displayNamePanel && (current.empty() || !CheckIfProperName(_displayName))) displayNamePanel->SetActive(true);
}

void DisplayName::CatchDisplayName(const std::string& input) {
  Say(msgText, "");
  const int n = CharacterCount(input);
  if (n <= 2) {
    Say(msgText, "Name too small, input atlest 3 characters.");
  } else if (n >= 16) {
    Say(msgText, "Name too big, input less than 16 characters.");
  } else if (!IsPrintableName(input)) {
    // The cloud refuses these too; saying so here keeps the pop-up open with a reason.
    Say(msgText, "Use letters, numbers or symbols, not only spaces.");
    userInput.clear();
  } else {
    userInput = input;
  }
}

void DisplayName::OnClickGo() {
  Say(msgText, "Type your Name please...");
  const int n = CharacterCount(userInput);
  if (userInput.empty() || n < 3 || n > 15) return;
  // Only the comparison is lowercased: "Bingo" is refused, while "Anna" is saved as typed. Whole
  // names are compared, so "bingo1" passes.
  if (CheckIfProperName(Lower(userInput))) {
    SetAndUpdateDisplayName(userInput);
    if (displayNamePanel) displayNamePanel->SetActive(false);
  } else {
    Say(msgText, userInput + " Please try another name.");
  }
}

void DisplayName::SetAndUpdateDisplayName(const std::string& dname) {
  engine::Debug::Log("DisplayName>>SetAndUpdateDisplayName():User DisplayName updating...");
  BackendSync::UpdateDisplayName(dname);
  // An empty Facebook name is filled in for this session; otherwise the name goes to the
  // preferences, where Start and CheckServerDisplayName read a guest's name.
  if (FBController::IsLoggedIn() && FBController::Username.empty())
    FBController::Username = dname;
  else
    engine::Prefs::SetString("displayName", dname);
}

bool DisplayName::CheckIfProperName(const std::string& name) const {
  return std::find(forbidNames.begin(), forbidNames.end(), name) == forbidNames.end();
}

}  // namespace game
