// The choices of a match: their display and wire forms, and what counts as chosen.
#include "lottery/football/FootBallModel.h"

#include <gtest/gtest.h>

namespace nvx::lottery::football {
namespace {

// Builds a match of the given play with nothing chosen yet, so a test sets just the choice it is
// about.
FootBallModel matchOfPlay(int32_t style) {
  FootBallModel m("20131105", "001", "英超", std::nullopt, "主队", "客队", "2013-11-05 19:00");
  m.setStyle(style);
  return m;
}

TEST(FootBallModelTest, WinDrawLossFlagsMakeTheChoiceTextAndItsWireForm) {
  struct Case {
    bool win, draw, fail;
    const char* text;
    const char* wire;
  } cases[] = {
      {true, false, true, "胜,负", "3,0"},
      {true, true, true, "胜,平,负", "3,1,0"},
      {false, true, false, "平", "1"},
      // Nothing chosen is the empty text, not an absent one.
      {false, false, false, "", ""},
  };
  for (const auto& c : cases) {
    auto m = matchOfPlay(FootBallModel::kWinOrFail);
    m.setSelectWin(c.win);
    m.setSelectDraw(c.draw);
    m.setSelectFail(c.fail);
    // The flags reach the wire form only through selectString, so the join has to come before the
    // checks.
    m.setWinOrFailSelectString();
    ASSERT_TRUE(m.selectString()) << c.text;
    EXPECT_EQ(*m.selectString(), c.text);
    // Comparing whole optionals keeps an empty wire text apart from an absent one: with no flag
    // set the result must be "" and not nullopt.
    EXPECT_EQ(m.getRequestSelectString(), std::optional<std::string>(c.wire)) << c.text;
    EXPECT_EQ(m.isSelected(), c.win || c.draw || c.fail) << c.text;
  }
}

TEST(FootBallModelTest, ScoreAndGoalChoicesInTheirWireForm) {
  struct Case {
    int32_t style;
    std::optional<std::string> text;
    std::optional<std::string> wire;
  } cases[] = {
      {FootBallModel::kScore, "0:0,负其他", "00,09"},
      {FootBallModel::kScore, "1:0,胜其他,0:0", "10,90,00"},
      {FootBallModel::kScore, "2:2,平其他", "22,99"},
      {FootBallModel::kGoals, "0,7+", "0,7"},
      {FootBallModel::kGoals, std::nullopt, std::nullopt},
      // A play the pool does not have has no wire form.
      {3, "胜", std::nullopt},
  };
  // No join step is needed here, since plays 1 and 2 convert the text as it was set. "0:0,负其他"
  // first loses its colon, giving "00,负其他", and then ends as "00,09".
  for (const auto& c : cases) {
    auto m = matchOfPlay(c.style);
    m.setSelectString(c.text);
    EXPECT_EQ(m.getRequestSelectString(), c.wire) << c.text.value_or("<nil>");
  }
}

TEST(FootBallModelTest, CancellingClearsWhatThePlayChoosesWith) {
  auto score = matchOfPlay(FootBallModel::kScore);
  // selectString starts absent, which is what makes a new match of this play count as not chosen.
  EXPECT_FALSE(score.isSelected());
  score.setSelectString("1:0");
  EXPECT_TRUE(score.isSelected());
  score.cancelSelect();
  EXPECT_FALSE(score.isSelected());
  EXPECT_FALSE(score.selectString());

  // Play 0 clears its flags and keeps the text the bet list last built.
  auto winOrFail = matchOfPlay(FootBallModel::kWinOrFail);
  winOrFail.setSelectWin(true);
  winOrFail.setSelectFail(true);
  winOrFail.setWinOrFailSelectString();
  winOrFail.cancelSelect();
  EXPECT_FALSE(winOrFail.isSelected());
  EXPECT_FALSE(winOrFail.selectWin() || winOrFail.selectDraw() || winOrFail.selectFail());
  EXPECT_EQ(winOrFail.selectString(), std::optional<std::string>("胜,负"));
}

// A part's position tells which outcome its odds belong to, so dropping an empty part would shift
// the later ones.
TEST(FootBallModelTest, ComponentsKeepEmptyParts) {
  using V = std::vector<std::string>;
  EXPECT_EQ(componentsSeparatedBy("1.85#3.20#3.75", "#"), (V{"1.85", "3.20", "3.75"}));
  // No separator is found, so the loop adds nothing and the rest after it, the empty text, is the
  // one entry.
  EXPECT_EQ(componentsSeparatedBy("", "#"), (V{""}));
  EXPECT_EQ(componentsSeparatedBy("a#", "#"), (V{"a", ""}));
  EXPECT_EQ(componentsSeparatedBy("20131105:12;abc", ";"), (V{"20131105:12", "abc"}));
}

}  // namespace
}  // namespace nvx::lottery::football
