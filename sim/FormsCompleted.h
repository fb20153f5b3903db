// Which money forms a walk completed: for every form whose commit the commit table (commits/)
// judges, whether a walk made the form send its commit, and whether it came back to the form and
// confirmed it again. What the stand-ins received tells (each commit's method and business code),
// not what the screens show; which form sent a commit is the one of its business code and method
// the user was on last before it.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nvx::sim {

class SimStandins;

// A form whose commit is a row (or several) of the commit table.
struct MoneyForm {
  std::string name;      // how the summary names it: the screen the user fills in
  std::string busid;     // the commit's business code
  std::string method;    // the main-API method of the commit
  std::vector<std::string> rows;   // the commit table's rows of this form, by their names
  // What shows the user is on the form: a screen in front (its class name), a line the walk took
  // that opens it ("line:open shop://" for a merchant app's checkout link), or a screen in front
  // after another passed since the last commit ("A>B": a form whose commit its next page sends,
  // told from a road to that page that does not pass it; it counts before a bare mark of B).
  std::vector<std::string> marks;
};

// Every money form of the commit table.
const std::vector<MoneyForm>& moneyForms();

// The commit whose method the lottery's wallet payments take: the lottery server hands them to
// the main API in its own process, so they are judged from the main API's verdicts.
inline constexpr const char* kLotteryPaymentMethod = "commitLotteryPayment";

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
  const std::vector<MoneyForm>& forms_;
  long step_ = 0;
  // The step at which each mark was last seen.
  std::map<std::string, long> markSeen_;
  long lastAnyCommit_ = 0;
  // Per form (by index): the commits sent, and the step of the last one.
  std::map<size_t, int> commits_;
  std::map<size_t, long> lastCommitStep_;
};

// Watches a walk's stand-ins: each step, the commits they received since the last one go to the
// ledger, and each event to sink as a line ("completed <form>", "again <form>", "stray <busid>
// <method>").
class FormsWatch {
 public:
  FormsWatch(SimStandins& standins, std::function<void(const std::string& line)> sink);
  // Before each step (and once more at the end with an empty line).
  void noteStep(const std::string& line);

 private:
  void takeCommits();
  SimStandins& standins_;
  std::function<void(const std::string&)> sink_;
  FormsLedger ledger_;
  size_t requestsSeen_ = 0;
  size_t verdictsSeen_ = 0;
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

// Why a form is not completed (or not confirmed again) by the walks: sim/forms-uncompleted.txt,
// "Form: reason".
std::map<std::string, std::string> uncompletedReasons();

}  // namespace nvx::sim
