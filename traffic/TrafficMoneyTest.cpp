#include "traffic/TrafficMoney.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

TEST(TrafficMoneyTest, WholeAndOneDecimalYuanRoundAHalfToTheEvenNeighbour) {
  const std::tuple<int64_t, const char*, const char*> cases[] = {
      {21500, "215", "215.0"}, {21550, "216", "215.5"}, {21450, "214", "214.5"}, {21449, "214", "214.5"}, {21444, "214", "214.4"},
      {5, "0", "0.0"},         {15, "0", "0.2"},        {25, "0", "0.2"},        {-1550, "-16", "-15.5"},
      {0, "0", "0.0"},
  };
  for (const auto& [fen, whole, oneDecimal] : cases) {
    EXPECT_EQ(TrafficMoney::wholeYuan(fen), whole) << fen;
    EXPECT_EQ(TrafficMoney::yuanOneDecimal(fen), oneDecimal) << fen;
  }
}

}  // namespace
}  // namespace nvx
