#include "wallet/core/WalletModels.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

using platform::Json;

TEST(WalletModelsTest, FenBecomesYuanOnlyFromTextAndExactly) {
  struct Case {
    const char* name;
    Json amount;  // null: the key is missing
    std::optional<std::string> yuan;
  };
  const std::vector<Case> cases{
      {"a text", "100", "1.00"},
      {"a few fen", "5", "0.05"},
      {"large", "123456789012345", "1234567890123.45"},
      {"a number is not read", 100, "0.00"},
      {"missing", nullptr, "0.00"},
      {"empty text", "", "0.00"},
      {"not whole fen: unreadable", "12.5", std::nullopt},
      {"not a number: unreadable", "100abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json json{{"tamount", "0"}};
    if (!c.amount.is_null()) json["amount"] = c.amount;
    auto info = WalletInfo::initWithJson(json);
    ASSERT_EQ(info.has_value(), c.yuan.has_value());
    if (!info) continue;
    EXPECT_EQ(info->amount, *c.yuan);
    EXPECT_EQ(info->tamount, "0.00");
    EXPECT_EQ(info->giftamount, "0.00");
  }
  // A null JSON value counts as missing; a trade's amounts read numbers as well.
  EXPECT_EQ(WalletInfo::initWithJson(Json{{"amount", nullptr}})->amount, "0.00");
  EXPECT_EQ(TradeHisEntity::initWithJson(Json{{"dealAmount", 150}, {"handlingCharge", "5"}})->dealAmount, "1.50");
  EXPECT_EQ(TradeHisEntity::initWithJson(Json{{"dealAmount", 150}})->handlingCharge, "0.00");
  EXPECT_FALSE(TradeHisEntity::initWithJson(Json{{"dealAmount", 1.5}}));
  // Its time in milliseconds comes as a number or as a text.
  for (const Json& time : {Json(1370052000000LL), Json("1370052000000")}) {
    EXPECT_EQ(TradeHisEntity::initWithJson(Json{{"dealAmount", 150}, {"dealStartDateTime", time}})->dealStartDateTime,
              "1370052000000");
  }
  EXPECT_EQ(AccountChargeEntity::initWithJson(Json{{"price", "10000"}, {"fee", "12"}})->price, "100.00");
  EXPECT_EQ(AccountChargeEntity::initWithJson(Json{{"price", "10000"}, {"fee", "12"}})->fee, "12");
}

TEST(WalletModelsTest, TheBooleanRule) {
  struct Case {
    Json value;
    bool expected;
  };
  const std::vector<Case> cases{
      {true, true},   {false, false}, {1, true},        {0, false},      {2.5, true},      {nullptr, false},
      {"1", true},    {"0", false},   {"  +007", true}, {"-0", false},   {"00010", true},  {"YES", true},
      {"yes", true},  {"true", true}, {"T", true},      {"no", false},   {"", false},      {"   ", false},
      {"x1", false},  {Json::array(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(walletjson::isTrue(c.value), c.expected) << c.value.dump();

  auto flags = PaySupportTypeEntity::initWithJson(Json{{"cardPay", "1"}, {"balancePay", "0"}});
  EXPECT_TRUE(flags.cardPay);
  EXPECT_FALSE(flags.balancePay || flags.giftPay || flags.pointPay);
}

std::string record(std::string id, std::string used, std::string face, std::string count, std::string mergeable) {
  return id + "|名称|" + used + "|20260101|20261231|" + face + "|" + face + "|" + count + "|说明|范围|B1|" + mergeable;
}

TEST(WalletModelsTest, PackedRedPacketsUnpackInOrder) {
  EXPECT_FALSE(RedPagerEntity::unpack("  \n "));
  EXPECT_FALSE(RedPagerEntity::initWithJson(Json::object())->redPacketItems);
  EXPECT_FALSE(RedPagerEntity::initWithJson(Json{{"giftinfo", 12}})->redPacketItems);

  // Eleven fields: no packet, but a list.
  auto eleven = RedPagerEntity::unpack("a|b|0|20260101|20261231|5|5|1|d|s|B");
  ASSERT_TRUE(eleven);
  EXPECT_TRUE(eleven->empty());

  const std::string packed = record("GIFT00000401AB", "0", "5", "2", "1") + "|extra@" +
                             record("GIFT00000200CD", "1", "0.30", "x", "0") + "@" +
                             record("G2", "", "12.5", "1", "");
  auto items = RedPagerEntity::unpack(packed);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  const auto& first = (*items)[0];
  EXPECT_EQ(first.giftId, "GIFT00000401AB");
  EXPECT_EQ(first.scopeCode(), "0401");
  EXPECT_TRUE(first.isUsable);
  EXPECT_EQ(first.facePriceFen, 500);
  EXPECT_EQ(first.giftNum, 2);
  EXPECT_TRUE(first.isMergeable);
  EXPECT_EQ(first.busIds, "B1");
  const auto& second = (*items)[1];
  EXPECT_FALSE(second.isUsable);
  EXPECT_EQ(second.facePriceFen, 30);
  EXPECT_EQ(second.giftNum, 0);  // a count that is not a number
  EXPECT_FALSE(second.isMergeable);
  EXPECT_TRUE((*items)[2].isUsable);  // an empty "used" field
  EXPECT_EQ((*items)[2].facePriceFen, 1250);
  EXPECT_EQ((*items)[2].scopeCode(), std::nullopt);
}

TEST(WalletModelsTest, DamagedRedPacketRepliesAreRefusedWhole) {
  struct Case {
    const char* name;
    std::string giftinfo;
    bool readable;
  };
  const std::vector<Case> cases{
      {"a face value that is not money", record("G1", "0", "abc", "1", "1"), false},
      {"three decimals", record("G1", "0", "0.125", "1", "1"), false},
      {"a negative face value", record("G1", "0", "-5", "1", "1"), false},
      {"a huge count", record("G1", "0", "5", "99999999999999999999", "1"), false},
      {"the largest count", record("G1", "0", "5", "999", "1"), true},
      // A "|" in the name shifts every field after it: the face value lands on a date.
      {"a bar in a name", "G1|红|包|0|20260101|20261231|5|5|1|d|s|B|1", false},
      // An "@" in the description cuts the record: both halves are too short and are skipped.
      {"an at sign in a text", "G1|n|0|20260101|20261231|5|5|1|d@x|s|B|1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RedPagerEntity::initWithJson(Json{{"giftnum", "1"}, {"giftinfo", c.giftinfo}}).has_value(), c.readable);
  }
  RedPagerEntity counted;
  for (const auto& [giftnum, count] : std::vector<std::pair<std::string, int>>{{"3", 3}, {"x3", 0}, {"", 0}}) {
    counted.giftnum = giftnum;
    EXPECT_EQ(counted.giftCount(), count) << giftnum;
  }
}

TEST(WalletModelsTest, ArchivedModelsComeBackWhole) {
  registerWalletArchiveClasses();
  PaySupportTypeEntity types = PaySupportTypeEntity::initWithJson(
      Json{{"pointPay", "0"}, {"busid", "M1"}, {"balancePay", 1}, {"cardPay", "Y"}, {"giftPay", true}, {"platType", "2"},
           {"merid", "ME"}});
  auto back = platform::unarchiveAs<PaySupportTypeEntity>(platform::archive(types));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->description(), types.description());

  auto empty = GetParamterEntity::initWithJson(Json{{"title", "t"}});
  EXPECT_TRUE(empty.retList.empty());
  auto ways = GetParamterEntity::initWithJson(
      Json{{"title", "充值方式"}, {"retList", Json::array({Json{{"id", 7}, {"name", "刷卡"}, {"url", "u"}}})}});
  auto waysBack = platform::unarchiveAs<GetParamterEntity>(platform::archive(ways));
  ASSERT_TRUE(waysBack);
  EXPECT_EQ(waysBack->title, "充值方式");
  ASSERT_EQ(waysBack->retList.size(), 1u);
  EXPECT_EQ(waysBack->retList[0]->listId, Json(7));
  EXPECT_EQ(waysBack->retList[0]->name, "刷卡");
}

}  // namespace
}  // namespace nvx
