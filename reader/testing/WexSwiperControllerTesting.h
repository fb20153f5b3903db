// What tests and the fuzzer may do to the Wi-Fi box driver beyond its public calls.
#pragma once
#include <cstdint>
#include <string>

#include "reader/wifi/WexSwiperController.h"

namespace nvx::reader::testing {

class WexSwiperControllerTesting {
 public:
  // A request (WexSwiperController::kCommandKsn or kCommandCard) waiting for its reply as if the
  // box had been asked, with the serial number known (or not, when empty); replies then go to
  // dataReceivedWithData.
  static void beginRequest(WexSwiperController& driver, uint8_t commandTag, const std::string& ksn) {
    driver.beginRequestWithoutBox(commandTag, ksn);
  }
};

}  // namespace nvx::reader::testing
