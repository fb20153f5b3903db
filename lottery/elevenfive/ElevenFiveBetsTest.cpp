// The 11-choose-5 rules: bet counts, numbers texts, what 确认 and 机选 make, the list of picks.
#include <gtest/gtest.h>

#include <set>

#include "lottery/elevenfive/ElevenFiveBets.h"

namespace nvx::lottery::elevenfive {
namespace {

// Builds the index strings "0" to n - 1, the form in which a selection names its balls. A printed
// number is the index plus one, so indices(7) stands for the balls 01 to 07.
std::vector<std::string> indices(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(std::to_string(i));
  return out;
}

// Play 0 counts the balls themselves; a play p above 0 takes p + 1 balls and counts combinations.
// Play 4 with 6 balls gives C(6,5) = 6, and play 7 with 11 balls gives C(11,8) = 165. Twelve balls
// are one more than exist, so they count 0 bets.
TEST(ElevenFiveBetsTest, CountsAreOneBetABallForTheFirstAndCombinationsForTheOthers) {
  struct Case {
    int play;
    int64_t balls;
    int64_t bets;
  } cases[] = {
      {0, 1, 1},   {0, 3, 3},    {0, 11, 11},                 // 前一: a bet a ball
      {1, 2, 1},   {1, 3, 3},    {1, 4, 6},    {1, 11, 55},   // 任选二: C(n,2), not n(n-1)/3
      {2, 3, 1},   {2, 4, 4},    {2, 11, 165},                // 任选三: not n(n-1)
      {4, 5, 1},   {4, 6, 6},    {4, 11, 462},
      {7, 8, 1},   {7, 9, 9},    {7, 11, 165},
      {2, 2, 0},   {4, 0, 0},    {1, -1, 0},   {0, 12, 0},    // fewer than the play needs, or no selection
      {99, 4, 4},                                              // no such play counts as 前一
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "play " << c.play << ", " << c.balls << " balls");
    EXPECT_EQ(elevenFiveBetCount(c.play, c.balls), c.bets);
  }
}

// The selections come unsorted on purpose. Indices 10, 2 and 6 must come out as 03,07,11, which a
// sort of the index texts would miss, since "10" sorts before "2". Play 1 has two refusals, one
// for no ball and one for a single ball.
TEST(ElevenFiveBetsTest, ConfirmRefusesTooFewBallsAndWritesTheNumbersAscending) {
  struct Case {
    int play;
    std::vector<std::string> selection;
    std::string refusal, numbers, name, count;
  } cases[] = {
      {0, {}, "至少选择一注号码", "", "", ""},
      {1, {}, "至少选择一注号码", "", "", ""},
      {1, {"4"}, "请至少选择两个号码", "", "", ""},
      {2, {}, "您最少选3个号码", "", "", ""},
      {2, {"0", "1"}, "您最少选3个号码", "", "", ""},
      {7, indices(7), "您最少选8个号码", "", "", ""},
      {2, {"0", "0", "1"}, "您最少选3个号码", "", "", ""},   // a ball twice is one ball
      {0, {"10", "2", "6"}, "", "03,07,11", "前一", "3"},
      {1, {"4", "1", "9"}, "", "02,05,10", "任选2", "3"},
      {4, indices(11), "", "01,02,03,04,05,06,07,08,09,10,11", "任选5", "462"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal + c.numbers);
    auto confirmed = confirmElevenFive(c.play, c.selection);
    EXPECT_EQ(confirmed.refusal, c.refusal);
    if (c.refusal.empty()) {
      ASSERT_TRUE(confirmed.pick);
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ(*confirmed.pick, (ElevenFivePick{c.name, c.numbers, "02", c.count}));
    } else {
      EXPECT_FALSE(confirmed.pick);
    }
  }
  // Entries that are no index from 0 to 10 are dropped without a word: only "3" survives here and
  // prints as 04.
  EXPECT_EQ(elevenFiveNumbers({"x", "11", "", "-1", "3"}), "04");
}

// Each play is drawn fifty times, since a single draw could come out ascending and distinct by
// luck.
TEST(ElevenFiveBetsTest, RandomPicksDrawThePlaysLeastNumberOfDistinctBallsAscending) {
  for (int play = 0; play < kPlayCount; ++play) {
    SCOPED_TRACE(play);
    for (int round = 0; round < 50; ++round) {
      const auto pick = randomElevenFivePick(play);
      EXPECT_EQ(pick.name, elevenFivePlay(play).randomName);
      EXPECT_EQ(pick.type, "02");
      EXPECT_EQ(pick.count, "1");
      // Two digits a ball and a comma between balls make 3n - 1 characters for n balls. Play 4
      // draws 5 balls, so its text is 14 long.
      ASSERT_EQ(pick.numbers.size(), static_cast<size_t>(3 * (play + 1) - 1)) << pick.numbers;
      int previous = 0;
      for (size_t at = 0; at < pick.numbers.size(); at += 3) {
        const int ball = std::stoi(pick.numbers.substr(at, 2));
        // Strictly greater than the ball before proves both the order and that no ball repeats;
        // starting from 0 also rules out a ball 00.
        EXPECT_GT(ball, previous) << pick.numbers;
        EXPECT_LE(ball, 11);
        previous = ball;
      }
    }
  }
}

TEST(ElevenFiveBetsTest, PicksStayParallelThroughReplaceAndRemove) {
  ElevenFivePicks picks;
  picks.append({"前一", "01", "02", "1"});
  picks.append({"任选2", "01,02", "02", "1"});
  picks.append({"任选3", "01,02,03", "02", "1"});
  // Three picks have the indices 0 to 2, so replace(3) is refused. After remove(0) two are left,
  // so remove(2) is refused as well and must leave the arrays alone.
  EXPECT_TRUE(picks.replace(1, {"任选5", "01,02,03,04,05", "02", "1"}));
  EXPECT_FALSE(picks.replace(3, {"前一", "02", "02", "1"}));
  EXPECT_TRUE(picks.remove(0));
  EXPECT_FALSE(picks.remove(2));
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks._mutableArray.size(), 2u);
  EXPECT_EQ(picks.betType_Array.size(), 2u);
  EXPECT_EQ(picks.zhushu_array.size(), 2u);
  EXPECT_EQ(picks.pick(0).name, "任选5");
  EXPECT_EQ(picks.pick(1).numbers, "01,02,03");
  EXPECT_EQ(picks.pick(5), ElevenFivePick{});
}

}  // namespace
}  // namespace nvx::lottery::elevenfive
