// Which money forms a walk completed: for every form of the list (commits/money-forms.txt, the
// forms whose commit the commit table judges), whether a walk made the form send its commit, and whether it came back to the form and
// confirmed it again. What the stand-ins received tells (each commit's method and business code),
// not what the screens show; which form sent a commit is the one of its business code and method
// the user was on last before it.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/MoneyForms.h"

namespace nvx::sim {

struct StepRecord;

// One walk's forms: fed the screens in front and the lines taken, step by step, and the commits
// the stand-ins received; tells each form committed, and each committed again after the user
// came back to it.
class FormsLedger {
 public:
  explicit FormsLedger(const std::vector<MoneyForm>& forms = moneyForms());

  // Before a step: the screens in front now and the line about to be taken.
  void noteStep(const std::vector<std::string>& front, const std::string& line);
  // A commit the stand-ins received during the last step.
  struct Event {
    enum Kind { kCommitted, kAgain, kStray } kind;
    std::string form;   // the form's name; for a stray commit, "<busid> <method>"
  };
  std::vector<Event> noteCommit(const std::string& busid, const std::string& method);

 private:
  FormMarks marks_;
  // Per form (by index): the commits sent, and the step of the last one.
  std::map<size_t, int> commits_;
  std::map<size_t, long> lastCommitStep_;
};

// The commits a step's record holds, each as its business code and method ("" for a payment that
// names none: the lottery server's, judged from the main API's verdicts).
std::vector<std::pair<std::string, std::string>> commitsOf(const StepRecord& record);

// Watches a walk: before each step the screens in front and the line, after it the commits its
// record holds go to the ledger, and each event to sink as a line ("completed <form>", "again
// <form>", "stray <busid> <method>").
class FormsWatch {
 public:
  explicit FormsWatch(std::function<void(const std::string& line)> sink);
  // Before each step: the screens in front now and the line about to be taken.
  void noteStep(const std::vector<std::string>& front, const std::string& line);
  // After each step: what the servers received during it.
  void noteRecord(const StepRecord& record);

 private:
  std::function<void(const std::string&)> sink_;
  FormsLedger ledger_;
};

// The forms completed over many walks (their ledgers' lines summed), and the summary of them.
struct FormsTally {
  std::set<std::string> completed;
  std::set<std::string> again;
  std::map<std::string, int> stray;
  // Takes one line a watch wrote; false for a line that is none of its.
  bool take(const std::string& line);
  // The summary's lines: the count, then each form never completed or never confirmed again,
  // with its reason from reasons (by form name) where one is given.
  std::vector<std::string> summary(const std::map<std::string, std::string>& reasons) const;
  size_t completedCount() const;
  size_t againCount() const;
};

// Why a form is not completed (or not confirmed again) by the walks: a closed form's closed
// screen's reason (closedForms), and sim/forms-uncompleted.txt's, "Form: reason".
std::map<std::string, std::string> uncompletedReasons();

}  // namespace nvx::sim
