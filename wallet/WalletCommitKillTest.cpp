// The wallet's transfer (800004) and withdrawal (800005) commits killed at random moments, as a
// run may end during a commit: the next start shows the time-out page once for a commit the
// server may have taken, never for one whose reply was judged, and no file holds the password's
// block.
#include <gtest/gtest.h>

#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/testing/CommitKillRounds.h"
#include "pay/testing/JournalPages.h"
#include "platform/ui/NavigationController.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "wallet/WalletOperations.h"
#include "wallet/testing/WalletTransferFixture.h"

namespace nvx {
namespace {

using platform::Json;
using testing::CommitKillRounds;

class WalletKillHome : public platform::ui::ViewController {
 public:
  std::string className() const override { return "WalletKillHome"; }
};

// Round n's commit: a transfer of n + 1 yuan to a wallet, or a withdrawal of n + 1 yuan on a fee
// bill issued for it.
bool walletKillIsWithdrawal(int n) { return n % 2 == 1; }
int64_t walletKillFen(int n) { return (n + 1) * 100; }
std::string walletKillBill(int n) { return "W" + std::to_string(n); }

// Round n's commit as the screens build it (the withdrawal's fee bill issued before).
MainApiRequest walletKillCommit(int n) {
  const std::string amount = std::to_string(n + 1) + ".00";
  std::string refusal;
  std::optional<MainApiRequest> commit =
      walletKillIsWithdrawal(n)
          ? WalletOperations::withdrawalCommit({{"pinkey", "123456"}, {"amount", amount}, {"srcsid", walletKillBill(n)},
                                                {"billno", "6222000000000009"}, {"fee", "2.00"}},
                                               refusal)
          : WalletOperations::transferCommit({{"billno", "6288000000000002"}, {"amount", amount}, {"pinkey", "123456"},
                                              {"mobileno", "13800000001"}},
                                             refusal);
  EXPECT_TRUE(commit) << refusal;
  return commit ? *commit : MainApiRequest::postForm("none");
}

class WalletCommitKillTest : public testing::WalletTransferFixture {
 protected:
  static bool isWithdrawal(int n) { return walletKillIsWithdrawal(n); }
  static std::string billOf(int n) { return walletKillBill(n); }

  // Round n's commit, its fee bill issued on the server first for a withdrawal.
  MainApiRequest commitOf(int n) {
    if (isWithdrawal(n)) {
      auto lock = server->lock();
      standin::TransferState::Bill bill;
      bill.busid = "300007";
      bill.billno = "6222000000000009";
      bill.amountFen = walletKillFen(n);
      bill.feeFen = 200;
      server->feature<standin::TransferState>().bills[billOf(n)] = bill;
    }
    return walletKillCommit(n);
  }

