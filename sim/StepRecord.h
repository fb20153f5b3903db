// What the servers received during one step of a walk, read once from the stand-ins' logs after the
// step and handed to every check, to form mode and to the ledgers: none of them keeps a place of its
// own in the logs, nor copies a whole log to find the new end of it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace nvx::sim {

class SimStandins;

// One request the main API received.
struct ReceivedRequest {
  // The method, as the stand-in reads the path ("getBusiDesc" of "/iphone//getBusiDesc.json",
  // "getGrhdRecod" of "/iphone/getGrhdRecod/138.json"); "" for a path outside the API.
  std::string method;
  std::string path;
  // The business code the request carries ("busid"), if any.
  std::string busid;
  // A picture's or a page's request (".do"): its reply is a bare body, without the service's
  // envelope, so only a transport's faults can refuse it.
  bool bare = false;
  // A payment's commit: money may move when the server takes it.
  bool isCommit() const;
};

// One step's record.
struct StepRecord {
  std::string line;                        // the line performed
  std::string screenBefore;                // the screen in front before it
  std::vector<ReceivedRequest> requests;   // the main API's requests, in the order received
  // The methods of every verdict the main API gave meanwhile, in order: those of the requests above
  // and those it gave in its own process, not over the wire (the lottery server's payments reach
  // it so).
  std::vector<std::string> verdictMethods;
};

// Reads the stand-ins' logs step by step: each call hands what arrived since the one before.
class ServerLog {
 public:
  explicit ServerLog(SimStandins& standins);
  // What the servers received since the last call (or since this log began).
  StepRecord next(const std::string& line, const std::string& screenBefore);

 private:
  SimStandins& standins_;
  size_t requestsSeen_ = 0;
  size_t verdictsSeen_ = 0;
};

}  // namespace nvx::sim
