// Hex text of the keys and blocks the stand-ins exchange.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin::mainapi {

// Writes two digits per byte, high half first, so 0x3F becomes "3F"; size 0 gives an empty string.
inline std::string upperHex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

// Same digit order as upperHex but in lower case, which matters wherever the text is compared
// exactly; hexBytes reads both.
inline std::string lowerHex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

// Either case; nothing for an odd length or any other character.
inline std::optional<std::vector<uint8_t>> hexBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  // The -1 marks a non-digit, since 0 is a valid digit value.
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint8_t> out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = value(hex[i]);
    int lo = value(hex[i + 1]);
    // One bad character rejects the whole text, so callers never get a partial result; empty text
    // yields an empty vector.
    if (hi < 0 || lo < 0) return std::nullopt;
    // "4a" gives hi 4 and lo 10, hence 4 * 16 + 10 = 74.
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return out;
}

}  // namespace standin::mainapi
