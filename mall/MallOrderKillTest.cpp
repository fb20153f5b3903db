// The mall's order and its bill killed at random moments: before the order leaves, while the mall
// holds the order, while the main API holds its bill, after the bill's reply. The restarted
// client's next order of the same goods goes on with the order the mall made, to that order's bill
// page, once; a second start finds nothing left to go on with; each intent makes one order; the
// trace holds the order's members and nothing of the user's identity or the mall's signature.
// Each round's child is the order screen itself, tapped as a user taps it.
#include <gtest/gtest.h>

#include "mall/MallIdentityShapes.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallOrderJournal.h"
#include "mall/testing/MallOrderFixture.h"
#include "net/NetUiHooks.h"
#include "platform/net/HttpRequest.h"
#include "pay/testing/CommitKillRounds.h"
#include "standin/StandinFixture.h"

namespace nvx {
namespace {

using platform::Json;
using testing::CommitKillRounds;

class MallOrderKillTest : public testing::MallOrderFixture {
 public:
  // How far the child got: the order sent, its reply in hand, the bill's reply in hand, the
  // record settled.
  static constexpr int kSending = 0, kOrderInHand = 1, kBillInHand = 2, kSettled = 3;
  // Up to eight batches: the real screen's window before the order reaches the mall is a small
  // part of the measured commit, and on a loaded machine four batches once saw no kill land in it.
  static constexpr int kBatch = 32, kMostBatches = 8;

  // Round n orders n + 1 shirts: every round's order is told apart by its total.
  static Json roundOrder(int n) { return buyNow(n + 1); }

 protected:

  // The newest order the mall made (its numbers have a fixed width).
  std::string newestOrder() {
    std::string newest;
    mall->editOrders([&](standin::MallOrders& o) {
      if (!o.orders.empty()) newest = o.orders.rbegin()->first;
    });
    return newest;
  }
  size_t billsFor(const std::string& orderNo) {
    auto lock = server->lock();
    size_t n = 0;
    for (const auto& [number, bill] : mainState<standin::MallMainState>().bills) n += bill.orderNo == orderNo;
    return n;
  }
  // Both servers have taken every call that reached them.
  size_t callsReceived() { return mallCalls("createorder") + mainCalls("createBill"); }
  size_t callsTaken() {
    size_t taken = 0;
    mall->editOrders([&](standin::MallOrders& o) { taken = o.orderRequests.size(); });
    auto lock = server->lock();
    return taken + mainState<standin::MallMainState>().billRequests.size();
  }
};

// The client of a round's child: the test's user on the order screen, against the test's mall
// and main API, with nothing of its own running.
class MallOrderKillChild : public testing::MallOrderFixture {
 protected:
  void SetUp() override {
    child = testing::KillRoundChild::ofThisProcess();
    if (!child) GTEST_SKIP() << "run by MallOrderKillTest";
    const Json told = child->told();
    n = told.value("n", -1);
    ServerConfig::current().setCaFile(told.value("ca", ""));
    connectClient(told.value("base", ""));
    User::currentUser().setUserId(kCustomerId);
    installNetUiHooks();
    ScreenRegistry::shared().add(MallCreatBillViewController::kClassName, [] { return MallCreatBillViewController::create(); });
  }
  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    AppServices::install(nullptr);
  }
  std::optional<testing::KillRoundChild> child;
  int n = -1;
};

// The screen's road from one tap on 付款: the record, the order, the record naming it, the bill,
// the record gone, the bill's page. The request layer hides its spinner as each reply is handed
// over, before the screen reads it: that is where the child says it has the order's, then the
// bill's reply in hand.
TEST_F(MallOrderKillChild, PaysTheRoundsOrderWithOneTap) {
  auto screen = MallCreatBillViewController::create();
  PayModesEntity modes;
  modes.payModes = Json::array({0, 1});
  modes.auoHuoDao = "送货上门后付款";
  modes.auoNuvexa = "刷卡或钱包付款";
  screen->setPayEntity(modes);
  screen->setPostDic(MallOrderKillTest::roundOrder(n));
  show(screen);
  ASSERT_TRUE(awaitReply([&] {
    return screen->privilegeMoneny() && !screen->addressId().empty() && !spinnerShown() &&
           platform::net::HttpRequest::unsettledStarts() == 0;
  }));
  settle();
  // The account's orders are listed before the order leaves: its reply is the first one handed over.
  int replies = 0;
  NetUiHooks hooks = NetUiHooks::current();
  hooks.hideWindowSpinner = [&, hide = hooks.hideWindowSpinner](NetUiHooks::SpinnerToken token) {
    if (++replies > 1) child->reached(replies == 2 ? MallOrderKillTest::kOrderInHand : MallOrderKillTest::kBillInHand);
    if (hide) hide(token);
  };
  NetUiHooks::install(std::move(hooks));
  child->reached(MallOrderKillTest::kSending);
  ASSERT_TRUE(inspector().tap("付款").isOk());
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }))
      << prompt().value_or(top()->className());
  child->reached(MallOrderKillTest::kSettled);
}

