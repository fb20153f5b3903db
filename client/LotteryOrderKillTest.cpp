// The lottery's bet order (1524) killed at random moments, as a run may end while an order is on
// its way: before its trace is written, before it leaves, while the lottery server holds the
// order it has taken, with the reply in hand, after the reply was judged. The next start (the
// lottery's side of LotteryEntry, as the client's start-up asks it) shows the lottery's time-out
// page once for an order the server may have taken, never for one whose reply was judged, and
// never again at the start after; the server holds at most one order a round; no file holds the
// payment's signed fields.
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

  // Round n's order of the double-colour ball: one single bet at a multiple of n % 5 + 1.
  LotteryBetOrder colorBallOrder(int n) const {
    LotteryBetOrder order;
    order.lotteryId = "001";
    order.play = "01";
    order.bets = "01,02,03,04,05,06#07-01-1";
    order.multiple = std::to_string(n % 5 + 1);
    order.totalYuan = 2 * (n % 5 + 1);
    order.chase = "0";
    for (const auto& game : server.currentScript().hallGames) {
      if (game.id == "001") order.period = game.period;
    }
    order.payment = paymentOf(n, order.totalYuan);
    return order;
  }
  // Round n's football order: two matches (胜平 and 负), 2串1, at a multiple of n % 5 + 1.
  static LotteryBetOrder footballOrder(int n) {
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

  // The orders the server took in round n (by the round's series).
  size_t takenIn(int n) const {
    size_t taken = 0;
    for (const auto& order : server.betOrders()) taken += order.series == seriesOf(n);
    return taken;
  }

  // Rounds of orders made by orderOf, killed at random moments; even rounds are answered a moment
  // after the server took the order, odd ones lose their reply after it (an unknown outcome, whose
  // page the run shows itself).
  void killRounds(int rounds, unsigned seed, const std::function<LotteryBetOrder(int)>& orderOf) {
    server.slowDelay = std::chrono::milliseconds(25);
    CommitKillRounds kill;
    int judged = 0, inDoubt = 0, notTaken = 0, replyInHand = 0, pages = 0;
    LotteryBetOrder order = orderOf(0);
    std::vector<std::string> secrets;
    auto keepSecrets = [&secrets](const LotteryBetOrder& o) {
      for (const auto& field : o.payment) {
        if (field.key == "pinkey" || field.key == "mac" || field.key == "pan") secrets.push_back(field.value);
      }
    };
    keepSecrets(order);
    server.setFault(1524, LotteryStandin::Fault::SlowProcessed);
    kill.run(
        rounds, seed,
        [&](int) {
          // The bet lists' road: the trace, the order, the reply judged and shown, the trace gone.
          bool answered = false;
          auto stub = LotteryOrderJournal::betOrder(order, [&](Reply<LotteryBetOrderResult>) {
            kill.reached(CommitKillRounds::kReplyInHand);
            answered = true;
          });
          if (!platform::RunLoop::main().drainIoUntil([&] { return answered; }, platform::testing::kHangGuard))
            ::_exit(1);
          kill.reached(CommitKillRounds::kJudged);
        },
        [&](const CommitKillRounds::Round& round) {
          // A phone takes far longer to start again than the server to take what reached it: the
          // next start comes once the server has been quiet for a while.
          auto seen = std::make_pair(server.messages(1524).size(), server.betOrders().size());
          ASSERT_TRUE(round.exited || testing::quietFor(
                                          [&] {
                                            const auto now = std::make_pair(server.messages(1524).size(),
                                                                            server.betOrders().size());
                                            const bool still = now == seen;
                                            seen = now;
                                            return still;
                                          },
                                          std::chrono::milliseconds(25)));
          const size_t taken = takenIn(round.n);
          ASSERT_LE(taken, 1u) << "one order a payment";
          if (round.exited) {
            EXPECT_EQ(taken, 1u) << "an order that ran to its end was taken";
          }
          const bool page = lottery::testing::lotteryOrderPageAtNextStart();
          pages += page;
          if (round.judged()) {
            ++judged;
            EXPECT_FALSE(page) << "a trace survived a judged reply";
          } else if (taken == 1 && round.stage == CommitKillRounds::kSending) {
            ++inDoubt;
            EXPECT_TRUE(page) << "the server took an order the restarted client knows nothing of";
          } else {
            // Killed before the server took it (it may have left or not), or with the reply in hand
            // before its page was up: a page or none.
            notTaken += taken == 0;
            replyInHand += taken == 1;
          }
          EXPECT_FALSE(lottery::testing::lotteryOrderPageAtNextStart()) << "once";
          order = orderOf(round.n + 1);
          keepSecrets(order);
          server.setFault(1524, round.n % 2 == 0 ? LotteryStandin::Fault::Drop : LotteryStandin::Fault::SlowProcessed);
        });
    EXPECT_TRUE(lottery::testing::setAsideOrderTraces().empty()) << "an atomically written trace was found damaged";
    lottery::testing::expectNoFileHolds(secrets);
    std::cout << "[          ] " << judged << " judged, " << inDoubt << " in doubt, " << notTaken
              << " killed before the server took them, " << replyInHand << " with the reply in hand; " << pages
              << " time-out pages; " << server.betOrders().size() << " orders taken; a whole order "
              << kill.wholeCommit().count() << " us\n";
    EXPECT_GT(judged, 0);
    EXPECT_GT(inDoubt, 0);
    EXPECT_GT(notTaken, 0);
  }

  LotteryStandin server;
};

TEST_F(LotteryOrderKillTest, ADoubleColourBallOrderInDoubtShowsItsPageOnceAfterARestart) {
  killRounds(40, 20261213, [this](int n) { return colorBallOrder(n); });
  for (const auto& order : server.betOrders()) EXPECT_EQ(order.verdict, "ok") << order.series;
}

TEST_F(LotteryOrderKillTest, AFootballOrderInDoubtShowsItsPageOnceAfterARestart) {
  killRounds(40, 20261214, [](int n) { return footballOrder(n); });
  for (const auto& order : server.betOrders()) EXPECT_EQ(order.verdict, "ok") << order.series;
}

}  // namespace
}  // namespace nvx
