#pragma once

#include <optional>
#include <string>

namespace cloud {

// The three parts of a "header.payload.signature" token, decoded. Parsing checks only the form;
// what the parts say is for the verifier to judge.
struct CompactToken {
  std::string header;        // JSON text
  std::string payload;       // JSON text
  std::string signingInput;  // "header.payload" as it came, what the signature covers
  std::string signature;     // raw bytes

  // Tokens longer than this are refused unread.
  static constexpr size_t kMaxLength = 16 * 1024;
  static std::optional<CompactToken> Parse(const std::string& token);
};

}  // namespace cloud
