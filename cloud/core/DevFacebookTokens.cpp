/*
 * Makes and checks HS256 tokens with one shared key. Signing encodes a fixed header and the
 * claims, then appends the digest of that text. Verification splits the token, recomputes the
 * digest over the text as received, and reads the claims only once the digest matches. The first
 * failed check ends it with a reason, and the identity is marked ok only at the very end.
 */
#include "cloud/core/DevFacebookTokens.h"

#include <nlohmann/json.hpp>

#include "cloud/core/Base64Url.h"
#include "cloud/core/CompactToken.h"
#include "cloud/core/Crypto.h"

namespace cloud {
namespace {
const char kHeader[] = R"({"alg":"HS256","typ":"JWT"})";

VerifiedIdentity Refused(std::string reason) {
  VerifiedIdentity identity;
  identity.reason = std::move(reason);
  return identity;
}

// A claim that is absent or not a string reads as empty, so wrongly typed JSON leads to a refusal
// or an empty name instead of an exception.
std::string StringClaim(const nlohmann::json& payload, const char* name) {
  auto found = payload.find(name);
  return found != payload.end() && found->is_string() ? found->get<std::string>() : std::string();
}
}  // namespace

std::string DevFacebookTokens::Sign(const FacebookTokenClaims& claims, const std::string& signingKey) {
  // The ordered variant keeps the claims in the sequence written here; plain nlohmann::json would
  // sort them by name. The dump below throws if a claim is not valid UTF-8.
  nlohmann::ordered_json payload = {{"sub", claims.sub},
                                    {"name", claims.name},
                                    {"aud", claims.aud},
                                    {"iss", claims.iss},
                                    {"exp", claims.exp}};
  std::string signingInput = Base64Url::Encode(kHeader) + "." + Base64Url::Encode(payload.dump());
  return signingInput + "." + Base64Url::Encode(Crypto::HmacSha256(signingKey, signingInput));
}

std::string DevFacebookTokens::Sign(const std::string& subject, const std::string& name,
                                    int64_t expiresUnixSeconds, const CloudSettings& settings) {
  return Sign(
      FacebookTokenClaims{subject, name, settings.facebookAppId, settings.facebookIssuer, expiresUnixSeconds},
      settings.facebookSigningKey);
}

VerifiedIdentity DevFacebookTokens::Verify(const std::string& token, const CloudSettings& settings,
                                           int64_t nowUnixSeconds) {
  auto parts = CompactToken::Parse(token);
  if (!parts) return Refused("the token is not in header.payload.signature form");
  auto header = nlohmann::json::parse(parts->header, nullptr, false);
  // The algorithm is fixed here, so the token's own header cannot choose how it is checked.
  if (!header.is_object() || header.value("alg", nlohmann::json()) != "HS256") {
    return Refused("the token is not signed with HS256");
  }
  std::string expected = Crypto::HmacSha256(settings.facebookSigningKey, parts->signingInput);
  if (!Crypto::ConstantTimeEquals(expected, parts->signature)) return Refused("bad signature");
  auto payload = nlohmann::json::parse(parts->payload, nullptr, false);
  if (!payload.is_object()) return Refused("the payload is not a JSON object");
  if (StringClaim(payload, "iss") != settings.facebookIssuer) return Refused("wrong issuer");
  if (StringClaim(payload, "aud") != settings.facebookAppId) return Refused("wrong audience");
  auto exp = payload.find("exp");
  if (exp == payload.end() || !exp->is_number_integer()) return Refused("no expiry");
  // The expiry second itself is already too late: with exp 1000, a token passes at 999 and is
  // refused at 1000.
  if (exp->get<int64_t>() <= nowUnixSeconds) return Refused("the token has expired");
  VerifiedIdentity identity;
  identity.subject = StringClaim(payload, "sub");
  if (identity.subject.empty()) return Refused("no subject");
  // Unlike the subject, the name may be missing and is then empty.
  identity.name = StringClaim(payload, "name");
  identity.ok = true;
  return identity;
}

}  // namespace cloud
