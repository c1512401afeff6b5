#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cloud {

// The URL-safe base64 alphabet without padding, as compact tokens use it.
class Base64Url {
 public:
  static std::string Encode(std::string_view bytes);
  // nullopt for characters outside the alphabet or an impossible length; padding is accepted.
  static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace cloud
