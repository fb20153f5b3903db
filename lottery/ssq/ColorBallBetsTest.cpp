// The double-colour ball's rules: counts, the confirmation's refusals, totals that must not wrap,
// the bet text.
#include "lottery/ssq/ColorBallBets.h"

#include <gtest/gtest.h>

#include <limits>

namespace nvx::lottery::ssq {
namespace {

// Gives "01" up to n, so a case needs to name just how many balls each zone has.
std::vector<std::string> firstBalls(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back((i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

// Each row checks the count line and the confirmation for the same selection. The last two rows
// both count 0 bets but must be refused for different zones, and the 16 red rows lie on either
// side of the ceiling.
TEST(ColorBallBetsTest, CountLineAndConfirmation) {
  struct Case {
    int red, blue;
    const char* line;   // the count line's tail
    const char* type;   // "" when refused
    int64_t count;
    const char* refusal;
  } cases[] = {
      {6, 1, "您选择了1注,共2元", "01", 1, ""},
      {7, 1, "您选择了7注,共14元", "02", 7, ""},
      {6, 2, "您选择了2注,共4元", "02", 2, ""},
      {16, 1, "您选择了8008注,共16016元", "02", 8008, ""},
      {16, 2, "您选择了16016注,共32032元", "", 0, "单注金额不能超过2万元"},
      {33, 16, "您选择了17721088注,共35442176元", "", 0, "单注金额不能超过2万元"},
      {5, 16, "您选择了0注,共0元", "", 0, "红球至少选择6个"},
      {33, 0, "您选择了0注,共0元", "", 0, "篮球至少选择1个"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colorBallCountLine(c.red, c.blue), std::string("摇晃手机 ，帮你机选一注！") + c.line) << c.red << "+" << c.blue;
    const auto confirmed = confirmColorBall(firstBalls(c.red), firstBalls(c.blue));
    // An empty type marks a refused row; its count is not compared, as there is no pick to read it
    // from.
    if (*c.type == 0) {
      EXPECT_FALSE(confirmed.pick) << c.red << "+" << c.blue;
      EXPECT_EQ(confirmed.refusal, c.refusal) << c.red << "+" << c.blue;
      continue;
    }
    // Asserted rather than expected, because the lines below read through the optional.
    ASSERT_TRUE(confirmed.pick) << c.red << "+" << c.blue << ": " << confirmed.refusal;
    EXPECT_EQ(confirmed.pick->type, c.type);
    EXPECT_EQ(confirmed.pick->count, c.count);
  }
}

// The red balls go in unsorted, and the second blue one makes this a multiple bet.
TEST(ColorBallBetsTest, PicksAreWrittenAscendingWithTwoDigits) {
  const auto confirmed = confirmColorBall({"25", "03", "12", "30", "07", "18"}, {"09", "02"});
  ASSERT_TRUE(confirmed.pick);
  EXPECT_EQ(confirmed.pick->red, "03,07,12,18,25,30");
  EXPECT_EQ(confirmed.pick->blue, "02,09");
  EXPECT_EQ(confirmed.pick->line, "复式:03,07,12,18,25,30|02,09");
  EXPECT_EQ(twoDigitJoined({33, 1, 10}), "01,10,33");
}

// The two overflowing rows fail at the periods step: in the last one, half the maximum times 2
// still fits, and the second period takes it out of range.
TEST(ColorBallBetsTest, TotalsStayExactWhereThirtyTwoBitsWouldWrap) {
  struct Case {
    int64_t count, multiple, chase;
    std::optional<int64_t> total;
  } cases[] = {
      {1, 3, 2, 18},
      {1, 999, 9, 19980},
      {1, 999, 10, 21978},
      // 2^31 / 2 bets with a multiple of 2: 32 bits would wrap to a small or negative amount.
      {1073741824, 2, 0, 4294967296},
      {17721088, 999, 9, 354067338240},
      {17721088, 999, 2147483646, std::nullopt},
      {std::numeric_limits<int64_t>::max() / 2, 2, 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(colorBallTotalYuan(c.count, c.multiple, c.chase), c.total) << c.count;
}

// The total is 1 + 14 = 15. Index 2 equals the size and is refused by replace; after the first
// remove(1) one bet is left, so the same index is refused too.
TEST(ColorBallBetsTest, ListChangesAndTheOrdersBetText) {
  ColorBallBets bets;
  bets.append("01,02,03,04,05,06", "07", "1", "01");
  bets.append("01,02,03,04,05,06,07", "08,09", "14", "02");
  EXPECT_EQ(bets.betText(), "01,02,03,04,05,06#07-01-1a01,02,03,04,05,06,07#08,09-02-14");
  EXPECT_EQ(bets.totalCount(), 15);
  EXPECT_TRUE(bets.replace(0, "02,03,04,05,06,07", "01", "1", "01"));
  EXPECT_FALSE(bets.replace(2, "x", "y", "1", "01"));
  EXPECT_EQ(bets.red_array[0], "02,03,04,05,06,07");
  EXPECT_TRUE(bets.remove(1));
  EXPECT_FALSE(bets.remove(1));
  EXPECT_EQ(bets.betText(), "02,03,04,05,06,07#01-01-1");
  bets.clear();
  EXPECT_EQ(bets.betText(), "");
  EXPECT_EQ(bets.totalCount(), 0);
}

}  // namespace
}  // namespace nvx::lottery::ssq
