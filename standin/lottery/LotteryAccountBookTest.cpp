// The lottery account as the stand-in books it: an accepted order is paid from the account's cash
// (from the user's one wallet when the main API's stand-in keeps it) and leads the bet records,
// judged once its period is drawn; a chased order makes its chase plan; an order the cash does not
// cover is refused and moves nothing; a withdrawal leaves the cash and leads the withdrawal list;
// and the statement leads with the bets, withdrawals and top-ups.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "standin/LotteryStandin.h"
#include "standin/ServiceRefusals.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/lottery/LotteryCalendar.h"
#include "standin/lottery/LotteryChaseRoutes.h"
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
    auto r = platform::net::HttpRequest::make(target->baseAddress() + std::string(path));
    r->setMethod("POST");
    r->setBody(body, "");
    r->startSynchronous();
    EXPECT_EQ(r->statusCode(), 200);
    return r->responseData();
  }

  // A double-colour ball order of `bets` single bets, paid from the wallet as the multi-pay screen
  // signs it under the virtual terminal's MAC key. The reply's result byte.
  int order(int bets, const std::string& series) {
    std::string betText;
    for (int i = 0; i < bets; ++i) betText += (i ? "a" : "") + std::string("01,02,03,04,05,06#07-01-1");
    return orderOf(betText, bets, 0, series, std::string(kPeriod));
  }
  // An order of the bet text (bets single bets) for the period and chase more periods after it.
  int orderOf(const std::string& betText, int bets, int chase, const std::string& series, const std::string& period) {
    const int totalYuan = 2 * bets * (chase + 1);
    char amount[16];
    std::snprintf(amount, sizeof amount, "%012d", totalYuan * 100);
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
    const std::string reply =
        post(LotteryStandin::kIosServicePath,
             sealed(be(1524, 2) + s1(LotteryStandin::kHeader) + s1("70001") + s1("001") + s1("01") + s4(betText) +
                    s1(std::to_string(totalYuan)) + be(0, 1) + s1(std::to_string(chase)) + s1("1") + s1(period) +
                    s4(payment)));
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
    const std::string reply = target->betRecordsReply(1);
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
  LotteryStandin* target = &lottery;  // the server the orders go to and the records are read from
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

// "lost": the server books the bet order and takes its cash, and the client hears nothing; the
// next order is answered as before.
TEST_F(LotteryAccountBookTest, ALostBetOrderIsBookedAndItsReplyNeverComes) {
  ASSERT_TRUE(refuseNext(lottery, "1524", "lost").isOk());
  (void)order(3, "000001");
  ASSERT_EQ(lottery.betOrders().size(), 1u);
  EXPECT_EQ(lottery.betOrders().back().verdict, "ok");
  EXPECT_EQ(lottery.account().cash, "94.00");
  EXPECT_EQ(order(1, "000002"), 1);
  const auto verdicts = lottery.verdicts().since(0);
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_TRUE(verdicts[0].scripted && verdicts[0].booked) << "the lost order was booked";
  EXPECT_TRUE(!verdicts[1].scripted && verdicts[1].booked);
  EXPECT_EQ(verdicts[1].code, "2524");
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

// The server's clock at noon of Monday 3 June 2013 (Beijing): the ball's period on sale then, and
// an hour after its sales closed, when it has been drawn.
struct DrawnPeriod {
  int64_t beforeMs;
  int64_t afterMs;
  std::string period;
  std::string draw;
};
DrawnPeriod ballPeriod() {
  const int64_t monday = 1370232000000;
  const auto onSale = lottery::periodOnSale("001", monday);
  if (!onSale) return {};
  return {monday, onSale->endMs + 3600000, onSale->period, lottery::drawnNumbers("001", onSale->period)};
}

// A single bet of six reds the draw lacks and the blue given, as an order's bet text.
std::string ballBetMissingTheReds(const std::string& draw, const std::string& blue) {
  const std::string reds = draw.substr(0, draw.find('#'));
  std::string bet;
  int taken = 0;
  for (int n = 1; n <= 33 && taken < 6; ++n) {
    char ball[4];
    std::snprintf(ball, sizeof ball, "%02d", n);
    if (reds.find(ball) != std::string::npos) continue;
    bet += (taken++ ? "," : "") + std::string(ball);
  }
  return bet + "#" + blue + "-01-1";
}

TEST_F(LotteryAccountBookTest, ABetIsJudgedOnceItsPeriodIsDrawn) {
  const DrawnPeriod drawn = ballPeriod();
  ASSERT_FALSE(drawn.period.empty());
  const std::string blue = drawn.draw.substr(drawn.draw.find('#') + 1);
  const std::string otherBlue = blue == "01" ? "02" : "01";
  lottery.script([&](LotteryStandin::Script& s) {
    s.nowMs = drawn.beforeMs;
    s.hallGames = {{"001", drawn.period, "", ""}};
  });
  ASSERT_EQ(orderOf(ballBetMissingTheReds(drawn.draw, blue), 1, 0, "000001", drawn.period), 1);
  ASSERT_EQ(orderOf(ballBetMissingTheReds(drawn.draw, otherBlue), 1, 0, "000002", drawn.period), 1);
  auto records = [&] { return lottery::withBookings(lottery.currentScript()).betRecords; };
  EXPECT_EQ(records()[0].state, 0);
  EXPECT_EQ(records()[1].state, 0);

  // Drawn: the bet with the blue won its 5.00, the other lost; each scheme shows the draw.
  lottery.script([&](LotteryStandin::Script& s) {
    s.nowMs = drawn.afterMs;
    s.hallGames.clear();
  });
  const auto booked = lottery::withBookings(lottery.currentScript());
  ASSERT_GE(booked.betRecords.size(), 2u);
  EXPECT_EQ(booked.betRecords[0].programId, "P5002");
  EXPECT_EQ(booked.betRecords[0].state, 2);
  EXPECT_EQ(booked.betRecords[0].bonusAmount, "0.00");
  EXPECT_EQ(booked.betRecords[1].state, 1);
  EXPECT_EQ(booked.betRecords[1].bonusAmount, "5.00");
  const auto& won = booked.schemes.at("P5001");
  EXPECT_EQ(won.bonusState, "1");
  EXPECT_EQ(won.bonusAmount, "5.00");
  EXPECT_EQ(won.winNumber, drawn.draw);
  EXPECT_EQ(booked.schemes.at("P5002").bonusState, "2");
  // The prize is paid into the account's prize money, as the statement says.
  EXPECT_EQ(booked.account.prize, "25.50");
  EXPECT_EQ(booked.account.balance, "121.50");
  EXPECT_EQ(booked.statementRows[0].eventCode, "002");
  EXPECT_EQ(booked.statementRows[0].changeAmount, "5.00");
}

TEST_F(LotteryAccountBookTest, AChasedOrderMakesItsChasePlan) {
  const DrawnPeriod drawn = ballPeriod();
  lottery.script([&](LotteryStandin::Script& s) {
    s.nowMs = drawn.beforeMs;
    s.hallGames = {{"001", drawn.period, "", ""}};
  });
  const size_t before = lottery.currentScript().chaseBook->plans().size();
  ASSERT_EQ(orderOf("01,02,03,04,05,06#07-01-1", 1, 0, "000001", drawn.period), 1);
  EXPECT_EQ(lottery.currentScript().chaseBook->plans().size(), before) << "an order of one period chases nothing";

  ASSERT_EQ(orderOf("01,02,03,04,05,06#07-01-1", 1, 2, "000002", drawn.period), 1);
  const auto plans = lottery.currentScript().chaseBook->plans();
  ASSERT_EQ(plans.size(), before + 1);
  const auto& plan = plans.front();
  EXPECT_EQ(plan.lotteryId, "001");
  EXPECT_EQ(plan.totalPeriod, "3");
  EXPECT_EQ(plan.totalMoney, "6.00");
  EXPECT_EQ(plan.amount, "2.00");
  EXPECT_EQ(plan.catchedNumber, "0");
  EXPECT_EQ(plan.content, "01,02,03,04,05,06#07");
  EXPECT_EQ(plan.createTime, std::to_string(drawn.beforeMs));
  ASSERT_FALSE(plan.issues.empty());
  EXPECT_EQ(plan.issues[0].period, drawn.period);
  EXPECT_EQ(plan.issues[0].saleState, "1");
}

TEST_F(LotteryAccountBookTest, TheStatementLeadsWithTheBetsWithdrawalsAndTopUps) {
  shareTheWallet(10000);
  const auto scripted = lottery.currentScript().statementRows;
  EXPECT_EQ(order(2, "000001"), 1);
  withdraw("50");
  ASSERT_EQ(lottery.withdrawals().back().result, 1);
  {
    auto lock = server->lock();
    auto& wallet = server->feature<MultiPayState>();
    wallet.balanceFen += 3000;
    addWalletRecord(server->feature<WalletState>(),
                    WalletState::Record{.category = "A", .transName = "充值", .traceDCFG = "D", .amountFen = 3000,
                                        .balanceFen = wallet.balanceFen});
  }
  const auto rows = lottery::withBookings(lottery.currentScript()).statementRows;
  ASSERT_EQ(rows.size(), scripted.size() + 3);
  std::multiset<std::pair<std::string, std::string>> booked;
  for (size_t i = 0; i < 3; ++i) booked.insert({rows[i].eventCode, rows[i].changeAmount});
  EXPECT_EQ(booked, (std::multiset<std::pair<std::string, std::string>>{{"100", "4.00"}, {"103", "50.00"}, {"000", "30.00"}}));
  EXPECT_EQ(rows[3].createTime, scripted[0].createTime);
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

// A server started again with its order memory still knows the bets it took before: the bet leads
// the records, and an order carrying a series it read before is refused, not taken a second time.
// A memory file that cannot be read starts the server empty instead of stopping it.
TEST_F(LotteryAccountBookTest, TheOrderMemoryOutlivesARestartOfTheServer) {
  const auto folder = platform::Sandbox::makeTempRoot("nvx-lottery-memory-");
  LotteryStandin::Settings settings;
  settings.orderMemoryFile = folder / "orders.json";
  {
    LotteryStandin before(settings);
    ASSERT_TRUE(before.start().isOk());
    before.script([](LotteryStandin::Script& s) { s.hallGames = {{"001", std::string(kPeriod), "", ""}}; });
    target = &before;
    EXPECT_EQ(order(3, "000001"), 1);
    before.stop();
  }
  LotteryStandin after(settings);
  ASSERT_TRUE(after.start().isOk());
  after.script([](LotteryStandin::Script& s) { s.hallGames = {{"001", std::string(kPeriod), "", ""}}; });
  target = &after;
  ASSERT_EQ(after.betOrders().size(), 1u);
  EXPECT_EQ(after.betOrders()[0].verdict, "ok");
  EXPECT_EQ(firstBetRecord(), (std::vector<std::string>{"P5001", "001", std::string(kPeriod), "6.00", "0"}));
  EXPECT_EQ(after.account().cash, "94.00");
  EXPECT_EQ(order(3, "000001"), 0);
  EXPECT_EQ(after.betOrders().back().verdict, "the series was used before");
  after.stop();

  ASSERT_TRUE(platform::fs::writeAtomic(*settings.orderMemoryFile, "{\"orders\": 5"));
  LotteryStandin unreadable(settings);
  EXPECT_TRUE(unreadable.betOrders().empty());
  target = &lottery;
  platform::fs::removeTree(folder);
}

}  // namespace
}  // namespace standin
