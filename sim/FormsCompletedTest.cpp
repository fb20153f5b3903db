#include "sim/FormsCompleted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "sim/Simulator.h"
#include "sim/testing/ClientOnStandinsTest.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// --- the commit table's rows, as its sources hold them ---------------------------------------------------

struct Token {
  enum Kind { kString, kWord, kPunct } kind;
  std::string text;
};

// The string literals, words and punctuation of a C++ source, its comments left out.
std::vector<Token> tokens(const std::string& source) {
  std::vector<Token> out;
  for (size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
    } else if (source.compare(i, 2, "/*") == 0) {
      i = source.find("*/", i);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == '"' || c == '\'') {
      std::string text;
      for (++i; i < source.size() && source[i] != c; ++i) {
        if (source[i] == '\\' && i + 1 < source.size()) ++i;
        text += source[i];
      }
      ++i;
      if (c == '"') out.push_back({Token::kString, text});
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_')) ++end;
      out.push_back({Token::kWord, source.substr(i, end - i)});
      i = end;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) out.push_back({Token::kPunct, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

bool isCommitMethod(const std::string& text) {
  return text.starts_with("commit") && text.size() > 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

struct TableRow {
  std::string file;
  std::string busid;
  std::optional<std::string> method;   // none where the table names none for it
  std::vector<std::string> strings;    // every string literal of the row
  std::string describe() const { return file + ": " + busid + " " + method.value_or("(no method named)"); }
};

// The rows of a commit table's source: the brace groups of the list its rows() returns, or of the
// rows its suite is instantiated with (::testing::Values(...)). A row's method is the commit method
// it names, else the one commit method its file names.
std::vector<TableRow> rowsOf(const fs::path& file) {
  std::ifstream in(file);
  const auto all = tokens(std::string(std::istreambuf_iterator<char>(in), {}));
  std::set<std::string> fileMethods;
  for (const auto& token : all) {
    if (token.kind == Token::kString && isCommitMethod(token.text)) fileMethods.insert(token.text);
  }
  const auto is = [&](size_t at, Token::Kind kind, const char* text) {
    return at < all.size() && all[at].kind == kind && all[at].text == text;
  };
  std::vector<TableRow> rows;
  for (size_t i = 0; i < all.size(); ++i) {
    // Where the list opens: after "rows ( ) { return", or after "Values".
    size_t open = 0;
    if (is(i, Token::kWord, "rows") && is(i + 1, Token::kPunct, "(") && is(i + 2, Token::kPunct, ")") &&
        is(i + 3, Token::kPunct, "{")) {
      size_t at = i + 4;
      while (at < all.size() && !is(at, Token::kWord, "return")) ++at;
      open = at + 1;
    } else if (is(i, Token::kWord, "Values") && is(i + 1, Token::kPunct, "(")) {
      open = i + 1;
    } else {
      continue;
    }
    int depth = 0;
    TableRow row;
    for (size_t at = open; at < all.size(); ++at) {
      const auto& token = all[at];
      if (token.kind == Token::kPunct && (token.text == "{" || token.text == "(")) {
        ++depth;
      } else if (token.kind == Token::kPunct && (token.text == "}" || token.text == ")")) {
        if (--depth == 0) break;
        if (depth == 1 && !row.strings.empty()) {
          row.file = file.filename().string();
          row.busid = row.strings.front();
          for (const auto& text : row.strings) {
            if (!row.method && isCommitMethod(text)) row.method = text;
          }
          if (!row.method && fileMethods.size() == 1) row.method = *fileMethods.begin();
          rows.push_back(row);
          row = {};
        }
      } else if (token.kind == Token::kString && depth >= 2) {
        row.strings.push_back(token.text);
      }
    }
  }
  return rows;
}

fs::path commitsFolder() { return platform::Sandbox::resourcesNearExecutable().parent_path() / "commits"; }

// The money forms the forms-completed measure knows are those of the commit table: every row has
// its form (its business code, its method and its name), and every form's rows are in the table. A
// row added to the table without its form fails here.
TEST(MoneyForms, AreTheCommitTablesRows) {
  std::vector<TableRow> rows;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(commitsFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with("CommitTableTest.cpp")) continue;
    const auto found = rowsOf(entry.path());
    EXPECT_FALSE(found.empty()) << name << ": no rows read";
    rows.insert(rows.end(), found.begin(), found.end());
  }
  ASSERT_GE(rows.size(), moneyForms().size()) << commitsFolder();
  std::set<std::pair<std::string, std::string>> rowsClaimed;   // (form, row name)
  for (const auto& row : rows) {
    std::vector<std::string> claimedBy;
    for (const auto& form : moneyForms()) {
      if (form.busid != row.busid || (row.method && form.method != *row.method)) continue;
      for (const auto& name : form.rows) {
        if (std::find(row.strings.begin(), row.strings.end(), name) == row.strings.end()) continue;
        claimedBy.push_back(form.name);
        rowsClaimed.insert({form.name, name});
      }
    }
    EXPECT_EQ(claimedBy.size(), 1u) << "the row " << row.describe() << " needs one money form (sim/FormsCompleted.cpp)"
                                     << (claimedBy.empty() ? "" : "; claimed by " + claimedBy.front() + " and more");
  }
  for (const auto& form : moneyForms()) {
    EXPECT_FALSE(form.marks.empty()) << form.name;
    for (const auto& name : form.rows) {
      EXPECT_TRUE(rowsClaimed.count({form.name, name}))
          << form.name << " names the row " << name << " (" << form.busid << " " << form.method
          << "), which the commit table does not hold";
    }
  }
}

// The reader of the tables' sources: the shapes the tables are written in.
TEST(MoneyForms, TheTableReaderReadsEachShapeOfRow) {
  const fs::path file = platform::Sandbox::root() / "ShapesCommitTableTest.cpp";
  std::ofstream(file) << R"(// "commitRemitTransaction" in a comment counts for nothing
std::vector<Row> rows() {
  using enum Kind;
  return {
      {"A1", "commitRemitTransaction", road, {{"billno", "1"}}, "First"},  // a {"B9", ...} comment
      {"A2", road, /* "commitX" */ "Second"},
  };
}
INSTANTIATE_TEST_SUITE_P(EveryCommit, Table, ::testing::Values(Row{"A3", 'x', "Third\"s"}));
auto other = calls("commitTransaction");
)";
  const auto rows = rowsOf(file);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].busid, "A1");
  EXPECT_EQ(rows[0].method, "commitRemitTransaction");
  EXPECT_EQ(rows[0].strings, (std::vector<std::string>{"A1", "commitRemitTransaction", "billno", "1", "First"}));
  // A row that names no method takes the file's only one... which is here two: none.
  EXPECT_EQ(rows[1].busid, "A2");
  EXPECT_EQ(rows[1].method, std::nullopt);
  EXPECT_EQ(rows[2].busid, "A3");
  EXPECT_EQ(rows[2].strings.back(), "Third\"s");
}

