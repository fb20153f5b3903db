// The loan models and money rules on their own: the fee held between its bounds in whole fen, the
// limits in whole fen, the account masks, groups and histories read from whatever the server sends,
// the modes a bank offers, the one bank list, the reminder days, the rule page's text.
#include "repay/LoanModels.h"

#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Process.h"
#include "repay/LoanGroupScreens.h"
#include "repay/LoanPages.h"

namespace nvx {
namespace {

using platform::Json;

// Builds a rule the way a reply does. The rate is parsed from its text into a JSON number, and the
// bounds are in fen. The result is dereferenced unchecked, so the arguments must make a valid
// rule.
CheckRule rule(const char* id, const char* rate, int64_t minFen, int64_t maxFen) {
  return *CheckRule::fromReply(
      Json{{"feeId", id}, {"transName", "普通到账"}, {"chargeRate", *platform::json::parse(rate)}, {"minFee", minFen}, {"maxFee", maxFen}});
}

TEST(LoanMoneyTest, TheFeeIsHeldBetweenItsBoundsInWholeFenAndNothingCostsNothing) {
  // One per mille, between 2.00 and 50.00 yuan. 100 yuan is 10000 fen, whose 10 fen rise to 200;
  // 100000 yuan would cost 10000 fen and is held at 5000. 2345 yuan gives 234.5 fen and so 235,
  // while 2344.99 gives 234.499 and so 234.
  const CheckRule r = rule("1", "0.001", 200, 5000);
  struct Case {
    const char* amount;
    int64_t feeFen;
  };
  for (const Case& c : {Case{"100", 200}, Case{"10000", 1000}, Case{"100000", 5000}, Case{"", 0}, Case{"0", 0},
                        Case{"0.01", 200}, Case{"3333.33", 333},
                        // A fee of exactly half a fen goes up; just below half goes down.
                        Case{"2345", 235}, Case{"2344.99", 234}}) {
    // The empty amount is no money and counts as 0 here, which must cost nothing and not the
    // minimum.
    const int64_t fen = loan::fenOfYuanText(c.amount).value_or(0);
    EXPECT_EQ(loan::feeFen(fen, &r), c.feeFen) << c.amount;
  }
  // The same with a rate of four decimals: 2010.00 at 1.5 per mille is 301.5 fen.
  const CheckRule fast = rule("3", "0.0015", 300, 5000);
  // The minimum of 300 lies just below both results, so the rounding shows: 201000 x 0.0015 =
  // 301.5 goes up, 200999 x 0.0015 = 301.4985 goes down.
  EXPECT_EQ(loan::feeFen(2010'00, &fast), 302);
  EXPECT_EQ(loan::feeFen(2009'99, &fast), 301);
  // 1000000 fen at one per mille is 1000 fen, between the bounds.
  EXPECT_EQ(loan::yuanText(loan::feeFen(10'000'00, &r)), "10.00");
  // A rate of 0 is never raised to the minimum; no rule costs nothing.
  EXPECT_EQ(loan::feeFen(10'000'00, std::make_unique<CheckRule>(rule("1", "0", 200, 5000)).get()), 0);
  EXPECT_EQ(loan::feeFen(10'000'00, nullptr), 0);
}

TEST(LoanMoneyTest, AmountsAreWholeFenAndWhatIsNoMoneyIsNothing) {
  struct Case {
    Json value;
    std::optional<int64_t> fen;
  };
  // Each refusal has its own cause: a sign, letters or an exponent are no digits, "." has no digit
  // on either side, 1e30 exceeds the limit for floats, fourteen whole digits exceed ten, and a
  // boolean or a list is neither text nor number. The third decimal of "20000.015" is cut here,
  // not rounded.
  for (const Case& c : {Case{"1.00", 100}, Case{"1.01", 101}, Case{"20000.00", 2'000'000}, Case{"20000.015", 2'000'001},
                        Case{".5", 50}, Case{12.34, 1234}, Case{20000, 2'000'000}, Case{"-5", std::nullopt},
                        Case{-5, std::nullopt}, Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{".", std::nullopt},
                        Case{"1e5", std::nullopt}, Case{1e30, std::nullopt}, Case{"99999999999999", std::nullopt},
                        Case{true, std::nullopt}, Case{Json::array(), std::nullopt}}) {
    EXPECT_EQ(loan::fenOfYuan(c.value), c.fen) << c.value.dump();
  }
}

TEST(LoanMoneyTest, AnAccountIsMaskedToItsEndsAndAShortOneWholly) {
  EXPECT_EQ(loan::maskedAccount("6222020000000000123"), "6222 **** 0123");
  // Eight characters is the shortest account that shows both ends; one fewer is masked wholly.
  EXPECT_EQ(loan::maskedAccount("12345678"), "1234 **** 5678");
  EXPECT_EQ(loan::maskedAccount("1234567"), "****");
  EXPECT_EQ(loan::maskedAccount(""), "****");
  EXPECT_EQ(loan::tailOfAccount("6222020000000123"), "**** 0123");
  // Three characters are too few for a tail of four.
  EXPECT_EQ(loan::tailOfAccount("123"), "****");
}

TEST(LoanGroupTest, GroupsAreReadFromWhateverTheServerSends) {
  // Six elements, of which the one without an id and the bare text are dropped. The ids come as
  // numbers and as a text, and so do the reminder days.
  auto list = LoanGroup::listFrom(Json::parse(R"({"grhdGroup":[
      {"groupId":7,"groupName":"房贷","bankCode":"01020000","bankName":"中国工商银行","accountName":"张三",
       "cardNo":"6222020000000000123","remindDay":"15"},
      {"groupId":"8"},
      {"groupName":"无号"},
      "not a group",
      {"groupId":9,"remindDay":"31"},
      {"groupId":10,"remindDay":3}]})"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 4u);
  EXPECT_EQ((*list)[0], (LoanGroup{"7", "房贷", "01020000", "中国工商银行", "张三", "6222020000000000123", 15}));
  EXPECT_EQ((*list)[1], (LoanGroup{"8", "", "", "", "", "", 0}));
  // From here the index no longer matches the place in the reply: entry 2 is group 9, whose day 31
  // is out of range, and entry 3 is group 10.
  EXPECT_EQ((*list)[2].remindDay, 0);
  EXPECT_EQ((*list)[3].remindDay, 3);
  // A single group in place of the list is not read as a list of one.
  EXPECT_FALSE(LoanGroup::listFrom(Json::parse(R"({"grhdGroup":{"groupId":1}})")));
  EXPECT_FALSE(LoanGroup::listFrom(Json::array()));
  // Both are digits, so they compare as the integer 7.
  EXPECT_TRUE(LoanGroup::sameId("7", "07"));
  EXPECT_FALSE(LoanGroup::sameId("7", "8"));
  EXPECT_TRUE(LoanGroup::sameId("a", "a"));
}

TEST(LoanGroupTest, AHistoryShowsOnlyWhatIsMoneyAndATimeAndChinaSeesItsOwnDay) {
  // The time zone outlives the test, so the old one is kept here and put back after each use.
  const std::string zone = platform::calendar::timeZone();
  ASSERT_TRUE(platform::calendar::setTimeZone("Asia/Shanghai"));
  auto history = LoanHistory::fromJson(Json::parse(R"({"grhdRecord":[
      {"amount":"1000.50","payTime":1370000000000},
      {"amount":-3,"payTime":"1370000000000"},
      {"amount":"lots","payTime":-1},
      {"amount":1e40,"payTime":"99999999999999999999"},
      7],"totalAmount":"1000.50"})"));
  platform::calendar::setTimeZone(zone);
  ASSERT_TRUE(history);
  // The bare 7 counts too: it becomes a record with neither amount nor time.
  ASSERT_EQ(history->records.size(), 5u);
  EXPECT_EQ(history->records[0].amountFen, 100050);
  EXPECT_EQ(history->records[0].payTimeMs, 1'370'000'000'000);
  // A bad amount does not spoil the time beside it, since the two fields are read separately.
  EXPECT_EQ(history->records[1].amountFen, std::nullopt);
  EXPECT_EQ(history->records[1].payTimeMs, 1'370'000'000'000);
  EXPECT_EQ(history->records[2].payTimeMs, std::nullopt);
  EXPECT_EQ(history->records[3].amountFen, std::nullopt);
  // Twenty digits lie far beyond the end of the year 9999, the latest moment accepted.
  EXPECT_EQ(history->records[3].payTimeMs, std::nullopt);
  EXPECT_EQ(history->totalFen, 100050);
  // dayText uses the device's zone, so the expected day holds only with the zone fixed. The moment
  // is 11:33 UTC, 19:33 in Shanghai.
  ASSERT_TRUE(platform::calendar::setTimeZone("Asia/Shanghai"));
  EXPECT_EQ(loan::dayText(1'370'000'000'000), "2013年05月31日");
  platform::calendar::setTimeZone(zone);
  // An array is no object, so there is no history at all, unlike an object without records, which
  // gives an empty one.
  EXPECT_FALSE(LoanHistory::fromJson(Json::array()));
  // A third decimal shows as "%.2f" rounds the number, not cut off.
  for (const auto& [amount, shown] : {std::pair{Json("1.006"), 101}, std::pair{Json("0.135"), 14},
                                      std::pair{Json("1.005"), 100}, std::pair{Json(2.999), 300},
                                      std::pair{Json("20000.015"), 2'000'001}}) {
    // The same amount goes in as a record and as the total, because both must round alike. The
    // double nearest 1.005 lies just below it and prints "1.00", so 100; the one nearest 0.135
    // lies just above and prints "0.14", so 14.
    auto rounded = LoanHistory::fromJson(Json::object(
        {{"grhdRecord", Json::array({Json::object({{"amount", amount}})})}, {"totalAmount", amount}}));
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->records.at(0).amountFen, shown) << amount.dump();
    EXPECT_EQ(rounded->totalFen, shown) << amount.dump();
  }
}

// A moment written as a float, with or without an exponent, is the moment it states, not none.
TEST(LoanGroupTest, APayTimeWrittenAsAFloatIsTheMomentItStates) {
  struct Case {
    const char* payTime;
    std::optional<int64_t> ms;
  };
  // The text is pasted into the JSON as it stands, so the cases with inner quotes arrive as
  // strings and the others as numbers. A part of a millisecond is cut off: ...000.9 is still
  // ...000.
  for (const Case& c : {Case{"1.37E12", 1'370'000'000'000}, Case{"1370000000000.0", 1'370'000'000'000},
                        Case{"\"1.37E12\"", 1'370'000'000'000}, Case{"1370000000000.9", 1'370'000'000'000},
                        Case{"\"1.37E12x\"", std::nullopt}, Case{"-1.0", std::nullopt}, Case{"1e300", std::nullopt}}) {
    SCOPED_TRACE(c.payTime);
    // The amount is valid in every case, so only the time varies.
    auto history = LoanHistory::fromJson(
        Json::parse(std::string(R"({"grhdRecord":[{"amount":"1.00","payTime":)") + c.payTime + "}]}"));
    ASSERT_TRUE(history);
    ASSERT_EQ(history->records.size(), 1u);
    EXPECT_EQ(history->records[0].payTimeMs, c.ms);
  }
}

TEST(LoanBankTest, ABankOffersItsModesBatchFirstByTheFlagsItReadsAsTrue) {
  struct Case {
    Json bank;
    std::vector<std::string> codes;
  };
  // The expected order is always "2", "1", "3", whatever the order of the fields. Flags may be
  // texts, numbers or booleans, and "Y" also reads as true. A missing flag leaves its mode out,
  // and a bank that is no object offers none.
  for (const Case& c : {Case{{{"batchflag", "1"}, {"commonflag", "1"}, {"paymentflag", "1"}}, {"2", "1", "3"}},
                        Case{{{"batchflag", "1"}, {"commonflag", "0"}, {"paymentflag", "1"}}, {"2", "3"}},
                        Case{{{"batchflag", true}, {"commonflag", 1}, {"paymentflag", "Y"}}, {"2", "1", "3"}},
                        Case{{{"commonflag", "1"}}, {"1"}},
                        Case{Json::array(), {}}}) {
    EXPECT_EQ(loan::rulesForBank(c.bank), c.codes) << c.bank.dump();
  }
  EXPECT_TRUE(loan::rulesForBank(std::nullopt).empty());
}

TEST(LoanBankTest, TheBankCenterIsOneListThatFindsABankByItsCode) {
  BankCenter& center = BankCenter::sharedCenter();
  EXPECT_EQ(&center, &BankCenter::sharedCenter());
  // The center is shared by the whole process, so a list left by an earlier test must go before
  // the state without a list can be checked.
  center.reset();
  EXPECT_FALSE(center.banks());
  EXPECT_FALSE(center.bankWithCode("01020000"));
  center.setBanks(Json::parse(R"([{"bankcode":"01020000","bankname":"中国工商银行"},"junk",
                                  {"bankcode":"01020000","bankname":"second"}])"));
  ASSERT_TRUE(center.allBanks());
  // Two of the three elements remain because "junk" is no object. Records with the same code are
  // both kept.
  EXPECT_EQ(center.allBanks()->size(), 2u);
  // With a code held twice, the first record wins.
  EXPECT_EQ(center.bankWithCode("01020000")->value("bankname", ""), "中国工商银行");
  // The start of a code is not enough; the whole code must match.
  EXPECT_FALSE(center.bankWithCode("0102"));
  // A new run of the client begins without the list, as a client started anew does, and asks for
  // it again.
  platform::Process::current().reset(platform::ResetKind::Restart);
  // Asked through sharedCenter() again, because the reference taken above belongs to the run
  // before the restart.
  EXPECT_FALSE(BankCenter::sharedCenter().banks());
}

TEST(LoanPagesTest, TheRulePageStatesRateAndBoundsFromFen) {
  // A rate of 0.0015 reads as 1.5‰, and the bounds of 200 and 5000 fen read as 2.00 and 50.00
  // yuan.
  CheckRule r = rule("3", "0.0015", 200, 5000);
  EXPECT_EQ(RepayRuleViewController::ruleText(r), "普通到账收费标准为转账金额的1.5‰，最低2.00元/笔，最高50.00元/笔。");
}

TEST(LoanPagesTest, ThePickerOffersNoReminderAndTheDaysOneToTwentyEight) {
  auto days = loan::remindDays();
  // One entry for no reminder and 28 days. The checks below pin the index to the day, so an entry
  // added in front would break them.
  ASSERT_EQ(days.size(), 29u);
  EXPECT_EQ(days.front(), (loan::RemindDay{"0", "无提醒"}));
  EXPECT_EQ(days[15], (loan::RemindDay{"15", "每月15日"}));
  EXPECT_EQ(days.back(), (loan::RemindDay{"28", "每月28日"}));
}

}  // namespace
}  // namespace nvx
