// The number games' table: play codes and names per style, how rows show their entries, and the
// bet text an order carries.
#include <gtest/gtest.h>

#include "lottery/highfreq/DigitalLotteryGames.h"

namespace nvx::lottery::highfreq {
namespace {

// Single-play games ignore the play index: style 1 with play 3 still gives "01" and the game's own
// name. An index a game lacks also falls back to "01", but the name then depends on the game:
// styles 5 and 6 show "直选", while style 8 shows an empty name for -1 and 9.
TEST(DigitalLotteryGamesTest, PlayCodesAndNamesPerStyle) {
  struct Case {
    int32_t style, play;
    const char* id;
    const char* code;
    const char* name;
  } cases[] = {
      {0, 0, "004", "01", "七乐彩"},   {1, 3, "001", "01", "双色球"},    {2, 0, "110", "01", "七星彩"},
      {3, 0, "113", "01", "大乐透"},   {4, 0, "109", "01", "排列5"},     {5, 1, "108", "03", "组三"},
      {5, 2, "108", "04", "组六"},     {5, 7, "108", "01", "直选"},      {6, 1, "002", "02", "组三"},
      {6, 2, "002", "03", "组六"},     {7, 1, "107", "10", "前二直选"},  {7, 4, "107", "13", "前三组选"},
      {7, 11, "107", "08", "任选八"},  {7, 12, "107", "01", "前一"},     {8, 0, "006", "30", "大小单双"},
      {8, 3, "006", "06", "二星组选"}, {8, 5, "006", "07", "三星组三"},  {8, 8, "006", "09", "五星通选"},
      {8, -1, "006", "01", ""},        {8, 9, "006", "01", ""},          {6, 5, "002", "01", "直选"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.play));
    // A hard assertion, because the optional is dereferenced on the next line; a missing game ends
    // the test here.
    auto game = digitalLotteryGame(c.style);
    ASSERT_TRUE(game);
    EXPECT_STREQ(game->lotteryId, c.id);
    EXPECT_EQ(digitalPlayCode(c.style, c.play), c.code);
    EXPECT_EQ(digitalPlayName(c.style, c.play), c.name);
  }
  EXPECT_FALSE(digitalLotteryGame(9));
  EXPECT_FALSE(digitalLotteryGame(-1));
  EXPECT_STREQ(digitalLotteryGame(8)->title, "时时彩投注列表");
}

// An entry without its later fields must still give both lines: "01,02" in style 3 shows an empty
// blue part and counts 0 bets.
TEST(DigitalLotteryGamesTest, RowsShowTheirEntries) {
  struct Case {
    int32_t style, play;
    const char* entry;
    const char* first;
    const char* second;
    int64_t bets;
  } cases[] = {
      {8, 0, "1#3-01-1", "大｜单", "大小单双", 1},
      {8, 2, "1,2#3-02-2", "1 2｜3", "二星直选", 2},
      {1, 0, "01,02,03,04,05,06#07-01-1", "红球：01,02,03,04,05,06", "蓝球：07", 1},
      {3, 0, "01,02", "红球：01,02", "蓝球：", 0},
      {0, 0, "01,02,03,04,05,06,07-01-1", "01,02,03,04,05,06,07", "七乐彩", 1},
      {4, 0, "1#2#3#4#5-01-1", "1｜2｜3｜4｜5", "排列5", 1},
      // A count that is no number counts nothing.
      {8, 1, "1-01-x", "1", "一星直选", 0},
      {8, 1, "1-01--3", "1", "一星直选", 0},
  };
  // The entry serves as the trace, since several cases share a style and play.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto lines = digitalEntryLines(c.style, c.play, c.entry);
    EXPECT_EQ(lines.first, c.first);
    EXPECT_EQ(lines.second, c.second);
    EXPECT_EQ(digitalEntryBets(c.entry), c.bets);
  }
  // The third fields are added: 2 + 1 = 3.
  EXPECT_EQ(digitalEntriesBets({"1,2#3-02-2", "5#6-01-1"}), 3);
  // Ten counts of 10^18 - 1 add up to 9999999999999999990, above INT64_MAX (9223372036854775807).
  // Nine of them would still fit, so the tenth is the one that has to saturate.
  EXPECT_EQ(digitalEntriesBets({"1-01-999999999999999999", "1-01-999999999999999999", "1-01-999999999999999999",
                                "1-01-999999999999999999", "1-01-999999999999999999", "1-01-999999999999999999",
                                "1-01-999999999999999999", "1-01-999999999999999999", "1-01-999999999999999999",
                                "1-01-999999999999999999"}),
            INT64_MAX);
}

// Style 8 with play 0 is the one case here that swaps "#" for ","; play 2 of the same style and
// style 6 with play 0 keep it. An empty list gives an empty text without a separator.
TEST(DigitalLotteryGamesTest, OrderBetsJoinEntriesAndOnlyBigSmallOddEvenLosesItsHashes) {
  EXPECT_EQ(digitalOrderBets(8, 2, {"1,2#3-02-2", "5#6-01-1"}), "1,2#3-02-2a5#6-01-1");
  EXPECT_EQ(digitalOrderBets(8, 0, {"1#3-01-1", "2#4-01-1"}), "1,3-01-1a2,4-01-1");
  EXPECT_EQ(digitalOrderBets(6, 0, {"1#2#3-01-1"}), "1#2#3-01-1");
  EXPECT_EQ(digitalOrderBets(8, 0, {}), "");
}

}  // namespace
}  // namespace nvx::lottery::highfreq
