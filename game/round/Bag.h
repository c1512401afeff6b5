#pragma once

#include <string>
#include <string_view>

namespace game {

// A draw without replacement kept as a string: a "0" sentinel followed by the digits still to be
// drawn. A draw takes the digit at a uniform position after the sentinel and keeps the rest; a bag
// holding the sentinel alone is refilled first. Several of the game's rewards and plans use one.
class Bag {
 public:
  // Draws from `bag` in place. `refill` is the full text of a fresh bag, sentinel included.
  // A bag that is not the sentinel followed by characters of `alphabet` is treated as empty.
  // Returns the drawn character, or '\0' when even a fresh bag holds nothing to draw.
  static char Draw(std::string& bag, const std::string& refill, std::string_view alphabet);

  // The same draw on a bag kept in the preferences store under `key`; an absent key is an empty
  // bag, and what is left is stored back under the key.
  static char DrawFromPrefs(const std::string& key, const std::string& refill, std::string_view alphabet);

  // The sentinel "0" followed only by characters of `alphabet`.
  static bool IsWellFormed(std::string_view bag, std::string_view alphabet);

  static constexpr std::string_view kDigits = "0123456789";
};

}  // namespace game
