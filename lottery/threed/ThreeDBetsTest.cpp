#include "lottery/threed/ThreeDBets.h"

#include <gtest/gtest.h>

#include <set>

namespace nvx::lottery::threed {
namespace {

std::vector<std::string> digits(std::initializer_list<int> values) {
  std::vector<std::string> out;
  for (int v : values) out.push_back(std::to_string(v));
  return out;
}

TEST(ThreeDBetsTest, TheHallsPaiThChoosesTheGame) {
  const auto pick3 = threeDGame(30);
  EXPECT_STREQ(pick3.lotteryId, "108");
  EXPECT_EQ(pick3.hallStyle, 5);
  EXPECT_STREQ(pick3.title, "排列3");
  EXPECT_EQ(pick3.zero, 107);
  for (int32_t paiTh : {-1, 0, 29, 31}) {
    const auto threeD = threeDGame(paiTh);
    EXPECT_STREQ(threeD.lotteryId, "002") << paiTh;
    EXPECT_EQ(threeD.hallStyle, 6) << paiTh;
    EXPECT_STREQ(threeD.title, "福彩3D") << paiTh;
    EXPECT_EQ(threeD.zero, 108) << paiTh;
  }
}

// What 确认 makes of a selection, and the count bar shown before it.
TEST(ThreeDBetsTest, SelectionsCountAndConfirm) {
  struct Case {
    int32_t play;
    std::vector<std::string> hundreds, tens, units;
    int64_t shown;            // the count bar's bets
    std::string numbers;      // empty: refused
    std::string typeOrRefusal;
  } cases[] = {
      {kGroupThree, digits({3, 8}), {}, {}, 2, "3,8", "02"},
      {kGroupThree, digits({7, 1, 4}), {}, {}, 6, "1,4,7", "02"},
      {kGroupThree, digits({9, 8, 7, 6, 5, 4, 3, 2, 1}), {}, {}, 72, "1,2,3,4,5,6,7,8,9", "02"},
      {kGroupThree, digits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), {}, {}, 90, "", "请最多选择9个号码"},
      {kGroupThree, digits({5}), {}, {}, 0, "", "请至少选择2个号码"},
      {kGroupThree, {}, {}, {}, 0, "", "至少选择一注号码"},
      {kGroupSix, digits({2, 0, 1}), {}, {}, 1, "0,1,2", "01"},
      {kGroupSix, digits({2, 0, 1, 9}), {}, {}, 4, "0,1,2,9", "02"},
      {kGroupSix, digits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), {}, {}, 120, "", "请最多选择9个号码"},
      {kGroupSix, digits({4, 6}), {}, {}, 0, "", "请至少选择3个号码"},
      {kGroupSix, {}, {}, {}, 0, "", "至少选择一注号码"},
      {kDirect, digits({2, 1}), digits({3}), digits({4}), 2, "1,2| 3| 4", "02"},
      {kDirect, digits({1}), digits({3}), digits({4}), 1, "1| 3| 4", "01"},
      {kDirect, digits({9, 0}), digits({5, 1, 3}), digits({0, 9}), 12, "0,9| 1,3,5| 0,9", "02"},
      {kDirect, digits({1}), {}, digits({4}), 0, "", "至少选择一注号码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.play) + " " + c.numbers + " " + c.typeOrRefusal);
    EXPECT_EQ(threeDBetCount(c.play, static_cast<int64_t>(c.hundreds.size()), static_cast<int64_t>(c.tens.size()),
                             static_cast<int64_t>(c.units.size())),
              c.shown);
    auto confirmed = confirmThreeD(c.play, c.hundreds, c.tens, c.units);
    if (c.numbers.empty()) {
      EXPECT_FALSE(confirmed.row);
      EXPECT_EQ(confirmed.refusal, c.typeOrRefusal);
    } else {
      ASSERT_TRUE(confirmed.row);
      EXPECT_EQ(*confirmed.row, (ThreeDRow{threeDPlayName(c.play), c.numbers, c.typeOrRefusal, c.shown}));
    }
  }
  EXPECT_EQ(threeDCountLine(2), "您选择了2注，共4元");
  EXPECT_EQ(threeDCountLine(0), "您选择了0注，共0元");
}

TEST(ThreeDBetsTest, RandomRowsFollowTheirPlay) {
  for (int round = 0; round < 200; ++round) {
    auto six = randomThreeDRow(kGroupSix);
    ASSERT_EQ(six.numbers.size(), 5u) << six.numbers;
    EXPECT_TRUE(six.numbers[0] < six.numbers[2] && six.numbers[2] < six.numbers[4]) << six.numbers;
    EXPECT_EQ(six, (ThreeDRow{"组六", six.numbers, "01", 1}));
    auto three = randomThreeDRow(kGroupThree);
    ASSERT_EQ(three.numbers.size(), 3u) << three.numbers;
    EXPECT_LT(three.numbers[0], three.numbers[2]) << three.numbers;
    EXPECT_EQ(three, (ThreeDRow{"组三", three.numbers, "02", 2}));
    auto direct = randomThreeDRow(kDirect);
    ASSERT_EQ(direct.numbers.size(), 7u) << direct.numbers;
    EXPECT_EQ(direct.numbers.substr(1, 2), "| ");
    EXPECT_EQ(direct.numbers.substr(4, 2), "| ");
    EXPECT_EQ(direct, (ThreeDRow{"直选", direct.numbers, "01", 1}));
  }
}

// The list holds one play: a row of another play replaces them all; an edited row is replaced
// only from its own play.
TEST(ThreeDBetsTest, NewRowsGoWhereTheListSays) {
  const ThreeDRow direct{"直选", "1| 3| 4", "01", 1};
  const ThreeDRow direct2{"直选", "1,2| 3| 4", "02", 2};
  const ThreeDRow group{"组三", "1,4,7", "02", 6};
  ThreeDBets bets;
  bets.put(direct, kDirect, false, kDirect, std::nullopt);
  bets.put(direct2, kDirect, true, kDirect, std::nullopt);
  ASSERT_EQ(bets.size(), 2u);
  EXPECT_EQ(bets.row(1), direct2);
  // Editing row 0 from the same play replaces it.
  bets.put(direct2, kDirect, true, kDirect, size_t{0});
  EXPECT_EQ(bets.size(), 2u);
  EXPECT_EQ(bets.row(0), direct2);
  // An edited index the list no longer has appends rather than losing the row.
  bets.put(direct, kDirect, true, kDirect, size_t{7});
  EXPECT_EQ(bets.size(), 3u);
  // A 组三 row over 直选 rows leaves that one row; the list not yet seen keeps what it has.
  bets.put(group, kGroupThree, true, kDirect, size_t{0});
  ASSERT_EQ(bets.size(), 1u);
  EXPECT_EQ(bets.row(0), group);
  bets.put(direct, kDirect, false, kGroupThree, std::nullopt);
  EXPECT_EQ(bets.size(), 2u);
  EXPECT_EQ(bets._mutableArray, (std::vector<std::string>{"组三", "直选"}));
  EXPECT_EQ(bets.zhushu_array, (std::vector<std::string>{"6", "1"}));
  EXPECT_TRUE(bets.remove(0));
  EXPECT_FALSE(bets.remove(1));
  EXPECT_EQ(bets.pin_Array, std::vector<std::string>{"1| 3| 4"});
}

// What an order carries of the rows: their text oldest first, their bets, the play's code in
// each game, and the amount as an exact 64-bit product.
TEST(ThreeDBetsTest, TheOrdersRowsPlayCodesAndAmount) {
  ThreeDBets bets;
  EXPECT_EQ(bets.betText(), "");
  EXPECT_EQ(bets.totalCount(), 0);
  bets.append({"直选", "1,2| 3| 4", "02", 2});
  bets.append({"直选", "5| 6| 7", "01", 1});
  EXPECT_EQ(bets.betText(), "1,2#3#4-02-2a5#6#7-01-1");
  EXPECT_EQ(bets.totalCount(), 3);

  struct Code {
    int32_t paiTh, play;
    const char* code;
  } codes[] = {{-1, kDirect, "01"}, {-1, kGroupThree, "02"}, {-1, kGroupSix, "03"}, {-1, 0, "01"},
               {30, kDirect, "01"}, {30, kGroupThree, "03"}, {30, kGroupSix, "04"}, {30, 7, "01"}};
  for (const auto& c : codes) EXPECT_STREQ(threeDPlayCode(c.paiTh, c.play), c.code) << c.paiTh << "/" << c.play;

  EXPECT_EQ(threeDTotalYuan(3, 5, 2), 90);
  EXPECT_EQ(threeDTotalYuan(100, 100, 0), 20000);
  EXPECT_EQ(threeDTotalYuan(100, 101, 0), 20200);
  EXPECT_EQ(threeDTotalYuan(0, 999, 9), 0);
  EXPECT_EQ(threeDTotalYuan(3, -5, -2), 0);
  // Far beyond 32 bits, and beyond 64: never wrapped below the ceiling.
  EXPECT_EQ(threeDTotalYuan(1000000, 999, 9999), int64_t{1000000} * 999 * 10000 * 2);
  EXPECT_EQ(threeDTotalYuan(INT64_MAX / 2, 3, 0), std::nullopt);
  EXPECT_EQ(threeDNumber("12"), 12);
  EXPECT_EQ(threeDNumber("x"), 0);
  EXPECT_EQ(threeDNumber("99999999999999999999"), 0);
}

}  // namespace
}  // namespace nvx::lottery::threed
