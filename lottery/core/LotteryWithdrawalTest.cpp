// The withdrawal's rules and messages: the fee reserve on decimal texts, and 1115, 1116 and 1206
// against the lottery stand-in, which checks them as the server does.
#include "lottery/core/LotteryWithdrawal.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryServerConfig.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"
#include "standin/LotteryStandin.h"

namespace nvx::lottery {
namespace {

using standin::LotteryStandin;

// The cases sit on both sides of each tier edge. 20000 of "20004.99" is refused because the text
// counts as 20004, and 20004 - 5 = 19999; one fen more makes it 20005 and the amount passes.
TEST(LotteryWithdrawalRules, FeeReserveOnWholeYuanOfDecimalText) {
  const struct {
    int64_t amount;
    const char* withdrawable;
    bool allowed;
  } cases[] = {
      {19999, "20001", true},       {20000, "20001", false},  {20000, "20004.99", false}, {20000, "20005", true},
      {49999, "50004", true},       {50000, "50009.99", false}, {50000, "50010.00", true}, {98, "100.00", true},
      {99, "100.00", false},        {1, "3", true},           {1, "2.99", false},
  };
  // The text goes through wholeYuanOf first, so each case covers the truncation and the reserve
  // together.
  for (const auto& c : cases) {
    const auto withdrawable = wholeYuanOf(c.withdrawable);
    ASSERT_TRUE(withdrawable) << c.withdrawable;
    EXPECT_EQ(leavesFeeReserve(c.amount, *withdrawable), c.allowed) << c.amount << " of " << c.withdrawable;
  }
  // Texts that are no amount give nothing (the form then has nothing to withdraw).
  for (const char* bad : {"", "null", "0x10", "1e5", "-5", "12.", ".5", "1,000", "9999999999999999"}) {
    // Each text fails at a different point: "12." has a point without a fraction, ".5" has no
    // whole part, the last has 16 digits, and "-5" stops at its sign.
    EXPECT_EQ(wholeYuanOf(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(wholeYuanOf("20001.50"), 20001);
  EXPECT_EQ(withdrawalAmountText(150), "150.00");
  EXPECT_EQ(withdrawalResultText(8), "余额不足，需预留手续费");
  // 0 and 10 lie just outside the table's range of 1 to 9, so both must give the fallback and not
  // index past the table.
  EXPECT_EQ(withdrawalResultText(0), "银行与卡号不匹配，请确认");
  EXPECT_EQ(withdrawalResultText(10), "银行与卡号不匹配，请确认");
}

class LotteryWithdrawalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start().isOk());
    LotteryServerConfig::current().setBase(server.baseAddress());
  }
  // Runs the main loop until the callback has filled the slot or the hang guard expires. On a
  // time-out the expectation fails, and the caller still gets a NotSent reply in place of a
  // dereferenced empty optional.
  template <class T>
  static Reply<T> await(std::optional<Reply<T>>& slot) {
    platform::RunLoop::main().drainIoUntil([&] { return slot.has_value(); }, platform::testing::kHangGuard);
    EXPECT_TRUE(slot);
    return slot ? std::move(*slot) : Reply<T>::notSent("none");
  }
  Reply<LotteryWithdrawalResult> withdraw(LotteryWithdrawal w) {
    std::optional<Reply<LotteryWithdrawalResult>> out;
    // The callback writes to this local by reference, so the wait has to happen here, before the
    // function returns.
    auto stub = LotteryOperations::withdraw(w, [&](Reply<LotteryWithdrawalResult> r) { out = std::move(r); });
    return await(out);
  }
  Reply<LotteryIdentityResult> identity(bool verify, const std::string& name, const std::string& id) {
    std::optional<Reply<LotteryIdentityResult>> out;
    // Binding and verification answer with the same type, so one callback serves both.
    auto done = [&](Reply<LotteryIdentityResult> r) { out = std::move(r); };
    auto stub = verify ? LotteryOperations::verifyIdentity("70001", name, id, done)
                       : LotteryOperations::bindIdentity("70001", name, id, done);
    return await(out);
  }
  // A complete withdrawal; a test that wants a refusal spoils one field of it. The amount is in
  // whole yuan.
  static LotteryWithdrawal valid(int64_t amount) { return {"70001", "ICBC", "中国工商银行", "6222020200001234567", "张三", amount}; }

  LotteryStandin server;
};

TEST_F(LotteryWithdrawalTest, IdentityBindingAndVerification) {
  const auto bound = identity(false, "张三", "11010119900101123X");
  ASSERT_TRUE(bound.isOk());
  EXPECT_EQ(bound.data().result, 1);
  // An empty name and a short number are sent as they are and refused by the server, with a
  // different result for each. The reply itself is still read normally, since a refusal is a
  // result and not an error.
  EXPECT_EQ(identity(false, "", "11010119900101123X").data().result, 3);
  EXPECT_EQ(identity(false, "张三", "1234").data().result, 4);
  // The last of the three bindings, hence the number "1234": the refused one reached the server
  // too.
  const auto bindMessage = server.messages(1115).back();
  EXPECT_EQ(bindMessage.fields, (std::vector<std::string>{"70001", "张三", "1234"}));

  const auto verified = identity(true, "张三", "110101199001011234");
  ASSERT_TRUE(verified.isOk());
  EXPECT_EQ(verified.data().result, 1);
  EXPECT_EQ(verified.data().bank, "中国工商银行");
  EXPECT_EQ(verified.data().card, "6222020200001234567");
  // The number is the same as before and only the name differs, so the name alone causes the 2.
  EXPECT_EQ(identity(true, "李四", "110101199001011234").data().result, 2);
  // A verification reply that ends inside its bank texts cannot be judged.
  server.setFault(1116, standin::ScriptedAnswer::cut());
  EXPECT_EQ(identity(true, "张三", "110101199001011234").kind(), ReplyKind::OutcomeUnknown);
}

TEST_F(LotteryWithdrawalTest, TheServerChecksEachWithdrawalAndRecordsIt) {
  // With 20001 to withdraw, 19999 leaves exactly the 2 yuan its tier needs, while 20000 would
  // leave 1 where 5 are needed, hence result 8.
  server.script([](LotteryStandin::Script& s) { s.account.withdrawable = "20001.00"; });
  const struct {
    const char* name;
    LotteryWithdrawal withdrawal;
    int result;
  } cases[] = {
      {"within the reserve", valid(19999), 1},
      {"into the reserve", valid(20000), 8},
      {"no card", [] { auto w = valid(100); w.card.clear(); return w; }(), 5},
      {"unlisted bank", [] { auto w = valid(100); w.bankCode = "(null)"; return w; }(), 3},
  };
  for (const auto& c : cases) {
    const auto reply = withdraw(c.withdrawal);
    ASSERT_TRUE(reply.isOk()) << c.name;
    EXPECT_EQ(reply.data().result, c.result) << c.name;
  }
  const auto booked = server.withdrawals();
  // Refused requests are recorded as well: four were sent, though only the first got result 1.
  ASSERT_EQ(booked.size(), 4u);
  EXPECT_EQ(booked[0].amount, "19999.00");
  // LotteryWithdrawal has no province field, so this value is added on the way out and does not
  // come from the caller.
  EXPECT_EQ(booked[0].province, "中国");
  EXPECT_EQ(booked[0].card, "6222020200001234567");
}

// A lost answer, a 504 and a cut reply must all read as unknown. The request had already left each
// time, so the money may be on its way, and showing a failure would invite the user to withdraw
// again.
TEST_F(LotteryWithdrawalTest, ADropAfterProcessingIsAnUnknownOutcomeWithOneRecord) {
  server.setFault(1206, standin::ScriptedAnswer::dropAfterProcessing());
  EXPECT_EQ(withdraw(valid(50)).kind(), ReplyKind::OutcomeUnknown);
  server.setFault(1206, standin::ScriptedAnswer::httpStatus(504));
  EXPECT_EQ(withdraw(valid(50)).kind(), ReplyKind::OutcomeUnknown);
  server.setFault(1206, standin::ScriptedAnswer::cut());
  EXPECT_EQ(withdraw(valid(50)).kind(), ReplyKind::OutcomeUnknown);
  // Each request was booked once; the client sent nothing again by itself.
  EXPECT_EQ(server.withdrawals().size(), 2u);
  EXPECT_EQ(server.messages(1206).size(), 3u);
}

}  // namespace
}  // namespace nvx::lottery
