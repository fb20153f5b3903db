// The lottery's bet order (1524) killed at each stage in turn, as a run may end while an order is
// on its way: while the lottery server holds the order unread (it is then dropped: not taken),
// while the server holds the reply of the order it has taken (then released: in doubt), with the
// reply in hand before it was judged, or not at all (judged). The next start (the lottery's side
// of LotteryEntry, as the client's start-up asks it) shows the lottery's time-out page once for an
// order whose trace is left, never for one whose reply was judged, and never again at the start
// after; the server holds at most one order a round; no file holds the payment's signed fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryScreens.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/testing/LotteryOrderTraces.h"
#include "pay/testing/CommitKillRounds.h"
#include "pay/testing/StandinKillStages.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"
#include "standin/LotteryStandin.h"

namespace nvx {
namespace {

using lottery::LotteryBetOrder;
using lottery::LotteryBetOrderResult;
using lottery::LotteryOrderJournal;
using standin::LotteryStandin;
using testing::CommitKillRounds;

// The orders of the rounds, the same in the test and in its children.
struct LotteryKillOrders {
  static std::string seriesOf(int n) {
    char series[16];
    std::snprintf(series, sizeof series, "%06d", n + 1);
    return series;
  }
  // The signed wallet fields the multi-pay screen hands back for total yuan, with a PIN block and a
  // card number of the round's own, as a card payment's would be.
  static std::vector<platform::net::PostField> paymentOf(int n, int64_t totalYuan) {
    char amount[16];
    std::snprintf(amount, sizeof amount, "%012lld", static_cast<long long>(totalYuan * 100));
    return {{"busid", "17K"},          {"termid", "V000000000000042"}, {"pinkey", pinBlockOf(n)},
            {"amount", amount},        {"type", "ZX"},                 {"series", seriesOf(n)},
            {"tdtm", "261213031500"},  {"pan", "62220202000012" + std::to_string(34567 + n)},
            {"pan2", ""},              {"giftno", ""},                 {"famount", ""},
            {"mac", macOf(n)},         {"rnd", "00112233445566AA"},    {"ver", "28"},
            {"custid", "42"},          {"custlev", "1"}};
  }
  static std::string pinBlockOf(int n) { return "9F3C5A7E11D2" + std::to_string(4000 + n); }
  static std::string macOf(int n) { return "A1B2" + std::to_string(1000 + n); }

  // Round n's order of the double-colour ball in the period on sale: one single bet at a
  // multiple of n % 5 + 1.
  static LotteryBetOrder colorBall(int n, const std::string& period) {
    LotteryBetOrder order;
    order.lotteryId = "001";
    order.play = "01";
    order.bets = "01,02,03,04,05,06#07-01-1";
    order.multiple = std::to_string(n % 5 + 1);
    order.totalYuan = 2 * (n % 5 + 1);
    order.chase = "0";
    order.period = period;
    order.payment = paymentOf(n, order.totalYuan);
    return order;
  }
  // Round n's football order: two matches (胜平 and 负), 2串1, at a multiple of n % 5 + 1.
  static LotteryBetOrder football(int n) {
    LotteryBetOrder order;
    order.lotteryId = "200";
    order.play = "01";
    order.bets = "20131105001:3,1:0;20131105002:0:0|2*1-00-2";
    order.multiple = std::to_string(n % 5 + 1);
    order.totalYuan = 2 * 2 * (n % 5 + 1);
    order.chase = "0";
    order.period = "20131105";
    order.payment = paymentOf(n, order.totalYuan);
    return order;
  }
  static LotteryBetOrder of(const std::string& game, int n, const std::string& period) {
    return game == "football" ? football(n) : colorBall(n, period);
  }
};

// The child of a round: the bet lists' road (the trace, the order, the reply judged and shown, the
// trace gone) for the order the test names, against the test's server.
TEST(LotteryOrderKillChild, SendsTheRoundsOrder) {
  const auto child = testing::KillRoundChild::ofThisProcess();
  if (!child) GTEST_SKIP() << "run by LotteryOrderKillTest";
  const platform::Json told = child->told();
  lottery::registerScreens();
  lottery::LotteryServerConfig::current().setBase(told.value("base", ""));
  lottery::StaticVariable::shared().setUid(told.value("uid", ""));
  const LotteryBetOrder order = LotteryKillOrders::of(told.value("game", ""), told.value("n", -1), told.value("period", ""));
  bool answered = false;
  child->reached(CommitKillRounds::kSending);
  auto stub = LotteryOrderJournal::betOrder(order, [&](Reply<LotteryBetOrderResult> reply) {
    child->reached(CommitKillRounds::kReplyInHand);
    // An unknown outcome's page takes the trace; the user leaves it.
    if (reply.isOutcomeUnknown()) {
      if (auto taken = PaymentJournal::takeJudged()) PaymentJournal::remove(*taken);
    }
    answered = true;
  });
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return answered; }, platform::testing::kHangGuard));
  child->reached(CommitKillRounds::kJudged);
}