TEST_F(MallOrderKillTest, AnOrderCutOffBeforeItsBillIsTakenUpOnceAtTheNextOrderOfTheSameGoods) {
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100000; });
  // Each server makes what it was asked a moment before it answers: windows in which the order,
  // or its bill, exists and the client knows nothing yet, wide enough that a loaded machine's
  // kills still land in them (the bill's the wider: an order cut off there is the one at stake).
  mall->scriptSlowAfterProcessing("createorder", std::chrono::milliseconds(10), -1);
  server->script("createBill",
                 standin::MainApiStandin::Scripted::slow(std::chrono::milliseconds(50)).processingFirst(), -1);
  CommitKillRounds rounds;
  int beforeSend = 0, orderHeld = 0, billHeld = 0, afterReply = 0;
  std::vector<std::string> signatures;
  Json members;
  // The members the screen sends for round n's order, to find its record by.
  auto prepare = [&](int n) {
    auto screen = openOrder(roundOrder(n));
    members = screen->orderMembers();
    services->navigation->popToRoot(false);
  };
  prepare(0);
  // Rounds in batches until each kind of round has been seen: a loaded machine stretches the
  // measured whole and with it the moments drawn, so that fewer kills land in the servers' holds.
  int base = 0;
  for (int batch = 0; batch < kMostBatches && (batch == 0 || !beforeSend || !billHeld || !afterReply); ++batch) {
    rounds.run(
        kBatch, 20261216 + static_cast<unsigned>(batch),
        [&](int round) {
          return CommitKillRounds::Child{"MallOrderKillChild.*", Json::object({{"n", base + round},
                                                                               {"base", server->apiBaseAddress()},
                                                                               {"ca", ServerConfig::current().caFile()}})
                                                                     .dump()};
        },
        [&](const CommitKillRounds::Round& round) {
          const int n = base + round.n;
          // A phone takes far longer to start again than a server to take what reached it: the next
          // start comes once both have taken every call and been quiet for a while.
          size_t received = callsReceived();
          ASSERT_TRUE(round.exited || testing::quietFor(
                                          [&] {
                                            const size_t now = callsReceived();
                                            const bool still = now == received && callsTaken() == now;
                                            received = now;
                                            return still;
                                          },
                                          std::chrono::milliseconds(25)));
          ASSERT_LE(ordersMade(), static_cast<size_t>(n + 1));
          const bool made = ordersMade() == static_cast<size_t>(n + 1);
          const std::string number = made ? newestOrder() : std::string();
          const bool billed = made && billsFor(number) > 0;
          if (made) {
            mall->editOrders(
                [&](standin::MallOrders& o) { signatures.push_back(mall::textOf(o.orders[number], "mac")); });
          }
          const auto record = MallOrderJournal::find(members);
          if (round.exited) {
            EXPECT_TRUE(billed) << "an order that ran to its end was billed";
          }
          if (made && !billed) {
            ASSERT_TRUE(record) << "an order made and not billed that the client has no trace of";
          }
          if (record && record->orderNo) {
            EXPECT_EQ(*record->orderNo, number);
          }
          if (!record) {
            if (made) {
              // Known to the client to its bill: the trace goes only once the bill's reply is in hand.
              EXPECT_TRUE(billed);
              EXPECT_GE(round.stage, kBillInHand) << "an order billed that the client has no trace of";
              ++afterReply;
            } else {
              ++beforeSend;
            }
          } else {
            (billed ? billHeld : made ? orderHeld : beforeSend) += 1;
          }
          if (!record && made) {
            EXPECT_TRUE(MallOrderJournal::records().empty());
          } else {
            // The restarted client: the same order again, one tap, to the bill page of one order.
            const size_t sent = mallCalls("createorder");
            openOrder(roundOrder(n));
            settle();
            ASSERT_TRUE(inspector().tap("付款").isOk());
            ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }))
                << prompt().value_or(top()->className());
            const std::string paid =
                mall::textOf(std::dynamic_pointer_cast<NeedSmsViewController>(top())->billDic(), "orderNo");
            EXPECT_EQ(ordersMade(), static_cast<size_t>(n + 1)) << "one order for the intent";
            EXPECT_EQ(mallCalls("createorder"), sent + (made ? 0 : 1));
            if (made) {
              EXPECT_EQ(paid, number);
            }
            EXPECT_EQ(billsFor(paid), 1u);
            // Once: a second start finds nothing to go on with.
            EXPECT_TRUE(MallOrderJournal::records().empty());
            services->navigation->popToRoot(false);
            settle();
          }
          prepare(n + 1);
        });
    if (::testing::Test::HasFatalFailure()) return;
    base += kBatch;
  }
  EXPECT_GT(beforeSend, 0);
  EXPECT_GT(billHeld, 0);
  EXPECT_GT(afterReply, 0);
  for (const auto& [name, text] : testing::sandboxFileTexts()) {
    if (name.find("Journal") == std::string::npos) continue;
    EXPECT_EQ(text.find(std::string(standin::fixture::kUserToken)), std::string::npos) << name;
    for (const auto& mac : signatures) {
      EXPECT_EQ(text.find(mac), std::string::npos) << name << " holds the mall's signature";
    }
  }
  std::cout << "[          ] " << base << " rounds: " << beforeSend << " killed before the mall took the order, "
            << orderHeld << " with the order made and no bill, " << billHeld << " with the bill made and no reply, " << afterReply
            << " after the bill's reply\n";
}

}  // namespace
}  // namespace nvx
