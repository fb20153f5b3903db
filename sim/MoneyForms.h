// The money forms, as commits/money-forms.txt lists them: the one list of the forms whose commit is
// a row of the commit table. The explorer reads it to tell which forms its walks completed; the
// commit table's tests read it (through readMoneyForms alone, which needs nothing linked) to hold
// each of their rows to it.
#pragma once
#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/SimFiles.h"

namespace nvx::sim {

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

// The commit whose method the lottery's wallet payments take: the lottery server hands them to
// the main API in its own process, so they are judged from the main API's verdicts.
inline constexpr const char* kLotteryPaymentMethod = "commitLotteryPayment";

namespace money_forms_detail {

// The parts of text between separators, each trimmed.
inline std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t next = text.find(separator, at);
    parts.push_back(trimmedLine(text.substr(at, next == std::string::npos ? std::string::npos : next - at)));
    if (next == std::string::npos) return parts;
    at = next + separator.size();
  }
}

}  // namespace money_forms_detail

// The forms of a list in the file's form ("name | busid | method | row, row | mark, mark"; blank
// lines and lines beginning with "#" aside). A line that is not one, or a form without a row or a
// mark, goes to errors ("line N: why") and not to the list.
inline std::vector<MoneyForm> readMoneyForms(std::istream& in, std::vector<std::string>& errors) {
  using namespace money_forms_detail;
  std::vector<MoneyForm> forms;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = trimmedLine(line);
    if (line.empty() || line[0] == '#') continue;
    const auto fields = split(line, "|");
    const auto fail = [&](const std::string& why) { errors.push_back("line " + std::to_string(number) + ": " + why); };
    if (fields.size() != 5) {
      fail("five fields between \"|\" wanted, " + std::to_string(fields.size()) + " found");
      continue;
    }
    MoneyForm form{fields[0], fields[1], fields[2], split(fields[3], ","), split(fields[4], ",")};
    std::erase(form.rows, std::string());
    std::erase(form.marks, std::string());
    if (form.name.empty() || form.busid.empty() || form.method.empty()) {
      fail("a form needs its name, business code and method");
    } else if (form.rows.empty() || form.marks.empty()) {
      fail(form.name + " needs a row of the commit table and a mark");
    } else {
      forms.push_back(std::move(form));
    }
  }
  return forms;
}

// The list the checkout holds (commits/money-forms.txt), read once; a line it cannot read ends
// the program with its reason (the walks' measure would be wrong without a word).
const std::vector<MoneyForm>& moneyForms();


// The money forms no user's road reaches: those whose screens of their own are all closed
// (closedScreens, sim/SimFiles.h), each with the reason of its first screen.
std::vector<std::pair<const MoneyForm*, std::string>> closedForms();

// Which money form a walk is on, step by step, read from the forms' marks alone: the one reader of
// the marks, for the forms a walk completes (FormsLedger).
class FormMarks {
 public:
  explicit FormMarks(const std::vector<MoneyForm>& forms = moneyForms());

  // Before a step: the screens in front now and the line about to be taken.
  void noteStep(const std::vector<std::string>& front, const std::string& line);
  // A commit went during the step (a mark "A>B" holds only with A passed since the last commit).
  void noteCommit();

  // Of the forms `of` holds, the one whose mark was seen last before the step or by its line (among
  // marks seen at once, one of a page passed on the way first); nothing when none was seen.
  struct Seen {
    size_t form = 0;
    long step = 0;   // when its mark was seen: compare with step()
  };
  std::optional<Seen> lastSeen(const std::function<bool(const MoneyForm&)>& of) const;
  // The step last noted, counted so that marks of one step compare with those of another.
  long step() const { return step_; }
  const std::vector<MoneyForm>& forms() const { return forms_; }

 private:
  const std::vector<MoneyForm>& forms_;
  long step_ = 0;
  // The step at which each mark was last seen.
  std::map<std::string, long> markSeen_;
  long lastAnyCommit_ = 0;
};

}  // namespace nvx::sim
