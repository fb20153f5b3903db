// What tests may do to the family-0002 modem beyond its public calls.
#pragma once
#include <cstdint>

#include "reader/f0002/Swiper1Modem.h"

namespace nvx::reader::testing {

class Swiper1ModemTesting {
 public:
  // A half-bit the searches would reach only after many steps slower.
  static void setHalfBit(Swiper1Modem& modem, uint8_t S) { modem.S_ = S; }
};

}  // namespace nvx::reader::testing
