#include "sim/StepRecord.h"

#include "sim/SimStandins.h"

namespace nvx::sim {

bool isCommitMethod(const std::string& method) {
  return method == "commitTransaction" || method == "commitRemitTransaction";
}

std::optional<std::string> ReceivedRequest::field(const std::string& name) const {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return std::nullopt;
}

ServerLog::ServerLog(SimStandins& standins) : standins_(standins) {
  requestsSeen_ = standins.mainApi().http().requestCount();
  verdictsSeen_ = standins.mainApi().verdictCount();
}

StepRecord ServerLog::next(const std::string& line, const std::string& screenBefore) {
  StepRecord record;
  record.line = line;
  record.screenBefore = screenBefore;
  const auto& http = standins_.mainApi().http();
  for (auto& request : http.requestsSince(requestsSeen_)) {
    ReceivedRequest received;
    received.method = std::string(standin::MainApiStandin::methodOf(request.path));
    received.path = std::move(request.path);
    received.fields = std::move(request.formFields);
    received.busid = received.field("busid").value_or(std::string());
    received.bare = received.path.ends_with(".do");
    record.requests.push_back(std::move(received));
  }
  requestsSeen_ += record.requests.size();
  record.verdictsBefore = verdictsSeen_;
  record.verdicts = standins_.mainApi().verdictsSince(verdictsSeen_);
  verdictsSeen_ += record.verdicts.size();
  return record;
}

}  // namespace nvx::sim