// --- the ledger ----------------------------------------------------------------------------------------

// A walk as the ledger hears it: "front A B" (the screens in front before a step), "line L" (the
// line taken), "commit BUSID METHOD" (a commit received during the step); and the events it tells.
struct LedgerCase {
  const char* name;
  std::vector<std::string> walk;
  std::vector<std::string> events;   // "completed F", "again F", "stray B M"
};

std::vector<MoneyForm> testForms() {
  return {
      {"Bill", "M1", "commitTransaction", {"BillRow"}, {"BillForm"}},
      {"Mall", "M1", "commitTransaction", {"MallRow"}, {"MallOrder", "MallPay"}},
      {"Link", "M1", "commitTransaction", {"LinkRow"}, {"line:open shop://"}},
      {"Wallet", "W1", "commitRemitTransaction", {"WalletRow"}, {"WalletForm"}},
      {"Bet", "B1", "commitLotteryPayment", {"BetRow"}, {"BetList"}},
      // A plan accepted on its own page, paid from the page a road without it reaches too.
      {"Rest", "P1", "commitTransaction", {"RestRow"}, {"RestPay"}},
      {"Plan", "P1", "commitTransaction", {"PlanRow"}, {"PlanPage", "PlanPage>RestPay"}},
  };
}

std::vector<std::string> replayLedger(const LedgerCase& c) {
  static const auto forms = testForms();
  FormsLedger ledger(forms);
  std::vector<std::string> told;
  std::vector<std::string> front;
  for (const auto& step : c.walk) {
    std::istringstream words(step);
    std::string verb;
    words >> verb;
    if (verb == "front") {
      front.clear();
      for (std::string screen; words >> screen;) front.push_back(screen);
      ledger.noteStep(front, "wait 1");
    } else if (verb == "line") {
      ledger.noteStep(front, step.substr(5));
    } else {
      std::string busid, method;
      words >> busid >> method;
      if (busid == "-") busid.clear();
      for (const auto& event : ledger.noteCommit(busid, method)) {
        static const char* const kTags[] = {"completed ", "again ", "stray "};
        told.push_back(kTags[event.kind] + event.form);
      }
    }
  }
  return told;
}

