// The repayment without a card (18M) killed at random moments during its commit: the next start
// shows the time-out page once, with the fee inquiry's serial, for a commit the server may have
// taken, never for one whose reply was judged; the commit is never sent again by itself and no
// file holds a card number or the commit's MAC.
#include <gtest/gtest.h>

#include "pay/CommitJournal.h"
#include "pay/SwipeCommon.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/testing/CommitKillRounds.h"
#include "pay/testing/JournalPages.h"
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
  server->script("commitTransaction", standin::MainApiStandin::Scripted::slow(std::chrono::milliseconds(10)).processingFirst());
  CommitKillRounds rounds;
  int judged = 0, inDoubt = 0, pages = 0;
  rounds.run(
      80, 20261214,
      [&](int n) {
        inquiryOf(n);
        return CommitKillRounds::Child{"NoCardCommitKillChild.*",
                                       Json::object({{"base", server->apiBaseAddress()}}).dump()};
      },
      [&](const CommitKillRounds::Round& round) {
        testing::JournalStartStack nav;
        const bool page = CommitJournal::showLeftBehind(*nav);
        pages += page;
        EXPECT_LE(taken(round.n), 1u);
        if (round.exited) {
          EXPECT_EQ(taken(round.n), 1u) << "a commit that ran to its end was taken";
        }
        if (round.judged()) {
          ++judged;
          EXPECT_FALSE(page) << "a record survived a judged reply";
        } else if (taken(round.n) == 1 && round.stage == CommitKillRounds::kSending) {
          ++inDoubt;
          ASSERT_TRUE(page) << "the server took a repayment the restarted client knows nothing of";
        }
        if (auto shown = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nav->topViewController())) {
          EXPECT_EQ(shown->billNumber(), serialOf(round.n));
          EXPECT_EQ(shown->amount(), std::to_string(round.n + 1) + ".00");
        }
        nav.leavePages();
        EXPECT_FALSE(CommitJournal::showLeftBehind(*platform::ui::NavigationController::create(
            std::make_shared<NoCardKillHome>())))
            << "once the page is left";
      });
  EXPECT_GT(judged, 0);
  EXPECT_GT(inDoubt, 0);
  for (const auto& [name, text] : testing::sandboxFileTexts()) {
    EXPECT_EQ(text.find(kKillDebit), std::string::npos) << name;
    EXPECT_EQ(text.find(kKillCredit), std::string::npos) << name;
  }
  std::cout << "[          ] " << judged << " judged, " << inDoubt << " in doubt; " << pages << " time-out pages\n";
}

}  // namespace
}  // namespace nvx
