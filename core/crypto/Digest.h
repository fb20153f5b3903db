// Message digests of the client.
#pragma once
#include <string>
#include <string_view>

namespace nvx {

// MD5 (RFC 1321) of the bytes: the 16 raw digest bytes.
std::string md5Digest(std::string_view bytes);
// The same as 32 lower-case hex digits ("%02x" per byte).
std::string md5Hex(std::string_view bytes);
// HMAC-SHA-256 of the bytes under the key, as 64 lower-case hex digits.
std::string hmacSha256Hex(std::string_view key, std::string_view bytes);
// Count bytes from the system's secure random source as lower-case hex digits; empty when the
// source fails (the caller must not go on with a predictable secret).
std::string randomHex(size_t count);

}  // namespace nvx
