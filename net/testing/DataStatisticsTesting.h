// What tests and the fuzzer may do to the usage statistics beyond their public calls: the file
// steps that run only after a server's reply (a record's removal) or past a size no test writes
// by hand (the oldest records dropped), handed a file of any content.
#pragma once
#include <cstdint>
#include <string_view>

#include "net/DataStatistics.h"

namespace nvx::testing {

class DataStatisticsTesting {
 public:
  // Removes the first line of the file that is the record (blanks around either aside); whether
  // one was.
  static bool removeRecord(DataStatistics& statistics, std::string_view record, std::string_view fileName) {
    return statistics.removeRecord(record, fileName);
  }
  // Keeps the newest records of a file grown past its cap (within keepBytes, the client's own
  // keep size unless a smaller one is asked for), with a record of how many went.
  static void dropOldestRecords(DataStatistics& statistics, std::string_view fileName,
                                uint64_t keepBytes = DataStatistics::kFileKeepBytes) {
    statistics.dropOldestRecords(fileName, keepBytes);
  }
};

}  // namespace nvx::testing
