// The high-frequency plays: bets counted from the rows, the checks of "确认", the entries written
// and read back, the attribute rows keeping one attribute, and random picks.
#include <gtest/gtest.h>

#include "lottery/highfreq/HighFreqPlays.h"

namespace nvx::lottery::highfreq {
namespace {

// Balls 0..count-1 of each given row.
std::set<int32_t> firstBalls(std::initializer_list<std::pair<int32_t, int32_t>> rowsAndCounts) {
  // The pair {3, 2} gives 300 and 301: the row goes into the hundreds and the ball into the rest.
  std::set<int32_t> selection;
  for (const auto& [row, count] : rowsAndCounts) {
    for (int32_t b = 0; b < count; ++b) selection.insert(100 * row + b);
  }
  return selection;
}

// The cases sit on both sides of the limits: 7 and 8 digits for 二星组选 (21 and 28 bets), 10000 and
// 100000 bets for the ceiling. Play 9 does not exist, so it counts 0 and is refused like an empty
// selection.
TEST(HighFreqPlaysTest, BetsAndTheChecksOfConfirm) {
  struct Case {
    int32_t play;
    std::set<int32_t> selection;
    int64_t bets;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {kTwoStarGroup, firstBalls({{0, 7}}), 21, nullptr},
      {kTwoStarGroup, firstBalls({{0, 8}}), 28, kTooManyTwoStarGroup},
      {kFiveStarAll, {1, 2, 103, 205, 307, 409}, 2, kOneNumberEachPlace},
      {kFiveStarAll, {1, 103, 205, 307, 409}, 1, nullptr},
      {kThreeStarGroupThree, firstBalls({{0, 3}}), 6, nullptr},
      {kThreeStarGroupSix, firstBalls({{0, 3}}), 1, nullptr},
      {kThreeStarGroupSix, firstBalls({{0, 2}}), 0, kNoBetSelected},
      {kFiveStarDirect, firstBalls({{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10}}), 100000, kOverSingleCeiling},
      {kFiveStarDirect, firstBalls({{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 1}}), 10000, nullptr},
      {kFiveStarDirect, firstBalls({{0, 10}, {1, 10}, {2, 10}, {3, 10}}), 0, kNoBetSelected},
      {kTwoStarDirect, {301, 302, 403}, 2, nullptr},
      // Balls of rows the play does not show do not count.
      {kTwoStarDirect, {101, 403}, 0, kNoBetSelected},
      {kOneStarDirect, firstBalls({{0, 10}}), 10, nullptr},
      {kBigSmallOddEven, {0, 102}, 1, nullptr},
      {kBigSmallOddEven, {0}, 0, kNoBetSelected},
      {9, firstBalls({{0, 3}}), 0, kNoBetSelected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(highFreqPlayName(c.play) + " " + std::to_string(c.bets));
    const int64_t bets = highFreqBetCount(c.play, c.selection);
    EXPECT_EQ(bets, c.bets);
    // The check gets the count computed above, so a case covers counting and refusing together.
    const auto refusal = highFreqConfirmRefusal(c.play, bets);
    if (c.refusal) {
      // Compares the optional with the text itself; a missing refusal fails the case without being
      // dereferenced.
      EXPECT_EQ(refusal, c.refusal);
    } else {
      // The streamed message is evaluated when the expectation fails, and then the optional holds
      // a value.
      EXPECT_FALSE(refusal) << *refusal;
    }
  }
  EXPECT_EQ(highFreqChoose(10, 3), 120);
  EXPECT_EQ(highFreqChoose(2, 3), 0);
}

// Each case is checked in both directions. The selection {7, 2, 5} has to come out as "2,5,7", and
// the attributes 0 and 102 as "1#3", one higher than their ball numbers, then return to 0 and 102.
TEST(HighFreqPlaysTest, EntriesAreWrittenAndReadBack) {
  struct Case {
    int32_t play;
    std::set<int32_t> selection;
    const char* entry;
  } cases[] = {
      {kThreeStarDirect, {201, 202, 303, 404}, "1,2#3#4-02-2"},
      {kBigSmallOddEven, {0, 102}, "1#3-01-1"},
      {kTwoStarDirect, {301, 302, 403}, "1,2#3-02-2"},
      {kThreeStarGroupSix, {7, 2, 5}, "2,5,7-01-1"},
      {kFiveStarAll, {1, 103, 205, 307, 409}, "1#3#5#7#9-01-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(highFreqEntry(c.play, c.selection, highFreqBetCount(c.play, c.selection)), c.entry);
    EXPECT_EQ(highFreqSelectionOfEntry(c.play, c.entry), c.selection);
  }
}

// The same row is tapped twice with another row in between, to show that the replacement is
// confined to its own row.
TEST(HighFreqPlaysTest, AnAttributeRowKeepsTheLastAttribute) {
  std::set<int32_t> selection;
  highFreqTap(kBigSmallOddEven, selection, 0, 0, true);   // 十位 大
  highFreqTap(kBigSmallOddEven, selection, 1, 2, true);   // 个位 单
  highFreqTap(kBigSmallOddEven, selection, 0, 1, true);   // 十位 小
  // The third tap swaps 0 for 1 in row 0, while 102 in row 1 survives.
  EXPECT_EQ(selection, (std::set<int32_t>{1, 102}));
  // Turning off removes just that value and puts nothing in its place.
  highFreqTap(kBigSmallOddEven, selection, 1, 2, false);
  EXPECT_EQ(selection, std::set<int32_t>{1});
  // Other plays keep every ball turned on.
  std::set<int32_t> digits;
  highFreqTap(kOneStarDirect, digits, 0, 1, true);
  highFreqTap(kOneStarDirect, digits, 0, 2, true);
  EXPECT_EQ(digits, (std::set<int32_t>{1, 2}));
}

// A source that repeats itself must still produce distinct values, and the loop must end.
TEST(HighFreqPlaysTest, RandomPicksAreOnePlaysBetsEvenFromAStuckSource) {
  // The value 3 is within both bounds in use, 4 for attributes and 10 for digits, so clamping does
  // not alter it.
  const auto stuck = [](int32_t) { return 3; };
  struct Case {
    int32_t play;
    std::set<int32_t> pick;
    int64_t bets;
  } cases[] = {
      {kBigSmallOddEven, {3, 100}, 1},
      {kTwoStarDirect, {303, 404}, 1},
      {kThreeStarGroupThree, {3, 4}, 2},
      {kThreeStarGroupSix, {3, 4, 5}, 1},
      {kFiveStarAll, {3, 104, 205, 306, 407}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(highFreqPlayName(c.play));
    const auto pick = highFreqRandomPick(c.play, stuck);
    // From 3 the attributes wrap round to 0, giving 3 and 100; the digits run on as 3, 4, 5, 6, 7
    // over the five rows.
    EXPECT_EQ(pick, c.pick);
    // Ties the fixed number of highFreqRandomPickBets() to the real count of the pick; if they
    // drifted apart, entries would carry a wrong count.
    EXPECT_EQ(highFreqBetCount(c.play, pick), c.bets);
    EXPECT_EQ(highFreqRandomPickBets(c.play), c.bets);
  }
}

}  // namespace
}  // namespace nvx::lottery::highfreq
