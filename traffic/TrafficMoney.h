// The fines' amounts written as the screens show them. What is charged or compared is whole fen,
// read exactly by the models; an amount that is only shown is read as the screen writes it.
#pragma once
#include <string>
#include <string_view>

namespace nvx {

class TrafficMoney {
 public:
  TrafficMoney() = delete;

  // A yuan figure only shown, with one decimal: the figure as the server wrote it (a text, or a
  // number in its shortest decimal form), read as the platform reads a number from a text
  // (leading blanks, a sign, digits, a point, an exponent; no number at all is 0) and written
  // "%0.1f": "215" "215.0", "12.345" "12.3", "12.35" "12.3" (its double lies below the half),
  // "" "0.0".
  static std::string yuanOneDecimal(std::string_view written);
};

}  // namespace nvx
