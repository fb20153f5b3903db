// The fee rules: reading a rule of the fee query, and the fee a transfer form shows for an amount.
#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "transfer/CheckRule.h"
#include "transfer/CheckRuleViewController.h"

namespace nvx {
namespace {

using platform::Json;

// Bounds of 2.00 and 25.00 yuan with a rate of one per mille. It uses EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value; after a failure the tests go on
// with an empty rule.
CheckRule commonRule() {
  auto rule = CheckRule::fromReply(Json::object({{"feeId", 1}, {"minFee", 200}, {"maxFee", 2500}, {"chargeRate", 0.001},
                                                 {"transName", "普通到账"}}));
  EXPECT_TRUE(rule);
  return rule.value_or(CheckRule());
}

TEST(CheckRuleTest, TheFeeIsTheRateTimesTheAmountHeldBetweenTheBoundsAndRoundedHalfAwayFromZero) {
  // The cases around 2345 yuan test the rounding: 234500 fen x 0.001 is 234.5 fen and gives 2.35,
  // while 2344 yuan gives 234.4 fen and 2.34. Zero, negative and empty amounts bypass the rule, so
  // the minimum of 2.00 is not applied to them.
  const CheckRule rule = commonRule();
  struct Case {
    const char* amount;
    const char* fee;
  } cases[] = {
      {"1000.00", "2.00"},   // 1.00 held at the minimum
      {"2000.00", "2.00"},   // exactly the minimum
      {"5000.00", "5.00"},
      {"25000.00", "25.00"},  // exactly the maximum
      {"30000.00", "25.00"},  // held at the maximum
      {"2344", "2.34"},      {"2346", "2.35"}, {"2345", "2.35"},  // a half goes up, exactly
      {"2345.01", "2.35"},   {"", "0.00"},     {"0", "0.00"},     {"-5", "-5.00"}, {"-0.5", "-0.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(CheckRule::feeText(c.amount, &rule), c.fee);
  }
  // Without rules every bound is 0: any positive amount costs nothing.
  EXPECT_EQ(CheckRule::feeText("5000.00", nullptr), "0.00");
}

TEST(CheckRuleTest, BoundsStayInFenAndBadMoneySpoilsTheRule) {
  // A bound of 100000 fen is 1,000.00 yuan, not 1.
  auto rule = CheckRule::fromReply(Json::object({{"feeId", "2"}, {"minFee", 100000}, {"maxFee", "250000"},
                                                 {"chargeRate", "0.0015"}, {"transName", "次日到账"}}));
  // ASSERT stops the test here, since the lines below dereference the rule.
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->feeid(), "2");
  EXPECT_EQ(rule->minFeeFen(), 100000);
  EXPECT_EQ(rule->minFee(), "1,000.00" + platform::Strings::localized("CurrencyUnit"));
  EXPECT_EQ(rule->maxFee(), "2,500.00" + platform::Strings::localized("CurrencyUnit"));
  // 100,000,000 fen x 0.0015 is 150,000 fen, strictly between the bounds, so the rate itself is
  // tested and not a limit.
  EXPECT_EQ(rule->feeFen(100'000'000), 150000);

  // Missing bounds and rate read 0.
  auto bare = CheckRule::fromReply(Json::object({{"feeId", 3}}));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->maxFeeFen(), 0);
  EXPECT_EQ(bare->feeFen(500000), 0);

  // Each object has one defect. The rate cases leave out the bounds, which then read 0 and are
  // valid, so only the rate can cause the refusal; the bound cases leave out the rate for the same
  // reason.
  struct Bad {
    const char* name;
    Json rule;
  } bad[] = {
      {"text bound", Json::object({{"minFee", "abc"}, {"maxFee", 2500}})},
      {"negative bound", Json::object({{"minFee", -1}, {"maxFee", 2500}})},
      {"fractional fen", Json::object({{"minFee", 100.5}, {"maxFee", 2500}})},
      {"huge bound", Json::object({{"minFee", 0}, {"maxFee", 1e13}})},
      {"minimum above maximum", Json::object({{"minFee", 3000}, {"maxFee", 2500}})},
      {"negative rate", Json::object({{"chargeRate", -0.001}})},
      {"text rate", Json::object({{"chargeRate", "1%"}})},
      {"not an object", Json::array({1, 2})},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_FALSE(CheckRule::fromReply(b.rule));
  }
}

TEST(CheckRuleTest, RulesAreFoundByTheirModesFeeId) {
  std::vector<CheckRule> rules(3);
  rules[0].setFeeid("1");
  rules[1].setFeeid("2");
  rules[2].setFeeid("3");
  // Mode 11 maps to fee id "2". Comparing addresses shows that the list's own element is returned,
  // not a copy.
  EXPECT_EQ(CheckRule::getFeeRule(rules, *CheckRule::feeIdOfMode(11)), &rules[1]);
  EXPECT_EQ(CheckRule::getFeeRule(rules, "9"), nullptr);
  // A mode without a fee id gives nothing, not a default.
  EXPECT_FALSE(CheckRule::feeIdOfMode(0));
}

TEST(CheckRuleTest, TheRulePageStatesTheRateInPerMilleAndTheBoundsInYuan) {
  CheckRule rule;
  rule.setTransName("实时到账");
  rule.setRate(*ExactRate::parse("0.0015"));
  // The bounds are in fen, so 200 and 2500 must appear in the sentence as 2.00 and 25.00.
  rule.setBounds(200, 2500);
  const std::string unit = platform::Strings::localized("CurrencyUnit");
  EXPECT_EQ(CheckRuleViewController::ruleSentence(rule),
            "实时到账收费标准为转账金额的1.5‰，最低2.00" + unit + "/笔，最高25.00" + unit + "/笔。");
  EXPECT_EQ(ExactRate::parse("0.001")->perMille(), "1.0");
  // 1.25 per mille falls halfway between two tenths and must go up.
  EXPECT_EQ(ExactRate::parse("0.00125")->perMille(), "1.3");
}

TEST(CheckRuleTest, ARateSentAsASmallNumberIsReadAsItsDecimal) {
  // 0.0008 has "8e-04" as its shortest text: the rule must not be lost over it.
  for (double rate : {0.0008, 0.00005, 0.0015, 0.05}) {
    SCOPED_TRACE(rate);
    // The bounds of 0 and 1,000,000 fen are wide enough that no case is clamped; the largest fee,
    // at 0.05, is 500,000 fen.
    auto rule = CheckRule::fromReply(Json::object({{"feeId", 2}, {"minFee", 0}, {"maxFee", 1000000}, {"chargeRate", rate}}));
    ASSERT_TRUE(rule);
    // The cast truncates, so 0.5 is added in case the double product falls just below the whole
    // number. At 0.0008 both sides are 8000.
    EXPECT_EQ(rule->feeFen(10000000), static_cast<int64_t>(rate * 10000000 + 0.5));
  }
}

}  // namespace
}  // namespace nvx
