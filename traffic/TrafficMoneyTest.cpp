#include "traffic/TrafficMoney.h"

#include <gtest/gtest.h>

namespace nvx {

namespace {

// The figure as written, read as a number and written "%0.1f": a figure whose nearest double lies
// below its half (12.35, 0.15, 214.45) rounds down, one above it (0.05, 2.675) up, an exact half to
// the even tenth (0.25); the platform's lenient reading of a number's text (blanks, a sign, a
// trailing unit; no number at all is 0).
TEST(TrafficMoneyTest, OneDecimalYuanIsTheFigureWrittenAsPrintfWritesIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"215", "215.0"},      {"215.5", "215.5"},   {"214.45", "214.4"},   {"214.449", "214.4"},
      {"0.05", "0.1"},       {"0.15", "0.1"},      {"0.25", "0.2"},       {"12.35", "12.3"},
      {"12.345", "12.3"},    {"9.95", "9.9"},      {"999.96", "1000.0"},  {".5", "0.5"},
      {"5.", "5.0"},         {"-15.55", "-15.6"},  {"-0.04", "-0.0"},     {"+3", "3.0"},         {"2.675", "2.7"},
      {"1.25e1", "12.5"},    {"125E-2", "1.2"},    {"1e-5", "0.0"},       {"3e2", "300.0"},
      {"0.30000000000000004", "0.3"},              {" 7.75元", "7.8"},    {"12abc", "12.0"},
      {"", "0.0"},           {"abc", "0.0"},       {"-", "0.0"},          {".", "0.0"},
      {"1e", "1.0"},         {"0", "0.0"},         {"007.0", "7.0"},
  };
  for (const auto& [written, oneDecimal] : cases) EXPECT_EQ(TrafficMoney::yuanOneDecimal(written), oneDecimal) << written;
}

// An exponent beyond any amount neither hangs nor builds a text without bound: the largest double
// is written whole, and a figure beyond it as printf writes an infinity.
TEST(TrafficMoneyTest, AHugeExponentIsBounded) {
  EXPECT_EQ(TrafficMoney::yuanOneDecimal("1e-999999999999999999999"), "0.0");
  const std::string largest = TrafficMoney::yuanOneDecimal("1.7976931348623157e308");
  EXPECT_EQ(largest.substr(0, 4), "1797");
  EXPECT_EQ(largest.size(), 311u);
  EXPECT_EQ(TrafficMoney::yuanOneDecimal("1e999999999999999999999"), "inf");
}

}  // namespace
}  // namespace nvx
