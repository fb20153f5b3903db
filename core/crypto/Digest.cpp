/*
 * Wraps OpenSSL's MD5, HMAC-SHA-256 and random generator, returning raw bytes or lower-case hex. A
 * failed OpenSSL call is reported as an empty string, so callers need to test for that.
 */
#include "core/crypto/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <vector>

#include "core/text/CArithmetic.h"

namespace nvx {

std::string md5Digest(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // MD5 is in the default provider; a failure here means a broken OpenSSL installation.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    return std::string();
  }
  // The explicit length matters, because a raw digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string md5Hex(std::string_view bytes) {
  const std::string digest = md5Digest(bytes);
  return hexString(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(digest.data()), digest.size()), false);
}

std::string hmacSha256Hex(std::string_view key, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
            bytes.size(), digest, &length)) {
    return std::string();
  }
  return hexString(std::span<const uint8_t>(digest, length), false);
}

std::string randomHex(size_t count) {
  std::vector<uint8_t> bytes(count);
  // Returning before the conversion keeps the zero-filled vector from passing as random data. On
  // success the text has two digits per byte, so a count of 16 gives 32 characters.
  if (count == 0 || RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::string();
  return hexString(std::span<const uint8_t>(bytes.data(), bytes.size()), false);
}

}  // namespace nvx
