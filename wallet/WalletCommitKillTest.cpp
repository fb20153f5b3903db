// The wallet's transfer (800004) and withdrawal (800005) commits killed at each stage in turn, as
// a run may end during a commit (the server holding the commit unprocessed or processed with its
// reply held, the reply in hand before the screen judged it, or run to its end): the next start
// shows the time-out page once for a commit the server may have taken, never for one whose reply
// was judged, and no file holds the password's block. The child sends and judges on the detail
// screens' own road: the wallet's operation, whose callback the screen judges.
#include <gtest/gtest.h>

#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/testing/CommitKillRounds.h"
#include "pay/testing/JournalPages.h"
#include "pay/testing/StandinKillStages.h"
#include "platform/testing/HangGuard.h"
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

// What the detail screens hand the wallet's operation for round n's commit.
std::map<std::string, std::string> walletKillInfo(int n) {
  const std::string amount = std::to_string(n + 1) + ".00";
  if (walletKillIsWithdrawal(n)) {
    return {{"pinkey", "123456"}, {"amount", amount}, {"srcsid", walletKillBill(n)}, {"billno", "6222000000000009"},
            {"fee", "2.00"}};
  }
  return {{"billno", "6288000000000002"}, {"amount", amount}, {"pinkey", "123456"}, {"mobileno", "13800000001"}};
}

class WalletCommitKillTest : public testing::WalletTransferFixture {
 protected:
  static bool isWithdrawal(int n) { return walletKillIsWithdrawal(n); }
  static std::string billOf(int n) { return walletKillBill(n); }

  // Issues round n's fee bill on the server, for a withdrawal.
  void commitOf(int n) {
    if (isWithdrawal(n)) {
      auto lock = server->lock();
      standin::TransferState::Bill bill;
      bill.busid = "300007";
      bill.billno = "6222000000000009";
      bill.amountFen = walletKillFen(n);
      bill.feeFen = 200;
      server->feature<standin::TransferState>().bills[billOf(n)] = bill;
    }
  }

  size_t accepted(int n) {
    auto lock = server->lock();
    size_t count = 0;
    for (const auto& m : server->feature<standin::WalletState>().movements) {
      count += m.busid == (isWithdrawal(n) ? "800005" : "800004") && m.amountFen == walletKillFen(n);
    }
    return count;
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

// The detail screens' road: the wallet's operation, its reply judged as the screen judges it (a
// receipt for a reply that is ok; anything else is the screen's failure, the time-out page for an
// unknown outcome). The receipt takes the record and lets it go; a record no page took stays for
// the next start while the money may have moved.
TEST_F(WalletCommitKillChild, SendsTheRoundsCommitAsTheDetailScreensDo) {
  const int n = child->round();
  bool answered = false;
  auto judge = [&](const auto& reply) {
    child->reached(CommitKillRounds::kReplyInHand);
    EXPECT_TRUE(reply.isOk()) << "the receipt: " << reply.text();
    if (auto record = PaymentJournal::takeJudged(); record && reply.isOk()) PaymentJournal::remove(*record);
    answered = true;
  };
  child->reached(CommitKillRounds::kSending);
  if (walletKillIsWithdrawal(n)) {
    WalletOperations::takeCash(walletKillInfo(n), [&](Reply<TakeCashEntity> reply) { judge(reply); });
  } else {
    WalletOperations::exchangeAccount(walletKillInfo(n), [&](Reply<ExchangeEntity> reply) { judge(reply); });
  }
  ASSERT_TRUE(await([&] {
    settle(0);
    return answered;
  }));
  child->reached(CommitKillRounds::kJudged);
}

TEST_F(WalletCommitKillTest, EveryInDoubtTransferOrWithdrawalShowsItsTimeOutPageOnceAfterARestart) {
  using Kill = CommitKillRounds::Kill;
  CommitKillRounds rounds;
  rounds.setSettled(testing::standinsSettled({&server->http()}));
  CommitKillRounds::Counts counts;
  int pages = 0;
  // Two rounds of each kind in turn: a transfer, then a withdrawal.
  auto killOf = [](int n) { return CommitKillRounds::killOf(n / 2); };
  rounds.runStaged(
      16,
      [&](int n) {
        commitOf(n);  // the withdrawal's fee bill
        return testing::mainApiStaged(*server, isWithdrawal(n) ? "commitRemitTransaction" : "commitTransaction",
                                      killOf(n),
                                      {"WalletCommitKillChild.*", Json::object({{"base", server->apiBaseAddress()}}).dump()});
      },
      [&](const CommitKillRounds::Round& round) {
        const Kill kill = killOf(round.n);
        SCOPED_TRACE(std::string(CommitKillRounds::nameOf(kill)) + (isWithdrawal(round.n) ? ", withdrawal" : ", transfer"));
        counts.add(kill);
        testing::JournalStartStack nav;
        const bool page = CommitJournal::showLeftBehind(*nav);
        pages += page;
        // Only the screen's judgement clears the trace written before the commit left.
        EXPECT_EQ(page, kill != Kill::Judged);
        EXPECT_EQ(accepted(round.n), kill == Kill::NotTaken ? 0u : 1u) << "one commit, never sent again";
        if (page) {
          auto shown = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nav->topViewController());
          ASSERT_TRUE(shown);
          EXPECT_EQ(shown->amount(), std::to_string(round.n + 1) + ".00");
          // A withdrawal is named by its order number; a transfer, which has none, by the serial
          // it was sent with.
          const auto left = CommitJournal::leftBehind();
          ASSERT_EQ(left.size(), 1u);
          if (isWithdrawal(round.n)) {
            EXPECT_EQ(shown->billNumber(), billOf(round.n));
          } else if (left[0].record.paid) {
            // Killed with the paid reply in hand: named by the serial that reply carried.
            ASSERT_TRUE(left[0].record.sysref);
            EXPECT_EQ(shown->serialNumber(), left[0].record.sysref);
            EXPECT_FALSE(shown->billNumber());
          } else {
            ASSERT_TRUE(left[0].record.series);
            EXPECT_EQ(left[0].record.series->size(), 6u);
            EXPECT_EQ(shown->billNumber(), left[0].record.series);
          }
        }
        nav.leavePages();
        EXPECT_FALSE(CommitJournal::showLeftBehind(*platform::ui::NavigationController::create(
            std::make_shared<WalletKillHome>())))
            << "once the page is left";
      });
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
  std::cout << "[          ] staged rounds: " << counts.text() << "; " << pages << " time-out pages\n";
  counts.expectEach(4);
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
