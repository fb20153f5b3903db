// The instalment operations' readers and amounts: what the server's answers may hold and what the
// client makes of them, exactly, before any screen shows or pays them.
#include "repay/InstalmentOperations.h"

#include <gtest/gtest.h>

#include "repay/VerifyStageViewController.h"
#include "repay/testing/InstalmentTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

// Each value goes through both readers, which keeps the two units apart: "250000" is 250000 as fen
// but 25000000 fen when read as yuan. "150.00" is refused as fen and gives 15000 as yuan, while
// the number 5 passes as fen only, because the yuan reader takes texts alone.
TEST(InstalmentAmountTest, WholeFenOnlyAndYuanTextsOfAtMostTwoDecimals) {
  struct Case {
    const char* name;
    Json value;
    std::optional<int64_t> fen;
    std::optional<int64_t> yuan;
  } cases[] = {
      {"digits", "250000", 250000, 25000000},
      {"a whole number", 5, 5, std::nullopt},
      {"zero", "0", 0, 0},
      {"yuan with two decimals", "1000.50", std::nullopt, 100050},
      {"yuan with one decimal", "12.5", std::nullopt, 1250},
      {"grouped yuan", "1,234.56", std::nullopt, 123456},
      {"fen with decimals", "150.00", std::nullopt, 15000},
      {"a fractional number", 1.5, std::nullopt, std::nullopt},
      {"negative", "-5", std::nullopt, std::nullopt},
      {"a negative number", -5, std::nullopt, std::nullopt},
      {"words", "一千", std::nullopt, std::nullopt},
      {"three decimals", "10.005", std::nullopt, std::nullopt},
      {"a bare point", "10.", std::nullopt, std::nullopt},
      {"huge fen", "9999999999999", std::nullopt, std::nullopt},
      {"huge yuan", "99999999999.00", std::nullopt, std::nullopt},
      {"empty", "", std::nullopt, std::nullopt},
      {"null", Json(), std::nullopt, std::nullopt},
      {"a list", Json::array({1}), std::nullopt, std::nullopt},
  };
  // Both huge values would fit an int64_t (99999999999.00 yuan is 9999999999900 fen), so the
  // nothing expected for them comes from a lower limit on amounts, not from integer overflow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InstalmentOperations::fenOf(c.value), c.fen);
    EXPECT_EQ(InstalmentOperations::yuanTextFen(c.value), c.yuan);
  }
  EXPECT_EQ(InstalmentOperations::plainYuanText(Json("1,234.56")), "1234.56");
}

TEST(BankForBillStageTest, AnEntryGivesItsTextsAndAnythingElseEmptyOnes) {
  auto bank = BankForBillStage::initWithDictionary(Json::object(
      {{"bankcode", "03060000"}, {"bankname", "广发银行"}, {"bankimg", "https://x/y.png"}, {"mustpay", 1}, {"status", "1"}}));
  EXPECT_EQ(bank.bankcode(), "03060000");
  EXPECT_EQ(bank.bankname(), "广发银行");
  EXPECT_EQ(bank.bankimg(), "https://x/y.png");
  // The entry holds the number 1, and the reader gives it back as the text "1".
  EXPECT_EQ(bank.mustpay(), "1");
  EXPECT_TRUE(bank.takesCardPin());
  // A list in place of an object must still give a usable entry with empty texts.
  auto none = BankForBillStage::initWithDictionary(Json::array({"03060000"}));
  EXPECT_EQ(none.bankcode(), "");
  EXPECT_FALSE(none.takesCardPin());
}

class InstalmentOperationsTest : public testing::InstalmentTestFixture {
 protected:
  // Turns a callback operation into a returned reply: op is handed the callback, and the pump runs
  // until that callback has filled got. The caller names T, since a generic lambda gives nothing
  // to deduce it from.
  template <class T, class Op>
  Reply<T> await(Op op) {
    std::optional<Reply<T>> got;
    op([&got](Reply<T> r) { got = std::move(r); });
    // EXPECT rather than ASSERT, whose bare return does not compile in a function that returns a
    // value. A reply that never came is handed on as notSent, so the optional is not read while
    // empty.
    EXPECT_TRUE(pump([&] { return got.has_value(); }));
    return got ? std::move(*got) : Reply<T>::notSent("no reply");
  }
};

