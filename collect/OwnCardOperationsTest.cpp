// The money and the addresses of receipts into one's own cards: the fee beside an amount (exact,
// from fen bounds and a decimal rate; half up for a new card, up to the next fen for a saved one)
// and the QR picture's address (present values only, each escaped, vercode before uid).
#include <gtest/gtest.h>

#include "collect/OwnCardOperations.h"
#include "core/session/User.h"
#include "core/text/UrlEscaping.h"
#include "net/ServerConfig.h"

namespace nvx {
namespace {

CheckRule rule(std::string_view rate, int64_t minFen, int64_t maxFen) {
  CheckRule r;
  r.setFeeid("1");
  r.setRate(*ExactRate::parse(rate));
  r.setBounds(minFen, maxFen);
  return r;
}

TEST(OwnCardOperationsTest, TheFeeLabelHoldsTheBoundsAndRoundsAsEachFormDoes) {
  const CheckRule scan = rule("0.005", 200, 2500);
  const CheckRule fine = rule("0.0015", 100, 500000);
  struct Case {
    const char* name;
    const CheckRule* rule;
    const char* amount;
    bool roundUp;
    std::optional<std::string> label;
  } cases[] = {
      {"no mode: the label keeps its text", nullptr, "100", false, std::nullopt},
      {"no amount", &scan, "", false, "0.00"},
      {"an amount of 0", &scan, "0", true, "0.00"},
      {"below the minimum", &scan, "100", false, "2.00"},
      {"exactly the minimum", &scan, "400", false, "2.00"},
      {"between the bounds", &scan, "1000", false, "5.00"},
      {"above the maximum", &scan, "10000", false, "25.00"},
      {"exactly the maximum", &scan, "5000", true, "25.00"},
      // 1234.55 x 0.0015 = 1.851825: half up gives 1.85, up to the next fen 1.86.
      {"half up between the bounds", &fine, "1234.55", false, "1.85"},
      {"up to the next fen between the bounds", &fine, "1234.55", true, "1.86"},
      // 1000.00 x 0.0015 = 1.5 exactly: no fen is added to an exact fee.
      {"an exact fee stays", &fine, "1000", true, "1.50"},
      // 3333.33 x 0.0015 = 4.999995: half up reaches 5.00.
      {"half up to the fen", &fine, "3333.33", false, "5.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OwnCardOperations::feeLabel(c.amount, c.rule, c.roundUp), c.label) << c.name;
  }
}

TEST(OwnCardOperationsTest, TheQrAddressHoldsThePresentValuesEachEscapedWithVercodeBeforeUid) {
  ServerConfig::current().setMainApiBase("http://127.0.0.1:9/iphone/");
  User::currentUser().setLoginName("13800000000");
  GetUserCardRecordEntity card;
  card.accountName = "张&三";
  card.cardNo = "6222020200001234";
  card.bankName = "中国工商银行";
  card.bankFullNameCode = "01020000";
  const std::string address = OwnCardOperations::cardPictureAddress(card);
  EXPECT_EQ(address.rfind("http://127.0.0.1:9/iphone/towcode/13800000000.json?bid=17L&un=", 0), 0u) << address;
  // "&" inside the holder's name stays a part of its value.
  EXPECT_NE(address.find("un=" + text::encodeURLString("张&三") + "&mo=13800000000&cn=6222020200001234&ba=" +
                         text::encodeURLString("中国工商银行") + "&bc=01020000&vercode="),
            std::string::npos)
      << address;
  EXPECT_LT(address.find("&vercode="), address.find("&uid="));

  // A card without a holder still has its code: only "un" is left out.
  card.accountName.clear();
  const std::string nameless = OwnCardOperations::cardPictureAddress(card);
  EXPECT_EQ(nameless.find("un="), std::string::npos) << nameless;
  EXPECT_NE(nameless.find("?bid=17L&mo=13800000000&cn="), std::string::npos) << nameless;
}

}  // namespace
}  // namespace nvx
