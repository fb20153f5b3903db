// The lottery account as the stand-in books it: an accepted order is paid from the account's cash
// (from the user's one wallet when the main API's stand-in keeps it) and leads the bet records, an
// order the cash does not cover is refused and moves nothing, and a withdrawal leaves the cash and
// leads the withdrawal list.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/net/HttpRequest.h"
#include "standin/LotteryStandin.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin {
namespace {

using lottery::be;
using lottery::s1;
using lottery::s4;

constexpr std::string_view kPeriod = "2013063";
constexpr std::string_view kWalletPan = "6288000000000001";

class LotteryAccountBookTest : public SignedInStandinTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(signIn(fixture::kVirtualTermid));
    ASSERT_TRUE(lottery.start().isOk());
    lottery.script([](LotteryStandin::Script& s) { s.hallGames = {{"001", std::string(kPeriod), "", ""}}; });
  }
  void TearDown() override { lottery.stop(); }

  // The main API's wallet becomes the lottery account's cash, as the simulator joins them.
  void shareTheWallet(int64_t balanceFen) {
    {
      auto lock = server->lock();
      server->feature<MultiPayState>().balanceFen = balanceFen;
      publishWalletData(*server);
    }
    lottery.script([this](LotteryStandin::Script& s) { s.wallet = sharedWalletOf(*server); });
  }

  std::string sealed(std::string body) const {
    return body + "\x10" + lottery::md5(body + s1(LotteryStandin::kSalt));
  }
  std::string post(std::string_view path, const std::string& body) const {
    auto r = platform::net::HttpRequest::make(lottery.baseAddress() + std::string(path));
    r->setMethod("POST");
    r->setBody(body, "");
    r->startSynchronous();
    EXPECT_EQ(r->statusCode(), 200);
    return r->responseData();
  }

  // A double-colour ball order of `bets` single bets, paid from the wallet as the multi-pay screen
  // signs it under the virtual terminal's MAC key. The reply's result byte.
  int order(int bets, const std::string& series) {
    char amount[16];
    std::snprintf(amount, sizeof amount, "%012d", bets * 200);
    HttpStandin::Field fields[] = {{"busid", "17K"}, {"termid", std::string(fixture::kVirtualTermid)}, {"pinkey", ""},
                                   {"amount", amount}, {"type", "ZX"}, {"series", series},
                                   {"tdtm", "261213100000"}, {"pan", std::string(kWalletPan)}, {"pan2", ""},
                                   {"giftno", ""}, {"famount", ""}, {"mac", ""}, {"rnd", "0123456789ABCDEF"},
                                   {"ver", "28"}, {"custid", "42"}, {"custlev", "1"}};
    const std::vector<HttpStandin::Field> signing(std::begin(fields), std::end(fields));
    fields[11].second = MainApiStandin::retailMac(MainApiStandin::macInputOf(signing, true),
                                                  server->issuedKeys(std::string(fixture::kVirtualTermid))->mac)
                            .substr(0, 8);
    std::string payment = "{";
    for (const auto& [k, v] : fields) payment += (payment.size() > 1 ? ",\"" : "\"") + k + "\":\"" + v + "\"";
    payment += "}";
    std::string betText;
    for (int i = 0; i < bets; ++i) betText += (i ? "a" : "") + std::string("01,02,03,04,05,06#07-01-1");
    const std::string reply =
        post(LotteryStandin::kIosServicePath,
             sealed(be(1524, 2) + s1(LotteryStandin::kHeader) + s1("70001") + s1("001") + s1("01") + s4(betText) +
                    s1(std::to_string(2 * bets)) + be(0, 1) + s1("0") + s1("1") + s1(kPeriod) + s4(payment)));
    // 2524, the message, the result.
    return reply.size() > 3 ? static_cast<unsigned char>(reply.back()) : -1;
  }

  // A withdrawal of yuan to the bound card, in the true name of the account.
  void withdraw(const std::string& yuan) {
    const std::string key(LotteryStandin::kCodecKey);
    post(LotteryStandin::kServicePath,
         sealed(be(1206, 2) + s1(LotteryStandin::kHeader) + s1("70001") + s1("中国") + s1("ICBC") + s1("中国工商银行") +
                lottery::x1("6222020200001234567", key) + lottery::x1("张三", key) + s1(yuan)));
  }

  // The first record of the bet records' first page: its scheme number, game, period and state.
  std::vector<std::string> firstBetRecord() const {
    const std::string reply = lottery.betRecordsReply(1);
    size_t at = 2;
    auto text = [&] {
      const size_t n = static_cast<unsigned char>(reply.at(at));
      std::string t = reply.substr(at + 1, n);
      at += 1 + n;
      return t;
    };
    text();
    text();
    at += 5;  // pages, total, count
    const std::string programId = text();
    at += 1;  // buy type
    const std::string period = text();
    const std::string game = text();
    text();  // time
    const std::string amount = text();
    text();  // prize
    return {programId, game, period, amount, std::to_string(static_cast<unsigned char>(reply.at(at)))};
  }

  int64_t walletFen() {
    auto lock = server->lock();
    return server->feature<MultiPayState>().balanceFen;
  }

  LotteryStandin lottery;
};

