// The fines' amounts written as the screens show them, from whole fen (read exactly by the models).
#pragma once
#include <cstdint>
#include <string>

namespace nvx {

class TrafficMoney {
 public:
  TrafficMoney() = delete;

  // Yuan with one decimal as "%0.1f" writes the yuan figure ("215.0", "215.5"; 12.35 as "12.3").
  static std::string yuanOneDecimal(int64_t fen);
};

}  // namespace nvx