class FormsLedgerTest : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(FormsLedgerTest, TellsWhichFormEachCommitCompleted) { EXPECT_EQ(replayLedger(GetParam()), GetParam().events); }

INSTANTIATE_TEST_SUITE_P(
    Walks, FormsLedgerTest,
    ::testing::Values(
        LedgerCase{"CommittedFromItsForm", {"front Home BillForm", "front Home SwipeScreen", "commit M1 commitTransaction"},
                   {"completed Bill"}},
        // Confirmed anew on the pay screen (after a wrong PIN, say): the form was not come back to.
        LedgerCase{"SentAgainWithoutComingBack",
                   {"front BillForm", "front SwipeScreen", "commit M1 commitTransaction", "front SwipeScreen",
                    "commit M1 commitTransaction"},
                   {"completed Bill"}},
        LedgerCase{"ConfirmedAgainAfterComingBack",
                   {"front BillForm", "front SwipeScreen", "commit M1 commitTransaction", "front Receipt",
                    "front BillForm", "front SwipeScreen", "commit M1 commitTransaction", "front BillForm",
                    "commit M1 commitTransaction"},
                   {"completed Bill", "again Bill", "again Bill"}},
        // One business code, several forms: the one the user was on last sent it.
        LedgerCase{"TheFormLastInFront",
                   {"front BillForm", "front MallOrder", "front MallPay", "commit M1 commitTransaction", "front BillForm",
                    "commit M1 commitTransaction"},
                   {"completed Mall", "completed Bill"}},
        LedgerCase{"TheMethodTellsFormsApart",
                   {"front WalletForm", "commit W1 commitTransaction", "commit W1 commitRemitTransaction"},
                   {"stray W1 commitTransaction", "completed Wallet"}},
        LedgerCase{"NoFormOfItsCodeWasInFront", {"front Home", "commit M1 commitTransaction"},
                   {"stray M1 commitTransaction"}},
        LedgerCase{"OpenedByALine",
                   {"front BillForm", "line open shop://M001;O7", "front SwipeScreen", "commit M1 commitTransaction"},
                   {"completed Link"}},
        // A payment that names no business code is matched by its method.
        LedgerCase{"ByItsMethodAlone", {"front BetList", "commit - commitLotteryPayment"}, {"completed Bet"}},
        // The page paying the rest sends both: the plan's when the plan's page was passed since the
        // last commit, and only then.
        LedgerCase{"ThroughThePagePassedOnTheWay",
                   {"front RestPay", "commit P1 commitTransaction", "front PlanPage", "front RestPay",
                    "commit P1 commitTransaction", "front RestPay", "commit P1 commitTransaction", "front PlanPage",
                    "front RestPay", "commit P1 commitTransaction"},
                   {"completed Rest", "completed Plan", "again Rest", "again Plan"}}),
    [](const ::testing::TestParamInfo<LedgerCase>& info) { return std::string(info.param.name); });

