// The ways off the pages of doubt are judged against the fixed list, never against what a run
// happened to take: a page the list lacks, a listed way no pair took, or one its pair did not take,
// each fails the CI walk; a partial run judges only the pages it met.
#include "sim/DoubtWays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim/ExploreReport.h"
#include "sim/SimFiles.h"

namespace nvx::sim {
namespace {

constexpr char kList[] =
    "# comment\n"
    "road Lottery\n"
    "  page LotteryOrderTimeOut\n"
    "    tap 投注记录\tby Pay lottery:1524 drop\n"
    "    tap 返回\tby Pay lottery:1524 lost\n";

DoubtWayList list() {
  std::istringstream in(kList);
  std::vector<std::string> errors;
  auto read = readDoubtWays(in, &errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  return read;
}

std::string took(const std::string& page, const std::string& way) {
  return doubtLine({page, way, {"tap 投注记录", "tap 返回"}});
}

TEST(DoubtWays, ReadsEachWayWithItsPairAndNamesAMalformedLine) {
  const auto read = list();
  EXPECT_EQ(read.wayOf("Lottery", "Pay lottery:1524 lost"), "tap 返回");
  EXPECT_EQ(read.wayOf("Lottery", "Pay lottery:1524 page"), std::nullopt);
  EXPECT_EQ(read.wayOf("Other", "Pay lottery:1524 lost"), std::nullopt);
  std::istringstream bad("road R\n  page P\n    tap 返回 by Pair\n");   // a space, not a tab
  std::vector<std::string> errors;
  readDoubtWays(bad, &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 3"), std::string::npos) << errors[0];
}

TEST(DoubtWays, EachListedWayMustBeTakenByItsPairAndEachPageMetListed) {
  struct Walked {
    const char* road;
    const char* pair;
    std::string line;
  };
  struct Case {
    const char* name;
    std::vector<Walked> walks;
    bool whole;
    std::vector<std::string> faults;   // a part of each fault's words, in order
  };
  const std::vector<Case> cases = {
      {"each way by its pair", {{"Lottery", "Pay lottery:1524 drop", took("LotteryOrderTimeOut", "tap 投注记录")},
                                {"Lottery", "Pay lottery:1524 lost", took("LotteryOrderTimeOut", "tap 返回")}}, true, {}},
      {"one way untaken", {{"Lottery", "Pay lottery:1524 drop", took("LotteryOrderTimeOut", "tap 投注记录")},
                           {"Lottery", "Pay lottery:1524 lost", took("LotteryOrderTimeOut", "tap 投注记录")}}, true,
       {"not left by `tap 返回` (its pair Pay lottery:1524 lost, which took `tap 投注记录`)"}},
      {"a way taken, but by another pair than its own", {{"Lottery", "Pay lottery:1524 page", took("LotteryOrderTimeOut", "tap 返回")},
                                                         {"Lottery", "Pay lottery:1524 drop", took("LotteryOrderTimeOut", "tap 投注记录")}}, true,
       {"not left by `tap 返回` (its pair Pay lottery:1524 lost, which took no way of it)"}},
      {"the page never met", {}, true, {"not left by `tap 投注记录`", "not left by `tap 返回`"}},
      {"a partial run judges only what it met", {}, false, {}},
      {"a page the list lacks, even in a partial run", {{"Mall", "Form mall:createorder drop", took("MallCreatBillViewController", "tap 返回")}},
       false, {"road Mall: a page of doubt sim/doubt-ways.txt lacks: MallCreatBillViewController"}},
      {"a page that offered no way", {{"Lottery", "Pay lottery:1524 drop", doubtLine({"LotteryOrderTimeOut", "", {}})},
                                      {"Lottery", "Pay lottery:1524 lost", took("LotteryOrderTimeOut", "tap 返回")}}, true,
       {"not left by `tap 投注记录` (its pair Pay lottery:1524 drop, which took no way of it)"}},
  };
  for (const auto& c : cases) {
    DoubtTally tally;
    for (const auto& walk : c.walks) tally.take(walk.road, walk.pair, {"reached X", walk.line});
    const auto judged = tally.judge(list(), c.whole);
    ASSERT_EQ(judged.faults.size(), c.faults.size()) << c.name << (judged.faults.empty() ? "" : ": " + judged.faults[0]);
    for (size_t i = 0; i < c.faults.size(); ++i) {
      EXPECT_NE(judged.faults[i].find(c.faults[i]), std::string::npos) << c.name << ": " << judged.faults[i];
    }
  }
}

TEST(DoubtWays, TheCheckoutsListReadsWhole) {
  // Every line of the checked-in list is a road, a page or a way with its pair.
  std::vector<std::string> errors;
  std::ifstream in(checkoutPath("sim/doubt-ways.txt"));
  const auto read = readDoubtWays(in, &errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(read.roads.empty());
}

}  // namespace
}  // namespace nvx::sim
