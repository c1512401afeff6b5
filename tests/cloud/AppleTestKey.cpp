/*
 * Signs tokens with a fresh 2048-bit RSA key and exports the public half as PEM, so a verifier
 * given that text can check them. The constructor makes the key or throws; the object owns it
 * until its destructor, and cannot be copied, so the key is freed once.
 */
#include "AppleTestKey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <stdexcept>

#include "cloud/core/Base64Url.h"

namespace cloud {

AppleTestKey::AppleTestKey() : key_(EVP_RSA_gen(2048)) {
  if (!key_) throw std::runtime_error("cannot make an RSA key");
}

AppleTestKey::~AppleTestKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

std::string AppleTestKey::PublicPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), static_cast<EVP_PKEY*>(key_));
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  // Copied out, because the memory belongs to the BIO freed on return.
  return std::string(data, static_cast<size_t>(size));
}

std::string AppleTestKey::Sign(const std::string& headerJson, const std::string& payloadJson) const {
  // The signature covers this encoded text, not the raw JSON.
  std::string input = Base64Url::Encode(headerJson) + "." + Base64Url::Encode(payloadJson);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, static_cast<EVP_PKEY*>(key_));
  size_t length = 0;
  // With no buffer this only asks for the largest signature size; the second call signs and sets
  // the actual length.
  EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()),
                 input.size());
  std::string signature(length, '\0');
  EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(input.data()), input.size());
  signature.resize(length);
  return input + "." + Base64Url::Encode(signature);
}

}  // namespace cloud
