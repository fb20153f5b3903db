// A drawn bet's prize by its game's table: a compound bet counts every ticket it stands for, the
// multiple multiplies, a group bet takes the draw in any order, and a game or text the server cannot
// judge by a draw gives nothing rather than a loss.
#include "standin/lottery/LotteryPrizes.h"

#include <gtest/gtest.h>

namespace standin::lottery {
namespace {

// Runs a table of orders through lotteryPrizeFen, keeping a lost bet (0) apart from an order that
// cannot be judged (nullopt). The compound rows show how the expected sums arise: seven reds with
// one blue stand for seven tickets, the one without 08 hits all seven numbers for 5000000, and the
// six that keep 08 hit five reds and the blue for 3000 apiece. In the 3D row 1,2#3#4,5 one of four
// tickets is 1,3,5, so the prize is 1040 once, not four times.
TEST(LotteryPrizesTest, EachGamesTableJudgesTheBetsAgainstTheDraw) {
  const struct {
    const char* what;
    const char* game;
    const char* play;
    const char* bets;
    const char* draw;
    int64_t multiple;
    // Whole yuan, although the function answers in fen. Here 0 means judged and lost, while
    // nullopt means no judgement at all.
    std::optional<int64_t> yuan;
  } cases[] = {
      {"ball: all seven", "001", "01", "01,02,03,04,05,06#07-01-1", "01,02,03,04,05,06#07", 1, 5000000},
      {"ball: the blue alone", "001", "01", "08,09,10,11,12,13#07-01-1", "01,02,03,04,05,06#07", 1, 5},
      {"ball: the blue alone, twice", "001", "01", "08,09,10,11,12,13#07-01-1", "01,02,03,04,05,06#07", 2, 10},
      {"ball: nothing", "001", "01", "08,09,10,11,12,13#08-01-1", "01,02,03,04,05,06#07", 1, 0},
      {"ball: four red and no blue", "001", "01", "01,02,03,04,20,21#08-01-1", "01,02,03,04,05,06#07", 1, 10},
      {"ball: seven reds, every ticket", "001", "01", "01,02,03,04,05,06,08#07-02-7", "01,02,03,04,05,06#07", 1,
       5000000 + 6 * 3000},
      {"ball: two bets", "001", "01", "08,09,10,11,12,13#07-01-1a01,02,03,20,21,22#07-01-1", "01,02,03,04,05,06#07", 1,
       5 + 10},
      {"super lotto: two front and one back", "113", "01", "01,02,03,04,05#06,07-01-1", "01,02,10,11,12#06,09", 1, 5},
      {"super lotto: four front and both back", "113", "01", "01,02,10,11,20#06,09-01-1", "01,02,10,11,12#06,09", 1,
       3000},
      {"3D direct", "002", "01", "1,2#3#4,5-02-4", "1,3,5", 1, 1040},
      {"3D direct: a place missed", "002", "01", "1,2#3#4,5-02-4", "1,3,6", 1, 0},
      {"3D group three", "002", "02", "1,3-02-2", "3,1,3", 1, 346},
      {"3D group three: no pair drawn", "002", "02", "1,3,5-02-6", "1,3,5", 1, 0},
      {"pick-3 group six in any order", "108", "04", "1,3,5-01-1", "5,1,3", 1, 173},
      {"high frequency one star", "006", "01", "5-01-1", "1,2,3,4,5", 1, 10},
      {"high frequency two stars direct", "006", "02", "4#5-01-1", "1,2,3,4,5", 1, 100},
      {"high frequency two stars direct: the wrong order", "006", "02", "5#4-01-1", "1,2,3,4,5", 1, 0},
      {"high frequency two stars group", "006", "06", "4,5-01-1", "1,2,3,5,4", 1, 50},
      {"high frequency three stars group three", "006", "07", "3,4-02-2", "1,2,3,4,3", 1, 320},
      {"high frequency three stars group six", "006", "08", "2,3,4-01-1", "1,2,4,3,2", 1, 160},
      {"high frequency five stars all-in-one: the first three", "006", "09", "1#2#3#0#0-01-1", "1,2,3,4,5", 1, 220},
      {"high frequency big-small-odd-even", "006", "30", "1,4-01-1", "1,2,3,7,4", 1, 4},
      {"high frequency big-small-odd-even: small tens", "006", "30", "1,4-01-1", "1,2,3,2,4", 1, 0},
      {"football is not judged by a draw", "200", "01", "x-01-1", "1,2,3", 1, std::nullopt},
      {"a draw that is no draw of the game", "002", "01", "1#2#3-01-1", "1,2", 1, std::nullopt},
      {"a play the game lacks", "006", "99", "1-01-1", "1,2,3,4,5", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    // All the rows fail on the same source lines, so the trace is what names the broken one.
    SCOPED_TRACE(c.what);
    const auto fen = lotteryPrizeFen(c.game, c.play, c.bets, c.draw, c.multiple);
    // This must stop the test rather than merely record a failure: a prize returned where nullopt
    // was expected would otherwise reach the dereference of an empty yuan below. The rows after a
    // mismatch here are therefore not run.
    ASSERT_EQ(fen.has_value(), c.yuan.has_value());
    if (fen) {
      // The table's yuan become fen, so a 5 yuan prize is compared as 500.
      EXPECT_EQ(*fen, *c.yuan * 100);
    }
  }
}

}  // namespace
}  // namespace standin::lottery
