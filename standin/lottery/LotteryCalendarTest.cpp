// The lottery's periods on the server's clock: which period is on sale and when it closes, the
// one drawn last before it, across a draw's close, midnight and a new year; and the draws.
#include "standin/lottery/LotteryCalendar.h"

#include <gtest/gtest.h>

#include <set>

namespace standin::lottery {
namespace {

constexpr int64_t kHour = 3600000;
// 2013-06-01 10:00 in Beijing (a Saturday), where a test's virtual clock starts.
constexpr int64_t kSaturdayMorning = 1370052000000;

TEST(LotteryCalendarTest, PeriodsOnSaleAndDrawnLast) {
  struct Case {
    const char* game;
    int64_t now;
    const char* onSale;
    int64_t endsAt;
    const char* drawnLast;
  } cases[] = {
      // Saturday morning: the double-colour ball's next draw is Sunday's, its last Thursday's.
      {"001", kSaturdayMorning, "2013066", kSaturdayMorning + 34 * kHour, "2013065"},
      {"113", kSaturdayMorning, "13065", kSaturdayMorning + 10 * kHour, "13064"},
      {"002", kSaturdayMorning, "2013152", kSaturdayMorning + 10 * kHour, "2013151"},
      {"108", kSaturdayMorning, "13152", kSaturdayMorning + 10 * kHour, "13151"},
      {"006", kSaturdayMorning, "20130601061", kSaturdayMorning + kHour / 6, "20130601060"},
      // At 20:00 the day's period closes and the next one is on sale.
      {"002", kSaturdayMorning + 10 * kHour - 1, "2013152", kSaturdayMorning + 10 * kHour, "2013151"},
      {"002", kSaturdayMorning + 10 * kHour, "2013153", kSaturdayMorning + 34 * kHour, "2013152"},
      {"113", kSaturdayMorning + 10 * kHour, "13066", kSaturdayMorning + 58 * kHour, "13065"},
      // Midnight: the last 10 minutes of the day, then the next day's first.
      {"006", kSaturdayMorning + 13 * kHour + 55 * 60000, "20130601144", kSaturdayMorning + 14 * kHour, "20130601143"},
      {"006", kSaturdayMorning + 14 * kHour, "20130602001", kSaturdayMorning + 14 * kHour + kHour / 6, "20130601144"},
      // A new year: 2013-12-31 21:00 in Beijing.
      {"002", 1388494800000, "2014001", 1388494800000 + 23 * kHour, "2013365"},
      {"108", 1388494800000, "14001", 1388494800000 + 23 * kHour, "13365"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " at " + std::to_string(c.now));
    const auto on = periodOnSale(c.game, c.now);
    const auto last = lastDrawnPeriod(c.game, c.now);
    ASSERT_TRUE(on && last);
    EXPECT_EQ(on->period, c.onSale);
    EXPECT_EQ(on->endMs, c.endsAt);
    EXPECT_EQ(last->period, c.drawnLast);
  }
  EXPECT_FALSE(periodOnSale("200", kSaturdayMorning)) << "football sells matches, not periods";
}

TEST(LotteryCalendarTest, PeriodsOnlyRunForward) {
  for (const char* game : {"001", "113", "002", "108", "109", "110", "004", "006", "107"}) {
    SCOPED_TRACE(game);
    LotteryPeriod before = *periodOnSale(game, kSaturdayMorning);
    // Every 7 minutes for 40 days, across the change of month.
    for (int64_t t = kSaturdayMorning; t < kSaturdayMorning + 40 * 24 * kHour; t += 7 * 60000) {
      const auto on = periodOnSale(game, t);
      ASSERT_TRUE(on);
      ASSERT_GT(on->endMs, t);
      ASSERT_GE(on->endMs, before.endMs);
      if (on->endMs != before.endMs) {
        ASSERT_EQ(on->period.size(), before.period.size());
        ASSERT_GT(on->period, before.period);
        // The period that closed is the one drawn last.
        ASSERT_EQ(lastDrawnPeriod(game, t)->period, before.period);
      }
      before = *on;
    }
  }
}

TEST(LotteryCalendarTest, TheHallAndTheResultsAgreeWithTheCalendar) {
  const auto hall = hallGamesAt(kSaturdayMorning + 1000);
  ASSERT_EQ(hall.size(), 6u);
  EXPECT_EQ(hall[0].id, "001");
  EXPECT_EQ(hall[0].period, "2013066");
  EXPECT_EQ(hall[0].endTime, std::to_string(kSaturdayMorning + 34 * kHour));
  EXPECT_EQ(hall[0].remaining, std::to_string(34 * kHour - 1000));
  EXPECT_EQ(hall[2].id, "200");
  EXPECT_EQ(hall[2].remaining, "0");

  std::set<std::string> games;
  for (const auto& row : drawRowsAt(kSaturdayMorning)) {
    games.insert(row.id);
    EXPECT_EQ(row.period, lastDrawnPeriod(row.id, kSaturdayMorning)->period) << row.id;
    EXPECT_EQ(row.numbers, drawnNumbers(row.id, row.period)) << row.id;
  }
  EXPECT_EQ(games, (std::set<std::string>{"001", "113", "002", "108", "006"}));
}

TEST(LotteryCalendarTest, DrawsHaveTheirGamesForm) {
  for (int i = 0; i < 50; ++i) {
    const std::string period = std::to_string(2013001 + i);
    const std::string ball = drawnNumbers("001", period);
    ASSERT_EQ(ball, drawnNumbers("001", period)) << "the same period draws the same";
    ASSERT_EQ(ball.size(), 20u) << ball;
    ASSERT_EQ(ball[17], '#') << ball;
    std::set<int> red;
    for (size_t at = 0; at < 17; at += 3) red.insert(std::stoi(ball.substr(at, 2)));
    ASSERT_EQ(red.size(), 6u) << ball;
    ASSERT_GE(*red.begin(), 1) << ball;
    ASSERT_LE(*red.rbegin(), 33) << ball;
    const int blue = std::stoi(ball.substr(18));
    ASSERT_TRUE(blue >= 1 && blue <= 16) << ball;
    const std::string lotto = drawnNumbers("113", period);
    ASSERT_EQ(lotto.size(), 20u) << lotto;
    ASSERT_EQ(lotto[14], '#') << lotto;
    ASSERT_EQ(drawnNumbers("002", period).size(), 5u);
    ASSERT_EQ(drawnNumbers("006", period).size(), 9u);
  }
  EXPECT_NE(drawnNumbers("001", "2013065"), drawnNumbers("001", "2013066"));
}

}  // namespace
}  // namespace standin::lottery
