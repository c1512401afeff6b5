/*
 * Checks a typed player name in two steps and passes it on to the cloud. CatchDisplayName trims
 * and measures the text and keeps an acceptable one in userInput; OnClickGo compares that with the
 * forbidden names, sends it and closes the panel as soon as the call returns. A refusal comes
 * later through OnRefusedByCloud, which reaches the pop-up by the static shown_ that Start sets
 * and OnDestroy clears.
 */
#include "game/player/DisplayName.h"

#include <algorithm>
#include <cctype>

#if BINGO_TEXT_RULES
#include "cloud/core/TextRules.h"
#endif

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

#if !BINGO_TEXT_RULES
// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold, as the bytes of UTF-8 letters may be.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
#endif

}  // namespace

DisplayName* DisplayName::shown_ = nullptr;

int DisplayName::CharacterCount(const std::string& text) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. An "é" is 0xC3 0xA9; 0xA9 &
  // 0xC0 is 0x80, so the pair counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string DisplayName::Trimmed(const std::string& name) {
#if BINGO_TEXT_RULES
  return cloud::TextRules::TrimBlanks(name);
#else
  const auto first = name.find_first_not_of(" \t");
  // A name of blanks only has no first position to cut from and becomes empty. Otherwise "  Al "
  // gives first 2 and last 3, so 2 characters are kept.
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
#endif
}

bool DisplayName::IsPrintableName(const std::string& name) {
#if BINGO_TEXT_RULES
  // The cloud's own rule, so that what the pop-up takes the cloud takes too.
  return cloud::TextRules::IsUtf8(name) && !cloud::TextRules::HasHiddenControl(name) &&
         cloud::TextRules::HasVisibleCharacter(name);
#else
  // Without the Unicode tables (the browser build) only the plain controls are caught here; the
  // cloud judges the rest, and a name it refuses opens the pop-up again (OnRefusedByCloud).
  bool hasVisible = false;
  for (unsigned char c : name) {
    // Bytes from 0x80 up pass, so UTF-8 letters are accepted; a tab inside the name is refused.
    if (c < 0x20 || c == 0x7F) return false;
    if (c != ' ') hasVisible = true;
  }
  return hasVisible;
#endif
}

bool DisplayName::IsRefusedName(const std::string& name) const {
#if BINGO_TEXT_RULES
  return cloud::TextRules::IsRefusedName(name, forbidNames);
#else
  return !CheckIfProperName(Lower(name));
#endif
}

void DisplayName::OnDestroy() {
  // Another pop-up may have registered itself already, and its pointer must survive this one's
  // end.
  if (shown_ == this) shown_ = nullptr;
}

void DisplayName::OnRefusedByCloud(const std::string& name) {
  if (!shown_) return;
  if (shown_->displayNamePanel) shown_->displayNamePanel->SetActive(true);
  Say(shown_->msgText, name + " Please try another name.");
  shown_->userInput.clear();
}

void DisplayName::Start() {
  shown_ = this;
  userInput.clear();
  // With nothing stored this reads "player", which is in forbidNames, so the check below fails and
  // the panel opens.
  _displayName = engine::Prefs::GetString("displayName", "player");
  const std::string current =
      FBController::IsLoggedIn() ? FBController::Username : engine::Prefs::GetString("displayName", "");
  if (displayNamePanel && (current.empty() || !CheckIfProperName(_displayName)))
    displayNamePanel->SetActive(true);
}

void DisplayName::CatchDisplayName(const std::string& typed) {
  Say(msgText, "");
  // Counted and kept as the cloud will store it: blanks at the ends do not count.
  const std::string input = Trimmed(typed);
  const int n = CharacterCount(input);
  if (n <= 2) {
    Say(msgText, "Name too small, input atlest 3 characters.");
  } else if (n >= 16) {
    Say(msgText, "Name too big, input less than 16 characters.");
  } else if (!IsPrintableName(input)) {
    // The cloud refuses these too; saying so here keeps the pop-up open with a reason.
    Say(msgText, "Use letters, numbers or symbols, nothing hidden.");
    userInput.clear();
  } else {
    userInput = input;
  }
}

void DisplayName::OnClickGo() {
  Say(msgText, "Type your Name please...");
  const int n = CharacterCount(userInput);
  // The limits match CatchDisplayName: 3 to 15 characters pass. On return the prompt set above
  // stays visible.
  if (userInput.empty() || n < 3 || n > 15) return;
  if (!IsRefusedName(userInput)) {
    SetAndUpdateDisplayName(userInput);
    if (displayNamePanel) displayNamePanel->SetActive(false);
  } else {
    Say(msgText, userInput + " Please try another name.");
  }
}

void DisplayName::SetAndUpdateDisplayName(const std::string& dname) {
  engine::Debug::Log("DisplayName>>SetAndUpdateDisplayName():User DisplayName updating...");
  BackendSync::UpdateDisplayName(dname, &DisplayName::OnRefusedByCloud);
  if (FBController::IsLoggedIn() && FBController::Username.empty())
    FBController::Username = dname;
  else
    engine::Prefs::SetString("displayName", dname);
}

bool DisplayName::CheckIfProperName(const std::string& name) const {
  // Compares the whole name and its case: "player" is refused, "Player" and "player1" pass here.
  // IsRefusedName handles other spellings.
  return std::find(forbidNames.begin(), forbidNames.end(), name) == forbidNames.end();
}

}  // namespace game
