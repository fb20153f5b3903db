// The phone's name service: where a connection to a host name and port really goes. The network
// the phone is on may answer a name with an address of its own (a local server, a port other
// than the scheme's); an entry says so. The HTTP client applies the table to every request,
// page loads included. An entry changes only where the connection goes: the request still names
// its own host (its Host header, and on HTTPS the name the certificate must carry).
//
// One table per process, empty at start (and after every test reset).
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Status.h"

namespace platform::net {

class HostTable {
 public:
  static HostTable& current();

  // Connections to host:port go to address:toPort from now on (an entry for the same host and
  // port is replaced). Refused for an empty or malformed host or address, or a port 0.
  Status route(std::string host, uint16_t port, std::string address, uint16_t toPort);
  // The entries as "host:port:address:toPort", in the form the HTTP client hands to libcurl.
  std::vector<std::string> connectTo() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, uint16_t>, std::pair<std::string, uint16_t>> routes_;
};

}  // namespace platform::net
