/*
 * Splits a token at its two dots and decodes each part from base64url, refusing the whole token if
 * one part is missing, empty or undecodable.
 */
#include "cloud/core/CompactToken.h"

#include "cloud/core/Base64Url.h"

namespace cloud {

std::optional<CompactToken> CompactToken::Parse(const std::string& token) {
  if (token.empty() || token.size() > kMaxLength) return std::nullopt;
  size_t first = token.find('.');
  if (first == std::string::npos) return std::nullopt;
  size_t second = token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) return std::nullopt;
  auto header = Base64Url::Decode(std::string_view(token).substr(0, first));
  auto payload = Base64Url::Decode(std::string_view(token).substr(first + 1, second - first - 1));
  auto signature = Base64Url::Decode(std::string_view(token).substr(second + 1));
  if (!header || !payload || !signature || header->empty() || payload->empty() || signature->empty()) {
    return std::nullopt;
  }
  // The signing input stays encoded: "aa.bb.cc" has its second dot at 5, so substr(0, 5) keeps
  // "aa.bb".
  return CompactToken{*header, *payload, token.substr(0, second), *signature};
}

}  // namespace cloud
