// The lottery account's main-API calls against the main-API stand-in: the notices by business id
// and the bank list, with the host's token and login name, and every way the bank list can fail.
#include "lottery/core/LotteryAccountOperations.h"

#include <gtest/gtest.h>

#include "net/testing/MainApiTestFixture.h"

namespace nvx::lottery {
namespace {

using standin::MainApiStandin;
using Scripted = MainApiStandin::Scripted;

class LotteryAccountOperationsTest : public nvx::testing::MainApiTestFixture {
 protected:
  template <class T>
  Reply<T> awaitReply(std::optional<Reply<T>>& slot) {
    EXPECT_TRUE(await([&] { return slot.has_value(); }));
    return slot ? std::move(*slot) : Reply<T>::notSent("none");
  }
  Reply<std::vector<LotteryBank>> banks() {
    std::optional<Reply<std::vector<LotteryBank>>> out;
    LotteryAccountOperations::bankList([&](Reply<std::vector<LotteryBank>> r) { out = std::move(r); });
    return awaitReply(out);
  }
};

TEST_F(LotteryAccountOperationsTest, NoticesByBusinessIdCarryTheHostsTokenAndLoginName) {
  for (const char* busId : {LotteryAccountOperations::kWithdrawalMenuNotice, LotteryAccountOperations::kWithdrawalFormNotice,
                            LotteryAccountOperations::kTopUpNotice}) {
    std::optional<Reply<LotteryNotice>> out;
    LotteryAccountOperations::notice(busId, [&](Reply<LotteryNotice> r) { out = std::move(r); });
    const auto reply = awaitReply(out);
    ASSERT_TRUE(reply.isOk()) << busId;
    ASSERT_TRUE(reply.data().html) << busId;
    EXPECT_NE(reply.data().html->find("<a href="), std::string::npos) << busId;
    EXPECT_NE(reply.data().address.find(std::string("busId=") + busId), std::string::npos);
    const auto request = server->http().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->query.substr(request->query.find("busId=")).rfind(std::string("busId=") + busId + "&id=100&uid=", 0), 0u);
    EXPECT_NE(request->query.find(std::string("&userToken=") + kUserToken + "&mobile=" + kLoginName + "&"), std::string::npos);
  }
}

TEST_F(LotteryAccountOperationsTest, BankListInReplyOrderAndItsFailures) {
  const auto listed = banks();
  ASSERT_TRUE(listed.isOk());
  ASSERT_EQ(listed.data().size(), 4u);
  EXPECT_EQ(listed.data()[0].name, "中国工商银行");
  EXPECT_EQ(listed.data()[0].code, "ICBC");
  EXPECT_NE(server->http().lastRequest()->query.find("&loginName=13800000000"), std::string::npos);

  // Entries of the wrong kind are left out; a list of the wrong kind or none is empty; a code
  // written as a number is that number's text.
  const struct {
    const char* name;
    platform::Json data;
    std::vector<std::string> codes;
  } shapes[] = {
      {"mixed entries",
       platform::Json::parse(R"({"bankList":[{"bankname":"甲","bankcode":"A"},{"bankname":5,"bankcode":"B"},
                               {"bankname":"丙"},"x",{"bankname":"丁","bankcode":""},{"bankname":"戊","bankcode":true}]})"),
       {"A"}},
      {"a code written as a number",
       platform::Json::parse(R"({"bankList":[{"bankname":"招商银行","bankcode":308},{"bankname":"甲","bankcode":"A"}]})"),
       {"308", "A"}},
      {"list of the wrong kind", platform::Json::parse(R"({"bankList":"ICBC"})"), {}},
      {"no list", platform::Json::parse(R"({})"), {}},
      {"empty list", platform::Json::parse(R"({"bankList":[]})"), {}},
  };
  for (const auto& s : shapes) {
    server->script("getCardInfoAndBankList", Scripted::success(s.data), 1);
    const auto reply = banks();
    ASSERT_TRUE(reply.isOk()) << s.name;
    std::vector<std::string> codes;
    for (const LotteryBank& bank : reply.data()) codes.push_back(bank.code);
    EXPECT_EQ(codes, s.codes) << s.name;
  }

  // Another session's token is refused with the server's text; a refusal without one has none.
  User::currentUser().setUserToken("stale");
  const auto refused = banks();
  EXPECT_TRUE(refused.isRefused());
  EXPECT_EQ(refused.text(), "安全认证失败");
  Scripted bare;
  bare.kind = Scripted::Kind::Envelope;
  bare.retCode = "2003";
  server->script("getCardInfoAndBankList", bare, 1);
  const auto bareRefusal = banks();
  EXPECT_TRUE(bareRefusal.isRefused());
  EXPECT_EQ(bareRefusal.code(), "2003");
}

}  // namespace
}  // namespace nvx::lottery
