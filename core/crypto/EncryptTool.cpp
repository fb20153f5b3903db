/*
 * Encrypts and decrypts hex text with DES and Triple DES, computes a MAC over ASCII text, XORs hex
 * strings and encrypts under RSA public keys. The block operations convert data and key through
 * one shared check, work in place on the bytes and return hex again. RSA calls take their parsed
 * key from a shared cache guarded by a mutex. The transport key is rebuilt on request from two
 * scrambled halves in the settings. Input that breaks a rule yields nullopt or an empty value.
 */
#include "core/crypto/EncryptTool.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "core/text/CArithmetic.h"
#include "core/crypto/CDes.h"
#include "core/session/ClientSettings.h"
#include "core/crypto/Demix.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace nvx {
namespace {

constexpr std::string_view kEncryptToolTag = "EncryptTool";
constexpr size_t kBlock = 8;
constexpr size_t kBlockDigits = 2 * kBlock;

// Converts hex text to bytes; nothing unless every character is an upper-case hex digit and the
// count is even.
std::optional<SecureBytes> hexBytes(std::string_view hex) {
  SecureBytes bytes(hex.size() / 2);
  if (CArithmetic().hexToBytes(hex, bytes) < 0) return std::nullopt;
  return bytes;
}

// The caller must keep offset + 8 within the buffer; the loops below can rely on this because the
// data length was checked to be whole blocks.
std::span<uint8_t, kBlock> blockAt(SecureBytes& bytes, size_t offset) {
  return std::span<uint8_t, kBlock>(bytes.data() + offset, kBlock);
}

// Validates data and key of a block operation and converts both; nothing (with a warning that
// names the rule, never the value) when they break it.
bool prepareBlockOperation(std::string_view data, std::string_view key, size_t keyDigits,
                           std::optional<SecureBytes>& dataBytes,
                           std::optional<SecureBytes>& keyBytes) {
  // The conversion runs only once the length fits. After a failure the key may already be set
  // while the data is not, so callers must go by the returned bool.
  if (key.size() != keyDigits || !(keyBytes = hexBytes(key))) {
    platform::log::warning(kEncryptToolTag, "the key must be " + std::to_string(keyDigits) +
                                        " upper-case hex digits");
    return false;
  }
  // Empty data would pass this test, which is why the callers turn it away first.
  if (data.size() % kBlockDigits != 0 || !(dataBytes = hexBytes(data))) {
    platform::log::warning(kEncryptToolTag, "the data must be upper-case hex of whole 8-byte blocks");
    return false;
  }
  return true;
}

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyContextFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

// Parsed public keys by their PEM text. The keys are settings that stay the same for the run,
// and reading one costs far more than the encryption itself. An EVP_PKEY may be used by several
// threads at once once parsed; only the map needs the lock.
struct PublicKeyCache {
  // Together with std::equal_to<>, this lets find take a string_view without building a
  // std::string for each lookup.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  // A run knows two keys; anything beyond a few is a caller passing arbitrary keys, which must
  // not grow the cache without bound.
  static constexpr size_t kMaxKeys = 8;
  std::mutex mutex;
  // Shared ownership keeps a key alive for a caller still using it when another thread clears the
  // map.
  std::unordered_map<std::string, std::shared_ptr<EVP_PKEY>, TextHash, std::equal_to<>> keys;
};

// The parsed RSA public key of a PEM text, or null when the text is not one.
std::shared_ptr<EVP_PKEY> rsaPublicKey(std::string_view publicKeyPem) {
  auto& cache = platform::Process::current().shared<PublicKeyCache>();
  {
    // The lock covers only the lookup, so a slow parse does not hold up threads whose key is
    // already cached.
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.keys.find(publicKeyPem);
    if (it != cache.keys.end()) return it->second;
  }
  if (publicKeyPem.size() > size_t(INT_MAX)) return nullptr;
  std::unique_ptr<BIO, BioFree> bio(
      BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
  // If parsing fails, the deleter still runs on the null pointer, which EVP_PKEY_free accepts.
  std::shared_ptr<EVP_PKEY> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, PkeyFree());
  // The PEM reader also accepts other key types, such as EC, so the type is checked before the key
  // can enter the cache.
  if (!key || !EVP_PKEY_is_a(key.get(), "RSA")) {
    ERR_clear_error();
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(cache.mutex);
  // The map is emptied as a whole: a ninth key drops the eight before it, and those are parsed
  // again when next needed.
  if (cache.keys.size() >= PublicKeyCache::kMaxKeys) cache.keys.clear();
  // Two threads that parsed the same key at once keep the first; both copies are equal.
  return cache.keys.emplace(std::string(publicKeyPem), std::move(key)).first->second;
}

std::optional<std::string> upperCased(std::optional<std::string> hex) {
  if (hex) std::transform(hex->begin(), hex->end(), hex->begin(), [](char c) {
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return hex;
}

}  // namespace

// Each block is enciphered on its own and nothing is padded, so the result has as many digits as
// the data: 16 in, 16 out. The 32 key digits become the 16 bytes that CArithmetic's block
// functions take.
std::optional<std::string> EncryptTool::tripleDES(std::string_view data,
                                                  CipherOperation encryptOrDecrypt,
                                                  std::string_view key) {
  if (data.empty() || key.empty()) return std::nullopt;
  std::optional<SecureBytes> bytes;
  std::optional<SecureBytes> keyBytes;
  if (!prepareBlockOperation(data, key, 32, bytes, keyBytes)) return std::nullopt;
  CArithmetic arithmetic;
  std::span<const uint8_t, 16> k(keyBytes->data(), 16);
  for (size_t at = 0; at < bytes->size(); at += kBlock) {
    auto block = blockAt(*bytes, at);
    if (encryptOrDecrypt == CipherOperation::Encrypt) {
      arithmetic.tripleDesEncryptBlock(k, block, block);
    } else {
      arithmetic.tripleDesDecryptBlock(k, block, block);
    }
  }
  return arithmetic.bytesToHex(*bytes);
}

std::optional<std::string> EncryptTool::encrypt(std::string_view data, std::string_view key) {
  return tripleDES(data, CipherOperation::Encrypt, key);
}

std::optional<std::string> EncryptTool::decrypt(std::string_view data, std::string_view key) {
  return tripleDES(data, CipherOperation::Decrypt, key);
}

// Works like tripleDES but with an 8-byte key, given as 16 digits.
std::optional<std::string> EncryptTool::operateDES(std::string_view data, std::string_view key,
                                                   CipherOperation encryptOrDecrypt) {
  if (data.empty() || key.empty()) return std::nullopt;
  std::optional<SecureBytes> bytes;
  std::optional<SecureBytes> keyBytes;
  if (!prepareBlockOperation(data, key, 16, bytes, keyBytes)) return std::nullopt;
  // Sharing one object across the loop means the key schedule is built for the first block and
  // reused for the rest.
  CDes des;
  std::span<const uint8_t, 8> k(keyBytes->data(), 8);
  for (size_t at = 0; at < bytes->size(); at += kBlock) {
    auto block = blockAt(*bytes, at);
    if (encryptOrDecrypt == CipherOperation::Encrypt) {
      des.encryptBlock(block, block, k);
    } else {
      des.decryptBlock(block, block, k);
    }
  }
  return CArithmetic().bytesToHex(*bytes);
}

std::optional<std::string> EncryptTool::encryptDES(std::string_view data, std::string_view key) {
  return operateDES(data, key, CipherOperation::Encrypt);
}

std::optional<std::string> EncryptTool::decryptDES(std::string_view data, std::string_view key) {
  return operateDES(data, key, CipherOperation::Decrypt);
}

// Has the form of ISO/IEC 9797-1 MAC algorithm 3: a DES chain under the first key half, then a
// decryption under the second half and an encryption under the first. The result is 16 upper-case
// hex digits, or an empty string when the text or key is refused.
std::string EncryptTool::generateMac(std::string_view text, std::string_view macKey) {
  if (text.empty() || macKey.empty()) return std::string();
  std::optional<SecureBytes> keyBytes;
  if (macKey.size() != 32 || !(keyBytes = hexBytes(macKey))) {
    platform::log::warning(kEncryptToolTag, "the MAC key must be 32 upper-case hex digits");
    return std::string();
  }
  // Without the cast, a signed char of 0x80 or more would be negative and slip through the
  // comparison.
  auto notAscii = [](char c) { return static_cast<unsigned char>(c) > 0x7F; };
  if (std::any_of(text.begin(), text.end(), notAscii)) {
    platform::log::warning(kEncryptToolTag, "the MAC text must be ASCII");
    return std::string();
  }
  std::span<const uint8_t, 8> halfA(keyBytes->data(), 8);
  std::span<const uint8_t, 8> halfB(keyBytes->data() + 8, 8);
  CDes des;  // one cipher context: the chain under half A builds its key schedule once
  // CBC under half A from a zero vector; the last block is zero-padded.
  std::array<uint8_t, kBlock> v{};
  for (size_t at = 0; at < text.size(); at += kBlock) {
    size_t n = std::min(kBlock, text.size() - at);
    // With 20 characters the rounds take 8, 8 and 4. In the last one, v[4] to v[7] keep the
    // previous cipher bytes, which equals XOR with zero padding.
    for (size_t i = 0; i < n; ++i) v[i] ^= static_cast<uint8_t>(text[at + i]);
    des.encryptBlock(v, v, halfA);
  }
  // Only the final value gets the two extra steps. With equal key halves they cancel out and leave
  // the plain chain result.
  des.decryptBlock(v, v, halfB);
  des.encryptBlock(v, v, halfA);
  std::string mac = CArithmetic().bytesToHex(v);
  secureWipe(v.data(), v.size());
  return mac;
}

// Yields one value per digit, not per pair: "1aF" becomes 1, 10, 15. Unlike hexBytes it accepts
// lower case. A bad character empties the whole result, so callers compare sizes to detect it.
std::vector<uint8_t> EncryptTool::generateHexArrayFrom(std::string_view text) {
  std::vector<uint8_t> values;
  values.reserve(text.size());
  for (char c : text) {
    int value = upperHexDigitValue(c);
    if (value < 0 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (value < 0) return {};
    values.push_back(static_cast<uint8_t>(value));
  }
  return values;
}

std::string EncryptTool::xORWithString1(std::string_view string1, std::string_view string2) {
  // A longer string2 is cut to the length of string1; a shorter one is refused.
  if (string1.empty() || string2.size() < string1.size()) return std::string();
  std::vector<uint8_t> first = generateHexArrayFrom(string1);
  std::vector<uint8_t> second = generateHexArrayFrom(string2.substr(0, string1.size()));
  std::string result;
  if (first.size() == string1.size() && second.size() == string1.size()) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    result.resize(string1.size());
    // The digits combine one by one, without carry: 'A' and '3' give 10 ^ 3 = 9.
    for (size_t i = 0; i < first.size(); ++i) result[i] = kDigits[first[i] ^ second[i]];
  }
  // Reached for bad digits too, so whatever was converted is wiped in both cases.
  secureWipe(first.data(), first.size());
  secureWipe(second.data(), second.size());
  return result;
}

std::optional<std::string> EncryptTool::encryptRSAWithPublicKey(std::string_view publicKeyPem,
                                                                std::string_view text) {
  std::shared_ptr<EVP_PKEY> key = rsaPublicKey(publicKeyPem);
  if (!key) {
    platform::log::warning(kEncryptToolTag, "the public key is not a PEM RSA public key");
    return std::nullopt;
  }
  // The context holds the state of one operation, so each call makes its own, while the key itself
  // may be shared between threads.
  std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> ctx(
      EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = 0;
  std::vector<unsigned char> cipher;
  // The call without an output buffer only asks for the size; the second one encrypts and sets the
  // actual length. PKCS#1 v1.5 padding takes at least 11 bytes, so a 2048-bit key holds at most
  // 245 bytes of text. The padding is random, so equal texts give different results.
  bool ok = ctx && EVP_PKEY_encrypt_init(ctx.get()) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
            EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, text.size()) == 1;
  if (ok) {
    cipher.resize(size);
    ok = EVP_PKEY_encrypt(ctx.get(), cipher.data(), &size, in, text.size()) == 1;
  }
  if (!ok) {
    ERR_clear_error();
    platform::log::warning(kEncryptToolTag, "RSA encryption failed (text too long for the key?)");
    return std::nullopt;
  }
  cipher.resize(size);
  return hexString(cipher, false);
}

std::optional<std::string> EncryptTool::getRSAEncryptionKeyFromString(std::string_view text) {
  return upperCased(encryptRSAWithPublicKey(ClientSettings::current().passwordPublicKey(), text));
}

// The text is encrypted as characters: a PIN block of 16 hex digits goes in as 16 bytes, not 8.
std::optional<std::string> EncryptTool::getPinRSAEncryptionKeyFromString(std::string_view text) {
  return upperCased(encryptRSAWithPublicKey(ClientSettings::current().pinPublicKey(), text));
}

std::string EncryptTool::convertToHexString(std::string_view data) {
  return hexString(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()),
                                            data.size()),
                   false);
}

SecretText EncryptTool::getXorString() { return getXorString(ClientSettings::current()); }

SecretText EncryptTool::getXorString(const ClientSettings& settings) {
  const auto& parts = settings.transportKeyParts();
  std::optional<std::string> first = demix(parts[0]);
  std::optional<std::string> second = demix(parts[1]);
  SecretText key;
  // A successful demix guarantees upper-case hex digits but no particular length, so the length is
  // checked here. After that the XOR cannot be refused.
  if (first && second && first->size() == 32 && second->size() == 32) {
    std::string x = xORWithString1(*first, *second);
    key = SecretText(x);
    secureWipe(x);
  } else {
    platform::log::error(kEncryptToolTag, "the stored transport key halves are unusable");
  }
  // Runs on both paths, because one half may have been unscrambled although the other failed.
  if (first) secureWipe(*first);
  if (second) secureWipe(*second);
  return key;
}

}  // namespace nvx
