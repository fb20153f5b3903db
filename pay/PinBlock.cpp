/*
 * Builds the text block of a PIN or code and puts it through two ciphers in a row. The builders
 * return nothing for bad input, and encipher() passes that nothing on, so a caller has one result
 * to check at the end. The two key lookups read the session, and their result is the key that
 * pinkey() and codePinkey() take.
 */
#include "pay/PinBlock.h"

#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"

namespace nvx {

bool PinBlock::isSixDigits(std::string_view pin) {
  if (pin.size() != 6) return false;
  for (char c : pin) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<SecretText> PinBlock::clearBlock(std::string_view pin) {
  if (!isSixDigits(pin)) return std::nullopt;
  return clearCodeBlock(pin);
}

std::optional<SecretText> PinBlock::clearCodeBlock(std::string_view code) {
  if (code.size() < 4 || code.size() > 6) return std::nullopt;
  for (char c : code) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  char block[16];
  block[0] = '0';
  // The length check above keeps this to one digit: six digits give '6', so the block starts with
  // "06".
  block[1] = static_cast<char>('0' + code.size());
  for (size_t i = 0; i < code.size(); ++i) block[2 + i] = code[i];
  for (size_t i = 2 + code.size(); i < 16; ++i) block[i] = 'F';
  SecretText text(std::string_view(block, sizeof block));
  secureWipe(block, sizeof block);
  return text;
}

std::optional<std::string> PinBlock::encipher(const std::optional<SecretText>& block, std::string_view pik) {
  if (!block) return std::nullopt;
  auto underPik = EncryptTool::encrypt(block->view(), pik);
  // 16 hex digits are 8 bytes, one Triple DES block; any other length means the step failed.
  if (!underPik || underPik->size() != 16) return std::nullopt;
  auto enciphered = EncryptTool::getPinRSAEncryptionKeyFromString(*underPik);
  secureWipe(*underPik);
  // 256 hex digits are 128 bytes, the output size of a 1024-bit RSA key.
  if (!enciphered || enciphered->size() != 256) return std::nullopt;
  return enciphered;
}

std::optional<std::string> PinBlock::pinkey(std::string_view pin, std::string_view pik) {
  return encipher(clearBlock(pin), pik);
}

std::optional<std::string> PinBlock::codePinkey(std::string_view code, std::string_view pik) {
  return encipher(clearCodeBlock(code), pik);
}

std::optional<SecretText> PinBlock::readerPik(const User& user) {
  const auto& pik = user.psamPIK();
  // A key kept for another terminal does not match and gives nothing.
  if (user.psamId().empty() || !pik || pik->terminalId != user.psamId() || pik->key.empty()) return std::nullopt;
  return SecretText(pik->key.view());
}

std::optional<SecretText> PinBlock::virtualPik(const User& user) {
  const auto& pik = user.vpsamPIK();
  if (user.psamNo().empty() || !pik || pik->terminalId != user.psamNo() || pik->key.empty()) return std::nullopt;
  return SecretText(pik->key.view());
}

}  // namespace nvx
