#pragma once

#include <string>
#include <string_view>

namespace cloud {

// The few cryptographic pieces the cloud needs, kept behind one door so OpenSSL stays in one .cpp.
class Crypto {
 public:
  // `count` bytes from the system's secure generator; throws std::runtime_error if it fails.
  static std::string RandomBytes(size_t count);
  // Upper-case hexadecimal of `count` random bytes.
  static std::string RandomHex(size_t count);
  static std::string Sha256Hex(std::string_view data);
  static std::string HmacSha256(std::string_view key, std::string_view data);
  // Compares in time that does not depend on where the texts differ.
  static bool ConstantTimeEquals(std::string_view a, std::string_view b);
  // RSASSA-PKCS1-v1_5 with SHA-256 against a PEM public key. A key that cannot be read is false
  // with `error` saying so.
  static bool VerifyRs256(std::string_view publicKeyPem, std::string_view data, std::string_view signature,
                          std::string* error);
};

}  // namespace cloud
