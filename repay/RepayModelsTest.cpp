/*
 * Pins down how the repayment models read replies of uneven quality and how the signing query
 * numbers its rows. The tests call the models' own readers directly, without the checks
 * RepayOperations makes first, so a reply accepted here may still be refused there. Tables of
 * named cases cover the odd shapes of a value.
 */
#include <gtest/gtest.h>

#include "repay/CCRepayDateEntity.h"
#include "repay/InquiryEntity.h"
#include "repay/SigningParams.h"

namespace nvx {
namespace {

using platform::Json;

TEST(RepayModelsTest, TheAgreementFlagIsTheValueReadAsABoolean) {
  struct Case {
    const char* name;
    Json agreement;  // null: the key is absent
    bool expected;
  } cases[] = {
      {"true", true, true},          {"1", 1, true},           {"text 1", "1", true},
      {"false", false, false},       {"0", 0, false},          {"absent", nullptr, false},
      {"text 0", "0", false},        {"2", 2, true},          {"a list", Json::array({1}), false},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since all the rows share the same assertions.
    SCOPED_TRACE(c.name);
    Json reply = Json::object({{"repaydate", "2026-12-14"}});
    // A null row leaves the key out of the reply instead of sending a JSON null, so it tests a
    // missing flag.
    if (!c.agreement.is_null()) reply["agreement"] = c.agreement;
    auto entity = CCRepayDateEntity::initWithJson(reply);
    // Stops the test before the entity is dereferenced if nothing was read.
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->agreement, c.expected);
    EXPECT_EQ(entity->repaydate, "2026-12-14");
    EXPECT_FALSE(entity->bankname);
  }
  // A reply that is no object gives no entity at all, unlike an object without the flag.
  EXPECT_FALSE(CCRepayDateEntity::initWithJson(Json::array()));
}

TEST(RepayModelsTest, TheSignedPairsAreAlwaysAListOfTheObjectElementsInReplyOrder) {
  const Json pair1 = Json::object({{"ocardNo", "6222021234567890123"}, {"icardNo", "6225880000000001"}, {"status", "1"}});
  const Json pair2 = Json::object({{"ocardNo", "6217000000000006"}, {"status", 2}});
  struct Case {
    const char* name;
    Json reply;
    std::vector<std::string> debitCards;
  } cases[] = {
      {"no info", Json::object({{"custname", "张三"}}), {}},
      {"an empty info", Json::object({{"info", Json::array()}}), {}},
      {"info that is no list", Json::object({{"info", "6222"}}), {}},
      {"info as an object", Json::object({{"info", pair1}}), {}},
      {"strings and numbers skipped", Json::object({{"info", Json::array({pair1, "x", 3, nullptr, pair2})}}),
       {"6222021234567890123", "6217000000000006"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto entity = InquiryEntity::initWithJson(c.reply);
    ASSERT_TRUE(entity);
    std::vector<std::string> cards;
    // Comparing the card numbers in sequence checks the count, the order and the skipped elements
    // at once.
    for (const auto& item : entity->info) cards.push_back(item.ocardNo);
    EXPECT_EQ(cards, c.debitCards);
  }
  // A number is read as its text; a missing key is empty.
  auto entity = InquiryEntity::initWithJson(Json::object({{"info", Json::array({pair2})}}));
  EXPECT_EQ(entity->info.at(0).status, "2");
  EXPECT_EQ(entity->info.at(0).icardNo, "");
  EXPECT_FALSE(InquiryEntity::initWithJson(Json::array({pair1})));
}

TEST(RepayModelsTest, ARowNumberSetToNothingIsTheFirstRow) {
  // The row number is optional going in, but rownum() gives text in every case, so a query without
  // one asks from "0".
  auto params = CCRepaySignQueueParams::paramsWithPan("6222021234567890123", std::nullopt);
  EXPECT_EQ(params.qrytype, "2");
  EXPECT_EQ(params.rownum(), "0");
  params.setRownum("20");
  EXPECT_EQ(params.rownum(), "20");
  params.setRownum(std::nullopt);
  EXPECT_EQ(params.rownum(), "0");
  // The factory chooses the query type: "2" for paramsWithPan, "3" for paramsWithInPan, whatever
  // the row number.
  EXPECT_EQ(CCRepaySignQueueParams::paramsWithInPan("6225880000000001", "5").qrytype, "3");
}

}  // namespace
}  // namespace nvx
