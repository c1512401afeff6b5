#pragma once

#include <string>
#include <string_view>
#include <vector>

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

  // Display names: one rule for the cloud and the game's name pop-up. A name is judged after
  // TrimBlanks; it must be well-formed UTF-8, hold no character from HasHiddenControl and at least
  // one letter, digit or symbol. Judged by Unicode's character properties (through ICU).
  // Blanks (tabs and the Unicode space separators) cut from both ends.
  static std::string TrimBlanks(std::string_view text);
  // Characters that are not seen but change how the text around them shows, or vanish when it is
  // shown: controls (C0, C1, DEL), format characters (bidirectional controls, the byte-order mark,
  // zero-width characters, the soft hyphen, tags), line and paragraph separators, and every
  // default-ignorable code point (Hangul fillers, variation selectors and the like).
  static bool HasHiddenControl(std::string_view text);
  // At least one letter, digit or symbol that is not hidden: not only blanks, marks or punctuation.
  static bool HasVisibleCharacter(std::string_view text);

  // What is wrong with a trimmed name, checked in this order.
  enum class NameFault { None, Hidden, TooShort, TooLong };
  static NameFault CheckDisplayName(std::string_view name, int minLength, int maxLength);
  // The form names are compared in: trimmed, NFKC-normalised, case-folded and without
  // default-ignorable code points, so "PLAYER", "ｐｌａｙｅｒ" and "pla<zero-width space>yer" meet.
  static std::string NameKey(std::string_view text);
  // The name is one of `refused`, compared by NameKey.
  static bool IsRefusedName(std::string_view name, const std::vector<std::string>& refused);

  // A stored text made safe for a terminal: every character of HasHiddenControl and every byte
  // that is not UTF-8 is written as \xNN or \u{NNNN}, and a backslash as two, so nothing in it
  // can move the cursor, recolour the screen, reorder what follows or hide in plain sight.
  static std::string ForTerminal(std::string_view text);
};

}  // namespace cloud
