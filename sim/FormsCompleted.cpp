#include "sim/FormsCompleted.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "sim/SimFiles.h"
#include "sim/StepRecord.h"

namespace nvx::sim {

namespace {
constexpr std::string_view kLineMark = "line:";
}  // namespace

// --- the ledger ------------------------------------------------------------------------------------------

FormsLedger::FormsLedger(const std::vector<MoneyForm>& forms) : forms_(forms) {}

// Each step counts twice: the screens in front before it, then the line it takes (which opens what
// it names over them).
void FormsLedger::noteStep(const std::vector<std::string>& front, const std::string& line) {
  step_ += 2;
  for (const auto& screen : front) markSeen_[screen] = step_;
  for (const auto& form : forms_) {
    for (const auto& mark : form.marks) {
      if (mark.starts_with(kLineMark) && line.starts_with(mark.substr(kLineMark.size()))) markSeen_[mark] = step_ + 1;
      if (const auto then = mark.find('>'); then != std::string::npos) {
        const auto passed = markSeen_.find(mark.substr(0, then));
        if (passed != markSeen_.end() && passed->second > lastAnyCommit_ &&
            std::find(front.begin(), front.end(), mark.substr(then + 1)) != front.end()) {
          markSeen_[mark] = step_;
        }
      }
    }
  }
}

std::vector<FormsLedger::Event> FormsLedger::noteCommit(const std::string& busid, const std::string& method) {
  // The form of that business code and method the user was on last (a commit that names no
  // business code is matched by its method alone).
  std::optional<size_t> form;
  long formSeen = 0;
  bool formPassed = false;   // by a mark of a page passed on the way
  for (size_t i = 0; i < forms_.size(); ++i) {
    if (forms_[i].method != method || (!busid.empty() && forms_[i].busid != busid)) continue;
    for (const auto& mark : forms_[i].marks) {
      auto seen = markSeen_.find(mark);
      if (seen == markSeen_.end()) continue;
      const bool passed = mark.find('>') != std::string::npos;
      if (seen->second > formSeen || (seen->second == formSeen && passed && !formPassed)) {
        form = i;
        formSeen = seen->second;
        formPassed = passed;
      }
    }
  }
  if (!form) return {{Event::kStray, busid + " " + method}};
  std::vector<Event> events;
  const std::string& name = forms_[*form].name;
  int& sent = commits_[*form];
  // Again: the user was on the form after its last commit went.
  if (sent == 0) {
    events.push_back({Event::kCommitted, name});
  } else if (formSeen > lastCommitStep_[*form]) {
    events.push_back({Event::kAgain, name});
  }
  ++sent;
  // Sent during the step, after what was in front before it and the line it took.
  lastCommitStep_[*form] = step_ + 1;
  lastAnyCommit_ = step_ + 1;
  return events;
}

// --- the watch -----------------------------------------------------------------------------------------

FormsWatch::FormsWatch(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

void FormsWatch::noteStep(const std::vector<std::string>& front, const std::string& line) { ledger_.noteStep(front, line); }

void FormsWatch::noteRecord(const StepRecord& record) {
  const auto give = [&](const std::vector<FormsLedger::Event>& events) {
    for (const auto& event : events) {
      static const char* const kTags[] = {"completed ", "again ", "stray "};
      sink_(kTags[event.kind] + event.form);
    }
  };
  for (const auto& request : record.requests) {
    if (request.isCommit() && !request.busid.empty()) give(ledger_.noteCommit(request.busid, request.method));
  }
  // The lottery server's payments reach the main API in its own process, not over the wire.
  for (const auto& verdict : record.verdicts) {
    if (verdict.method == kLotteryPaymentMethod) give(ledger_.noteCommit("", kLotteryPaymentMethod));
  }
}

// --- the tally -----------------------------------------------------------------------------------------

bool FormsTally::take(const std::string& line) {
  if (line.starts_with("completed ")) {
    completed.insert(line.substr(10));
    return true;
  }
  if (line.starts_with("again ")) {
    again.insert(line.substr(6));
    return true;
  }
  if (line.starts_with("stray ")) {
    ++stray[line.substr(6)];
    return true;
  }
  return false;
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

std::map<std::string, std::string> uncompletedReasons() { return reasonsFile("forms-uncompleted.txt"); }

}  // namespace nvx::sim