TEST_F(LotteryAccountBookTest, TheAccountsOwnCashPaysAndTheBetLeadsTheRecords) {
  ASSERT_EQ(lottery.account().balance, "120.50");
  EXPECT_EQ(order(3, "000001"), 1);
  EXPECT_EQ(lottery.account().balance, "114.50");
  EXPECT_EQ(lottery.account().cash, "94.00");
  EXPECT_EQ(lottery.account().withdrawable, "94.00");
  EXPECT_EQ(lottery.account().prize, "20.50");
  EXPECT_EQ(firstBetRecord(), (std::vector<std::string>{"P5001", "001", std::string(kPeriod), "6.00", "0"}));

  // 48 bets are 96.00, more than the 94.00 left: refused, nothing booked or listed.
  EXPECT_EQ(order(48, "000002"), 0);
  EXPECT_EQ(lottery.betOrders().back().verdict, "余额不足");
  EXPECT_EQ(lottery.account().cash, "94.00");
  EXPECT_EQ(firstBetRecord()[0], "P5001");

  withdraw("50");
  ASSERT_EQ(lottery.withdrawals().back().result, 1);
  EXPECT_EQ(lottery.account().balance, "64.50");
  EXPECT_EQ(lottery.account().withdrawable, "44.00");
  const auto scheme = lottery::withBookings(lottery.currentScript()).schemes.at("P5001");
  EXPECT_EQ(scheme.bets, "01,02,03,04,05,06#07a01,02,03,04,05,06#07a01,02,03,04,05,06#07");
  EXPECT_EQ(scheme.betCount, "3");
}

TEST_F(LotteryAccountBookTest, TheSharedWalletPaysRefusesAndListsTheBet) {
  shareTheWallet(1000);
  // The account's cash is the wallet's balance; the prize money stays the lottery's own.
  EXPECT_EQ(lottery.account().cash, "10.00");
  EXPECT_EQ(lottery.account().balance, "30.50");

  EXPECT_EQ(order(2, "000001"), 1);
  EXPECT_EQ(walletFen(), 600);
  EXPECT_EQ(lottery.account().balance, "26.50");
  {
    auto lock = server->lock();
    const auto& commits = server->feature<MultiPayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].busid, "17K");
    EXPECT_EQ(commits[0].amountFen, 400);
  }
  // Four bets are 8.00 of a wallet holding 6.00: the wallet refuses, the order fails.
  EXPECT_EQ(order(4, "000002"), 0);
  EXPECT_EQ(lottery.betOrders().back().verdict, "余额不足");
  EXPECT_EQ(walletFen(), 600);
  EXPECT_EQ(firstBetRecord()[3], "4.00");

  // Money the wallet takes in shows in the lottery's account at once; a withdrawal pays out of it.
  {
    auto lock = server->lock();
    server->feature<MultiPayState>().balanceFen += 5000;
  }
  EXPECT_EQ(lottery.account().balance, "76.50");
  withdraw("50");
  EXPECT_EQ(lottery.withdrawals().back().result, 1);
  EXPECT_EQ(walletFen(), 600);
  auto lock = server->lock();
  const auto& records = server->feature<WalletState>().records;
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().category, "D");
  EXPECT_EQ(records.back().amountFen, 5000);
}

TEST_F(LotteryAccountBookTest, TheWalletAsksForThePayPasswordItsOwnerWants) {
  shareTheWallet(1000);
  {
    auto lock = server->lock();
    auto& wallet = server->feature<WalletState>();
    wallet.payPassword = "123456";
    wallet.asksPayPassword = true;
  }
  EXPECT_EQ(order(1, "000001"), 0);
  EXPECT_EQ(lottery.betOrders().back().verdict, "请输入支付密码");
  EXPECT_EQ(walletFen(), 1000);
}

}  // namespace
}  // namespace standin
