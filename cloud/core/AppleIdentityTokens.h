#pragma once

#include <cstdint>
#include <string>

#include "cloud/core/CloudSettings.h"
#include "cloud/core/VerifiedIdentity.h"

namespace cloud {

// Apple identity tokens: RS256 JSON web tokens whose header names the signing key ("kid"); the
// cloud holds the public keys in its settings. Only RS256 is taken, whatever the header claims,
// so a token cannot pick a weaker check for itself.
class AppleIdentityTokens {
 public:
  static VerifiedIdentity Verify(const std::string& token, const CloudSettings& settings,
                                 int64_t nowUnixSeconds);
};

}  // namespace cloud