  bool accepted(int n) {
    auto lock = server->lock();
    for (const auto& m : server->feature<standin::WalletState>().movements) {
      if (m.busid == (isWithdrawal(n) ? "800005" : "800004") && m.amountFen == walletKillFen(n)) return true;
    }
    return false;
  }
};

// The client of a round's child: the user of the test's wallet, its virtual terminal signed in
// against the test's stand-in, with nothing of its own running.
class WalletCommitKillChild : public testing::WalletTransferFixture {
 protected:
  void SetUp() override {
    child = testing::KillRoundChild::ofThisProcess();
    if (!child) GTEST_SKIP() << "run by WalletCommitKillTest";
    ServerConfig::current().setMainApiBase(child->told().value("base", ""));
    RequestHook::install();
    User& user = User::currentUser();
    user.setLoginName(standin::fixture::kLoginName);
    user.setUserToken(standin::fixture::kUserToken);
    user.setUserId("U7");
    user.setPsamNo(standin::fixture::kVirtualTermid);
    user.setCustlev("1");
    user.setStatus(true);
    user.setHasPwd(true);
    user.setPan("6288000000000001");
    ASSERT_NO_FATAL_FAILURE(signInVirtual());
  }
  std::optional<testing::KillRoundChild> child;
};

// The screen's judgement: an unknown outcome is its time-out page, anything else ends it (the
// result page up takes the record).
TEST_F(WalletCommitKillChild, SendsTheRoundsCommit) {
  MainApiRequest commit = walletKillCommit(child->round());
  child->reached(CommitKillRounds::kSending);
  auto shown = [](Reply<Json> reply) {
    if (!reply.isOk()) return;
    if (auto record = PaymentJournal::takeJudged()) PaymentJournal::remove(*record);
  };
  CommitJournal::journaled<Json>(commit, shown, [&](ReplyCallback<Json> done) {
    Reply<Json> reply = commit.callSynchronously<Json>(readData);
    child->reached(CommitKillRounds::kReplyInHand);
    std::move(done)(std::move(reply));
    child->reached(CommitKillRounds::kJudged);
  });
}

TEST_F(WalletCommitKillTest, EveryInDoubtTransferOrWithdrawalShowsItsTimeOutPageOnceAfterARestart) {
  server->script("commitTransaction", standin::MainApiStandin::Scripted::slow(std::chrono::milliseconds(10)).processingFirst());
  server->script("commitRemitTransaction",
                 standin::MainApiStandin::Scripted::slow(std::chrono::milliseconds(10)).processingFirst());
  CommitKillRounds rounds;
  int judged = 0, inDoubt = 0, pages = 0;
  rounds.run(
      80, 20261213,
      [&](int n) {
        commitOf(n);  // the withdrawal's fee bill
        return CommitKillRounds::Child{"WalletCommitKillChild.*",
                                       Json::object({{"base", server->apiBaseAddress()}}).dump()};
      },
      [&](const CommitKillRounds::Round& round) {
        testing::JournalStartStack nav;
        const bool page = CommitJournal::showLeftBehind(*nav);
        pages += page;
        auto shown = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nav->topViewController());
        if (round.exited) {
          EXPECT_TRUE(accepted(round.n)) << "a commit that ran to its end was taken";
        }
        if (round.judged()) {
          ++judged;
          EXPECT_FALSE(page) << "a record survived a judged reply";
        } else if (accepted(round.n) && round.stage == CommitKillRounds::kSending) {
          ++inDoubt;
          ASSERT_TRUE(page) << "the server took a commit the restarted client knows nothing of";
        }
        if (shown) {
          EXPECT_EQ(shown->amount(), std::to_string(round.n + 1) + ".00");
          EXPECT_EQ(shown->billNumber(), isWithdrawal(round.n) ? std::optional<std::string>(billOf(round.n))
                                                               : std::nullopt);
        }
        nav.leavePages();
        EXPECT_FALSE(CommitJournal::showLeftBehind(*platform::ui::NavigationController::create(
            std::make_shared<WalletKillHome>())))
            << "once the page is left";
      });
  EXPECT_GT(judged, 0);
  EXPECT_GT(inDoubt, 0);
  // The password blocks as they reached the server: no file holds one.
  std::vector<std::string> secrets;
  for (const auto& request : server->http().requests()) {
    for (const auto& [key, value] : request.formFields) {
      if (key == "pinkey" || key == "password") secrets.push_back(value);
    }
  }
  EXPECT_FALSE(secrets.empty());
  for (const auto& [name, text] : testing::sandboxFileTexts()) {
    for (const auto& secret : secrets) {
      EXPECT_EQ(text.find(secret), std::string::npos) << name << " holds a password block";
    }
  }
  std::cout << "[          ] " << judged << " judged, " << inDoubt << " in doubt; " << pages << " time-out pages\n";
}

// The operations the screens call write the trace before their commit leaves and clear it once
// the screen has its reply.
TEST_F(WalletCommitKillTest, TheTransferAndTheWithdrawalKeepTheirTraceWhileTheServerHoldsThem) {
  for (const int n : {0, 1}) {
    SCOPED_TRACE(isWithdrawal(n) ? "withdrawal" : "transfer");
    const char* method = isWithdrawal(n) ? "commitRemitTransaction" : "commitTransaction";
    server->script(method, standin::MainApiStandin::Scripted::success(Json::object()).heldUntilReleased(), 1);
    bool answered = false;
    bool recordWhenAnswered = true;
    const std::string amount = std::to_string(n + 1) + ".00";
    auto done = [&](auto reply) {
      answered = true;
      recordWhenAnswered = !CommitJournal::leftBehind().empty();
      // Its result page up: the record goes.
      if (auto record = PaymentJournal::takeJudged(); record && reply.isOk()) PaymentJournal::remove(*record);
    };
    if (isWithdrawal(n)) {
      commitOf(n);  // its fee bill
      WalletOperations::takeCash({{"pinkey", "123456"}, {"amount", amount}, {"srcsid", billOf(n)},
                                  {"billno", "6222000000000009"}, {"fee", "2.00"}},
                                 [&](Reply<TakeCashEntity> reply) { done(std::move(reply)); });
    } else {
      WalletOperations::exchangeAccount({{"billno", "6288000000000002"}, {"amount", amount}, {"pinkey", "123456"}},
                                        [&](Reply<ExchangeEntity> reply) { done(std::move(reply)); });
    }
    ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
    auto records = CommitJournal::leftBehind();
    ASSERT_EQ(records.size(), 1u);
    const auto* record = &records[0].record;
    EXPECT_EQ(record->busid, isWithdrawal(n) ? "800005" : "800004");
    EXPECT_EQ(record->amount, amount);
    server->http().releaseHeld();
    ASSERT_TRUE(await([&] {
      settle(0);
      return answered;
    }));
    EXPECT_TRUE(recordWhenAnswered) << "the trace lasts until the screen has judged the reply";
    EXPECT_TRUE(CommitJournal::leftBehind().empty());
  }
}

}  // namespace
}  // namespace nvx
