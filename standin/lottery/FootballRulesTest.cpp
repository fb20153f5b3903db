/*
 * Sends football orders through the handler registered for "200" and compares the verdict and
 * result booked for them. A table of cases starts from one good order and changes the fields under
 * test, so a refusal can be traced to that change. The loop turns a case into a 1524 message with
 * a matching payment, runs the handler on a fresh script and reads the single booked order.
 */
#include "standin/lottery/FootballRules.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/foundation/Json.h"
#include "standin/lottery/LotteryIdRules.h"

namespace standin::lottery {
namespace {

// A payment of the order's total, unsigned (the script has no MAC key).
std::string footballPayment(int64_t totalYuan, const std::string& series) {
  platform::Json payment = platform::Json::object();
  for (const char* key : {"termid", "pinkey", "type", "tdtm", "pan", "pan2", "giftno", "famount", "mac", "rnd", "ver",
                          "custid", "custlev"}) {
    payment[key] = "";
  }
  char amount[24];
  // Yuan to fen, in twelve digits: a total of 4 gives "000000000400".
  std::snprintf(amount, sizeof amount, "%012lld", static_cast<long long>(totalYuan * 100));
  payment["amount"] = amount;
  payment["busid"] = "17K";
  payment["series"] = series;
  return payment.dump();
}

// The defaults form an order that is accepted: 2 outcomes x 1 outcome make 2 bets, at 2 yuan 4 in
// total, and the period is the second match's day. A case that changes the bets must also set the
// total where the new count calls for it.
struct FootballOrderCase {
  const char* what;
  std::string play = "01";
  std::string bets = "20131105001:3,1:0;20131106002:0:0|2*1-00-2";
  std::string total = "4";
  std::string stop = "0";
  std::string chase = "0";
  std::string multiple = "1";
  std::string period = "20131106";
  std::string verdict = "ok";
};

TEST(FootballRulesTest, TheServerCountsTheBetsAgainAndChecksEveryField) {
  registerFootballRules();
  const auto& rule = LotteryIdRules::shared().betOrders.at("200");
  // Designated initializers have to follow the order of the struct's members. In the second case
  // the matches have 2, 1 and 3 outcomes: 2*1 gives 2 + 6 + 3 = 11, 3*1 gives 6, and 17 bets x 3 x
  // 2 yuan are 102. The ceiling case has 11 bets, and 11 x 999 x 2 = 21978 is a correct total, so
  // it gets past the total check and fails on the limit of 20000.
  const std::vector<FootballOrderCase> cases = {
      {.what = "good"},
      {.what = "three matches, two pass types, multiple 3",
       .bets = "20131105001:3,1:0;20131105002:0:0;20131106003:3,1,0:0|2*1,3*1-00-17", .total = "102", .multiple = "3"},
      {.what = "a banker", .bets = "20131105001:3,1:1;20131105002:0:0;20131106003:3,1,0:0|2*1,3*1-00-14",
       .total = "28"},
      {.what = "scores", .play = "04", .bets = "20131105001:10,90:0;20131106002:00,09:0|2*1-00-4", .total = "8"},
      {.what = "goals", .play = "02", .bets = "20131105001:0,7:0;20131106002:3:0|2*1-00-2"},
      {.what = "a count that lies", .bets = "20131105001:3,1:0;20131106002:0:0|2*1-00-3", .total = "6",
       .verdict = "the bets count 3, not 2"},
      {.what = "a total that lies", .total = "6", .verdict = "the total is not 4"},
      {.what = "a score in the win-draw-loss play", .bets = "20131105001:10:0;20131106002:0:0|2*1-00-1",
       .verdict = "match \"20131105001:10:0\" has a wrong outcome"},
      {.what = "an outcome twice", .bets = "20131105001:3,3:0;20131106002:0:0|2*1-00-2",
       .verdict = "match \"20131105001:3,3:0\" has a wrong outcome"},
      {.what = "a pass type the bankers fill", .bets = "20131105001:3:1;20131105002:0:1;20131106003:1:0|2*1-00-0",
       .total = "0", .verdict = "pass type \"2*1\" is wrong"},
      {.what = "4串1 of three matches", .bets = "20131105001:3:0;20131105002:0:0;20131106003:1:0|4*1-00-0",
       .total = "0", .verdict = "pass type \"4*1\" is wrong"},
      {.what = "5串1 of scores", .play = "04",
       .bets = "20131105001:10:0;20131105002:10:0;20131105003:10:0;20131105004:10:0;20131106005:10:0|5*1-00-1",
       .total = "2", .verdict = "pass type \"5*1\" is wrong"},
      {.what = "no pass type part", .bets = "20131105001:3,1:0;20131106002:0:0", .verdict = "the bets are not matches|pass types"},
      {.what = "the first day", .period = "20131105", .verdict = "the period is not the last match's day"},
      {.what = "chased", .chase = "1", .verdict = "football is neither chased nor stopped"},
      {.what = "stop after win", .stop = "1", .verdict = "football is neither chased nor stopped"},
      {.what = "multiple 1000", .total = "4000", .multiple = "1000", .verdict = "bad multiple"},
      {.what = "above the ceiling", .bets = "20131105001:3,1,0:0;20131105002:3,1:0;20131106003:3:0|2*1-00-11",
       .total = "21978", .multiple = "999", .verdict = "the total is above the ceiling"},
      {.what = "an unknown play", .play = "03", .verdict = "unknown play 03"},
  };
  // Gives the payments the series S1, S2 and so on, a new one per case.
  int series = 0;
  for (const auto& c : cases) {
    LotteryStandin::Script script;
    script.account.cash = "10000.00";  // enough for every order the rules accept
    // The payment is made for the total the case states, even where that total is wrong.
    const int64_t total = std::stoll(c.total);
    LotteryStandin::Message m;
    m.code = 1524;
    // The fields are positional: user, game, play, bets, total, stop, chase, multiple, period,
    // payment.
    m.fields = {script.account.secondUid, "200", c.play, c.bets, c.total, c.stop, c.chase, c.multiple, c.period,
                footballPayment(total, "S" + std::to_string(++series))};
    (void)rule(m, script);
    // Stops the test on an empty book, before the first order is indexed.
    ASSERT_EQ(script.betOrderBook->orders().size(), 1u) << c.what;
    const auto order = script.betOrderBook->orders()[0];
    EXPECT_EQ(order.verdict, c.verdict) << c.what;
    // An accepted order is booked with result 1, a refused one with 0.
    EXPECT_EQ(order.result, c.verdict == "ok" ? 1 : 0) << c.what;
    EXPECT_EQ(order.lotteryId, "200") << c.what;
  }
}

}  // namespace
}  // namespace standin::lottery
