/*
 * Checks the bet count against hand-worked figures and a slow recursive listing, then the slip's
 * rules for pass types, bankers, money limits and order text. The count tests call
 * footballBetCount directly with outcome counts, while the later ones drive an AthleticsBets
 * through addRow and the toggles, using rows from athleticsRowOf. Tests share no state, since each
 * builds its own slips.
 */
#include "lottery/football/AthleticsBets.h"

#include <gtest/gtest.h>

#include <functional>

namespace nvx::lottery::football {
namespace {

// Every combination listed one by one: the count the list must equal without listing them.
int64_t athleticsEnumeratedCount(const std::vector<int64_t>& outcomes, const std::vector<bool>& bankers,
                        const std::vector<int32_t>& passTypes) {
  // Rows are split as in footballBetCount, but with plain multiplication and no overflow check, so
  // this suits small inputs only. It also needs a banker flag for every row.
  std::vector<int64_t> free;
  int64_t b = 1;
  int32_t d = 0;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    if (bankers[i]) {
      ++d;
      b *= outcomes[i];
    } else {
      free.push_back(outcomes[i]);
    }
  }
  int64_t total = 0;
  for (int32_t n : passTypes) {
    const int32_t k = n - d;
    if (k <= 0) continue;
    // A std::function is used because the lambda has to call itself by name. Each level takes one
    // later row, and at left == 0 a finished combination adds its product times the bankers'
    // product.
    std::function<void(size_t, int32_t, int64_t)> pick = [&](size_t from, int32_t left, int64_t product) {
      if (left == 0) {
        total += product * b;
        return;
      }
      // Starting after the last row taken lists each combination once, and the bound stops when
      // too few rows remain. Rows 2, 1, 3 with two to pick give 2 + 6 + 3 = 11.
      for (size_t p = from; p + static_cast<size_t>(left) <= free.size(); ++p) pick(p + 1, left - 1, product * free[p]);
    };
    pick(0, k, 1);
  }
  return total;
}

// The day comes first here but second in initWithMatchNumStr, so the two are swapped on the way.
// The missing handicap makes every such row show "vs".
AthleticsBetModel athleticsRowOf(std::string day, std::string number) {
  return AthleticsBetModel::initWithMatchNumStr(std::move(number), std::move(day), "主队", std::nullopt, "客队", "");
}

TEST(AthleticsBetsTest, TheCountSumsEveryCombinationOfThePassTypesAndBankers) {
  struct Case {
    const char* name;
    std::vector<int64_t> outcomes;
    std::vector<bool> bankers;
    std::vector<int32_t> passTypes;
    int64_t bets;
  };
  // In the two-banker case the bankers multiply to 3 x 1 = 3 and leave free rows 2, 2, 3: 3串1
  // needs one of them (7) and 4串1 needs two (4 + 6 + 6 = 16). For eight rows, the product of
  // (count + 1) is 3456; removing the empty pick and the 15 single picks leaves 3440.
  const std::vector<Case> cases = {
      {"2串1 of 2, 1, 3", {2, 1, 3}, {false, false, false}, {2}, 11},
      {"2串1 and 3串1", {2, 1, 3}, {false, false, false}, {2, 3}, 17},
      {"first row banker, both", {2, 1, 3}, {true, false, false}, {2, 3}, 14},
      {"first row banker, 2串1", {2, 1, 3}, {true, false, false}, {2}, 8},
      {"no pass type", {2, 1, 3}, {false, false, false}, {}, 0},
      {"a pass type longer than the rows", {2, 1, 3}, {false, false, false}, {4}, 0},
      {"a row without outcomes", {2, 0, 3}, {false, false, false}, {2}, 6},
      {"two bankers, 3串1 and 4串1", {3, 2, 1, 2, 3}, {true, false, true, false, false}, {3, 4}, 3 * 7 + 3 * 16},
      {"eight rows at 2串1 to 8串1", {1, 2, 3, 1, 2, 3, 1, 2}, std::vector<bool>(8, false), {2, 3, 4, 5, 6, 7, 8}, 3440},
      {"31 outcomes of two rows", {31, 31}, {false, false}, {2}, 961},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(footballBetCount(c.outcomes, c.bankers, c.passTypes), c.bets) << c.name;
    EXPECT_EQ(athleticsEnumeratedCount(c.outcomes, c.bankers, c.passTypes), c.bets) << c.name;
  }
}

TEST(AthleticsBetsTest, ManyRowsCountWithoutListingAndACountBeyond64BitsIsNone) {
  // 40 rows at 8串1: C(40, 8) combinations, counted from the sums alone.
  EXPECT_EQ(footballBetCount(std::vector<int64_t>(40, 1), std::vector<bool>(40, false), {8}), 76'904'685);
  // 200 rows of 31 outcomes at 8串1 hold about 4.7e25 bets.
  EXPECT_EQ(footballBetCount(std::vector<int64_t>(200, 31), std::vector<bool>(200, false), {8}), std::nullopt);
  // Bankers' product beyond 64 bits.
  EXPECT_EQ(footballBetCount(std::vector<int64_t>(20, 31), std::vector<bool>(20, true), {2}), 0);
  // With all 20 rows as bankers, 2串1 was skipped and the overflowed product never used, hence 0.
  // Freeing two rows makes 20串1 need both of them, so the product of 18 bankers, 31 to the 18th,
  // is read and the count is empty.
  std::vector<bool> bankers(20, true);
  bankers[0] = bankers[1] = false;
  EXPECT_EQ(footballBetCount(std::vector<int64_t>(20, 31), bankers, {20}), std::nullopt);
}

TEST(AthleticsBetsTest, PlaysOfferTheirPassTypesUpToTheRowsAndBankersLockThem) {
  EXPECT_EQ(footballPassTypes(0), 7);
  EXPECT_EQ(footballPassTypes(1), 3);
  EXPECT_EQ(footballPassTypes(2), 5);
  EXPECT_EQ(footballPassTypes(3), 0);

  auto offered = [](int32_t play, int rows) {
    AthleticsBets bets(play);
    for (int r = 0; r < rows; ++r) bets.addRow(athleticsRowOf("20131105", std::to_string(r)), "3");
    int32_t n = 0;
    // Eight indexes are tried, one more than the largest play has, so the upper bound is tested
    // too.
    for (int32_t i = 0; i < 8; ++i) n += bets.passTypeOffered(i) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(offered(0, 2), 1);
  // Six rows could fill 2串1 to 6串1, but play 1 stops at three pass types.
  EXPECT_EQ(offered(1, 6), 3);
  EXPECT_EQ(offered(0, 8), 7);
  EXPECT_EQ(offered(0, 12), 7);
  // Here the rows are the limit: four of them fill only 2串1 to 4串1 of the play's five.
  EXPECT_EQ(offered(2, 4), 3);

  AthleticsBets bets(0);
  for (const char* choices : {"3,1", "0", "3,1,0"}) bets.addRow(athleticsRowOf("20131105", "001"), choices);
  ASSERT_TRUE(bets.togglePassType(0));
  EXPECT_FALSE(bets.togglePassType(2));  // 4串1: three rows cannot fill it
  ASSERT_TRUE(bets.toggleBanker(0));
  ASSERT_TRUE(bets.toggleBanker(2));
  // Two bankers fill 2串1 alone: it is unchosen and stays so.
  EXPECT_TRUE(bets.passTypeLocked(0));
  EXPECT_FALSE(bets.passTypeChosen(0));
  EXPECT_FALSE(bets.togglePassType(0));
  EXPECT_TRUE(bets.togglePassType(1));
  // The bankers give 2 x 3 and the one free row has a single outcome, so 3串1 makes 6 bets.
  EXPECT_EQ(bets.betCount(), 2 * 1 * 3);
  ASSERT_TRUE(bets.toggleBanker(2));
  EXPECT_FALSE(bets.passTypeLocked(0));
  // Unlocking does not bring back a choice that the lock cleared.
  EXPECT_FALSE(bets.passTypeChosen(0));
  EXPECT_FALSE(bets.toggleBanker(3));
}

TEST(AthleticsBetsTest, TheTotalIsTwoYuanABetTimesTheMultipleWithinTheCeiling) {
  struct Case {
    std::vector<const char*> choices;
    std::vector<int32_t> passTypes;  // indexes
    int32_t multiple;
    std::optional<int64_t> total;
    bool within;
  };
  // The first slip has counts 3, 1, 1: 2串1 gives 3 + 3 + 1 and 3串1 gives 3, so 10 bets. In the
  // last two, ten outcomes on each row make 100 bets; a multiple of 100 lands exactly on 20,000,
  // showing that the ceiling itself is allowed.
  const std::vector<Case> cases = {
      {{"3,1,0", "3", "3"}, {0, 1}, 999, 2 * 10 * 999, true},  // 10 bets: 19,980
      {{"3,1,0", "3,1", "3"}, {0}, 999, 2 * 11 * 999, false},  // 11 bets: 21,978
      {{"10,20,21,30,31,32,40,41,42,50", "10,20,21,30,31,32,40,41,42,50"}, {0}, 100, 20000, true},
      {{"10,20,21,30,31,32,40,41,42,50", "10,20,21,30,31,32,40,41,42,50"}, {0}, 101, 20200, false},
  };
  for (const auto& c : cases) {
    AthleticsBets bets(1);
    // Rows go in first because togglePassType refuses a pass type that the rows cannot fill yet.
    for (const char* choices : c.choices) bets.addRow(athleticsRowOf("20131105", "001"), choices);
    for (int32_t i : c.passTypes) ASSERT_TRUE(bets.togglePassType(i));
    ASSERT_TRUE(bets.setMultiple(c.multiple));
    EXPECT_EQ(bets.totalYuan(), c.total) << c.multiple;
    EXPECT_EQ(bets.withinCeiling(), c.within) << c.multiple;
  }
  AthleticsBets bets(0);
  EXPECT_FALSE(bets.setMultiple(0));
  EXPECT_FALSE(bets.setMultiple(1000));
  // Refused values leave the starting multiple of 1 in place.
  EXPECT_EQ(bets.multiple(), 1);
}

TEST(AthleticsBetsTest, TheBetsTextNamesEveryRowThePassTypesAndTheCount) {
  AthleticsBets two(0);
  two.addRow(athleticsRowOf("20131105", "001"), "3,1");
  two.addRow(athleticsRowOf("20131106", "002"), "0");
  ASSERT_TRUE(two.togglePassType(0));
  EXPECT_EQ(two.betsText(), "20131105001:3,1:0;20131106002:0:0|2*1-00-2");
  EXPECT_EQ(two.firstPeriod(), "20131105");
  EXPECT_EQ(two.lastPeriod(), "20131106");

  AthleticsBets three(0);
  three.addRow(athleticsRowOf("20131105", "001"), "3,1");
  three.addRow(athleticsRowOf("20131105", "002"), "0");
  three.addRow(athleticsRowOf("20131106", "003"), "3,1,0");
  ASSERT_TRUE(three.togglePassType(0));
  ASSERT_TRUE(three.togglePassType(1));
  // Counts 2, 1, 3 give 11 bets at 2串1 and 6 at 3串1, together 17.
  EXPECT_EQ(three.betsText(), "20131105001:3,1:0;20131105002:0:0;20131106003:3,1,0:0|2*1,3*1-00-17");
  ASSERT_TRUE(three.toggleBanker(0));
  // One banker locks neither pass type, so both stay in the text. The count falls to 14 because
  // the pair without the first row, worth 1 x 3, drops out.
  EXPECT_EQ(three.betsText(), "20131105001:3,1:1;20131105002:0:0;20131106003:3,1,0:0|2*1,3*1-00-14");

  EXPECT_EQ(athleticsRowOf("20131105", "001").againstInfo(), "主队 vs 客队");
  EXPECT_EQ(AthleticsBetModel::initWithMatchNumStr("1", "2", "甲", std::string("-1"), "乙", "胜").againstInfo(), "甲 -1 乙");
}

}  // namespace
}  // namespace nvx::lottery::football
