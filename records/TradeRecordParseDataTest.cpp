/*
 * Checks how trade records and history pages are read from JSON, without a server or a screen.
 * Each test builds its JSON in place, hands it to initWithDic or initWithData and compares the
 * fields with the expected text, fen count or absence. The tests share no state, so their order
 * does not matter. They lean on odd input: fractions, numbers sent as text, missing fields and
 * values of the wrong kind.
 */
#include "records/TradeRecordParseData.h"

#include <gtest/gtest.h>

#include "core/text/MoneyFormat.h"
#include "platform/foundation/Json.h"

namespace nvx {
namespace {

using platform::Json;

// An amount in fen is shown as money whatever its sign or fraction; a value that is no amount at
// all is told as unreadable, neither blank nor 0.00.
TEST(TradeRecordParseDataTest, AmountsInFenAreShownAsMoneyWithTheUnit) {
  struct Case {
    const char* name;
    std::optional<Json> amount;  // nothing: the reply has no such member
    std::string shown;
    std::optional<int64_t> fen;  // when whole
  };
  // A fraction such as 150.5 fen is shown as 150.5 / 100 = 1.505 yuan and has no whole fen count,
  // while "150.00" parses to a whole 150 and keeps one. The text of 23 nines does parse as a
  // double, and is refused only because it exceeds PayMoney::kMaxFen.
  for (const Case& c : std::vector<Case>{
           {"150 fen", 150, "1.50元", 150},
           {"as text", "150", "1.50元", 150},
           {"a thousand yuan and more", 123456789, "1,234,567.89元", 123456789},
           {"zero", 0, "0.00元", 0},
           {"negative", -150, "-1.50元", -150},
           {"negative as text", "-123456789", "-1,234,567.89元", -123456789},
           {"a fraction of a fen", 150.5, "1.505元", std::nullopt},
           {"a fraction of a fen as text", "1.5", "0.015元", std::nullopt},
           {"a whole amount written with a fraction", "150.00", "1.50元", 150},
           {"missing", std::nullopt, "0.00元", 0},
           {"null", Json(nullptr), "0.00元", 0},
           {"not a number", "abc", text::kUnreadableAmount, std::nullopt},
           {"beyond 64 bits", "99999999999999999999999", text::kUnreadableAmount, std::nullopt},
           {"a list", Json::array({1}), text::kUnreadableAmount, std::nullopt},
       }) {
    Json data = Json::object({{"dealTypeCode", "U01"}});
    // A case without an amount leaves both members out, which is a different path from the
    // explicit null case, though both count as 0 fen.
    if (c.amount) {
      data["dealAmount"] = *c.amount;
      data["handlingCharge"] = *c.amount;
    }
    const auto record = TradeRecordParseData::initWithDic(data);
    EXPECT_EQ(record.dealAmount, c.shown) << c.name;
    EXPECT_EQ(record.dealAmount1, c.fen) << c.name;
    EXPECT_EQ(record.handlingCharge, c.shown) << c.name;
  }
}

TEST(TradeRecordParseDataTest, MissingFieldsShowABlankAndStatusCodesTheirText) {
  // An empty object is still read field by field, so a missing time becomes the number 0 and
  // prints as "0.000000". Data that is no object returns before that and keeps the defaults.
  const auto empty = TradeRecordParseData::initWithDic(Json::object());
  EXPECT_EQ(empty.status, " ");
  EXPECT_EQ(empty.dealTypeName, " ");
  EXPECT_EQ(empty.collectionMobile, " ");
  EXPECT_FALSE(empty.payTypeCode);
  EXPECT_EQ(empty.dealStartDateTime, "0.000000");
  for (const auto& [code, text] : std::vector<std::pair<std::string, std::string>>{
           {"SUCCESS", "成功"}, {"FAILURE", "失败"}, {"ACCEPT", "已接收"}, {"PROCESSING", "处理中"}, {"OTHER", " "}}) {
    EXPECT_EQ(TradeRecordParseData::initWithDic(Json::object({{"status", code}})).status, text) << code;
  }
  // The value needs more than 32 bits, yet a double holds it exactly, so the six decimals are all
  // zero.
  const auto record = TradeRecordParseData::initWithDic(Json::object({{"dealStartDateTime", 1370052000000LL}}));
  EXPECT_EQ(record.dealStartDateTime, "1370052000000.000000");
  // Not an object at all: nothing is taken.
  EXPECT_EQ(TradeRecordParseData::initWithDic(Json("x")).dealAmount, " ");
}

TEST(TradeRecordParseDataTest, APageTakesObjectsOnlyAndReadsPagingNumbersOfAnyForm) {
  // Numbers and numeric texts are both accepted; only values beyond a thousand million either way
  // are clamped, so -3 passes unchanged.
  auto page = TradeRecordPage::initWithData(Json::parse(R"({
      "pageResult": {"pageSize": "10", "pageStart": 0, "pageNo": "1", "totalCount": "99999999999999", "totalPage": -3},
      "dealDetails": [{"dealTypeCode": "U16"}, "junk", 7, {"dealTypeCode": "U26"}]})"));
  ASSERT_TRUE(page.isObject);
  ASSERT_TRUE(page.pageResult);
  EXPECT_EQ(page.pageResult->pageSize, 10);
  EXPECT_EQ(page.pageResult->pageNo, 1);
  EXPECT_EQ(page.pageResult->totalCount, 1'000'000'000) << "huge counts are held within reach";
  EXPECT_EQ(page.pageResult->totalPage, -3);
  ASSERT_TRUE(page.dealDetails);
  // Of four elements the text and the 7 are skipped, and the order of the rest is kept: U16 first,
  // U26 last.
  ASSERT_EQ(page.dealDetails->size(), 2u);
  EXPECT_TRUE(page.dealDetails->front().showsStatusHint());
  EXPECT_TRUE(page.dealDetails->back().isNeedRequestStatusAgain());
  EXPECT_FALSE(page.dealDetails->back().showsStatusHint());

  auto odd = TradeRecordPage::initWithData(Json::parse(R"({"pageResult": [1], "dealDetails": {"a": 1}})"));
  EXPECT_TRUE(odd.isObject);
  EXPECT_FALSE(odd.pageResult);
  EXPECT_FALSE(odd.dealDetails);
  EXPECT_FALSE(TradeRecordPage::initWithData(Json::array()).isObject);
}

}  // namespace
}  // namespace nvx
