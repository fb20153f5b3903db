// The repayment without a card (18M) killed during its commit at each stage in turn (the server
// holding it unprocessed or processed with its reply held, the reply in hand, or run to its end):
// the next start shows the time-out page once, with the fee inquiry's serial, for a commit the
// server may have taken, never for one whose reply was judged; the commit is never sent again by
// itself and no file holds a card number or the commit's MAC.
#include <gtest/gtest.h>

#include "pay/CommitJournal.h"
#include "pay/SwipeCommon.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/testing/CommitKillRounds.h"
#include "pay/testing/JournalPages.h"
#include "pay/testing/StandinKillStages.h"
#include "platform/testing/HangGuard.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "platform/ui/NavigationController.h"
#include "repay/RepayOperations.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/StandinFixture.h"

namespace nvx {
namespace {

using platform::Json;
using standin::RepayState;
using testing::CommitKillRounds;

const std::string kKillCredit(RepayState::kCreditCardPan);
const std::string kKillDebit(standin::fixture::kCardPan);

class NoCardKillHome : public platform::ui::ViewController {
 public:
  std::string className() const override { return "NoCardKillHome"; }
};

std::string noCardKillSerial(int n) { return "K" + std::to_string(n); }

// Round n's commit as the pay screen prepares it, on the fee inquiry the server answered for it.
PayOperations::Prepared noCardKillCommit(int n) {
  auto request = RepayOperations::repayCommitTransaction(
      Json::object({{"inpan", kKillCredit}, {"pan", kKillDebit}, {"amount", std::to_string(n + 1) + ".00"},
                    {"custname", std::string(RepayState::kHolderName)}, {"srcsid", noCardKillSerial(n)}, {"issms", "0"}}));
  EXPECT_TRUE(request);
  return CommitJournal::journaled(PayOperations::prepareWith(std::move(*request), {}));
}

class NoCardCommitKillTest : public testing::RepayTestFixture {
 protected:
  void SetUp() override {
    RepayTestFixture::SetUp();
    if (HasFatalFailure()) return;
    signInVirtualTerminal();
    auto lock = server->lock();
    repayState().realname[kKillDebit] = "1";
    repayState().pairs[kLoginName].push_back({kKillDebit, kKillCredit, std::string(RepayState::kHolderName), "1"});
  }
  static std::string serialOf(int n) { return noCardKillSerial(n); }
  static int64_t fenOf(int n) { return (n + 1) * 100; }

  // The fee inquiry the server answered for round n's commit.
  void inquiryOf(int n) {
    auto lock = server->lock();
    repayState().noCardInquiries[serialOf(n)] = {kKillCredit, kKillDebit, fenOf(n), {}, serialOf(n)};
  }
  size_t taken(int n) {
    auto lock = server->lock();
    size_t count = 0;
    for (const auto& paid : repayState().noCardRepayments) count += paid.srcsid == serialOf(n);
    return count;
  }
};

// The client of a round's child: the test's user, the virtual terminal signed in against the
// test's stand-in, with nothing of its own running.
class NoCardCommitKillChild : public testing::RepayTestFixture {
 protected:
  void SetUp() override {
    child = testing::KillRoundChild::ofThisProcess();
    if (!child) GTEST_SKIP() << "run by NoCardCommitKillTest";
    ServerConfig::current().setMainApiBase(child->told().value("base", ""));
    RequestHook::install();
    services = std::make_shared<testing::PayTestServices>();
    testing::TestScreenServices::install(services);
    User& user = User::currentUser();
    user.setLoginName(kLoginName);
    user.setUserToken(kUserToken);
    user.setUserId("U42");
    ASSERT_NO_FATAL_FAILURE(signInVirtualTerminal());
  }
  std::optional<testing::KillRoundChild> child;
};

// The pay screen's commit and its judgement of the reply.
TEST_F(NoCardCommitKillChild, SendsTheRoundsRepayment) {
  PayOperations::Prepared commit = noCardKillCommit(child->round());
  child->reached(CommitKillRounds::kSending);
  const Reply<Committed> reply = commit.send();
  child->reached(CommitKillRounds::kReplyInHand);
  EXPECT_EQ(testing::routedOutcome(reply, commit.record ? *commit.record : std::nullopt), 0) << "the receipt";
  child->reached(CommitKillRounds::kJudged);
}

TEST_F(NoCardCommitKillTest, EveryInDoubtRepaymentShowsItsTimeOutPageOnceAfterARestart) {
  using Kill = CommitKillRounds::Kill;
  CommitKillRounds rounds;
  rounds.setSettled(testing::standinsSettled({&server->http()}));
  CommitKillRounds::Counts counts;
  int pages = 0;
  rounds.runStaged(
      12,
      [&](int n) {
        inquiryOf(n);
        return testing::mainApiStaged(
            *server, "commitTransaction", CommitKillRounds::killOf(n),
            {"NoCardCommitKillChild.*", Json::object({{"base", server->apiBaseAddress()}}).dump()});
      },
      [&](const CommitKillRounds::Round& round) {
        const Kill kill = CommitKillRounds::killOf(round.n);
        SCOPED_TRACE(CommitKillRounds::nameOf(kill));
        counts.add(kill);
        testing::JournalStartStack nav;
        const bool page = CommitJournal::showLeftBehind(*nav);
        pages += page;
        // Only a judged reply clears the record written before the commit left.
        EXPECT_EQ(page, kill != Kill::Judged);
        EXPECT_EQ(taken(round.n), kill == Kill::NotTaken ? 0u : 1u) << "one repayment, never sent again";
        if (page) {
          auto shown = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nav->topViewController());
          ASSERT_TRUE(shown);
          EXPECT_EQ(shown->billNumber(), serialOf(round.n));
          EXPECT_EQ(shown->amount(), std::to_string(round.n + 1) + ".00");
        }
        nav.leavePages();
        EXPECT_FALSE(CommitJournal::showLeftBehind(*platform::ui::NavigationController::create(
            std::make_shared<NoCardKillHome>())))
            << "once the page is left";
      });
  for (const auto& [name, text] : testing::sandboxFileTexts()) {
    EXPECT_EQ(text.find(kKillDebit), std::string::npos) << name;
    EXPECT_EQ(text.find(kKillCredit), std::string::npos) << name;
  }
  std::cout << "[          ] staged rounds: " << counts.text() << "; " << pages << " time-out pages\n";
  counts.expectEach(3);
}

}  // namespace
}  // namespace nvx