// --- the tally -----------------------------------------------------------------------------------------

TEST(FormsTally, SumsTheWalksAndListsWhatNoneCompleted) {
  const auto& forms = moneyForms();
  ASSERT_GE(forms.size(), 3u);
  FormsTally tally;
  // Two walks' lines, the reach file's among them.
  for (const std::string& line : std::vector<std::string>{"walk 1", "completed " + forms[0].name, "registered X", "walk 2",
                                  "completed " + forms[0].name, "again " + forms[0].name, "completed " + forms[1].name,
                                  "stray M1 commitTransaction", "stray M1 commitTransaction",
                                  "stray " + forms[0].busid + " " + forms[0].method}) {
    EXPECT_EQ(tally.take(line), line.starts_with("completed") || line.starts_with("again") || line.starts_with("stray"))
        << line;
  }
  EXPECT_EQ(tally.completedCount(), 2u);
  EXPECT_EQ(tally.againCount(), 1u);
  const auto lines = tally.summary({{forms[2].name, "its road needs a card reader of its own"}});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "forms: 2 of " + std::to_string(forms.size()) +
                          " money forms of the commit table completed; 1 confirmed again after coming back");
  const auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
  EXPECT_TRUE(has("  never confirmed again: " + forms[1].name + " (" + forms[1].busid + ")"));
  EXPECT_TRUE(has("  never completed: " + forms[2].name + " (" + forms[2].busid + "): its road needs a card reader of its own"));
  EXPECT_FALSE(has("  never completed: " + forms[0].name + " (" + forms[0].busid + ")"));
  EXPECT_TRUE(has("  commits the commit table has no row of: M1 commitTransaction (2)"));
  EXPECT_TRUE(has("  commits from no listed form: " + forms[0].busid + " " + forms[0].method + " (1)"));
}

// Every reason names a form of the list (a form renamed leaves no stale reason behind).
TEST(FormsTally, EveryReasonNamesAMoneyForm) {
  for (const auto& [name, reason] : uncompletedReasons()) {
    EXPECT_TRUE(std::any_of(moneyForms().begin(), moneyForms().end(), [&](const MoneyForm& f) { return f.name == name; }))
        << name << ": " << reason;
  }
}

// --- the watch on a client --------------------------------------------------------------------------------

class FormsWatchTest : public ClientOnStandinsTest {};

// A bill paid through the bill-number form, then from home through the form again: the first
// commit completes the form, the second confirms it again; what the stand-in received tells.
TEST_F(FormsWatchTest, TellsABillPaidTwiceThroughItsForm) {
  std::ifstream script(platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "scripts" / "pay-bill.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(script, line);) {
    if (line.empty() || line[0] == '#' || line == "quit" || line.starts_with("[reader]")) continue;
    lines.push_back(line);
  }
  ASSERT_FALSE(lines.empty());
  for (const char* again : {"tap #10233", "wait for tap 账单号付款", "tap 账单号付款", "wait for type 请输入账单号",
                            "type 请输入账单号 = 88001234", "type 请输入付款金额 = 99.00", "tap 下一步",
                            "wait for text 账单信息:", "swipe", "wait for tap 重新刷卡", "type 请输入银行卡密码 =",
                            "press 123456", "tap 确认付款", "wait for text 账单号付款成功"}) {
    lines.push_back(again);
  }
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> told;
  FormsWatch watch(standins, [&](const std::string& event) { told.push_back(event); });
  for (const auto& line : lines) {
    watch.noteStep(line);
    ASSERT_TRUE(simulator.perform(line)) << line << "\n" << out.str();
  }
  watch.noteStep({});
  EXPECT_EQ(told, (std::vector<std::string>{"completed BillNumberRemittanceVeiwController",
                                            "again BillNumberRemittanceVeiwController"}));
}

}  // namespace
}  // namespace nvx::sim
