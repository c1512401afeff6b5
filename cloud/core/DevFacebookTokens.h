#pragma once

#include <cstdint>
#include <string>

#include "cloud/core/CloudSettings.h"
#include "cloud/core/FacebookTokenClaims.h"
#include "cloud/core/VerifiedIdentity.h"

namespace cloud {

// The desktop development Facebook provider's tokens: "header.payload.signature", each part
// base64url without padding; the header is {"alg":"HS256","typ":"JWT"}, the payload the JSON
// object {sub, name, aud, iss, exp}, the signature HMAC-SHA256 of "header.payload" with the
// cloud's `facebookSigningKey`.
class DevFacebookTokens {
 public:
  static std::string Sign(const FacebookTokenClaims& claims, const std::string& signingKey);
  // A token for `subject` valid until `expiresUnixSeconds`, made for the settings' application
  // and issuer with their key: what the development provider hands the game.
  static std::string Sign(const std::string& subject, const std::string& name, int64_t expiresUnixSeconds,
                          const CloudSettings& settings = {});
  // Checks the form, the signature, the issuer, the audience and the expiry, in that order.
  static VerifiedIdentity Verify(const std::string& token, const CloudSettings& settings,
                                 int64_t nowUnixSeconds);
};

}  // namespace cloud
