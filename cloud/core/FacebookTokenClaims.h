#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// What a development Facebook token says.
struct FacebookTokenClaims {
  std::string sub;   // the player's id at the provider
  std::string name;  // the player's name there
  std::string aud;   // the application the token was made for
  std::string iss;   // who made it
  int64_t exp = 0;   // expiry, Unix seconds
};

}  // namespace cloud
