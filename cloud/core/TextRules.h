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
};

}  // namespace cloud
