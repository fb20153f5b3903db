// The wallet's transfer (800004) and withdrawal (800005) commits killed at random moments, as a
// run may end during a commit: the next start shows the time-out page once for a commit the
// server may have taken, never for one whose reply was judged, and no file holds the password's
// block.
#include <gtest/gtest.h>

#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/testing/CommitKillRounds.h"
#include "platform/ui/NavigationController.h"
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

class WalletCommitKillTest : public testing::WalletTransferFixture {
 protected:
  // Round n's commit: a transfer of n + 1 yuan to a wallet, or a withdrawal of n + 1 yuan on a fee
  // bill issued for it.
  static bool isWithdrawal(int n) { return n % 2 == 1; }
  static int64_t fenOf(int n) { return (n + 1) * 100; }
  static std::string billOf(int n) { return "W" + std::to_string(n); }

  MainApiRequest commitOf(int n) {
    const std::string amount = std::to_string(n + 1) + ".00";
    std::string refusal;
    std::optional<MainApiRequest> commit;
    if (isWithdrawal(n)) {
      {
        auto lock = server->lock();
        standin::TransferState::Bill bill;
        bill.busid = "300007";
        bill.billno = "6222000000000009";
        bill.amountFen = fenOf(n);
        bill.feeFen = 200;
        server->feature<standin::TransferState>().bills[billOf(n)] = bill;
      }
      commit = WalletOperations::withdrawalCommit({{"pinkey", "123456"}, {"amount", amount}, {"srcsid", billOf(n)},
                                                   {"billno", "6222000000000009"}, {"fee", "2.00"}},
                                                  refusal);
    } else {
      commit = WalletOperations::transferCommit({{"billno", "6288000000000002"}, {"amount", amount}, {"pinkey", "123456"},
                                                 {"mobileno", "13800000001"}},
                                                refusal);
    }
    EXPECT_TRUE(commit) << refusal;
    return commit ? *commit : MainApiRequest::postForm("none");
  }

  bool accepted(int n) {
    auto lock = server->lock();
    for (const auto& m : server->feature<standin::WalletState>().movements) {
      if (m.busid == (isWithdrawal(n) ? "800005" : "800004") && m.amountFen == fenOf(n)) return true;
    }
    return false;
  }
};

TEST_F(WalletCommitKillTest, EveryInDoubtTransferOrWithdrawalShowsItsTimeOutPageOnceAfterARestart) {
  server->script("commitTransaction", standin::MainApiStandin::Scripted::slow(std::chrono::milliseconds(10)).processingFirst());
  server->script("commitRemitTransaction",
                 standin::MainApiStandin::Scripted::slow(std::chrono::milliseconds(10)).processingFirst());
  CommitKillRounds rounds;
  std::vector<std::string> secrets;
  int judged = 0, inDoubt = 0, pages = 0;
  auto keepSecrets = [&secrets](const MainApiRequest& request) {
    for (const auto& field : PayOperations::fieldsOf(request)) {
      if (field.key == "pinkey" || field.key == "password") secrets.push_back(field.value);
    }
  };
  // Each round's commit is built on the main thread before its child starts, as the screens build it.
  std::optional<MainApiRequest> commit = commitOf(0);
  keepSecrets(*commit);
  rounds.run(
      80, 20261213,
      [&](int) {
        // The screen's judgement: an unknown outcome is its time-out page, anything else ends it.
        CommitJournal::journaled<Json>(*commit, [](Reply<Json>) {}, [&](ReplyCallback<Json> done) {
          Reply<Json> reply = commit->callSynchronously<Json>(readData);
          rounds.reached(CommitKillRounds::kReplyInHand);
          std::move(done)(std::move(reply));
          rounds.reached(CommitKillRounds::kJudged);
        });
      },
      [&](const CommitKillRounds::Round& round) {
        auto nav = platform::ui::NavigationController::create(std::make_shared<WalletKillHome>());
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
        EXPECT_FALSE(CommitJournal::showLeftBehind(*platform::ui::NavigationController::create(
            std::make_shared<WalletKillHome>())))
            << "once";
        commit = commitOf(round.n + 1);
        keepSecrets(*commit);
      });
  EXPECT_GT(judged, 0);
  EXPECT_GT(inDoubt, 0);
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
      (void)reply;
      answered = true;
      recordWhenAnswered = platform::fs::exists(CommitJournal::file());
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
    auto record = CommitJournal::leftBehind();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->busid, isWithdrawal(n) ? "800005" : "800004");
    EXPECT_EQ(record->amount, amount);
    server->http().releaseHeld();
    ASSERT_TRUE(await([&] {
      settle(0);
      return answered;
    }));
    EXPECT_TRUE(recordWhenAnswered) << "the trace lasts until the screen has judged the reply";
    EXPECT_FALSE(platform::fs::exists(CommitJournal::file()));
  }
}

}  // namespace
}  // namespace nvx
