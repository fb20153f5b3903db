#include "traffic/TrafficMoney.h"

#include <cstdio>

namespace nvx {

std::string TrafficMoney::yuanOneDecimal(int64_t fen) {
  // Shown only, never sent or compared: the yuan figure the server stated, as the nearest double
  // (fen / 100 rounds exactly to it), written "%0.1f" as the orders list has always shown it. A
  // figure such as 12.35 lies just below its half and shows as 12.3.
  char text[48];
  std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(fen) / 100.0);
  return text;
}

}  // namespace nvx
