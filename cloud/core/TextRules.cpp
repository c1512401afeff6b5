#include "cloud/core/TextRules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>

namespace cloud {
namespace {

// The code point at text[i] and its length in bytes; a byte that does not start a well-formed
// sequence comes back alone with `ok` false.
struct CodePoint {
  uint32_t value = 0;
  size_t length = 1;
  bool ok = false;
};

// Needs i < text.size(). The result is filled in only after all tests pass, so each early return
// leaves the raw byte with length 1 and `ok` false, and the caller resumes at the very next byte.
CodePoint Decode(std::string_view text, size_t i) {
  CodePoint cp;
  const auto c = static_cast<unsigned char>(text[i]);
  cp.value = c;
  if (c < 0x80) {
    cp.ok = true;
    return cp;
  }
  size_t extra;
  uint32_t v;
  if ((c & 0xe0) == 0xc0) {
    extra = 1;
    v = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    extra = 2;
    v = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    extra = 3;
    v = c & 0x07;
  } else {
    return cp;
  }
  if (i + extra >= text.size()) return cp;  // cut short
  for (size_t k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xc0) != 0x80) return cp;
    // Each continuation byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 gives U+00E9.
    v = (v << 6) | (cc & 0x3f);
  }
  static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // The minimum, indexed by the number of extra bytes, catches overlong forms: C0 AF decodes to
  // 0x2F, below the 0x80 that a two-byte form must reach.
  if (v < kMinimum[extra] || v > 0x10ffff || (v >= 0xd800 && v <= 0xdfff)) return cp;
  cp.value = v;
  cp.length = extra + 1;
  cp.ok = true;
  return cp;
}

// Unicode's own properties decide, through ICU, so that a character added in a later version of
// the standard is judged like its neighbours instead of slipping past a list of our own.
UChar32 AsUChar(uint32_t c) { return static_cast<UChar32>(c); }

bool IsBlank(uint32_t c) { return c == '\t' || u_charType(AsUChar(c)) == U_SPACE_SEPARATOR; }

// Characters that are not seen themselves but change how the text around them shows, or are
// skipped when it is shown: controls, format characters (bidirectional controls, the byte-order
// mark, the Arabic letter mark, zero-width spaces and joiners, the soft hyphen, tags), line and
// paragraph separators, and every default-ignorable code point (Hangul fillers, variation
// selectors, invisible Khmer vowels and the like).
bool IsHidden(uint32_t c) {
  const UChar32 u = AsUChar(c);
  switch (u_charType(u)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SURROGATE:
      return true;
    default:
      return u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
  }
}

// What a name must hold at least one of: a letter, a digit or a symbol. Marks alone, blanks and
// punctuation alone show nothing a player can tell apart.
bool IsSubstantial(uint32_t c) {
  return (U_GET_GC_MASK(AsUChar(c)) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_S_MASK)) != 0 && !IsHidden(c);
}

}  // namespace

// An empty text passes. The value is built up only for the range test: ED A0 80 has well-shaped
// bytes but gives 0xD800, a surrogate, and is refused.
bool TextRules::IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      extra = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) return false;  // cut short
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Counts the bytes that are not continuation bytes, so the two bytes C3 A9 count as one character.
// The result is right only for text that IsUtf8 accepts.
int TextRules::CharacterCount(std::string_view text) {
  int count = 0;
  for (unsigned char c : text) {
    if ((c & 0xc0) != 0x80) ++count;
  }
  return count;
}

// Looks at single bytes, so a C1 control such as U+0085, stored as C2 85, is not noticed here;
// HasHiddenControl does find it.
bool TextRules::HasControlCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

bool TextRules::IsPlainKey(std::string_view text, int maxLength) {
  if (text.empty() || text.size() > static_cast<size_t>(maxLength)) return false;
  for (unsigned char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Works on the ASCII range directly, so the result does not depend on the process's locale.
std::string TextRules::LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The limit counts bytes, so a cut can fall inside a multi-byte character, and the dots come on
// top of it: 43 bytes at most by default. Controls become '?', which keeps the entry on one line.
std::string TextRules::ForLog(std::string_view text, size_t maxBytes) {
  std::string out;
  for (unsigned char c : text.substr(0, maxBytes))
    out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
  if (text.size() > maxBytes) out += "...";
  return out;
}

}  // namespace cloud

namespace cloud {

std::string TextRules::TrimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end) {
    const CodePoint cp = Decode(text, begin);
    if (!cp.ok || !IsBlank(cp.value)) break;
    begin += cp.length;
  }
  // From the front again, remembering where the last non-blank character ended.
  size_t lastEnd = begin;
  // UTF-8 is decoded from its lead byte, hence a second forward pass instead of a walk from the
  // end. For "  a b " begin is 2 and lastEnd moves to 3, then 5, giving "a b"; an all-blank text
  // leaves both at the end and gives an empty string.
  for (size_t i = begin; i < end;) {
    const CodePoint cp = Decode(text, i);
    i += cp.length;
    if (!cp.ok || !IsBlank(cp.value)) lastEnd = i;
  }
  return std::string(text.substr(begin, lastEnd - begin));
}

bool TextRules::HasHiddenControl(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const CodePoint cp = Decode(text, i);
    if (cp.ok && IsHidden(cp.value)) return true;
    i += cp.length;
  }
  return false;
}

bool TextRules::HasVisibleCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const CodePoint cp = Decode(text, i);
    if (cp.ok && IsSubstantial(cp.value)) return true;
    i += cp.length;
  }
  return false;
}

std::string TextRules::ForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char buf[16];
  for (size_t i = 0; i < text.size();) {
    const CodePoint cp = Decode(text, i);
    if (!cp.ok) {
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
      out += buf;
    } else if (cp.value < 0x80 && IsHidden(cp.value)) {
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp.value));
      out += buf;
    } else if (IsHidden(cp.value)) {
      std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(cp.value));
      out += buf;
    } else if (cp.value == '\\') {
      out += "\\\\";
    } else {
      out.append(text.substr(i, cp.length));
    }
    i += cp.length;
  }
  return out;
}

}  // namespace cloud

namespace cloud {

std::string TextRules::NameKey(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  const std::string trimmed = TrimBlanks(text);
  if (U_FAILURE(status) || !fold) return LowerAscii(trimmed);
  const icu::UnicodeString folded = fold->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), static_cast<int32_t>(trimmed.size()))),
      status);
  if (U_FAILURE(status)) return LowerAscii(trimmed);
  std::string out;
  folded.toUTF8String(out);
  // Folding can leave blanks at the ends (a fullwidth space, an ignorable next to a blank).
  return TrimBlanks(out);
}

TextRules::NameFault TextRules::CheckDisplayName(std::string_view name, int minLength, int maxLength) {
  if (!IsUtf8(name) || HasHiddenControl(name) || !HasVisibleCharacter(name)) return NameFault::Hidden;
  const int length = CharacterCount(name);
  if (length < minLength) return NameFault::TooShort;
  if (length > maxLength) return NameFault::TooLong;
  return NameFault::None;
}

bool TextRules::IsRefusedName(std::string_view name, const std::vector<std::string>& refused) {
  const std::string key = NameKey(name);
  for (const auto& r : refused)
    if (key == NameKey(r)) return true;
  return false;
}

}  // namespace cloud
