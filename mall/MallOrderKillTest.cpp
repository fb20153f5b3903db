// The mall's order and its bill killed at each stage in turn: while the mall holds the order
// unprocessed (then dropped), while it holds the reply of the order it made (then released), with
// the order's reply in hand, while the main API holds the reply of the bill it made (then
// released), with the bill's reply in hand, or not at all. The restarted client's next order of
// the same goods goes on with the order the mall made, to that order's bill page, once; a second
// start finds nothing left to go on with; each intent makes one order; the trace holds the order's
// members and nothing of the user's identity or the mall's signature. Each round's child is the
// order screen itself, tapped as a user taps it.
#include <gtest/gtest.h>

#include "mall/MallIdentityShapes.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallOrderJournal.h"
#include "mall/testing/MallOrderFixture.h"
#include "net/NetUiHooks.h"
#include "net/testing/ScopedNetUiHooks.h"
#include "platform/net/HttpRequest.h"
#include "pay/testing/CommitKillRounds.h"
#include "pay/testing/StandinKillStages.h"
#include "platform/testing/HangGuard.h"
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
  // Where a round's child is killed, each in turn.
  enum Kill { kOrderNotTaken, kOrderHeld, kOrderReplyInHand, kBillHeld, kBillReplyInHand, kJudged, kKinds };
  static constexpr const char* kKillNames[kKinds] = {"order not taken", "order made, its reply held",
                                                     "order's reply in hand", "bill made, its reply held",
                                                     "bill's reply in hand", "judged"};
  static Kill killOf(int n) { return static_cast<Kill>(n % kKinds); }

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
  // Round n's child, and where it is killed.
  CommitKillRounds::Staged stagedRound(int n) {
    CommitKillRounds::Staged staged{
        {"MallOrderKillChild.*", Json::object({{"n", n},
                                               {"base", server->apiBaseAddress()},
                                               {"ca", ServerConfig::current().caFile()}})
                                     .dump()},
        std::nullopt,
        {},
        {}};
    auto holdBy = [&](standin::HttpStandin& http, bool drop) {
      staged.serverHolds = [&http] { return http.awaitHeld(1, platform::testing::kHangGuard); };
      staged.afterKill = [&http, drop] { drop ? http.dropHeld() : http.releaseHeld(); };
    };
    switch (killOf(n)) {
      case kOrderNotTaken:
        mall->scriptHold("createorder");
        holdBy(mall->http(), true);
        break;
      case kOrderHeld:
        mall->script("createorder", standin::ScriptedAnswer::heldReply().processingFirst(), 1);
        holdBy(mall->http(), false);
        break;
      case kOrderReplyInHand:
        staged.holdAt = kOrderInHand;
        break;
      case kBillHeld:
        server->script("createBill", standin::MainApiStandin::Scripted::heldReply().processingFirst(), 1);
        holdBy(server->http(), false);
        break;
      case kBillReplyInHand:
        staged.holdAt = kBillInHand;
        break;
      default:
        break;
    }
    return staged;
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
  testing::ScopedNetUiHooks counting(std::move(hooks));
  child->reached(MallOrderKillTest::kSending);
  ASSERT_TRUE(inspector().tap("付款").isOk());
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }))
      << prompt().value_or(top()->className());
  child->reached(MallOrderKillTest::kSettled);
}

TEST_F(MallOrderKillTest, AnOrderCutOffBeforeItsBillIsTakenUpOnceAtTheNextOrderOfTheSameGoods) {
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100000; });
  CommitKillRounds rounds;
  rounds.setSettled(testing::standinsSettled({&mall->http(), &server->http()}));
  int counts[kKinds] = {};
  std::vector<std::string> signatures;
  Json members;
  // The members the screen sends for round n's order, to find its record by.
  auto prepare = [&](int n) {
    auto screen = openOrder(roundOrder(n));
    members = screen->orderMembers();
    services->navigation->popToRoot(false);
  };
  prepare(0);
  rounds.runStaged(
      2 * kKinds, [&](int n) { return stagedRound(n); },
      [&](const CommitKillRounds::Round& round) {
        const int n = round.n;
        const Kill kill = killOf(n);
        SCOPED_TRACE(kKillNames[kill]);
        ++counts[kill];
        ASSERT_LE(ordersMade(), static_cast<size_t>(n + 1));
        const bool made = ordersMade() == static_cast<size_t>(n + 1);
        const std::string number = made ? newestOrder() : std::string();
        const bool billed = made && billsFor(number) > 0;
        if (made) {
          mall->editOrders(
              [&](standin::MallOrders& o) { signatures.push_back(mall::textOf(o.orders[number], "mac")); });
        }
        const auto record = MallOrderJournal::find(members);
        EXPECT_EQ(made, kill != kOrderNotTaken);
        EXPECT_EQ(billed, kill >= kBillHeld);
        // The record is written before the order leaves and goes once the bill's reply was read.
        EXPECT_EQ(record.has_value(), kill != kJudged);
        if (record && record->orderNo) {
          EXPECT_EQ(*record->orderNo, number);
        }
        if (kill >= kBillHeld && kill != kJudged) {
          ASSERT_TRUE(record && record->orderNo) << "a billed order the record does not name";
        }
        if (!record) {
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
  for (const auto& [name, text] : testing::sandboxFileTexts()) {
    if (name.find("Journal") == std::string::npos) continue;
    EXPECT_EQ(text.find(std::string(standin::fixture::kUserToken)), std::string::npos) << name;
    for (const auto& mac : signatures) {
      EXPECT_EQ(text.find(mac), std::string::npos) << name << " holds the mall's signature";
    }
  }
  std::cout << "[          ] staged rounds:";
  for (int kill = 0; kill < kKinds; ++kill) std::cout << (kill ? ", " : " ") << counts[kill] << " " << kKillNames[kill];
  std::cout << "\n";
  for (int kill = 0; kill < kKinds; ++kill) EXPECT_EQ(counts[kill], 2) << kKillNames[kill];
}

}  // namespace
}  // namespace nvx
