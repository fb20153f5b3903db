// What tests may do to the UDP sockets of the process beyond their public calls.
#pragma once
#include <cstdint>

#include "platform/net/UdpSocket.h"

namespace platform::net::testing {

class UdpSocketTesting {
 public:
  // Every open socket bound to localPort fails its receive with errnoValue (the one under way, or
  // else its next one).
  static void failReceive(uint16_t localPort, int errnoValue) { UdpSocket::failReceive(localPort, errnoValue); }
};

}  // namespace platform::net::testing
