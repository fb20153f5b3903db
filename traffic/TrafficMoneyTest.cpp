#include "traffic/TrafficMoney.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

TEST(TrafficMoneyTest, OneDecimalYuanRoundsAHalfToTheEvenNeighbour) {
  const std::pair<int64_t, const char*> cases[] = {
      {21500, "215.0"}, {21550, "215.5"}, {21450, "214.5"}, {21449, "214.5"}, {21444, "214.4"},
      {5, "0.0"},       {15, "0.2"},      {25, "0.2"},      {-1550, "-15.5"}, {0, "0.0"},
  };
  for (const auto& [fen, oneDecimal] : cases) EXPECT_EQ(TrafficMoney::yuanOneDecimal(fen), oneDecimal) << fen;
}

}  // namespace
}  // namespace nvx
