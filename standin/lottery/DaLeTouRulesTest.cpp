/*
 * Feeds bet orders to the registered rules of games "113" and "001" and compares the verdict that
 * ends up in the script's order book. A case builds its own script and a ten-field 1524 message,
 * runs the rule and reads the booked order back; the rule's own return value is dropped.
 * Registration has to come first, because the rules are looked up with at(), which throws on an id
 * that was never added.
 */
#include "standin/lottery/DaLeTouRules.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/foundation/Json.h"
#include "standin/lottery/ColorBallRules.h"
#include "standin/lottery/LotteryIdRules.h"

namespace standin::lottery {
namespace {

// The wallet fields of a payment of totalYuan, unsigned (the script has no MAC key).
std::string daLeTouPayment(int64_t totalYuan, const std::string& series) {
  char amount[24];
  // The amount is in fen, padded with zeros to twelve digits: 2 yuan becomes "000000000200".
  std::snprintf(amount, sizeof amount, "%012lld", static_cast<long long>(totalYuan * 100));
  platform::Json payment = {{"busid", "17K"}, {"amount", amount}, {"series", series}};
  for (const char* empty : {"termid", "pinkey", "type", "tdtm", "pan", "pan2", "giftno", "famount", "mac", "rnd",
                            "ver", "custid", "custlev"}) {
    // These keys stay in the payment with empty values, so the object has its full set of fields.
    payment[empty] = "";
  }
  return payment.dump();
}

// The play prices the bet: "01" 2 yuan, "02" (the additional bet) 3 yuan; the zones are 01-35
// (at least 5) and 01-12 (at least 2), and each count is C(f, 5) x C(b, 2).
TEST(DaLeTouRulesTest, PlaysZonesAndCounts) {
  registerDaLeTouRules();
  const auto& rule = LotteryIdRules::shared().betOrders.at("113");
  // The third case prices two entries together: 6 front and 3 back numbers make 6 x 3 = 18 bets,
  // the single adds 1, and 19 bets at 3 yuan are 57. The lying count of 17 comes with a total of
  // 34, which agrees with the lie, so the refusal has to come from recounting the bets.
  struct Case {
    const char* what;
    const char* play;
    const char* bets;
    const char* total;
    const char* verdict;
  } cases[] = {
      {"a single bet", "01", "03,07,18,22,35#01,12-01-1", "2", "ok"},
      {"with the additional bet", "02", "03,07,18,22,35#01,12-01-1", "3", "ok"},
      {"6 + 3 and a single", "02", "01,02,03,04,05,06#01,02,03-02-18a03,07,18,22,35#01,12-01-1", "57", "ok"},
      {"the additional bet at 2 yuan", "02", "03,07,18,22,35#01,12-01-1", "2", "the total is not 3"},
      {"an unknown play", "03", "03,07,18,22,35#01,12-01-1", "2", "unknown play 03"},
      {"a back number 13", "01", "03,07,18,22,35#01,13-01-1", "2",
       "bet \"03,07,18,22,35#01,13-01-1\" has wrong balls"},
      {"one back number", "01", "03,07,18,22,35#01-01-1", "2", "bet \"03,07,18,22,35#01-01-1\" has wrong balls"},
      {"a count that lies", "01", "01,02,03,04,05,06#01,02,03-02-17", "34",
       "bet \"01,02,03,04,05,06#01,02,03-02-17\" counts 17, not 18"},
      {"a single called compound", "01", "03,07,18,22,35#01,12-02-1", "2",
       "bet \"03,07,18,22,35#01,12-02-1\" has the wrong type"},
  };
  // Numbers the payments D1, D2 and so on, so no two cases share a series.
  int series = 0;
  for (const auto& c : cases) {
    LotteryStandin::Script script;
    // The hall sells the same period, 2026140, that the order names further down.
    script.hallGames = {{"113", "2026140", "", ""}};
    LotteryStandin::Message m;
    m.code = 1524;
    m.fields = {script.account.secondUid, "113", c.play, c.bets, c.total, "0", "0", "1", "2026140",
                daLeTouPayment(std::stoll(c.total), "D" + std::to_string(++series))};
    (void)rule(m, script);
    // Refused orders are expected in the book too, with the reason as their verdict. ASSERT rather
    // than EXPECT, because the next line indexes the first order and an empty book has none.
    ASSERT_EQ(script.betOrderBook->orders().size(), 1u) << c.what;
    const auto order = script.betOrderBook->orders()[0];
    EXPECT_EQ(order.verdict, c.verdict) << c.what;
    EXPECT_EQ(order.lotteryId, "113") << c.what;
  }
}

// A two-zone game's order chases no more periods than its 1336 offers (the count text; a text
// that is no number offers none).
TEST(DaLeTouRulesTest, AChaseBeyondThePeriodsOfferedIsRefused) {
  registerDaLeTouRules();
  registerColorBallRules();
  struct Case {
    const char* game;
    const char* offered;
    const char* chase;
    const char* verdict;
  } cases[] = {
      {"113", "10", "10", "ok"},
      {"113", "10", "11", "more periods chased than can be"},
      {"113", "x", "0", "ok"},
      {"113", "x", "1", "more periods chased than can be"},
      {"001", "10", "10", "ok"},
      {"001", "3", "4", "more periods chased than can be"},
  };
  int series = 0;
  for (const auto& c : cases) {
    const std::string what = std::string(c.game) + " offering " + c.offered + ", chase " + c.chase;
    const bool daLeTou = std::string(c.game) == "113";
    // A fresh script per case, so the offer and the booked order of one case do not reach the
    // next.
    LotteryStandin::Script script;
    (daLeTou ? script.daLeTouChaseText : script.colorBallChaseText) = c.offered;
    script.hallGames = {{c.game, "2026140", "", ""}};
    // Chasing n periods pays for n + 1, the current one included: chase 10 costs 2 x 11 = 22 yuan.
    // The total thus fits the chase in every case, which leaves the number of periods as the thing
    // under test.
    const int64_t total = 2 * (std::stoll(c.chase) + 1);
    LotteryStandin::Message m;
    m.code = 1524;
    m.fields = {script.account.secondUid,
                c.game,
                "01",
                daLeTou ? "03,07,18,22,35#01,12-01-1" : "03,07,12,19,25,31#05-01-1",
                std::to_string(total),
                "0",
                c.chase,
                "1",
                "2026140",
                daLeTouPayment(total, "C" + std::to_string(++series))};
    (void)LotteryIdRules::shared().betOrders.at(c.game)(m, script);
    ASSERT_EQ(script.betOrderBook->orders().size(), 1u) << what;
    EXPECT_EQ(script.betOrderBook->orders()[0].verdict, c.verdict) << what;
  }
}

}  // namespace
}  // namespace standin::lottery
