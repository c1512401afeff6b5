/*
 * Checks an Apple identity token and yields either its subject or the reason it was refused.
 * Verify splits the token, picks the public key by the header's "kid", checks the signature, and
 * only then reads issuer, audience, expiry and subject. Refusals come back as values, not
 * exceptions, so callers must test `ok` before using the subject.
 */
#include "cloud/core/AppleIdentityTokens.h"

#include <nlohmann/json.hpp>

#include "cloud/core/CompactToken.h"
#include "cloud/core/Crypto.h"

namespace cloud {
namespace {
VerifiedIdentity Refused(std::string reason) {
  VerifiedIdentity identity;
  identity.reason = std::move(reason);
  return identity;
}

// "aud" may be one text or a list of them.
bool HasAudience(const nlohmann::json& aud, const std::string& wanted) {
  if (aud.is_string()) return aud.get<std::string>() == wanted;
  if (aud.is_array()) {
    for (const auto& one : aud) {
      if (one.is_string() && one.get<std::string>() == wanted) return true;
    }
  }
  return false;
}
}  // namespace

VerifiedIdentity AppleIdentityTokens::Verify(const std::string& token, const CloudSettings& settings,
                                             int64_t nowUnixSeconds) {
  auto parts = CompactToken::Parse(token);
  if (!parts) return Refused("the token is not in header.payload.signature form");
  // The `false` turns parse exceptions off: broken JSON gives a discarded value, which then fails
  // the is_object test.
  auto header = nlohmann::json::parse(parts->header, nullptr, false);
  if (!header.is_object() || header.value("alg", nlohmann::json()) != "RS256") {
    return Refused("the token is not signed with RS256");
  }
  auto kid = header.find("kid");
  if (kid == header.end() || !kid->is_string()) return Refused("the token names no key");
  auto key = settings.appleKeysById.find(kid->get<std::string>());
  if (key == settings.appleKeysById.end()) return Refused("the token's key is not one of the cloud's");
  std::string why;
  // This must stay ahead of the payload checks, since the claims mean nothing until the signature
  // has passed.
  if (!Crypto::VerifyRs256(key->second, parts->signingInput, parts->signature, &why)) return Refused(why);
  auto payload = nlohmann::json::parse(parts->payload, nullptr, false);
  if (!payload.is_object()) return Refused("the payload is not a JSON object");
  if (payload.value("iss", nlohmann::json()) != settings.appleIssuer) return Refused("wrong issuer");
  // A missing "aud" becomes null here, which HasAudience refuses because it is neither text nor
  // list.
  if (!HasAudience(payload.value("aud", nlohmann::json()), settings.appleAudience))
    return Refused("wrong audience");
  auto exp = payload.find("exp");
  if (exp == payload.end() || !exp->is_number_integer()) return Refused("no expiry");
  // The expiry second itself is already too late, with no leeway: exp 1000 passes at 999 and is
  // refused at 1000.
  if (exp->get<int64_t>() <= nowUnixSeconds) return Refused("the token has expired");
  auto sub = payload.find("sub");
  if (sub == payload.end() || !sub->is_string() || sub->get<std::string>().empty())
    return Refused("no subject");
  VerifiedIdentity identity;
  identity.ok = true;
  identity.subject = sub->get<std::string>();
  return identity;
}

}  // namespace cloud
