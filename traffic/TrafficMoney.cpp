#include "traffic/TrafficMoney.h"

#include <cstdio>

#include "core/text/TextNumber.h"

namespace nvx {

std::string TrafficMoney::yuanOneDecimal(std::string_view written) {
  // Shown only, never sent or compared (the order's own amount is charged): the figure read as a
  // number and written "%0.1f", as the orders list has always shown it. 12.35, whose nearest double
  // lies just below the half, shows 12.3; a figure beyond any double shows as printf writes it.
  const double yuan = text::doubleValue(written);
  const int length = std::snprintf(nullptr, 0, "%0.1f", yuan);
  if (length <= 0) return "0.0";
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%0.1f", yuan);
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace nvx
