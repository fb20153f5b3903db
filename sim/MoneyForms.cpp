#include "sim/MoneyForms.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

#include "sim/SimFiles.h"

namespace nvx::sim {

namespace {

constexpr std::string_view kLineMark = "line:";

// A mark of a screen in front ("Screen"), not of a line ("line:...") nor of a page passed ("A>B").
bool isScreenMark(const std::string& mark) { return !mark.starts_with(kLineMark) && mark.find('>') == std::string::npos; }

std::vector<MoneyForm> readListedForms() {
  const auto path = checkoutPath("commits/money-forms.txt");
  std::ifstream in(path);
  std::vector<std::string> errors;
  std::vector<MoneyForm> forms;
  if (!in.is_open()) {
    errors.push_back("the file cannot be read");
  } else {
    forms = readMoneyForms(in, errors);
    if (forms.empty() && errors.empty()) errors.push_back("the file lists no form");
  }
  if (!errors.empty()) {
    for (const auto& error : errors) std::cerr << "nvx-sim: " << path.string() << ": " << error << "\n";
    std::exit(2);
  }
  return forms;
}

}  // namespace

const std::vector<MoneyForm>& moneyForms() {
  static const std::vector<MoneyForm> kForms = readListedForms();
  return kForms;
}

std::vector<std::pair<const MoneyForm*, std::string>> closedForms() {
  std::vector<std::pair<const MoneyForm*, std::string>> closed;
  const auto& screens = closedScreens();
  for (const auto& form : moneyForms()) {
    std::vector<std::string> own;
    std::copy_if(form.marks.begin(), form.marks.end(), std::back_inserter(own), isScreenMark);
    if (own.empty() || !std::all_of(own.begin(), own.end(), [&](const auto& screen) { return screens.count(screen) > 0; })) {
      continue;
    }
    closed.emplace_back(&form, screens.at(own.front()).reason);
  }
  return closed;
}

// --- the marks, step by step -----------------------------------------------------------------------------

FormMarks::FormMarks(const std::vector<MoneyForm>& forms) : forms_(forms) {}

// Each step counts twice: the screens in front before it, then the line it takes (which opens what
// it names over them).
void FormMarks::noteStep(const std::vector<std::string>& front, const std::string& line) {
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

// Sent during the step, after what was in front before it and the line it took.
void FormMarks::noteCommit() { lastAnyCommit_ = step_ + 1; }

std::optional<FormMarks::Seen> FormMarks::lastSeen(const std::function<bool(const MoneyForm&)>& of) const {
  std::optional<Seen> last;
  bool lastPassed = false;   // by a mark of a page passed on the way
  for (size_t i = 0; i < forms_.size(); ++i) {
    if (!of(forms_[i])) continue;
    for (const auto& mark : forms_[i].marks) {
      const auto seen = markSeen_.find(mark);
      if (seen == markSeen_.end()) continue;
      const bool passed = mark.find('>') != std::string::npos;
      if (!last || seen->second > last->step || (seen->second == last->step && passed && !lastPassed)) {
        last = Seen{i, seen->second};
        lastPassed = passed;
      }
    }
  }
  return last;
}

}  // namespace nvx::sim
