// The lottery server's own writer and ciphers, which every message handler of the stand-in shares:
// big-endian integers, texts behind a 1-, 2- or 4-byte length, AES-128-ECB enciphered texts and the
// MD5 of the trailer, computed with OpenSSL (never with the client's codec).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin::lottery {

std::string be(uint64_t value, size_t bytes);
std::string s1(std::string_view text);
std::string s2(std::string_view text);
std::string s4(std::string_view text);
// AES-128-ECB with PKCS#7 under the first 16 bytes of key (zero-filled); nothing on failure.
std::optional<std::string> aes(std::string_view in, std::string_view key, bool encrypt);
std::string x1(std::string_view text, std::string_view key);
std::string md5(std::string_view bytes);

}  // namespace standin::lottery
