// The records' methods on the main-API stand-in: the user's trade history ("getTradeHisList/<login>",
// ten to a page, filtered by time and type), the trade types ("getTradeType"), the receiving
// account of a trade ("getAccountInfo/<mobile>") and the push window ("addIphoneToken", every
// call kept). Tests set and read what they serve through feature<RecordsState>().
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct RecordsState {
  // One trade as the history lists it, with its time (milliseconds since 1970, for the filter).
  struct Trade {
    int64_t startMillis = 0;
    platform::Json record;
  };
  // Each user's trades, newest first; made on first use for the test user (23 trades of transfers,
  // receipts, transfers to a mobile number and others, paid by card, balance or both, one every
  // 36 hours back from the clock's time then).
  std::map<std::string, std::vector<Trade>> trades;
  bool tradesMade = false;
  platform::Json tradeTypes = platform::Json::array();
  // The receiving accounts by mobile number ("remark" only where set).
  std::map<std::string, platform::Json> accounts;
  // The form fields of every "addIphoneToken" call, in order.
  std::vector<std::vector<std::pair<std::string, std::string>>> pushWindowCalls;
};

void addRecordsRoutes(MainApiStandin& server);

}  // namespace standin
