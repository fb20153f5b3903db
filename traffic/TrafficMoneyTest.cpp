#include "traffic/TrafficMoney.h"

#include <gtest/gtest.h>

namespace nvx {

namespace {

// The figure as written, rounded half away from zero on its decimal digits (not on its nearest
// double, which lies below 12.35 and above 0.15): carries through nines, exponents, the platform's
// lenient reading of a number's text (blanks, a sign, a trailing unit; no number at all is 0).
TEST(TrafficMoneyTest, OneDecimalYuanIsTheWrittenFigureRoundedHalfUp) {
  const std::pair<const char*, const char*> cases[] = {
      {"215", "215.0"},      {"215.5", "215.5"},   {"214.45", "214.5"},   {"214.449", "214.4"},
      {"0.05", "0.1"},       {"0.15", "0.2"},      {"0.25", "0.3"},       {"12.35", "12.4"},
      {"12.345", "12.3"},    {"9.95", "10.0"},     {"999.96", "1000.0"},  {".5", "0.5"},
      {"5.", "5.0"},         {"-15.55", "-15.6"},  {"-0.04", "0.0"},      {"+3", "3.0"},
      {"1.25e1", "12.5"},    {"125E-2", "1.3"},    {"1e-5", "0.0"},       {"3e2", "300.0"},
      {"0.30000000000000004", "0.3"},              {" 7.75元", "7.8"},    {"12abc", "12.0"},
      {"", "0.0"},           {"abc", "0.0"},       {"-", "0.0"},          {".", "0.0"},
      {"1e", "1.0"},         {"0", "0.0"},         {"007.0", "7.0"},
  };
  for (const auto& [written, oneDecimal] : cases) EXPECT_EQ(TrafficMoney::yuanOneDecimal(written), oneDecimal) << written;
}

// An exponent beyond any amount neither hangs nor builds a text without bound.
TEST(TrafficMoneyTest, AHugeExponentIsBounded) {
  EXPECT_EQ(TrafficMoney::yuanOneDecimal("1e-999999999999999999999"), "0.0");
  const std::string huge = TrafficMoney::yuanOneDecimal("1e999999999999999999999");
  EXPECT_EQ(huge.substr(0, 2), "10");
  EXPECT_LT(huge.size(), 1000u);
}

}  // namespace
}  // namespace nvx
