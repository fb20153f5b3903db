// The list of money forms (money-forms.txt, which the screen explorer reads) and the commit table
// are one: every row of the table is a row of one listed form, of its business code and method,
// and every row a form names is a row of the table. A row added to the table without its form, or
// a form whose row went, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commits/testing/CommitAmounts.h"
#include "platform/foundation/Sandbox.h"
#include "sim/MoneyForms.h"

namespace nvx {
namespace {

using sim::MoneyForm;

std::vector<MoneyForm> listedForms() {
  std::ifstream in(platform::Sandbox::resourcesNearExecutable().parent_path() / "commits" / "money-forms.txt");
  EXPECT_TRUE(in.is_open());
  std::vector<std::string> errors;
  auto forms = sim::readMoneyForms(in, errors);
  for (const auto& error : errors) ADD_FAILURE() << "money-forms.txt: " << error;
  return forms;
}

TEST(MoneyForms, AreTheCommitTablesRows) {
  const auto forms = listedForms();
  const auto& rows = testing::tableRows();
  ASSERT_FALSE(forms.empty());
  ASSERT_GE(rows.size(), forms.size());
  std::set<std::pair<std::string, std::string>> claimed;   // (form, row name)
  std::set<std::string> names;
  for (const auto& form : forms) EXPECT_TRUE(names.insert(form.name).second) << "two forms named " << form.name;
  for (const auto& row : rows) {
    std::vector<std::string> claimedBy;
    for (const auto& form : forms) {
      if (form.busid != row.busid || (!row.method.empty() && form.method != row.method)) continue;
      if (std::find(form.rows.begin(), form.rows.end(), row.name) == form.rows.end()) continue;
      claimedBy.push_back(form.name);
      claimed.insert({form.name, row.name});
    }
    EXPECT_EQ(claimedBy.size(), 1u) << "the row " << row.busid << "_" << row.name << " ("
                                    << (row.method.empty() ? "no method named" : row.method)
                                    << ") needs one money form in money-forms.txt"
                                    << (claimedBy.empty() ? "" : "; claimed by " + claimedBy.front() + " and more");
  }
  for (const auto& form : forms) {
    for (const auto& name : form.rows) {
      EXPECT_TRUE(claimed.count({form.name, name})) << form.name << " names the row " << name << " (" << form.busid
                                                   << " " << form.method << "), which the commit table does not hold";
    }
  }
}

// The list's reader: each field of a line, its lists, and a line it cannot read named by number.
TEST(MoneyForms, TheListsReaderReadsEachLineOrSaysWhyNot) {
  std::istringstream text(
      "# a comment | with | bars | in | it\n"
      "\n"
      "Bill form (typed) | M1 | commitTransaction | BillRow, OtherRow | BillForm, line:open shop://, A>B\n"
      "Short | M2 | commitTransaction | Row\n"
      "No marks | M3 | commitTransaction | Row | \n");
  std::vector<std::string> errors;
  const auto forms = sim::readMoneyForms(text, errors);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].name, "Bill form (typed)");
  EXPECT_EQ(forms[0].busid, "M1");
  EXPECT_EQ(forms[0].method, "commitTransaction");
  EXPECT_EQ(forms[0].rows, (std::vector<std::string>{"BillRow", "OtherRow"}));
  EXPECT_EQ(forms[0].marks, (std::vector<std::string>{"BillForm", "line:open shop://", "A>B"}));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].starts_with("line 4: ")) << errors[0];
  EXPECT_TRUE(errors[1].starts_with("line 5: ")) << errors[1];
}

}  // namespace
}  // namespace nvx
