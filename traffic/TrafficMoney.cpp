#include "traffic/TrafficMoney.h"

#include <cstdint>

namespace nvx {

namespace {

// fen / unit rounded to the nearest whole, a half to the even one.
int64_t roundedDivision(int64_t fen, int64_t unit) {
  const bool negative = fen < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
  uint64_t whole = magnitude / static_cast<uint64_t>(unit);
  const uint64_t rest = magnitude % static_cast<uint64_t>(unit);
  const uint64_t twice = rest * 2;
  if (twice > static_cast<uint64_t>(unit) || (twice == static_cast<uint64_t>(unit) && whole % 2 == 1)) ++whole;
  const auto value = static_cast<int64_t>(whole);
  return negative ? -value : value;
}

}  // namespace

std::string TrafficMoney::yuanOneDecimal(int64_t fen) {
  const int64_t tenths = roundedDivision(fen, 10);
  const bool negative = tenths < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
  return std::string(negative ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

}  // namespace nvx
