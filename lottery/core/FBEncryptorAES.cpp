/*
 * Encodes lottery requests, decodes the fields of replies and does the arithmetic of number picks
 * and bet counts. A request grows in a LotteryRequest: the constructor writes code and header,
 * each field method gets its bytes from a writer of FBEncryptorAES, and append() adds them to the
 * body or keeps the first error. seal() comes last, since its digest covers the whole body. The
 * codec key is read from ClientSettings when an x1 field is added, the salt when the request is
 * sealed. The text readers check the range first, then decipher if needed, and accept only valid
 * UTF-8.
 */
#include "lottery/core/FBEncryptorAES.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/crypto/Base64.h"
#include "core/text/CArithmetic.h"
#include "core/session/ClientSettings.h"
#include "core/crypto/Digest.h"
#include "core/crypto/SecureBytes.h"
#include "core/session/UIDevice.h"
#include "lottery/core/LotteryCatalogue.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Text16.h"

namespace nvx::lottery {

namespace {

// Key material of a cipher call: the first N bytes of a text, zero-filled, wiped when done.
template <size_t N>
class KeyBytes {
 public:
  // The array starts zeroed, so a short text is followed by zeros and a long one is cut: with N =
  // 16, "short" gives its 5 bytes and 11 zeros.
  explicit KeyBytes(std::string_view text) {
    std::copy_n(text.begin(), std::min(text.size(), N), bytes_.begin());
  }
  ~KeyBytes() { secureWipe(bytes_.data(), bytes_.size()); }
  KeyBytes(const KeyBytes&) = delete;
  KeyBytes& operator=(const KeyBytes&) = delete;
  // Points into this object, which therefore has to outlive the cipher call that reads it.
  const unsigned char* data() const { return bytes_.data(); }

 private:
  std::array<unsigned char, N> bytes_{};
};

// One whole cipher call with PKCS#7 padding; nothing when any step fails.
std::optional<Bytes> runCipher(const EVP_CIPHER* cipher, bool encrypt, const unsigned char* key,
                               const unsigned char* iv, std::string_view in) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1) return std::nullopt;
  // One block more than the input leaves room for the padding: 16 plain bytes become 32 cipher
  // bytes under AES.
  Bytes out(in.size() + static_cast<size_t>(EVP_CIPHER_block_size(cipher)), '\0');
  int length = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // Update writes the blocks it can finish and Final the rest, hence the o + length. When
  // deciphering, Final is also the step that reports wrong padding or an incomplete last block.
  if (EVP_CipherUpdate(ctx.get(), o, &length, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + length, &last) != 1) {
    // Plain text may already be in the buffer when the padding turns out wrong, so it is wiped
    // before the failure is returned.
    secureWipe(out);
    return std::nullopt;
  }
  // Cuts off the unused space: a deciphered block holding 6 bytes of text gives length + last = 6.
  out.resize(static_cast<size_t>(length + last));
  return out;
}

// Names the kind of field and the two sizes but leaves the text itself out, as it may be a
// password.
platform::Status tooLong(const char* kind, size_t size, size_t limit) {
  return platform::Status::error(std::string("a ") + kind + " text of " + std::to_string(size) +
                                 " bytes is longer than its length field allows (" + std::to_string(limit) + ")");
}

