// The rules of reading a call URL and building its answer.
#include <gtest/gtest.h>

#include "pay/AppScheduller.h"
#include "pay/AppSchedullerOperations.h"
#include "pay/CheckoutData.h"
#include "pay/ThirdPartyAppScheduller.h"
#include "platform/foundation/Archive.h"

namespace nvx {
namespace {

// The partner's models archive under their own keys: the two messages under "nvx_" and the member
// name, the bound account two keys without the prefix and one with it. A member that is missing
// writes nothing and reads back missing; one of another kind in the archive reads as missing.
TEST(AppSchedullerRules, PartnerModelsArchiveUnderTheirKeys) {
  using platform::Json;
  // An archive names its class under "$class", so the three classes are registered before the
  // reads below look them up.
  TPMessageEntity::registerArchiveClass();
  TPVerifyDecryptEntity::registerArchiveClass();
  BindSearch::registerArchiveClass();
  // The archive is parsed before comparing, so its spacing does not matter, while equality of the
  // whole object still fails on an extra or a missing key.
  auto written = [](const platform::Archivable& model) { return platform::json::parse(platform::archive(model)); };

  // versionCode comes as the number 3 and is kept as the text "3": fromJson takes scalars, not
  // only texts.
  const TPMessageEntity message = TPMessageEntity::fromJson(
      Json{{"funcNo", "2"}, {"params", "P=="}, {"charset", "UTF-8"}, {"channelCode", "9002"}, {"crypType", "3DES"},
           {"sign", "S"}, {"versionCode", 3}});
  EXPECT_EQ(written(message), (Json{{"$class", "TPMessageEntity"}, {"nvx_funcNo", "2"}, {"nvx_params", "P=="},
                                    {"nvx_charset", "UTF-8"}, {"nvx_channelCode", "9002"}, {"nvx_crypType", "3DES"},
                                    {"nvx_sign", "S"}, {"nvx_versionCode", "3"}}));
  auto messageBack = platform::unarchiveAs<TPMessageEntity>(platform::archive(message));
  ASSERT_TRUE(messageBack);
  // The description has a line for each member, so this one comparison covers the whole round
  // trip.
  EXPECT_EQ(messageBack->description(), message.description());

  // timeStamp, userId, userType and bankOfDeposit are left out on purpose: the archive expected
  // below has no key for them, not even a null or an empty text.
  const TPVerifyDecryptEntity content = TPVerifyDecryptEntity::fromJson(
      Json{{"phoneNumber", "13800000000"}, {"callbackUrl", "bank://back"}, {"channelNo", "9002"},
           {"bankcards", Json::array({"6222020000000000000"})}, {"accountName", "张三"}});
  EXPECT_EQ(written(content), (Json{{"$class", "TPVerifyDecryptEntity"}, {"nvx_phoneNumber", "13800000000"},
                                    {"nvx_callbackUrl", "bank://back"}, {"nvx_channelNo", "9002"},
                                    {"nvx_accountName", "张三"},
                                    {"nvx_bankcards", Json::array({"6222020000000000000"})}}));
  auto contentBack = platform::unarchiveAs<TPVerifyDecryptEntity>(platform::archive(content));
  ASSERT_TRUE(contentBack);
  EXPECT_EQ(contentBack->description(), content.description());
  // Missing must come back as missing, not as an empty text.
  EXPECT_FALSE(contentBack->timeStamp);

  const BindSearch bound = BindSearch::fromJson(Json{{"userId", 42}, {"userToken", "T1"}, {"loginName", "13900000000"}});
  EXPECT_EQ(written(bound), (Json{{"$class", "BindSearch"}, {"userId", "42"}, {"userToken", "T1"},
                                  {"nvx_loginName", "13900000000"}}));
  auto boundBack = platform::unarchiveAs<BindSearch>(platform::archive(bound));
  ASSERT_TRUE(boundBack);
  EXPECT_EQ(boundBack->userId, "42");
  EXPECT_EQ(boundBack->userToken, "T1");
  EXPECT_EQ(boundBack->loginName, "13900000000");

  // Members of another kind, or under another model's key, read as missing.
  auto odd = platform::unarchiveAs<BindSearch>(R"({"$class":"BindSearch","userId":42,"loginName":"x","userToken":["T"]})");
  ASSERT_TRUE(odd);
  // fromJson above turned the number 42 into "42", but the archive reader takes only a text, so
  // the same number is lost here. loginName is lost for want of its "nvx_" prefix.
  EXPECT_FALSE(odd->userId);
  EXPECT_FALSE(odd->userToken);
  EXPECT_FALSE(odd->loginName);
  auto oddCards = platform::unarchiveAs<TPVerifyDecryptEntity>(R"({"$class":"TPVerifyDecryptEntity","nvx_bankcards":"x"})");
  ASSERT_TRUE(oddCards);
  // A text where the card list belongs leaves the empty array the member starts with, so callers
  // still hold an array and not a null.
  EXPECT_EQ(oddCards->bankcards, Json::array());
}

TEST(AppSchedullerRules, CallPairsDropPiecesOfOtherThanTwoPartsAndDecodeOnlyAfterSplitting) {
  const std::string url = "nvx://a=1&b=x%3Dy&c==&d&a=2&e=%26";
  auto raw = AppScheduller::callPairs(url, false);
  // "c==" has two equals signs and "d" has none, so both are dropped; the second "a" overwrites
  // the first.
  EXPECT_EQ(raw, (std::map<std::string, std::string>{{"a", "2"}, {"b", "x%3Dy"}, {"e", "%26"}}));
  auto decoded = AppScheduller::callPairs(url, true);
  // Had the escapes been undone before splitting, "b=x=y" would have been dropped for its second
  // equals sign, and the "%26" of e would have cut the text as a separator.
  EXPECT_EQ(decoded.at("b"), "x=y");
  EXPECT_EQ(decoded.at("e"), "&");
  // Unescaped Base64 padding loses the message.
  EXPECT_EQ(AppScheduller::callPairs("nvx://message=e30=", false).count("message"), 0u);
}

TEST(AppSchedullerRules, ReturnTextsAndUrls) {
  const struct {
    const char* callbackUrl;
    const char* msg;
  } cases[] = {{"bankdey://back", "back"}, {"x://a b://c", "a b"}, {"no scheme", ""}, {"x://", ""}};
  for (const auto& c : cases) EXPECT_EQ(ThirdPartyAppScheduller::callbackMsgOf(c.callbackUrl), c.msg) << c.callbackUrl;
  EXPECT_EQ(AppScheduller::returnUrl("bankdey", ""), "bankdey://");
  EXPECT_EQ(AppScheduller::returnUrl("bankdey", "a b"), "bankdey://a%20b");
}

TEST(AppSchedullerRules, AnOrderTakesItsDefaultsAndItsAmountTravelsWithoutLoss) {
  auto bean = CheckoutBean::fromPairs({{"merId", "M1"}, {"orderId", "O1"}, {"mac", "AB"}, {"amount", "12.34"},
                                       {"lpmercd", "  "}, {"macType", ""}});
  // A value of blanks counts as missing: the two spaces give way to merId, and the empty macType
  // to "2".
  EXPECT_EQ(bean.lpmercd, "M1");
  EXPECT_EQ(bean.macType, "2");
  ASSERT_TRUE(bean.validateCheckoutData());
  // The amount is read as 1234 fen and written back as yuan; the bill below carries the fen.
  EXPECT_EQ(bean.amountYuan(), "12.34");
  auto pairs = bean.checkoutBillPairs();
  // The pairs follow the order of allKeys, not of the call, and members without a value are
  // skipped; lpmercd and ver are appended last.
  EXPECT_EQ(AppSchedullerOperations::billQuery(pairs),
            "merId=M1&orderId=O1&amount=1234&macType=2&mac=AB&lpmercd=M1&ver=20060301");
  // The four required fields still stand from the order above, so only the amount can cause the
  // refusal.
  for (const char* bad : {"12yuan", "-1", "1e3"}) {
    bean.amount = bad;
    EXPECT_FALSE(bean.validateCheckoutData()) << bad;
  }
}

TEST(AppSchedullerRules, OlderCheckoutUrlNeedsSevenFields) {
  auto data = CheckoutData::oldCheckoutDictionary("shop://M001;O42;12.00;ABCDEF;9;shopapp;1234");
  ASSERT_TRUE(data);
  // Fields are taken by position, with mac fourth, ahead of minCode. The amount stays the link's
  // text, and macType is added, since the link has no field for it.
  EXPECT_EQ(*data, (platform::Json{{"merId", "M001"},
                                   {"orderId", "O42"},
                                   {"amount", "12.00"},
                                   {"mac", "ABCDEF"},
                                   {"minCode", "9"},
                                   {"redirectURL", "shopapp"},
                                   {"randnum", "1234"},
                                   {"macType", "2"}}));
  // Extra fields are ignored; empty fields count.
  EXPECT_TRUE(CheckoutData::oldCheckoutDictionary("shop://a;b;c;d;e;f;g;h"));
  // Six semicolons make seven empty fields, which is enough: this step counts fields and leaves
  // their content to validateCheckoutData.
  EXPECT_TRUE(CheckoutData::oldCheckoutDictionary("shop://;;;;;;"));
  // In turn: six fields, no "://", an empty text, one empty field, and a link whose part after
  // "://" holds only four.
  for (const char* declined : {"shop://a;b;c;d;e;f", "shop:a;b;c;d;e;f;g", "", "shop://", "a;b;c://d;e;f;g"}) {
    EXPECT_FALSE(CheckoutData::oldCheckoutDictionary(declined)) << declined;
  }
  // Only the piece between the first "://" and the next counts.
  EXPECT_FALSE(CheckoutData::oldCheckoutDictionary("shop://a;b;c://d;e;f;g"));
}

}  // namespace
}  // namespace nvx
