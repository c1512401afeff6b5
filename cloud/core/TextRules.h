#pragma once

#include <string>
#include <string_view>

namespace cloud {

// How the cloud judges texts that players send.
class TextRules {
 public:
  // Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
  static bool IsUtf8(std::string_view text);
  // Characters (code points) of a well-formed UTF-8 text.
  static int CharacterCount(std::string_view text);
  // Any control character (below U+0020, or U+007F).
  static bool HasControlCharacter(std::string_view text);
  // 1..maxLength characters of [A-Za-z0-9_.-].
  static bool IsPlainKey(std::string_view text, int maxLength);
  // ASCII letters lowered; other bytes as they are.
  static std::string LowerAscii(std::string_view text);
  // Cuts a text for a log line, so that a hostile argument cannot flood the log.
  static std::string ForLog(std::string_view text, size_t maxBytes = 40);

  // Display names. A name is judged after TrimBlanks; it must be well-formed UTF-8, hold no
  // character from HasHiddenControl and at least one visible character.
  // Blanks (spaces, tabs and the Unicode space characters) cut from both ends.
  static std::string TrimBlanks(std::string_view text);
  // Characters that change how the text around them shows without being seen: C0 and C1
  // controls, DEL, bidirectional embeddings, overrides and isolates, and the byte-order mark.
  static bool HasHiddenControl(std::string_view text);
  // At least one character that is neither blank nor of zero width.
  static bool HasVisibleCharacter(std::string_view text);

  // A stored text made safe for a terminal: controls, bidirectional controls and bytes that are
  // not UTF-8 are written as \xNN or \u{NNNN}, and a backslash as two, so nothing in it can move
  // the cursor, recolour the screen or reorder what follows.
  static std::string ForTerminal(std::string_view text);
};

}  // namespace cloud
