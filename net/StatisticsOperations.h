// The statistics server's operations: usage records and the probe.
#pragma once
#include <string>
#include <string_view>

#include "net/Reply.h"

namespace nvx {

class StatisticsOperations {
 public:
  // One usage record: a form POST of "insertStaticesInfo" to the statistics server with infoStr,
  // imei (the device id), uid and vercode. A "0000" reply with or without data stores it.
  static void insertStaticesInfo(std::string infoStr, ReplyCallback<Done> done);
  // The statistics probe: a GET of the probe server's address followed by text, whose reply is
  // never read.
  static void probe(std::string_view text);
};

}  // namespace nvx
