#include "traffic/TrafficMoney.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

// A figure ending in 5 fen rounds as "%0.1f" rounds the yuan figure's nearest double: 0.15 and
// 12.35 lie just below their halves, 0.05 and 0.45 just above, 0.25 is a half and goes to the even.
TEST(TrafficMoneyTest, OneDecimalYuanIsTheYuanFigureWrittenWithOneDecimal) {
  const std::pair<int64_t, const char*> cases[] = {
      {21500, "215.0"}, {21550, "215.5"}, {21450, "214.5"}, {21449, "214.5"}, {21444, "214.4"},
      {5, "0.1"},       {15, "0.1"},      {25, "0.2"},      {45, "0.5"},      {1235, "12.3"},
      {-1550, "-15.5"}, {0, "0.0"},
  };
  for (const auto& [fen, oneDecimal] : cases) EXPECT_EQ(TrafficMoney::yuanOneDecimal(fen), oneDecimal) << fen;
}

}  // namespace
}  // namespace nvx