TEST_F(InstalmentOperationsTest, ARecordIdGoesOutEscapedAsOneValue) {
  const std::string url = InstalmentOperations::deleteRecordRequest("R1&recordId=R2").url();
  // The "&" and "=" inside the id must leave as %26 and %3D; unescaped, the address would carry a
  // second recordId parameter naming R2.
  EXPECT_NE(url.find("&recordId=R1%26recordId%3DR2"), std::string::npos) << url;
  EXPECT_EQ(url.find("recordId=R2"), std::string::npos) << url;
  {
    // The inner block gives the lock back before the request goes out, so it is not held while the
    // test waits for the reply.
    auto lock = server->lock();
    instalments().records[kLoginName] = {Json::object({{"id", "R1&recordId=R2"}}), Json::object({{"id", "R2"}})};
  }
  auto reply = await<Done>([](auto done) { InstalmentOperations::deleteRecord("R1&recordId=R2", std::move(done)); });
  EXPECT_TRUE(reply.isOk());
  auto lock = server->lock();
  ASSERT_EQ(instalments().records[kLoginName].size(), 1u);
  // R2 surviving shows that the server took the whole text as one id.
  EXPECT_EQ(instalments().records[kLoginName][0]["id"], "R2");
}

TEST_F(InstalmentOperationsTest, BanksAndRecordsTakeObjectsOnlyAndRefuseWhatIsNoList) {
  {
    auto lock = server->lock();
    instalments().banks = Json::array({Json::object({{"bankcode", "1"}}), "2", 3, Json::object({{"bankcode", "4"}})});
  }
  auto banks = await<std::vector<BankForBillStage>>([](auto done) { InstalmentOperations::queryBanks(std::move(done), false); });
  ASSERT_TRUE(banks.isOk());
  ASSERT_EQ(banks.data().size(), 2u);
  // The second bank kept is the fourth element, so skipped elements leave no gaps and the order
  // holds.
  EXPECT_EQ(banks.data()[1].bankcode(), "4");

  server->script("getZDFQCredits", Scripted::success(Json::object({{"bankcode", "1"}})), 1);
  EXPECT_TRUE(await<std::vector<BankForBillStage>>([](auto done) { InstalmentOperations::queryBanks(std::move(done), false); })
                  .isOutcomeUnknown());
  server->script("getZDFQRecords", Scripted::success(Json("R1")), 1);
  EXPECT_FALSE(await<Json>([](auto done) { InstalmentOperations::queryRecords(std::move(done)); }).isOk());
}

// A price that is no whole fen is never paid: the confirmation page prompts and stays.
TEST_F(InstalmentOperationsTest, AConfirmationPriceMustBeWholeFen) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto bank = BankForBillStage::initWithDictionary(Json::object({{"bankcode", "03060000"}, {"bankname", "广发银行"}}));
  // The plan's own amounts are all readable, which leaves the scripted price as the only reason
  // for a prompt.
  const Json plan = Json::object({{"mustpay", "0"}, {"sid", "M1"}, {"zdamt", "1"}, {"kfamt", "1"}, {"mqamt", "1"}, {"dqamt", "1"}});
  auto page = push(VerifyStageViewController::initWithDicInfo(plan, kCard, std::nullopt, "M1", "P", bank, "3"));
  const Json prices[] = {Json("12.50"), Json("-1"), Json("abc"), Json(2.5), Json()};
  for (const auto& price : prices) {
    SCOPED_TRACE(price.dump());
    server->script("queryTrans", Scripted::success(Json::object({{"sid", "C1"}, {"price", price}})), 1);
    page->okButton()->tap();
    EXPECT_TRUE(pump([&] { return prompt().has_value(); }, 10));
    EXPECT_EQ(prompt(), unreadableDataText());
    EXPECT_EQ(top(), page);
    // Clears the prompt before the next price, so that the next wait cannot end on the old one.
    platform::ui::Hud::hideAll(*services->mainWindow, false);
  }
}

}  // namespace
}  // namespace nvx