class LotteryOrderKillTest : public ::testing::Test {
 protected:
  static constexpr int64_t kServerNowMs = 1796000000000;

  void SetUp() override {
    lottery::registerScreens();
    ASSERT_TRUE(server.start().isOk());
    server.script([](LotteryStandin::Script& s) {
      s.hallGames = LotteryStandin::defaultHallGames(kServerNowMs);
      // Cash enough for every round's order, so that each is taken as it stands.
      s.account.cash = "100000.00";
    });
    lottery::LotteryServerConfig::current().setBase(server.baseAddress());
    lottery::StaticVariable::shared().setUid(server.currentScript().account.secondUid);
  }
  void TearDown() override { server.stop(); }

  std::string colorBallPeriod() const {
    for (const auto& game : server.currentScript().hallGames) {
      if (game.id == "001") return game.period;
    }
    return "";
  }

  // The orders the server took in round n (by the round's series).
  size_t takenIn(int n) const {
    size_t taken = 0;
    for (const auto& order : server.betOrders()) taken += order.series == LotteryKillOrders::seriesOf(n);
    return taken;
  }

  // Rounds of the game's orders, each kind of round in turn, twice: the second time a reply that
  // reaches the client is lost after the server took the order (an unknown outcome, whose page
  // the run shows itself).
  void killRounds(const std::string& game) {
    using Kill = CommitKillRounds::Kill;
    auto killOf = [](int n) { return CommitKillRounds::killOf(n / 2); };
    CommitKillRounds::Counts counts;
    int pages = 0;
    const std::string period = colorBallPeriod();
    std::vector<std::string> secrets;
    CommitKillRounds kill;
    kill.setSettled(testing::standinsSettled({&server.http()}));
    kill.runStaged(
        16,
        [&](int n) {
          for (const auto& field : LotteryKillOrders::of(game, n, period).payment) {
            if (field.key == "pinkey" || field.key == "mac" || field.key == "pan") secrets.push_back(field.value);
          }
          CommitKillRounds::Staged staged{
              {"LotteryOrderKillChild.*", platform::Json::object({{"n", n},
                                                                  {"base", server.baseAddress()},
                                                                  {"uid", server.currentScript().account.secondUid},
                                                                  {"game", game},
                                                                  {"period", period}})
                                              .dump()},
              std::nullopt,
              {},
              {}};
          const Kill k = killOf(n);
          standin::ScriptedAnswer fault =
              n % 2 == 0 ? standin::ScriptedAnswer::normal() : standin::ScriptedAnswer::dropAfterProcessing();
          if (k == Kill::NotTaken || k == Kill::InDoubt) {
            fault = k == Kill::NotTaken ? standin::ScriptedAnswer::heldReply()
                                        : standin::ScriptedAnswer::heldReply().processingFirst();
            staged.serverHolds = [&] { return server.http().awaitHeld(1, platform::testing::kHangGuard); };
            staged.afterKill = [&, k] { k == Kill::NotTaken ? server.http().dropHeld() : server.http().releaseHeld(); };
          } else if (k == Kill::ReplyInHand) {
            staged.holdAt = CommitKillRounds::kReplyInHand;
          }
          server.setFault(1524, fault);
          return staged;
        },
        [&](const CommitKillRounds::Round& round) {
          const Kill k = killOf(round.n);
          SCOPED_TRACE(CommitKillRounds::nameOf(k));
          counts.add(k);
          const size_t taken = takenIn(round.n);
          EXPECT_EQ(taken, k == Kill::NotTaken ? 0u : 1u) << "one order a payment";
          const bool page = lottery::testing::lotteryOrderPageAtNextStart();
          pages += page;
          // The trace is written before the order leaves and goes once its reply was judged.
          EXPECT_EQ(page, k != Kill::Judged);
          EXPECT_FALSE(lottery::testing::lotteryOrderPageAtNextStart()) << "once";
        });
    if (HasFatalFailure()) return;
    EXPECT_TRUE(lottery::testing::setAsideOrderTraces().empty()) << "an atomically written trace was found damaged";
    lottery::testing::expectNoFileHolds(secrets);
    std::cout << "[          ] staged rounds: " << counts.text() << "; " << pages << " time-out pages; "
              << server.betOrders().size() << " orders taken\n";
    counts.expectEach(4);
  }

  LotteryStandin server;
};

TEST_F(LotteryOrderKillTest, ADoubleColourBallOrderInDoubtShowsItsPageOnceAfterARestart) {
  killRounds("colorball");
  for (const auto& order : server.betOrders()) EXPECT_EQ(order.verdict, "ok") << order.series;
}

TEST_F(LotteryOrderKillTest, AFootballOrderInDoubtShowsItsPageOnceAfterARestart) {
  killRounds("football");
  for (const auto& order : server.betOrders()) EXPECT_EQ(order.verdict, "ok") << order.series;
}

}  // namespace
}  // namespace nvx
