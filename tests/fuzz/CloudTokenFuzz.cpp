// Sign-in tokens the cloud is handed: the compact "header.payload.signature" form and the
// development Facebook provider's tokens.
// Properties: a token parses only when its parts are base64url and it reads back to the same
// text; a token that verifies names a player and is well formed; one that does not says why
// and names nobody.
#include "FuzzSupport.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/Base64Url.h"
#include "cloud/core/CloudSettings.h"
#include "cloud/core/CompactToken.h"
#include "cloud/core/DevFacebookTokens.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  cloud::CloudLog::Silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string token = fuzz::Text(data, size);
  // Padding is tolerated on the way in, so only unpadded tokens must read back letter for letter.
  const auto parsed = cloud::CompactToken::Parse(token);
  if (parsed && token.find('=') == std::string::npos) {
    FUZZ_CHECK(token.size() <= cloud::CompactToken::kMaxLength);
    const std::string again = cloud::Base64Url::Encode(parsed->header) + "." +
                              cloud::Base64Url::Encode(parsed->payload);
    FUZZ_CHECK(again == parsed->signingInput);
    FUZZ_CHECK(again + "." + cloud::Base64Url::Encode(parsed->signature) == token);
  }
  if (const auto decoded = cloud::Base64Url::Decode(token)) {
    std::string unpadded = token;
    while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
    FUZZ_CHECK(cloud::Base64Url::Encode(*decoded) == unpadded);
  }

  const cloud::CloudSettings settings;
  const int64_t now = 1'700'000'000;
  const auto identity = cloud::DevFacebookTokens::Verify(token, settings, now);
  if (identity.ok) {
    FUZZ_CHECK(!identity.subject.empty());
    FUZZ_CHECK(identity.reason.empty());
    FUZZ_CHECK(cloud::CompactToken::Parse(token).has_value());
  } else {
    FUZZ_CHECK(!identity.reason.empty());
    FUZZ_CHECK(identity.subject.empty());
  }
  return 0;
}
