// The fines' amounts written as the screens show and send them, from whole fen (read exactly by
// the models): never through binary floating point, so an amount is the one the server stated.
#pragma once
#include <cstdint>
#include <string>

namespace nvx {

class TrafficMoney {
 public:
  TrafficMoney() = delete;

  // Yuan with one decimal, the nearer tenth, a half going to the even one ("215.0", "215.5").
  static std::string yuanOneDecimal(int64_t fen);
};

}  // namespace nvx
