// A screen that keeps a reply's data as it came and reads a text of it with a throwing accessor is
// found by the explorer's walk of the CI budget: its request's reply retyped on the pair seeds of
// the roads to it, the client dies of the type error. The plant (sim/testing/PlantedRetype.h) is
// the mobile top-up's amount screen reading each denomination's name so; found by the walk on two
// seeds, and by hand where the real screen is sound.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sim/testing/PlantedJudgements.h"
#include "sim/testing/PlantedRetype.h"
#include "sim/testing/PlantedWalkRun.h"

namespace nvx::sim {
namespace {

using namespace testing::walk;

// The form behind the login (the user's own number in it), its Next about to open the amount
// screen with the denominations' reply retyped.
const std::vector<std::string> kRetypedAmounts = {
    "wait for guide", "wait 1", "guide", "tap #10233", "wait for tap 手机充值", "tap 手机充值",
    "wait for type 手机号码", "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录",
    "wait for tap 历史号码", "refuse next getRechargeAmount retype 1", "tap 下一步", "wait 1", "wait 1", "wait 1"};

TEST(PlantedRetype, TheThrowingReaderDiesOfARetypedReplyWhereTheRealScreenIsSound) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the plants are judged in the default suite";
#endif
  const auto* plant = testing::findAnyPlant("retyped-amounts-crash-mobile-recharge");
  ASSERT_TRUE(plant);
  const fs::path script = platform::Sandbox::root() / "retyped-amounts.txt";
  {
    std::ofstream out(script);
    for (const auto& line : kRetypedAmounts) out << line << "\n";
  }
  const WalkEnd planted = runProgram(plantedWalkProgram(), plant->name + " --script " + script.string());
  EXPECT_NE(planted.status, 0) << planted.out;
  EXPECT_NE(planted.err.find(testing::kPlantedCrashNote), std::string::npos) << planted.out << planted.err;
  const WalkEnd real = runProgram(plantedWalkProgram().parent_path() / "nvx-sim", "--check " + script.string());
  EXPECT_EQ(real.status, 0) << real.out << real.err;
}

TEST(PlantedRetype, TheWalkFindsTheThrowingReaderOnTwoSeeds) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the walk of the CI budget runs in the default suite";
#endif
  ASSERT_TRUE(fs::exists(plantedWalkProgram()));
  const auto* plant = testing::findAnyPlant("retyped-amounts-crash-mobile-recharge");
  ASSERT_TRUE(plant);
  std::vector<int> foundBy;
  ASSERT_NO_FATAL_FAILURE(walkUntilFoundTwice(*plant, foundBy));
  std::string seeds;
  for (const int seed : foundBy) seeds += " " + std::to_string(seed);
  std::cout << "found by seeds" << seeds << std::endl;
  EXPECT_GE(foundBy.size(), 2u) << "the walks on " << plant->roadsWalked() << " found the planted crash on"
                                << (seeds.empty() ? " none" : seeds);
}

}  // namespace
}  // namespace nvx::sim
