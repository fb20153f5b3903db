/*
 * Turns integers and texts into the bytes of a message and wraps the OpenSSL cipher and digest.
 * The text writers put a length from be in front of the text, and x1 sends the output of aes
 * through s1. Nothing is kept between calls.
 */
#include "standin/lottery/LotteryWire.h"

#include <openssl/evp.h>

#include <memory>

namespace standin::lottery {

std::string be(uint64_t value, size_t bytes) {
  std::string out(bytes, '\0');
  // The lowest byte goes last and higher bits are dropped: 2350 in two bytes is 09 2E.
  for (size_t i = 0; i < bytes; ++i) out[bytes - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}
// The text must fit the length byte: 300 bytes would be announced as 44.
std::string s1(std::string_view text) { return be(text.size(), 1) + std::string(text); }
std::string s2(std::string_view text) { return be(text.size(), 2) + std::string(text); }
std::string s4(std::string_view text) { return be(text.size(), 4) + std::string(text); }

std::optional<std::string> aes(std::string_view in, std::string_view key, bool encrypt) {
  unsigned char k[16] = {};
  for (size_t i = 0; i < key.size() && i < 16; ++i) k[i] = static_cast<unsigned char>(key[i]);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // Padding adds up to a whole block, so 16 bytes encipher to 32.
  std::string out(in.size() + 16, '\0');
  int n = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &last) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(n + last));
  return out;
}

// A failed encryption is sent as an empty text.
std::string x1(std::string_view text, std::string_view key) { return s1(aes(text, key, true).value_or("")); }

std::string md5(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace standin::lottery
