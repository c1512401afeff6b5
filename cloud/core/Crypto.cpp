/*
 * Wraps OpenSSL calls for random bytes, digests, keyed digests and signature checks. Results
 * travel as std::string, either raw bytes or upper-case hex, so a caller must know which form it
 * holds. Failure of the random source throws, while a failed signature check returns false with an
 * optional reason.
 */
#include "cloud/core/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>
#include <stdexcept>

namespace cloud {

std::string Crypto::RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  // RAND_bytes reports success only as 1. A count of zero skips the call and gives an empty
  // string.
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  return bytes;
}

namespace {
std::string Hex(const unsigned char* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // The high half of the byte goes first: 0xA7 becomes 'A' then '7'.
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 0xf];
  }
  return out;
}
}  // namespace

std::string Crypto::RandomHex(size_t count) {
  std::string bytes = RandomBytes(count);
  return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Crypto::Sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return Hex(digest, sizeof digest);
}

// Returns the raw 32-byte digest, not hex, so it can be compared directly with a decoded token
// signature.
std::string Crypto::HmacSha256(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
  return std::string(reinterpret_cast<char*>(digest), length);
}

bool Crypto::ConstantTimeEquals(std::string_view a, std::string_view b) {
  // Different lengths answer at once; only the contents are compared in constant time.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool Crypto::VerifyRs256(std::string_view publicKeyPem, std::string_view data, std::string_view signature,
                         std::string* error) {
  // The BIO reads the caller's PEM text in place, so that text must stay alive until the key is
  // parsed.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())), &BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
  if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) {
    if (error) *error = "the configured key is not an RSA public key";
    return false;
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
    if (error) *error = "cannot start the signature check";
    return false;
  }
  // EVP_DigestVerify gives 1 for a match and 0 or a negative number otherwise, so testing for
  // non-zero would accept errors as matches.
  int verdict =
      EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
  if (verdict != 1 && error) *error = "bad signature";
  return verdict == 1;
}

}  // namespace cloud
