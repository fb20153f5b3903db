// The payment's pure rules: money read from replies and forms, the inquiry and commit reply
// models, the pending request and the PIN block.
#include <gtest/gtest.h>

#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"
#include "core/testing/RsaTestKey.h"
#include "core/testing/TestSettingsBundle.h"
#include "pay/PayMoney.h"
#include "pay/PinBlock.h"
#include "core/crypto/Demix.h"
#include "pay/TradeInquiryReturnData.h"
#include "pay/TransactionReturnData.h"

namespace nvx {
namespace {

using platform::Json;

TEST(PayMoney, ReplyAmountsAreWholeNonNegativeFenOrNothing) {
  // An empty fen marks a value that must be refused, so a refusal can't be mistaken for the real
  // zero that the {0, 0} row accepts.
  struct Case {
    Json wire;
    std::optional<int64_t> fen;
  };
  // The limit is tested from both sides: kMaxFen passes and kMaxFen + 1 does not. 150.0 and
  // "150.00" pass because their fraction is zero, while "1.5" and 150.5 are refused, not rounded.
  const Case cases[] = {
      {1234, 1234},
      {"150", 150},
      {"150.00", 150},
      {0, 0},
      {150.0, 150},
      {Json(PayMoney::kMaxFen), PayMoney::kMaxFen},
      {-1, std::nullopt},
      {"-150", std::nullopt},
      {"1.5", std::nullopt},
      {150.5, std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"9999999999999", std::nullopt},
      {Json(PayMoney::kMaxFen + 1), std::nullopt},
      {Json(std::numeric_limits<double>::infinity()), std::nullopt},
      {Json(true), std::nullopt},
      {Json::array({1}), std::nullopt},
      {Json(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::json::dump(c.wire));
    EXPECT_EQ(PayMoney::fenFromWire(c.wire), c.fen);
  }
}

TEST(PayMoney, YuanTextsConvertInDecimal) {
  EXPECT_EQ(PayMoney::yuanFromFen(150), "1.50");
  EXPECT_EQ(PayMoney::yuanFromFen(5), "0.05");
  // The first two decimals are the fen and the rest are added zeros: 1234 gives 12, then 34, then
  // four zeros.
  EXPECT_EQ(PayMoney::yuanFromFen(1234, 6), "12.340000");
  EXPECT_EQ(PayMoney::yuanFromFen(PayMoney::kMaxFen), "9999999999.99");
  EXPECT_EQ(PayMoney::fenFromYuanText("5"), 500);
  EXPECT_EQ(PayMoney::fenFromYuanText("0.1"), 10);
  EXPECT_EQ(PayMoney::fenFromYuanText("100.00"), 10000);
  // 0.29 is not exact in binary floating point; in decimal it stays 29 fen.
  EXPECT_EQ(PayMoney::fenFromYuanText("0.29"), 29);
  EXPECT_EQ(PayMoney::fenFromYuanText("abc"), std::nullopt);
  EXPECT_EQ(PayMoney::fenFromYuanText("-5"), std::nullopt);
  EXPECT_EQ(PayMoney::fenFromYuanText(""), std::nullopt);
}

TEST(TradeInquiryReturnData, FenBecomesYuanTextAndOtherFieldsTheirText) {
  // Amounts arrive in fen and come out with six decimals, while sid only turns from number to text
  // and the true flag into "1". billno is left out to show that an absent key gives nothing.
  auto data = TradeInquiryReturnData::initWithDic(
      Json{{"price", 1234}, {"fee", "0"}, {"sid", 99}, {"content", "水费"}, {"isfee", true}, {"itemId", "7"}});
  EXPECT_EQ(data.price(), "12.340000");
  EXPECT_EQ(data.fee(), "0.000000");
  EXPECT_EQ(data.sid(), "99");
  EXPECT_EQ(data.billno(), std::nullopt);
  EXPECT_EQ(data.content(), "水费");
  EXPECT_EQ(data.isfee(), "1");
  EXPECT_EQ(data.itemId(), "7");
}

TEST(TradeInquiryReturnData, BadAmountsAndWrongTypesStayMissingRatherThanShownWrong) {
  // The fee must not be read as 12 from its leading digits, and an object, a null or an array must
  // not appear as JSON text.
  auto data = TradeInquiryReturnData::initWithDic(
      Json{{"price", -150}, {"fee", "12abc"}, {"sid", Json::object()}, {"billno", Json()}, {"content", Json::array()}});
  EXPECT_EQ(data.price(), std::nullopt);
  EXPECT_EQ(data.fee(), std::nullopt);
  EXPECT_EQ(data.sid(), std::nullopt);
  EXPECT_EQ(data.billno(), std::nullopt);
  EXPECT_EQ(data.content(), std::nullopt);
  // Not an object at all: an empty model.
  EXPECT_EQ(TradeInquiryReturnData::initWithDic(Json("x")).sid(), std::nullopt);
}

TEST(TransactionReturnData, FieldsAreTheReplysTextsWithoutConversion) {
  // The price stays "10000" here, whereas the inquiry model would give "100.000000" for the same
  // fen, so a caller can't treat the two models' amounts alike.
  auto data = TransactionReturnData::initWithDictionary(
      Json{{"pan", "622202******1234"}, {"price", 10000}, {"fee", "150"}, {"sysref", "R1"}, {"sid", 5}});
  EXPECT_EQ(data.pan(), "622202******1234");
  EXPECT_EQ(data.price(), "10000");
  EXPECT_EQ(data.fee(), "150");
  EXPECT_EQ(data.amount(), std::nullopt);
  EXPECT_EQ(data.sysref(), "R1");
  EXPECT_EQ(data.sytm(), std::nullopt);
  EXPECT_EQ(data.sid(), "5");
}

class PinBlockTest : public ::testing::Test {
 protected:
  // The PIN key pair is made now; its public half is the client's PIN key.
  testing::RsaTestKey pinKey = testing::RsaTestKey::generate();
  testing::RsaTestKey passwordKey = testing::RsaTestKey::generate();
  // Declared after both key pairs because members are built in declaration order and this
  // initializer reads their public halves.
  testing::TestSettingsBundle bundle{
      testing::TestSettingsBundle::settings(passwordKey.publicPem(), pinKey.publicPem(),
                                            *mix("0123456789ABCDEF0123456789ABCDEF"),
                                            *mix("FEDCBA9876543210FEDCBA9876543210"))};
  static constexpr const char* kPik = "4F1A7C2D9E0B3A5866F0C1D2E3A4B5C6";
};

TEST_F(PinBlockTest, SixDigitsUnderThePikThenTheRsaKeyAsTheServerReadsThem) {
  auto clear = PinBlock::clearBlock("123456");
  ASSERT_TRUE(clear);
  // 06 is the digit count, followed by the six digits and eight F's: sixteen hex digits, or eight
  // bytes.
  EXPECT_EQ(clear->view(), "06123456FFFFFFFF");

  auto pinkey = PinBlock::pinkey("123456", kPik);
  ASSERT_TRUE(pinkey);
  // 256 hex digits are 128 bytes, the size of one block under a 1024-bit RSA key.
  EXPECT_EQ(pinkey->size(), 256u);
  EXPECT_EQ(pinkey->find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // The layers come off in reverse order: the RSA private key first, then the PIK on the hex text
  // it reveals.
  auto underPik = pinKey.decryptHex(*pinkey);
  ASSERT_TRUE(underPik);
  EXPECT_EQ(EncryptTool::decrypt(*underPik, kPik), "06123456FFFFFFFF");
}

TEST_F(PinBlockTest, AnythingButSixDigitsOrAUsableKeyGivesNoBlock) {
  // The last text holds full-width digits, three bytes each in UTF-8, which must not pass for
  // ASCII digits.
  for (const char* pin : {"", "12345", "1234567", "12345a", "１２３４５６"}) {
    EXPECT_FALSE(PinBlock::clearBlock(pin)) << pin;
    EXPECT_FALSE(PinBlock::pinkey(pin, kPik)) << pin;
  }
  // The PIN is valid here, so the refusal comes from the key: one is empty, the other is not hex.
  EXPECT_FALSE(PinBlock::pinkey("123456", ""));
  EXPECT_FALSE(PinBlock::pinkey("123456", "XYZ"));
}

// A bank's code of four or five digits fills a whole block too: the length digit says how many
// digits stand before the padding, so the server reads exactly the code typed.
TEST_F(PinBlockTest, CodesOfFourToSixDigitsFillAWholeBlockThatNamesTheirLength) {
  struct Case {
    const char* code;
    std::optional<std::string> block;
  } cases[] = {
      {"1234", "041234FFFFFFFFFF"}, {"12345", "0512345FFFFFFFFF"}, {"123456", "06123456FFFFFFFF"},
      {"0000", "040000FFFFFFFFFF"}, {"123", std::nullopt},         {"1234567", std::nullopt},
      {"12a4", std::nullopt},       {"", std::nullopt},            {"12 34", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto clear = PinBlock::clearCodeBlock(c.code);
    // This must stop the test on a mismatch, because the rows that expect a block dereference
    // clear further down.
    ASSERT_EQ(clear.has_value(), c.block.has_value());
    if (!c.block) {
      EXPECT_FALSE(PinBlock::codePinkey(c.code, kPik));
      continue;
    }
    EXPECT_EQ(clear->view(), *c.block);
    auto pinkey = PinBlock::codePinkey(c.code, kPik);
    ASSERT_TRUE(pinkey);
    auto underPik = pinKey.decryptHex(*pinkey);
    ASSERT_TRUE(underPik);
    EXPECT_EQ(EncryptTool::decrypt(*underPik, kPik), *c.block);
  }
  // The card payments' own block still takes six digits only.
  EXPECT_FALSE(PinBlock::clearBlock("1234"));
}

TEST_F(PinBlockTest, OnlyThePikOfTheReaderInUseCounts) {
  User& user = User::currentUser();
  EXPECT_FALSE(PinBlock::readerPik(user));
  // Setting the id alone brings no PIK, so the answer stays empty.
  user.setPsamId("ABCDEF0123456789");
  EXPECT_FALSE(PinBlock::readerPik(user));
}

}  // namespace
}  // namespace nvx
