/*
 * Checks the codec against messages put together by hand. The helpers bytes, lp1, lp4, enc and
 * sealed build each expected request field by field, using the cipher and digest of the test
 * oracle instead of the writers under test, and the result is compared byte for byte. Further
 * tests cover the limits of the length fields, damaged cipher texts, ranges outside a reply, and
 * the number operations. Some tests set process-wide state first, such as the lottery user, the
 * device address or the settings, because the request builders read it at the moment of the call.
 */
#include "lottery/core/FBEncryptorAES.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "core/crypto/Base64.h"
#include "core/session/ClientSettings.h"
#include "core/testing/TestSettingsBundle.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/TopUpOrder.h"
#include "lottery/core/testing/LotteryCipherOracle.h"
#include "platform/device/Device.h"
#include "platform/testing/Testing.h"

namespace nvx::lottery {
namespace {

using testing::aes128Ecb;
using testing::md5Raw;

// The shipped settings' key and salt, written out here so that the vectors do not come from the
// code under test.
constexpr std::string_view kKey = "pzkwmrtvbnqhxlcj";
constexpr std::string_view kSalt = "user@example.com";

// Appends value by value, so zero bytes are kept; a C string literal turned into a std::string
// would end at the first one.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Expected requests are written field by field with these, then sealed with OpenSSL's MD5.
std::string lp1(std::string_view text) { return bytes({static_cast<int>(text.size())}) + std::string(text); }
// The length byte counts the cipher, not the text: "390857" has 6 bytes but is written as 16
// followed by one block.
std::string enc(std::string_view text) { return lp1(aes128Ecb(text, kKey)); }
// Splits the count by hand instead of calling dataFour, so that a mistake there cannot hide in the
// expectation too.
std::string lp4(std::string_view text) {
  const auto n = static_cast<uint32_t>(text.size());
  return bytes({int(n >> 24), int((n >> 16) & 255), int((n >> 8) & 255), int(n & 255)}) + std::string(text);
}
// The digest covers the body and the salt with its length byte, yet the salt is not part of the
// result.
std::string sealed(const std::string& body) { return body + bytes({16}) + md5Raw(body + lp1(kSalt)); }

// The vectors below hold just for this key and salt. If the settings differ, this test shows the
// cause, while the byte-exact ones merely show different digests and ciphers.
TEST(FBEncryptorAESTest, ShippedKeyAndSaltAreTheOnesOfTheseVectors) {
  EXPECT_EQ(ClientSettings::current().lotteryCodecKey(), kKey);
  EXPECT_EQ(ClientSettings::current().lotterySalt(), kSalt);
}

TEST(FBEncryptorAESTest, IntegerWritersKeepTheLowBitsBigEndian) {
  // 300 is 0x12C and keeps 2C in one byte; 70000 is 0x11170 and keeps 11 70 in two. Negative
  // values show their two's complement bytes.
  struct Case {
    Bytes written;
    Bytes expected;
  } cases[] = {
      {FBEncryptorAES::dataOne(20), bytes({0x14})},
      {FBEncryptorAES::dataOne(-1), bytes({0xFF})},
      {FBEncryptorAES::dataOne(300), bytes({0x2C})},
      {FBEncryptorAES::dataTwo(1301), bytes({0x05, 0x15})},
      {FBEncryptorAES::dataTwo(70000), bytes({0x11, 0x70})},
      {FBEncryptorAES::dataFour(0x01020304), bytes({1, 2, 3, 4})},
      {FBEncryptorAES::dataFour(-2), bytes({0xFF, 0xFF, 0xFF, 0xFE})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(FBEncryptorAESTest, TextWritersCountUtf8Bytes) {
  // The two characters of 彩票 take three UTF-8 bytes each, hence the count 6. The 300 bytes of the
  // s2 case need both length bytes: 0x012C.
  struct Case {
    platform::Result<Bytes> written;
    Bytes expected;
  } cases[] = {
      {FBEncryptorAES::strToLenAndStr(""), bytes({0})},
      {FBEncryptorAES::strToLenAndStr("abc"), bytes({3}) + "abc"},
      {FBEncryptorAES::strToLenAndStr("彩票"), bytes({6}) + "彩票"},
      {FBEncryptorAES::strToLenAndStr_2(""), bytes({0, 0})},
      {FBEncryptorAES::strToLenAndStr_2(std::string(300, 'x')), bytes({1, 0x2C}) + std::string(300, 'x')},
      {FBEncryptorAES::strToLenAndStr_four(""), bytes({0, 0, 0, 0})},
      {FBEncryptorAES::strToLenAndStr_four("a"), bytes({0, 0, 0, 1}) + "a"},
      // One block of padding for nothing, a second block once a block is full.
      {FBEncryptorAES::strToLenAndStrByAES("", kKey), bytes({0x10}) + aes128Ecb("", kKey)},
      {FBEncryptorAES::strToLenAndStrByAES("0123456789abcdef", kKey),
       bytes({0x20}) + aes128Ecb("0123456789abcdef", kKey)},
      // A key shorter than 16 bytes is filled up with zeros.
      {FBEncryptorAES::strToLenAndStrByAES("x", "short"), bytes({0x10}) + aes128Ecb("x", std::string("short") + std::string(11, '\0'))},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.written) << c.written.error();
    EXPECT_EQ(c.written.value(), c.expected);
  }
  // One length byte and one block made of padding alone: 1 + 16.
  EXPECT_EQ(FBEncryptorAES::strToLenAndStrByAES("", kKey)->size(), 17u);
}

// A length the field cannot count is refused; the longest text that fits is written whole.
TEST(FBEncryptorAESTest, OverlongTextsAreRefusedNotTruncated) {
  // fits is the longest text accepted, and lengthBytes the width of the count in front of it. s4
  // has no row, since passing its limit takes a text of 4 GiB.
  struct Case {
    const char* kind;
    size_t fits;
    std::function<platform::Result<Bytes>(const std::string&)> write;
    size_t lengthBytes;
  } cases[] = {
      {"s1", 255, [](const std::string& t) { return FBEncryptorAES::strToLenAndStr(t); }, 1},
      {"s2", 65535, [](const std::string& t) { return FBEncryptorAES::strToLenAndStr_2(t); }, 2},
      {"x1", 239, [](const std::string& t) { return FBEncryptorAES::strToLenAndStrByAES(t, kKey); }, 1},
  };
  for (const auto& c : cases) {
    auto longest = c.write(std::string(c.fits, 'a'));
    ASSERT_TRUE(longest) << c.kind;
    // Looks at the last byte of the count: 255 for s1, the low half of FF FF for s2, and 240 for
    // x1, whose 239 bytes gain one byte of padding.
    EXPECT_EQ(static_cast<unsigned char>(longest->at(c.lengthBytes - 1)),
              std::string_view(c.kind) == "x1" ? 240 : 255) << c.kind;
    auto tooLong = c.write(std::string(c.fits + 1, 'a'));
    ASSERT_FALSE(tooLong) << c.kind;
    // The message has to name the kind of field, as that is how a caller finds the text that was
    // too long.
    EXPECT_NE(tooLong.error().find(c.kind), std::string::npos) << tooLong.error();
  }

  // In a request the whole request fails, naming the field; nothing partial is sealed.
  auto request = LotteryRequest(1213).s1("70001").s1(std::string(256, '9')).s2("").seal();
  ASSERT_FALSE(request);
  // The offset is where the refused field would have started: 2 bytes of code, 12 of header and 6
  // for "70001". The valid s2 added afterwards does not replace the error.
  EXPECT_NE(request.error().find("s1 field at offset 20"), std::string::npos) << request.error();
  EXPECT_FALSE(TopUpOrder::request(std::string(300, 'u'), "100"));
}

TEST(FBEncryptorAESTest, HallRequestIs35BytesWithTheSaltedDigest) {
  auto hall = LotteryRequest(1301).s1("000").seal();
  ASSERT_TRUE(hall) << hall.error();
  // 05 15 is the code 1301 and 0B the length of the 11-byte header.
  const std::string body = bytes({0x05, 0x15, 0x0B}) + "00001000000" + bytes({0x03}) + "000";
  // 2 for the code, 12 for the header, 4 for "000" with its length byte and 17 for the trailer.
  ASSERT_EQ(hall->size(), 35u);
  EXPECT_EQ(hall->substr(0, 18), body);
  EXPECT_EQ(hall->at(18), 0x10);
  EXPECT_EQ(hall->substr(19), md5Raw(body + lp1(kSalt)));
  // Neither the body alone nor the body with the bare salt gives that digest.
  EXPECT_NE(hall->substr(19), md5Raw(body));
  EXPECT_NE(hall->substr(19), md5Raw(body + std::string(kSalt)));
  // The salt never travels.
  EXPECT_EQ(hall->find(kSalt), std::string::npos);
}

// 1336: the game, its current period (none: the length byte 0 alone) and an empty reserved field.
TEST(FBEncryptorAESTest, ChasePeriodsRequestIsByteExact) {
  // A missing period and an empty one must give the same bytes, so the last two rows differ in the
  // game alone.
  struct Case {
    std::string game;
    std::optional<std::string> period;
    std::string fields;
  } cases[] = {
      {"113", "2026140", bytes({0x03}) + "113" + bytes({0x07}) + "2026140"},
      {"002", std::nullopt, bytes({0x03}) + "002" + bytes({0x00})},
      {"108", "", bytes({0x03}) + "108" + bytes({0x00})},
  };
  for (const auto& c : cases) {
    auto request = LotteryOperations::chasePeriodsRequest(c.game, c.period);
    ASSERT_TRUE(request) << request.error();
    // 05 38 is 1336. The four zero bytes at the end are the count of an empty s4, with no text
    // after it.
    const std::string body = bytes({0x05, 0x38}) + lp1("00001000000") + c.fields + bytes({0, 0, 0, 0});
    EXPECT_EQ(*request, sealed(body)) << c.game;
  }
  // Code, header, game, period, empty s4 and trailer, 47 bytes in all.
  EXPECT_EQ(LotteryOperations::chasePeriodsRequest("113", "2026140")->size(), 2u + 12 + 4 + 8 + 4 + 17);
}

// 1318: the lottery user, the scheme number and an empty reserved field of four length bytes.
TEST(FBEncryptorAESTest, SchemeDetailRequestIsByteExact) {
  auto request = LotteryOperations::schemeDetailRequest(std::string("70001"), "P1000");
  ASSERT_TRUE(request) << request.error();
  EXPECT_EQ(*request, sealed(bytes({0x05, 0x26}) + lp1("00001000000") + lp1("70001") + lp1("P1000") + bytes({0, 0, 0, 0})));
  auto noUser = LotteryOperations::schemeDetailRequest(std::nullopt, "P1000");
  ASSERT_TRUE(noUser);
  // Without a user the field is not left out: its length byte 0 stays, so the scheme number is
  // still the second field.
  EXPECT_EQ(*noUser, sealed(bytes({0x05, 0x26}) + lp1("00001000000") + bytes({0x00}) + lp1("P1000") + bytes({0, 0, 0, 0})));
}

TEST(FBEncryptorAESTest, TopUpOrderRequestIsByteExact) {
  const std::string header = lp1("00001000000");
  // 04 BD is 1213. The amount travels as the text given, so "500.00" keeps its decimals, and the
  // two closing zero bytes are an empty s2.
  struct Case {
    std::optional<std::string> uid;
    std::string amount;
    std::string body;
  } cases[] = {
      {"70001", "100", bytes({0x04, 0xBD}) + header + lp1("70001") + lp1("100") + bytes({0, 0})},
      {"70001", "500.00", bytes({0x04, 0xBD}) + header + lp1("70001") + lp1("500.00") + bytes({0, 0})},
      // Not logged in to the lottery: the empty user id.
      {std::nullopt, "20", bytes({0x04, 0xBD}) + header + bytes({0}) + lp1("20") + bytes({0, 0})},
  };
  for (const auto& c : cases) {
    auto request = TopUpOrder::request(c.uid, c.amount);
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(*request, sealed(c.body)) << c.amount;
  }
}

TEST(FBEncryptorAESTest, LoginRequestIsByteExact) {
  // Has to be set before dengluData runs, which reads the address while building the request. It
  // is given in lower case, whereas the expected digest is taken over the upper-case form.
  platform::Device::info().wifiHwAddr = "a4:5e:60:d1:22:0f";
  const std::string deviceId = FBEncryptorAES::hexStringForData(md5Raw("A4:5E:60:D1:22:0F"));
  ASSERT_EQ(deviceId.size(), 32u);
  const std::string name = "13800000000;u42;V000000000000042";
  auto login = FBEncryptorAES::dengluData(name, "390857", "token-1");
  ASSERT_TRUE(login) << login.error();
  // 05 E1 is 1505. The two enciphered fields come first, and the byte 20 between them and the
  // texts has no length byte because it is a u8.
  const std::string body = bytes({0x05, 0xE1}) + lp1("00001000000") + enc(name) + enc("390857") + bytes({20}) +
                           lp1("ios") + lp1(deviceId) + lp1("5.1") + lp1("1.0") + lp1("960*640") + lp1("token-1");
  EXPECT_EQ(*login, sealed(body));
  // The login name and the password never travel in the clear.
  EXPECT_EQ(login->find(name), std::string::npos);
  EXPECT_EQ(login->find("390857"), std::string::npos);
}

TEST(FBEncryptorAESTest, BetOrderIsByteExact) {
  // The order takes its user from this shared object, not from a parameter, so the value must be
  // in place before the call.
  StaticVariable::shared().setUid("70001");
  const std::string bet = "01,02,03,04,05,06#07-01-1a08,09,10,11,12,13#14-01-1";
  platform::Json dic = platform::Json::object();
  // The expected JSON has orderId before amount, the order of insertion; sorting by name would
  // swap them and change the digest.
  dic["orderId"] = "P001";
  dic["amount"] = "4.00";
  auto order = FBEncryptorAES::makeDataWithLottery("001", "01", bet, "4", 1, "0", "1", std::nullopt, dic);
  ASSERT_TRUE(order) << order.error();
  const std::string header = bytes({0x05, 0xF4}) + lp1("00001000000");
  // The bet and the dictionary have 4-byte counts, the other texts 1-byte counts. The lone zero
  // byte before the dictionary is the absent installment text.
  EXPECT_EQ(*order, sealed(header + lp1("70001") + lp1("001") + lp1("01") + lp4(bet) + lp1("4") + bytes({1}) +
                           lp1("0") + lp1("1") + bytes({0}) + lp4(R"({"orderId":"P001","amount":"4.00"})")));

  // Read at build time: no lottery user and no dictionary give empty fields; a period is written.
  StaticVariable::shared().setUid(std::nullopt);
  auto bare = FBEncryptorAES::makeDataWithLottery("113", "02", "x", "12", 0, "2", "3", "2024001", std::nullopt);
  ASSERT_TRUE(bare) << bare.error();
  EXPECT_EQ(*bare, sealed(header + bytes({0}) + lp1("113") + lp1("02") + lp4("x") + lp1("12") + bytes({0}) +
                          lp1("2") + lp1("3") + lp1("2024001") + bytes({0, 0, 0, 0})));
}

TEST(FBEncryptorAESTest, RequestWithoutFieldsAndTheSaltOfTheSettings) {
  // 04 53 is 1107; with no fields the trailer follows the header directly.
  EXPECT_EQ(FBEncryptorAES::data(), sealed(bytes({0x04, 0x53}) + lp1("00001000000")));
  // Another salt in the settings gives another digest over the same bytes.
  const std::string pem = "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
  platform::Json settings = nvx::testing::TestSettingsBundle::settings(pem, pem, "x", "y");
  settings["lotterySalt"] = "another-salt";
  // The new settings must be in place before restart(); the request built after it is expected to
  // use their salt.
  nvx::testing::TestSettingsBundle bundle(settings);
  platform::testing::restart();
  const std::string body = bytes({0x04, 0x53}) + lp1("00001000000");
  EXPECT_EQ(FBEncryptorAES::data(), body + bytes({16}) + md5Raw(body + lp1("another-salt")));
}

TEST(FBEncryptorAESTest, CipherFailuresGiveNothing) {
  const std::string cipher = aes128Ecb("成都", kKey);
  // 成都 has 6 bytes and so fills one block together with 10 bytes of padding.
  EXPECT_EQ(FBEncryptorAES::decryptData1(cipher, kKey), "成都");
  EXPECT_EQ(FBEncryptorAES::encryptData1("成都", kKey), cipher);
  EXPECT_EQ(FBEncryptorAES::decryptData1("", kKey), std::nullopt);
  // 15 bytes are no whole block, so this is refused by the length check, before any deciphering.
  EXPECT_EQ(FBEncryptorAES::decryptData1(cipher.substr(0, 15), kKey), std::nullopt);
  // A block whose padding is wrong under this key: the last byte of the plain block is 0x00.
  const std::string badPadding = aes128Ecb(std::string(16, '\0'), kKey).substr(0, 16);
  // The length is right this time, so the failure has to come from the padding check: a padding
  // byte must be 1 to 16, and here it is 0.
  EXPECT_EQ(FBEncryptorAES::decryptData1(badPadding, kKey), std::nullopt);
}

TEST(FBEncryptorAESTest, ByteToNumReadsExactlyItsBytesLeastSignificantFirst) {
  // FD 08 read lowest byte first is 0x08FD = 2301. The FF bytes behind it would change the result
  // if the reader went past its view.
  const std::string buffer = bytes({0xFD, 0x08, 0xFF, 0xFF});
  struct Case {
    std::string_view in;
    int32_t value;
  } cases[] = {
      {std::string_view(buffer).substr(0, 2), 2301},
      {std::string_view(buffer).substr(0, 1), 0xFD},
      {"\xC8", 200},  // zero-extended, not -56
      {std::string_view(buffer), static_cast<int32_t>(0xFFFF08FD)},
      {"", 0},
      {"12345", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FBEncryptorAES::byteToNum(c.in), c.value);
}

TEST(FBEncryptorAESTest, TextReadersStayInsideTheReply) {
  // Nineteen bytes: "ab" at 0, one cipher block at 2 and a byte that is not valid UTF-8 at 18.
  const std::string reply = "ab" + aes128Ecb("密文", kKey) + "\xFF";
  // Each range goes through both readers. The empty one at the end is a valid plain text but no
  // valid cipher, which needs at least one block. In the last row offset + length would wrap to 0,
  // so a check by addition would let it pass.
  struct Case {
    size_t offset, length;
    std::optional<std::string> plain, deciphered;
  } cases[] = {
      {0, 2, "ab", std::nullopt},
      {2, 16, std::nullopt, "密文"},
      {reply.size(), 0, "", std::nullopt},    // an empty text at the very end
      {reply.size() - 1, 1, std::nullopt, std::nullopt},  // not UTF-8
      {reply.size() - 1, 2, std::nullopt, std::nullopt},  // one byte past the end
      {reply.size() + 1, 0, std::nullopt, std::nullopt},
      {1, SIZE_MAX, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FBEncryptorAES::byteToStrOneAndN(reply, c.offset, c.length), c.plain) << c.offset << "+" << c.length;
    EXPECT_EQ(FBEncryptorAES::byteToStrOneAndNJiaMi(reply, c.offset, c.length), c.deciphered)
        << c.offset << "+" << c.length;
  }
}

TEST(FBEncryptorAESTest, CombinationCount) {
  // Both versions must agree here, including the edges: k below 1 counts as one way, and 3 out of
  // 2 as none. The single-precision result is rounded first, as its callers do.
  struct Case {
    int k, n;
    long expected;
  } cases[] = {{2, 5, 10}, {0, 7, 1}, {-1, 7, 1}, {6, 33, 1107568}, {2, 12, 66}, {3, 2, 0}, {5, 35, 324632}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::lround(FBEncryptorAES::C(c.k, c.n)), c.expected) << c.k << "," << c.n;
    EXPECT_EQ(FBEncryptorAES::combinations(c.k, c.n), c.expected) << c.k << "," << c.n;
  }
}

// Single precision loses units once a count passes 2^24; bet counts and totals need the exact one.
TEST(FBEncryptorAESTest, ExactCombinationCountWhereSinglePrecisionRounds) {
  // The product is above 2^24 = 16,777,216, from where on a float can no longer hold every whole
  // number.
  EXPECT_EQ(FBEncryptorAES::combinations(6, 33) * 16, 17721088);
  EXPECT_EQ(FBEncryptorAES::combinations(15, 35), 3247943160LL);  // beyond 32 bits
  EXPECT_NE(static_cast<int64_t>(FBEncryptorAES::C(15, 35)), 3247943160LL);
  // The largest count for n = 60. Its last step multiplies 59,132,290,782,430,712 by 60 before
  // dividing by 30; that product, about 3.5 × 10^18, still fits 64 signed bits.
  EXPECT_EQ(FBEncryptorAES::combinations(30, 60), 118264581564861424LL);
  EXPECT_EQ(FBEncryptorAES::combinations(1, -1), 0);
}

TEST(FBEncryptorAESTest, RandomPicksAreDistinctAndInRange) {
  EXPECT_TRUE(FBEncryptorAES::randomNumbersWithQuantity(0, 33, 1).empty());
  // More than the range holds would never end: refused.
  EXPECT_TRUE(FBEncryptorAES::randomNumbersWithQuantity(17, 16, 1).empty());

  // Drawing 16 out of 16 must give every value once, so the sorted result is known although the
  // draw is random. It also shows that the redrawing of duplicates comes to an end.
  auto all = FBEncryptorAES::randomNumbersWithQuantity(16, 16, 1);
  std::sort(all.begin(), all.end());
  std::vector<int> every(16);
  for (int i = 0; i < 16; ++i) every[static_cast<size_t>(i)] = i + 1;
  EXPECT_EQ(all, every);

  // What is checked holds for any draw, so the test does not depend on luck; the rounds just give
  // a wrong value more chances to appear.
  for (int round = 0; round < 50; ++round) {
    auto red = FBEncryptorAES::randomNumbersWithQuantity(6, 33, 1);
    ASSERT_EQ(red.size(), 6u);
    EXPECT_EQ(std::set<int>(red.begin(), red.end()).size(), 6u);
    for (int v : red) EXPECT_TRUE(v >= 1 && v <= 33) << v;
    // Start 0 with a range of 10 gives the digits 0 to 9; maxNumber is the size of the range, not
    // its largest value.
    auto digits = FBEncryptorAES::randomNumbersWithQuantity(3, 10, 0);
    for (int v : digits) EXPECT_TRUE(v >= 0 && v <= 9) << v;
  }
  EXPECT_EQ(FBEncryptorAES::shotedNumbersArray({5, 12, 1}), (std::vector<int>{1, 5, 12}));
  // Equal values are kept, not merged.
  EXPECT_EQ(FBEncryptorAES::shotedNumbersArray({3, -1, 3}), (std::vector<int>{-1, 3, 3}));
}

TEST(FBEncryptorAESTest, HexAndTheWiderCipher) {
  struct Case {
    std::string hex;
    std::string data;
  } cases[] = {
      {"00ff10", bytes({0, 0xFF, 0x10})},
      {"ABcd", bytes({0xAB, 0xCD})},
      {"zz1", bytes({0x00, 0x10})},  // not hex counts as 0; an odd last digit is the high half
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FBEncryptorAES::dataForHexString(c.hex), c.data) << c.hex;
  EXPECT_EQ(FBEncryptorAES::hexStringForData(bytes({0, 0xAB, 0x10})), "00ab10");

  const std::string key32 = "0123456789abcdef0123456789abcdef";
  const std::string iv = "fedcba9876543210";
  const std::string cipher = testing::aesOracle(EVP_aes_256_cbc(), "账户明细", key32, true, iv);
  // Bytes of the key after the 32nd have no effect, so the appended text must not change the
  // result.
  EXPECT_EQ(FBEncryptorAES::decryptData(cipher, key32 + "ignored", iv), "账户明细");
  // 账户明细 is 12 bytes and gives one 16-byte block; without its first byte 15 remain, which cannot
  // be deciphered.
  EXPECT_EQ(FBEncryptorAES::decryptData(cipher.substr(1), key32, iv), std::nullopt);
  // Spells out what decryptBase64String does with a short key and no IV: "k" is filled up with 31
  // zeros, and the IV is 16 zero bytes.
  const std::string noIv = testing::aesOracle(EVP_aes_256_cbc(), "text", std::string("k") + std::string(31, '\0'), true,
                                              std::string(16, '\0'));
  EXPECT_EQ(FBEncryptorAES::decryptBase64String(base64StringFromData(noIv), "k"), "text");
  EXPECT_EQ(FBEncryptorAES::generateIv().size(), 16u);
  // Two draws of 128 random bits are equal with a chance of 1 in 2^128, so a match means the
  // generator is not random.
  EXPECT_NE(FBEncryptorAES::generateIv(), FBEncryptorAES::generateIv());
}

}  // namespace
TEST(FBEncryptorAESTest, BindingRequestsAreByteExactAndNeverCarryTheirTextsInTheClear) {
  // Unlike the header in the tests above, this one already includes the user id, the first field
  // of all three requests.
  const std::string header = lp1("00001000000") + lp1("70001");
  const struct {
    const char* name;
    platform::Result<Bytes> request;
    std::string body;
    // A text that is sent enciphered and must therefore not be found anywhere in the finished
    // request.
    std::string secret;
  } cases[] = {
      {"1117", LotteryOperations::phoneCodeRequest("70001", "13912345678"),
       bytes({0x04, 0x5D}) + header + enc("13912345678"), "13912345678"},
      {"1118", LotteryOperations::bindPhoneRequest("70001", "13912345678", "246810"),
       bytes({0x04, 0x5E}) + header + enc("13912345678") + enc("246810"), "246810"},
      {"1115", LotteryOperations::bindIdentityRequest("70001", "张三", "11010119900101123X"),
       bytes({0x04, 0x5B}) + header + enc("张三") + enc("11010119900101123X"), "11010119900101123X"},
  };
  for (const auto& c : cases) {
    // Checked first because the lines below read the request's value, which a failed one does not
    // have.
    ASSERT_TRUE(c.request) << c.name << ": " << c.request.error();
    EXPECT_EQ(*c.request, sealed(c.body)) << c.name;
    EXPECT_EQ(c.request->find(c.secret), std::string::npos) << c.name;
  }
}

}  // namespace nvx::lottery
