/*
 * Checks the three kinds of scheme row by laying them out and reading back their views: the bet's
 * numbers, a sports match and a past draw. The helpers look and looks turn a row's balls into a
 * short text such as "R01 g02 | B07", so a table of cases can state title, colour and order at
 * once. Other tests compare exact frames. Several lay the same row out twice, because a reused row
 * must show nothing of its former content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lottery/schemes/AthleticsSchemeCell.h"
#include "lottery/schemes/FormerAwardCell.h"
#include "lottery/schemes/SchemeCell.h"
#include "lottery/schemes/SchemeRowParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextMetrics.h"

namespace nvx::lottery::schemes {
namespace {

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Rect;

// A ball as "R01" (red, white number), "B07" (blue, white number), "g02" (grey, red number) or
// "b07" (grey, blue number); a separator as "|". Any other look shows as "?".
std::string look(const platform::ui::View& view) {
  auto* ball = dynamic_cast<const Button*>(&view);
  // The separators in the list of balls are plain views, so whatever is not a button counts as
  // one.
  if (!ball) return "|";
  // Picture and title colour are read for the disabled state, the only one in which a ball is
  // given its look.
  const auto& picture = ball->backgroundImage(ControlState::Disabled);
  // A ball without a colour of its own counts as black, which matches none of the looks below and
  // so shows as "?".
  const auto colour = ball->titleColor(ControlState::Disabled).value_or(Color::black());
  const std::string name = picture ? picture->name : "";
  const std::string title = ball->title(ControlState::Normal).value_or("");
  if (name == "red_ball.png" && colour == Color::white()) return "R" + title;
  if (name == "ball_blue.png" && colour == Color::white()) return "B" + title;
  if (name == "gray_ball.png" && colour == kBallRed) return "g" + title;
  if (name == "gray_ball.png" && colour == kBallBlue) return "b" + title;
  return "?" + title;
}

std::string looks(const std::vector<std::shared_ptr<platform::ui::View>>& views) {
  std::string out;
  for (const auto& view : views) out += (out.empty() ? "" : " ") + look(*view);
  return out;
}

// A drawn number turns red, or blue in the back area; the rest stay grey. A draw of "-" or ""
// highlights nothing. In play 30 of game 006 the choices are judged by position against the draw's
// last two digits: after 7,4 "大 双" is red, since 7 is big and 4 even, but after 2,5 both stay grey
// although 5 is big and 2 even. A draw of four digits highlights nothing there, and the unknown
// choice "9" gives a ball without a title.
TEST(SchemeRowsTest, SchemeRowHighlightsTheDrawnNumbers) {
  struct Case {
    const char* lotteryId;
    const char* play;
    const char* number;
    const char* draw;
    const char* balls;
    double height;
  } cases[] = {
      {"001", "01", "01,02,03,04,05,06#07", "01,05,09,10,20,30#07", "R01 g02 g03 g04 R05 g06 B07", 78},
      {"001", "01", "01,02,03,04,05,06#07", "-", "g01 g02 g03 g04 g05 g06 b07", 78},
      {"001", "01", "01,02,03,04,05,06#07", "", "g01 g02 g03 g04 g05 g06 b07", 78},
      {"002", "01", "1,2#3#4,5", "1,3,5", "R1 g2 | R3 | g4 R5", 49},
      {"002", "02", "1,3,5", "1,3,5", "R1 R3 R5", 49},
      // The high-frequency digit plays drop the draw's leading digits they do not bet on.
      {"006", "01", "5", "1,2,3,4,5", "R5", 49},
      {"006", "02", "4#5", "1,2,3,4,5", "R4 | R5", 49},
      {"006", "30", "2,3", "1,2,3,7,4", "R大 R双", 49},
      {"006", "30", "2,3", "1,2,3,2,5", "g大 g双", 49},
      {"006", "30", "4,1,9", "1,2,3,7,4", "R单 R小 g", 49},
      {"006", "30", "2,3", "1,2,3,7", "g大 g双", 49},
      // The 7-of-30 game's special number is blue among the front balls.
      {"004", "01", "01,02,03,04,05,06,07", "08,09,10,11,12,13,03#02", "g01 B02 R03 g04 g05 g06 g07", 49},
      {"004", "01", "01,02", "08,09,10,11,12,13,03", "g01 g02", 49},
      // The front-two group counts only the first two numbers drawn.
      {"107", "12", "01,03,07", "03,07,01,09,11", "g01 R03 R07", 49},
      {"107", "13", "01,03,07", "03,07,01,09,11", "R01 R03 R07", 49},
      {"107", "12", "01,03", "03,07,01", "R01 R03", 49},
      // 11-choose-5 heights count areas, so a position bet gets room for two.
      {"107", "01", "03#07#02", "03,07,01,09,11", "R03 | R07 | g02", 78},
      {"001", "01", "01,02,03,04,05,06,07,08,09,10,11,12#01", "-", "g01 g02 g03 g04 g05 g06 g07 g08 g09 g10 g11 g12 b01",
       107},
      {"300", "01", "3*1*0", "-", "g3*1*0", 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lotteryId) + " " + c.play + " " + c.number + " / " + c.draw);
    auto row = SchemeCell::create();
    row->layoutWithLotteryId(c.lotteryId, c.play, c.number, c.draw, true);
    EXPECT_EQ(looks(row->ballsArray()), c.balls);
    // The height comes from the id and the number alone, without a row. The values expected are 20
    // plus 29 a line: 49 for one, 78 for two, and 107 for twelve front balls on two lines with the
    // back area on a third.
    EXPECT_EQ(SchemeCell::heightWithLotteryId(c.lotteryId, c.number), c.height);
  }
}

// Lays out one row twice: first fourteen balls over three lines with the background, then a short
// bet with separators and without it.
TEST(SchemeRowsTest, SchemeRowPlacesBallsInLinesOfTen) {
  auto row = SchemeCell::create();
  row->layoutWithLotteryId("001", "01", "01,02,03,04,05,06,07,08,09,10,11,12#01,02", "-", true);
  const auto& balls = row->ballsArray();
  // Twelve front and two back balls; the '#' of this game adds no separator to the list.
  ASSERT_EQ(balls.size(), 14u);
  EXPECT_EQ(balls[0]->frame(), (Rect{28, 12, 22, 25}));
  // The tenth ball is the last on its line, at 28 + 216 = 244; the next one wraps.
  EXPECT_EQ(balls[9]->frame(), (Rect{28 + 9 * 24, 12, 22, 25}));
  EXPECT_EQ(balls[10]->frame(), (Rect{28, 41, 22, 25}));   // the second line starts at x0
  EXPECT_EQ(balls[11]->frame(), (Rect{52, 41, 22, 25}));
  EXPECT_EQ(balls[12]->frame(), (Rect{28, 70, 22, 25}));   // the back area on the line below
  // Three lines of 29 and a margin of 10 give a background 97 high.
  EXPECT_EQ(row->bgView()->frame(), (Rect{15, 0, 290, 3 * 29 + 10}));
  EXPECT_FALSE(row->bgView()->isHidden());
  // One of the two is enough to keep touches away: no user interaction, or a disabled button.
  EXPECT_FALSE(balls[0]->isUserInteractionEnabled() && dynamic_cast<Button&>(*balls[0]).isEnabled());

  // A reused row shows only its new bet; without the background it starts higher and moves left.
  row->setFrame(Rect{28, 0, 320, 49});
  // Has to be set before the layout, which is what moves the row; from x 28 it ends at 0.
  row->setLeftOffset(true);
  row->layoutWithLotteryId("002", "01", "1,2#3#4,5", "1,3,5", false);
  // Five balls and two separators.
  ASSERT_EQ(row->ballsArray().size(), 7u);
  EXPECT_EQ(row->contentView()->subviews().size(), 8u);   // the balls, the separators and the background
  EXPECT_EQ(row->ballsArray()[0]->frame(), (Rect{10, 7, 22, 25}));
  // The second ball starts at 34 and ends at 56. Balls stand 24 apart and are 22 wide, so the
  // separator of width 2 just fills the gap before the next one at 58.
  EXPECT_EQ(row->ballsArray()[2]->frame(), (Rect{10 + 24 + 22, 7, 2, 23}));   // after the 2
  EXPECT_EQ(row->ballsArray()[4]->frame(), (Rect{10 + 48 + 22, 7, 2, 23}));   // after the 3
  EXPECT_TRUE(row->bgView()->isHidden());
  EXPECT_EQ(row->frame().x, 0);
  row->clearAllButtons();
  EXPECT_TRUE(row->ballsArray().empty());
  // Clearing takes away balls and separators; the background view stays for the next layout.
  EXPECT_EQ(row->contentView()->subviews().size(), 1u);
}

// These plays bet on each position of the draw by itself. Whether a play does so depends on game
// and play together: "01" is such a play in games 006 and 108 but not in 001.
TEST(SchemeRowsTest, PositionByPositionPlays) {
  for (const char* id : {"109", "110"}) EXPECT_TRUE(SchemeCell::isPositionGroupedWithLotteryId(id, "07")) << id;
  for (const char* play : {"01", "02", "03", "04", "05", "09"}) EXPECT_TRUE(SchemeCell::isPositionGroupedWithLotteryId("006", play));
  for (const char* play : {"06", "30"}) EXPECT_FALSE(SchemeCell::isPositionGroupedWithLotteryId("006", play));
  EXPECT_TRUE(SchemeCell::isPositionGroupedWithLotteryId("108", "01"));
  EXPECT_FALSE(SchemeCell::isPositionGroupedWithLotteryId("108", "02"));
  EXPECT_TRUE(SchemeCell::isPositionGroupedWithLotteryId("107", "11"));
  EXPECT_FALSE(SchemeCell::isPositionGroupedWithLotteryId("107", "12"));
  EXPECT_FALSE(SchemeCell::isPositionGroupedWithLotteryId("001", "01"));
}

// The first layout is a match not yet played: "vs" takes the place of the missing score, "-" that
// of the result, and a dan of "0" hides the bravery label.
TEST(SchemeRowsTest, MatchRow) {
  auto row = AthleticsSchemeCell::create();
  row->layoutWithSchemeDic({.matchNo = "周三001", .mainTeam = "甲队", .guestTeam = "乙队", .score = "", .result = "",
                            .number = "胜(1.50),平(2.30)", .dan = "0"});
  EXPECT_EQ(row->schemeLabel()->text(), "周三001 甲队(主) vs 乙队");
  EXPECT_EQ(row->resultLabel()->text(), "彩果:-");
  EXPECT_TRUE(row->braveryLabel()->isHidden());
  const double h = AthleticsSchemeCell::betLabelHeightWithStr(std::string("胜(1.50),平(2.30)"));
  EXPECT_EQ(h, 16);
  EXPECT_EQ(row->betLabel()->frame(), (Rect{50, 33, 230, h}));
  // The background grows with the bet text: one line of 16 gives 16 + 43 = 59.
  EXPECT_EQ(row->bgView()->frame(), (Rect{13, 0, 293, h + 43}));

  // The same row again, now with score, result and a dan of "1", so the label hidden before must
  // come back.
  row->layoutWithSchemeDic({.matchNo = "周三002", .mainTeam = "甲队", .guestTeam = "乙队", .score = "2:1", .result = "胜",
                            .number = std::string(40, '1'), .dan = "1"});
  EXPECT_EQ(row->schemeLabel()->text(), "周三002 甲队(主) 2:1 乙队");
  EXPECT_EQ(row->schemeLabel()->displayFont().size, 13);
  EXPECT_EQ(row->resultLabel()->text(), "彩果:胜");
  EXPECT_FALSE(row->braveryLabel()->isHidden());
  EXPECT_EQ(AthleticsSchemeCell::betLabelHeightWithStr(std::string(40, '1')), 32);   // two lines
  // No text at all takes no height, not even that of one line.
  EXPECT_EQ(AthleticsSchemeCell::betLabelHeightWithStr(std::nullopt), 0);

  // Long team names shrink the match line to its width rather than cut it.
  row->layoutWithSchemeDic({.matchNo = "周三003",
                            .mainTeam = "布伦瑞克足球俱乐部二队",
                            .guestTeam = "门兴格拉德巴赫足球俱乐部",
                            .score = "2:1",
                            .result = "胜",
                            .number = "胜",
                            .dan = "0"});
  const auto& line = *row->schemeLabel();
  // The font shown must be smaller than the 13 used for the short names above, and the whole line
  // must fit into 275 points at that size.
  EXPECT_LT(line.displayFont().size, 13);
  EXPECT_LE(platform::ui::TextMetrics::width(line.text(), line.displayFont()), 275);
}

// In a past draw every number is coloured: red, and blue after the '#' in games 113, 001 and 004.
// In game 108 the '#' only parts numbers and the last stays red. The draw "3*1*0" of game 300 is
// cut into three balls, where the bet row keeps it as one.
TEST(SchemeRowsTest, DrawRow) {
  struct Case {
    const char* lotteryId;
    const char* numbers;
    const char* balls;
  } cases[] = {
      {"113", "01,02,03,04,05#06,07", "R01 R02 R03 R04 R05 B06 B07"},
      {"001", "01,05,09,10,20,30#07", "R01 R05 R09 R10 R20 R30 B07"},
      {"004", "01,02,03,04,05,06,07#08", "R01 R02 R03 R04 R05 R06 R07 B08"},
      {"002", "1,2,3", "R1 R2 R3"},
      {"108", "1,2#3", "R1 R2 R3"},
      {"300", "3*1*0", "R3 R1 R0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lotteryId) + " " + c.numbers);
    auto row = FormerAwardCell::create();
    // The layout moves the row 28 to the left, from x 10 to -18, so a first ball at x 28 inside it
    // lines up with the row's old edge.
    row->setFrame(Rect{10, 10, 290, 70});
    row->layoutWithNoTableWithLotteryId(c.lotteryId, c.numbers, "");
    EXPECT_EQ(looks(row->ballsArray()), c.balls);
    EXPECT_EQ(row->ballsArray()[0]->frame(), (Rect{28, 25, 22, 25}));
    EXPECT_TRUE(row->bgView()->isHidden());
    EXPECT_EQ(row->frame().x, -18);
  }
  // Twelve balls first, then three on the same row: the old ones must be gone, which leaves three
  // balls and the background, four views in all.
  auto row = FormerAwardCell::create();
  row->layoutBallsWithLotteryId("001", "01,02,03,04,05,06,07,08,09,10,11#12");
  row->layoutBallsWithLotteryId("002", "1,2,3");
  EXPECT_EQ(looks(row->ballsArray()), "R1 R2 R3");
  EXPECT_EQ(row->contentView()->subviews().size(), 4u);
}

}  // namespace
}  // namespace nvx::lottery::schemes
