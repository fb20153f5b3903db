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

#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Sandbox.h"
#include "sim/ScreensInFront.h"
#include "sim/SimFiles.h"
#include "sim/Simulator.h"
#include "sim/StepRecord.h"
#include "sim/testing/ClientOnStandinsTest.h"

namespace nvx::sim {
namespace {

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

// The reasons files name what exists: a key of sim/forms-uncompleted.txt or
// sim/refusals-unrefusable.txt that names a screen (a class name: a capital first; the others name
// a form of the list, a rule or a request) names a registered one, so a screen renamed or dropped
// leaves no stale reason behind. A closed form's reason is its closed screen's (explorer-unreached).
TEST_F(FormsWatchTest, TheReasonsNameRegisteredScreens) {
  const auto names = ScreenRegistry::shared().names();
  ASSERT_FALSE(names.empty());
  const std::set<std::string> registered(names.begin(), names.end());
  for (const char* file : {"forms-uncompleted.txt", "refusals-unrefusable.txt"}) {
    for (const auto& [key, reason] : reasonsFile(file)) {
      const bool screen = std::isupper(static_cast<unsigned char>(key.front())) && key.find(' ') == std::string::npos;
      EXPECT_TRUE(!screen || registered.count(key)) << file << ": " << key << " is no registered screen";
    }
  }
  // The forms no walk of a user reaches are those whose screens are closed, and they alone.
  std::set<std::string> closed;
  for (const auto& [form, why] : closedForms()) {
    closed.insert(form->name);
    EXPECT_TRUE(why.starts_with("closed")) << form->name << ": " << why;
  }
  EXPECT_EQ(closed, (std::set<std::string>{"MovieInfoViewController", "PublicDonationViewController",
                                           "TicketRechargeViewController"}));
  const auto reasons = uncompletedReasons();
  for (const auto& name : closed) EXPECT_TRUE(reasons.count(name)) << name;
}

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
  FormsWatch watch([&](const std::string& event) { told.push_back(event); });
  ServerLog log(standins);
  for (const auto& line : lines) {
    const auto front = screensInFront();
    watch.noteStep(front, line);
    ASSERT_TRUE(simulator.perform(line)) << line << "\n" << out.str();
    watch.noteRecord(log.next(line, front.empty() ? std::string() : front.back()));
  }
  EXPECT_EQ(told, (std::vector<std::string>{"completed BillNumberRemittanceVeiwController",
                                            "again BillNumberRemittanceVeiwController"}));
}

}  // namespace
}  // namespace nvx::sim
