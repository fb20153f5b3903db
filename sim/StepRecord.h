// What the servers received during one step of a walk, read once from the stand-ins' logs after the
// step and handed to every check, to form mode and to the ledgers: none of them keeps a place of its
// own in the logs, nor copies a whole log to find the new end of it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/MainApiStandin.h"

namespace nvx::sim {

class SimStandins;

// Whether a main-API method is a payment's commit: money may move when the server takes it.
bool isCommitMethod(const std::string& method);

// One request the main API received.
struct ReceivedRequest {
  // The method, as the stand-in reads the path ("getBusiDesc" of "/iphone//getBusiDesc.json",
  // "getGrhdRecod" of "/iphone/getGrhdRecod/138.json"); "" for a path outside the API.
  std::string method;
  std::string path;
  // The business code the request carries ("busid"), if any.
  std::string busid;
  // The fields of its body, in order.
  std::vector<std::pair<std::string, std::string>> fields;
  // A picture's or a page's request (".do"): its reply is a bare body, without the service's
  // envelope, so only a transport's faults can refuse it.
  bool bare = false;
  // A payment's commit (isCommitMethod).
  bool isCommit() const { return isCommitMethod(method); }
  // The body's field of that name, if it has one.
  std::optional<std::string> field(const std::string& name) const;
};

// One step's record.
struct StepRecord {
  std::string line;                        // the line performed
  std::string screenBefore;                // the screen in front before it
  std::vector<ReceivedRequest> requests;   // the main API's requests, in the order received
  // Every verdict the main API gave meanwhile, in order: those of the requests above and those it
  // gave in its own process, not over the wire (the lottery server's payments reach it so).
  std::vector<standin::MainApiStandin::Verdict> verdicts;
  // How many verdicts the main API had given before the step: verdicts[i] is its
  // (verdictsBefore + i)-th, counted from 0.
  size_t verdictsBefore = 0;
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