Bytes bigEndian(uint64_t value, size_t bytes) {
  Bytes out(bytes, '\0');
  // Fills from the back: 1301 (0x0515) in 2 bytes puts 0x15 into out[1], then 0x05 into out[0].
  // Higher bits are dropped. bytes must not exceed 8, because a shift by 64 is undefined.
  for (size_t i = 0; i < bytes; ++i) out[bytes - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::optional<std::string> utf8(std::string_view bytes) {
  if (!platform::isValidUtf8(bytes)) return std::nullopt;
  return std::string(bytes);
}

const std::string& codecKey() { return ClientSettings::current().lotteryCodecKey(); }

}  // namespace

// --- writers ---

Bytes FBEncryptorAES::dataOne(int64_t value) { return bigEndian(static_cast<uint64_t>(value), 1); }
// The cast to unsigned keeps the two's complement bits of a negative value, so -1 is written as FF
// FF.
Bytes FBEncryptorAES::dataTwo(int64_t value) { return bigEndian(static_cast<uint64_t>(value), 2); }
Bytes FBEncryptorAES::dataFour(int64_t value) { return bigEndian(static_cast<uint64_t>(value), 4); }

platform::Result<Bytes> FBEncryptorAES::strToLenAndStr(std::string_view text) {
  // Checked before dataOne, which keeps just the low 8 bits: 256 would go out as the length 0.
  if (text.size() > kMaxS1Bytes) return tooLong("s1", text.size(), kMaxS1Bytes);
  return dataOne(static_cast<int64_t>(text.size())) + std::string(text);
}

platform::Result<Bytes> FBEncryptorAES::strToLenAndStr_2(std::string_view text) {
  if (text.size() > kMaxS2Bytes) return tooLong("s2", text.size(), kMaxS2Bytes);
  return dataTwo(static_cast<int64_t>(text.size())) + std::string(text);
}

platform::Result<Bytes> FBEncryptorAES::strToLenAndStr_four(std::string_view text) {
  if (text.size() > kMaxS4Bytes) return tooLong("s4", text.size(), kMaxS4Bytes);
  return dataFour(static_cast<int64_t>(text.size())) + std::string(text);
}

platform::Result<Bytes> FBEncryptorAES::strToLenAndStrByAES(std::string_view text, std::string_view key) {
  // The limit is on the plain text, but it is the cipher that must fit one length byte. Padding
  // rounds up to the next block: 239 bytes give 240, while 240 would give 256.
  if (text.size() > kMaxX1Bytes) return tooLong("x1", text.size(), kMaxX1Bytes);
  auto cipher = encryptData1(text, key);
  // Not sent in place of the field: the server would take an empty field for the text.
  if (!cipher) return platform::Status::error("an x1 field cannot be enciphered");
  return dataOne(static_cast<int64_t>(cipher->size())) + *cipher;
}

Bytes FBEncryptorAES::md5(std::string_view bytes) { return md5Digest(bytes); }

// 16 is the size of an MD5 digest, so the field reads like an s1 holding raw bytes.
Bytes FBEncryptorAES::strToLenAndStrMd5(std::string_view bytes) { return dataOne(16) + md5(bytes); }

std::optional<Bytes> FBEncryptorAES::encryptData1(std::string_view plain, std::string_view key) {
  KeyBytes<16> k(key);
  return runCipher(EVP_aes_128_ecb(), true, k.data(), nullptr, plain);
}

std::optional<Bytes> FBEncryptorAES::decryptData1(std::string_view cipher, std::string_view key) {
  // Padded cipher text is never empty and consists of whole blocks, so any other length is refused
  // before the key is copied.
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  KeyBytes<16> k(key);
  return runCipher(EVP_aes_128_ecb(), false, k.data(), nullptr, cipher);
}

// --- readers ---

int32_t FBEncryptorAES::byteToNum(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 4) return 0;
  uint32_t value = 0;
  // Runs from the last byte to the first, so the first ends up lowest: FD 08 gives 0x08, then
  // 0x08FD = 2301. The cast to uint8_t stops a byte such as C8 from being sign-extended.
  for (size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return static_cast<int32_t>(value);
}

std::optional<std::string> FBEncryptorAES::byteToStrOneAndN(std::string_view reply, size_t offset, size_t length) {
  // Compares with the rest of the reply instead of adding: offset 1 plus length SIZE_MAX would
  // wrap to 0 and pass. The first test keeps the subtraction from wrapping.
  if (offset > reply.size() || length > reply.size() - offset) return std::nullopt;
  return utf8(reply.substr(offset, length));
}

std::optional<std::string> FBEncryptorAES::byteToStrOneAndNJiaMi(std::string_view reply, size_t offset,
                                                                 size_t length) {
  if (offset > reply.size() || length > reply.size() - offset) return std::nullopt;
  // length counts cipher bytes here, so it must be a positive multiple of 16; the text that comes
  // out is shorter.
  auto plain = decryptData1(reply.substr(offset, length), codecKey());
  if (!plain) return std::nullopt;
  return utf8(*plain);
}

// --- whole messages ---

platform::Result<Bytes> FBEncryptorAES::dengluData(std::string_view loginName, std::string_view password,
                                                   std::string_view tokenid) {
  // The calls are in wire order; moving one changes the message. A name or password over 239 bytes
  // surfaces as the error of seal().
  return LotteryRequest(LotteryCatalogue::kLogin)
      .x1(loginName)
      .x1(password)
      .u8(20)
      .s1("ios")
      .s1(UIDevice::wifiAddressDigest())
      .s1("5.1")
      .s1("1.0")
      .s1("960*640")
      .s1(tokenid)
      .seal();
}

platform::Result<Bytes> FBEncryptorAES::makeDataWithLottery(std::string_view lottery, std::string_view play,
                                                            std::string_view bet, std::string_view totalMoney,
                                                            int64_t winStop, std::string_view chaseData,
                                                            std::string_view multiple,
                                                            std::optional<std::string_view> lotteryInstallments,
                                                            const std::optional<platform::Json>& dic) {
  const std::string uid = StaticVariable::shared().uid().value_or(std::string());
  // bet and dic have 4-byte counts and may pass 255 bytes; any longer text among the other fields
  // makes the order fail at seal().
  return LotteryRequest(LotteryCatalogue::kBetOrder)
      .s1(uid)
      .s1(lottery)
      .s1(play)
      .s4(bet)
      .s1(totalMoney)
      .u8(winStop)
      .s1(chaseData)
      .s1(multiple)
      .s1(lotteryInstallments.value_or(std::string_view()))
      .s4(dic ? platform::json::dump(*dic) : std::string())
      .seal();
}

Bytes FBEncryptorAES::data() {
  // A request without fields always fits.
  return LotteryRequest(LotteryCatalogue::kNoFields).seal().value();
}

// --- number operations ---

std::vector<int> FBEncryptorAES::randomNumbersWithQuantity(int quantity, int maxNumber, int startNumber) {
  std::vector<int> out;
  if (quantity < 1 || maxNumber < 1 || quantity > maxNumber) return out;
  out.reserve(static_cast<size_t>(quantity));
  // A value already drawn is thrown away and drawn again, so the loop may run more often than
  // quantity. It can end because quantity is at most maxNumber.
  while (out.size() < static_cast<size_t>(quantity)) {
    const uint32_t r = platform::Random::uniform32();
    // With startNumber 1 and maxNumber 33 the remainder is 0 to 32 and the value 1 to 33.
    const int value = startNumber + static_cast<int>(r % static_cast<uint32_t>(maxNumber));
    if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
  }
  return out;
}

std::vector<int> FBEncryptorAES::shotedNumbersArray(std::vector<int> numbers) {
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

float FBEncryptorAES::C(int k, int n) {
  float numerator = 1;
  float denominator = 1;
  float d = static_cast<float>(n);
  // For k = 2, n = 5 this gives (5 × 4) / (1 × 2) = 10. With k < 1 the loop is skipped and 1 / 1
  // remains; with k > n ≥ 0 a factor d reaches 0 and so does the result.
  for (int f = 1; f <= k; ++f) {
    denominator *= static_cast<float>(f);
    numerator *= d;
    d -= 1;
  }
  return numerator / denominator;
}

int64_t FBEncryptorAES::combinations(int k, int n) {
  // Comes before the test of n, so k = 0 gives 1 even for a negative n.
  if (k < 1) return 1;
  if (n < 0 || k > n) return 0;
  // Choosing k or leaving out k gives the same count; the smaller one means fewer steps, 5 instead
  // of 30 for 30 out of 35.
  if (k > n - k) k = n - k;
  // Each partial product is itself a count C(n - k + i, i), so the division is exact.
  int64_t count = 1;
  // Multiplies before dividing, or the division would lose a remainder. For k = 2, n = 5: 1 × 4 /
  // 1 = 4, then 4 × 5 / 2 = 10.
  for (int i = 1; i <= k; ++i) count = count * (n - k + i) / i;
  return count;
}

// --- further operations ---

std::optional<Bytes> FBEncryptorAES::decryptData(std::string_view cipher, std::string_view key,
                                                 std::optional<std::string_view> iv) {
  KeyBytes<32> k(key);
  KeyBytes<16> v(iv.value_or(std::string_view()));
  // There is no length check here: a cipher text that is not whole blocks fails in the final step
  // of runCipher.
  return runCipher(EVP_aes_256_cbc(), false, k.data(), v.data(), cipher);
}

std::optional<std::string> FBEncryptorAES::decryptBase64String(std::string_view base64, std::string_view key) {
  auto plain = decryptData(base64DataFromString(base64), key, std::nullopt);
  if (!plain) return std::nullopt;
  return utf8(*plain);
}

Bytes FBEncryptorAES::generateIv() {
  Bytes iv(16, '\0');
  // A failed generator gives an empty result, not 16 zero bytes, so a caller can tell it by the
  // size.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 16) != 1) return {};
  return iv;
}

std::string FBEncryptorAES::hexStringForData(std::string_view bytes) {
  return hexString(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), false);
}

Bytes FBEncryptorAES::dataForHexString(std::string_view hex) {
  // hexDigitValue is negative for a character that is no hex digit; max turns that into 0, so "zz"
  // becomes the byte 00.
  auto digit = [](char c) { return std::max(0, hexDigitValue(c)); };
  Bytes out;
  out.reserve((hex.size() + 1) / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    // An odd last digit has no partner and becomes the high half: "1" gives 0x10.
    const int low = i + 1 < hex.size() ? digit(hex[i + 1]) : 0;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

// --- LotteryRequest ---

LotteryRequest::LotteryRequest(int code) : code_(code), body_(FBEncryptorAES::dataTwo(code)) {
  body_ += FBEncryptorAES::strToLenAndStr(FBEncryptorAES::kHeader).value();
}

LotteryRequest& LotteryRequest::append(platform::Result<Bytes> field, const char* what) {
  // Once a field has failed, later ones are ignored, so the error names the first failure and the
  // body stays as it was before it.
  if (error_) return *this;
  if (!field) {
    error_ = std::string(what) + " field at offset " + std::to_string(body_.size()) + ": " + field.error();
  } else {
    body_ += field.value();
  }
  return *this;
}

LotteryRequest& LotteryRequest::u8(int64_t value) { return append(FBEncryptorAES::dataOne(value), "u8"); }
LotteryRequest& LotteryRequest::u16(int64_t value) { return append(FBEncryptorAES::dataTwo(value), "u16"); }
LotteryRequest& LotteryRequest::u32(int64_t value) { return append(FBEncryptorAES::dataFour(value), "u32"); }
LotteryRequest& LotteryRequest::s1(std::string_view text) { return append(FBEncryptorAES::strToLenAndStr(text), "s1"); }
LotteryRequest& LotteryRequest::s2(std::string_view text) { return append(FBEncryptorAES::strToLenAndStr_2(text), "s2"); }
LotteryRequest& LotteryRequest::s4(std::string_view text) {
  return append(FBEncryptorAES::strToLenAndStr_four(text), "s4");
}
LotteryRequest& LotteryRequest::x1(std::string_view text) {
  return append(FBEncryptorAES::strToLenAndStrByAES(text, codecKey()), "x1");
}

platform::Result<Bytes> LotteryRequest::seal() const {
  if (error_) return platform::Status::error("lottery request " + std::to_string(code_) + ": " + *error_);
  // Built as an s1, length byte included, because that is the form in which the salt enters the
  // digest.
  auto salt = FBEncryptorAES::strToLenAndStr(ClientSettings::current().lotterySalt());
  if (!salt) return platform::Status::error("the lottery salt is longer than 255 bytes");
  Bytes digestInput = body_ + salt.value();
  // Only the body and the trailer leave; the salt is in digestInput alone. body_ is not changed,
  // so a request can be sealed again.
  Bytes sealed = body_ + FBEncryptorAES::strToLenAndStrMd5(digestInput);
  // Both buffers hold the salt and are wiped before they are released.
  secureWipe(digestInput);
  secureWipe(salt.value());
  return sealed;
}

}  // namespace nvx::lottery
