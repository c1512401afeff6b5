#pragma once

#include <string>

namespace cloud {

// An RSA key made for one test, standing in for the provider's signing key.
class AppleTestKey {
 public:
  AppleTestKey();
  ~AppleTestKey();
  AppleTestKey(const AppleTestKey&) = delete;
  AppleTestKey& operator=(const AppleTestKey&) = delete;

  std::string PublicPem() const;
  // "header.payload.signature" with an RS256 signature over the two given JSON texts.
  std::string Sign(const std::string& headerJson, const std::string& payloadJson) const;

 private:
  void* key_;  // EVP_PKEY
};

}  // namespace cloud
