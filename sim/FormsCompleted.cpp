#include "sim/FormsCompleted.h"

#include <algorithm>
#include <utility>

#include "sim/ExploreReport.h"
#include "sim/SimFiles.h"
#include "sim/StepRecord.h"

namespace nvx::sim {

// --- the ledger ------------------------------------------------------------------------------------------

FormsLedger::FormsLedger(const std::vector<MoneyForm>& forms) : marks_(forms) {}

void FormsLedger::noteStep(const std::vector<std::string>& front, const std::string& line) { marks_.noteStep(front, line); }

std::vector<FormsLedger::Event> FormsLedger::noteCommit(const std::string& busid, const std::string& method) {
  // The form of that business code and method the user was on last (a commit that names no
  // business code is matched by its method alone).
  const auto seen = marks_.lastSeen([&](const MoneyForm& form) {
    return form.method == method && (busid.empty() || form.busid == busid);
  });
  if (!seen) return {{Event::kStray, busid + " " + method}};
  std::vector<Event> events;
  const std::string& name = marks_.forms()[seen->form].name;
  int& sent = commits_[seen->form];
  // Again: the user was on the form after its last commit went.
  if (sent == 0) {
    events.push_back({Event::kCommitted, name});
  } else if (seen->step > lastCommitStep_[seen->form]) {
    events.push_back({Event::kAgain, name});
  }
  ++sent;
  // Sent during the step, after what was in front before it and the line it took.
  lastCommitStep_[seen->form] = marks_.step() + 1;
  marks_.noteCommit();
  return events;
}

// --- the watch -----------------------------------------------------------------------------------------

FormsWatch::FormsWatch(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

void FormsWatch::noteStep(const std::vector<std::string>& front, const std::string& line) { ledger_.noteStep(front, line); }

void FormsWatch::noteRecord(const StepRecord& record) {
  for (const auto& [busid, method] : commitsOf(record)) {
    for (const auto& event : ledger_.noteCommit(busid, method)) {
      static constexpr ReachTag kTags[] = {ReachTag::Completed, ReachTag::Again, ReachTag::Stray};
      sink_(reachLine(kTags[event.kind], event.form));
    }
  }
}

std::vector<std::pair<std::string, std::string>> commitsOf(const StepRecord& record) {
  std::vector<std::pair<std::string, std::string>> commits;
  for (const auto& request : record.requests) {
    if (request.isCommit() && !request.busid.empty()) commits.emplace_back(request.busid, request.method);
  }
  // The lottery server's payments reach the main API in its own process, not over the wire.
  for (const auto& verdict : record.verdicts) {
    if (verdict.method == kLotteryPaymentMethod) commits.emplace_back("", kLotteryPaymentMethod);
  }
  return commits;
}

// --- the tally -----------------------------------------------------------------------------------------

bool FormsTally::take(const std::string& line) {
  const auto said = parseReachLine(line);
  if (!said) return false;
  switch (said->tag) {
    case ReachTag::Completed:
      completed.insert(said->value);
      return true;
    case ReachTag::Again:
      again.insert(said->value);
      return true;
    case ReachTag::Stray:
      ++stray[said->value];
      return true;
    default:
      return false;
  }
}

size_t FormsTally::completedCount() const {
  size_t count = 0;
  for (const auto& form : moneyForms()) count += completed.count(form.name);
  return count;
}

size_t FormsTally::againCount() const {
  size_t count = 0;
  for (const auto& form : moneyForms()) count += again.count(form.name);
  return count;
}

std::vector<std::string> FormsTally::summary(const std::map<std::string, std::string>& reasons) const {
  std::vector<std::string> lines;
  const auto& forms = moneyForms();
  lines.push_back("forms: " + std::to_string(completedCount()) + " of " + std::to_string(forms.size()) +
                  " money forms of the commit table completed; " + std::to_string(againCount()) +
                  " confirmed again after coming back");
  const auto reasonOf = [&](const std::string& name) {
    auto it = reasons.find(name);
    return it == reasons.end() ? std::string() : ": " + it->second;
  };
  for (const auto& form : forms) {
    if (!completed.count(form.name)) {
      lines.push_back("  never completed: " + form.name + " (" + form.busid + ")" + reasonOf(form.name));
    } else if (!again.count(form.name)) {
      lines.push_back("  never confirmed again: " + form.name + " (" + form.busid + ")" + reasonOf(form.name));
    }
  }
  // A commit of a form's code that none of its forms sent (the user was on another road to it), and
  // one of a code the commit table has no row of.
  for (const auto& [commit, count] : stray) {
    const auto space = commit.find(' ');
    const std::string busid = commit.substr(0, space);
    const std::string method = space == std::string::npos ? std::string() : commit.substr(space + 1);
    const bool tabled = std::any_of(forms.begin(), forms.end(), [&](const MoneyForm& form) {
      return form.method == method && (busid.empty() || form.busid == busid);
    });
    lines.push_back(std::string(tabled ? "  commits from no listed form: " : "  commits the commit table has no row of: ") +
                    (busid.empty() ? "(no code)" : busid) + " " + method + " (" + std::to_string(count) + ")");
  }
  return lines;
}

std::map<std::string, std::string> uncompletedReasons() {
  auto reasons = reasonsFile("forms-uncompleted.txt");
  for (const auto& [form, why] : closedForms()) reasons.emplace(form->name, why);
  return reasons;
}

}  // namespace nvx::sim
