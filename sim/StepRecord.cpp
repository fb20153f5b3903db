#include "sim/StepRecord.h"

#include "sim/SimStandins.h"
#include "standin/MainApiStandin.h"

namespace nvx::sim {

bool ReceivedRequest::isCommit() const {
  return method == "commitTransaction" || method == "commitRemitTransaction";
}

ServerLog::ServerLog(SimStandins& standins) : standins_(standins) {
  requestsSeen_ = standins.mainApi().http().requestCount();
  verdictsSeen_ = standins.mainApi().verdicts().size();
}

StepRecord ServerLog::next(const std::string& line, const std::string& screenBefore) {
  StepRecord record;
  record.line = line;
  record.screenBefore = screenBefore;
  const auto& http = standins_.mainApi().http();
  for (const auto& request : http.requestsSince(requestsSeen_)) {
    ReceivedRequest received;
    received.path = request.path;
    if (request.path.starts_with(standin::MainApiStandin::kApiPath)) {
      received.method = std::string(standin::MainApiStandin::methodOf(request.path));
    }
    received.busid = request.formValue("busid").value_or(std::string());
    received.bare = request.path.ends_with(".do");
    record.requests.push_back(std::move(received));
  }
  requestsSeen_ += record.requests.size();
  for (auto& verdict : standins_.mainApi().verdictsSince(verdictsSeen_)) {
    record.verdictMethods.push_back(std::move(verdict.method));
  }
  verdictsSeen_ += record.verdictMethods.size();
  return record;
}

}  // namespace nvx::sim
