// The mall's order killed at random moments while it is created: the restarted client's next tap
// on the same order looks the user's orders up and goes on with the one the mall made, so each
// intent makes one order; the trace holds the order's members and nothing of the user's identity.
#include <gtest/gtest.h>

#include "mall/MallIdentityShapes.h"
#include "mall/MallOrderJournal.h"
#include "mall/testing/MallOrderFixture.h"
#include "pay/testing/CommitKillRounds.h"
#include "standin/StandinFixture.h"

namespace nvx {
namespace {

using platform::Json;
using testing::CommitKillRounds;

class MallOrderKillTest : public testing::MallOrderFixture {
 protected:
  // Round n orders n + 1 shirts: every round's order is told apart by its total.
  static Json roundOrder(int n) { return buyNow(n + 1); }
};

TEST_F(MallOrderKillTest, AnOrderCutOffByTheEndOfARunIsLookedUpAtTheNextTapAndMadeOnce) {
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 100000; });
  // The mall makes each order a moment before it answers: a window in which the order exists
  // and the client knows nothing yet, wide enough that a loaded machine's kills still land in it.
  mall->scriptSlowAfterProcessing("createorder", std::chrono::milliseconds(10), -1);
  CommitKillRounds rounds;
  int known = 0, foundAgain = 0, madeAfter = 0;
  Json members;
  std::optional<MainApiRequest> request;
  // The order as the screen sends it, built on the main thread before its child starts.
  auto prepare = [&](int n) {
    auto screen = openOrder(roundOrder(n));
    members = screen->orderMembers();
    services->navigation->popToRoot(false);
    request = MainApiRequest::postForm("createorder", MallIdentityShapes::order());
    request->ownBody().atBase(mall->mallAddress()).ending("").jsonBody(members);
  };
  prepare(0);
  rounds.run(
      40, 20261215,
      [&](int) {
        // The screen's order step: the trace, the order, and the trace gone once the order is known.
        MallOrderJournal::write(members);
        const Reply<Json> reply = readReply<Json>(request->sendSynchronously(), readData);
        rounds.reached(CommitKillRounds::kReplyInHand);
        if (reply.isOk() && reply.data().is_object()) MallOrderJournal::clear();
        rounds.reached(CommitKillRounds::kJudged);
      },
      [&](const CommitKillRounds::Round& round) {
        // A child killed just after it sent the order leaves it on its way to the mall; a phone
        // takes far longer to start again than the mall to take it: the next start comes once
        // the mall has taken every order that reached it and has been quiet for a while.
        size_t received = mallCalls("createorder");
        ASSERT_TRUE(round.exited || testing::quietFor(
            [&] {
              const size_t now = mallCalls("createorder");
              size_t taken = 0;
              mall->editOrders([&](standin::MallOrders& o) { taken = o.orderRequests.size(); });
              const bool still = now == received && taken == now;
              received = now;
              return still;
            },
            std::chrono::milliseconds(25)));
        const bool made = ordersMade() == static_cast<size_t>(round.n + 1);
        ASSERT_LE(ordersMade(), static_cast<size_t>(round.n + 1));
        if (round.exited) {
          EXPECT_TRUE(made) << "an order that ran to its end was made";
        }
        const bool traced = MallOrderJournal::leftBehind().has_value();
        if (made && !traced) {
          // Known to the client: the trace goes only once the order's reply is in hand.
          EXPECT_GE(round.stage, CommitKillRounds::kReplyInHand) << "an order made that the client has no trace of";
          ++known;
        } else {
          // The restarted client: the same order again, one tap.
          const size_t sent = mallCalls("createorder");
          auto order = openOrder(roundOrder(round.n));
          settle();
          ASSERT_TRUE(inspector().tap("付款").isOk());
          ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }))
              << prompt().value_or(top()->className());
          EXPECT_EQ(ordersMade(), static_cast<size_t>(round.n + 1)) << "one order for the intent";
          EXPECT_EQ(mallCalls("createorder"), sent + (made ? 0 : 1));
          foundAgain += made;
          madeAfter += !made;
          EXPECT_FALSE(MallOrderJournal::leftBehind());
          services->navigation->popToRoot(false);
          settle();
        }
        prepare(round.n + 1);
      });
  EXPECT_GT(known, 0);
  EXPECT_GT(foundAgain, 0);
  EXPECT_GT(madeAfter, 0);
  for (const auto& [name, text] : testing::sandboxFileTexts()) {
    if (name.find("Journal") != std::string::npos) {
      EXPECT_EQ(text.find(std::string(standin::fixture::kUserToken)), std::string::npos) << name;
    }
  }
  std::cout << "[          ] " << known << " known to the client, " << foundAgain << " found again after a restart, "
            << madeAfter << " made after a restart\n";
}

}  // namespace
}  // namespace nvx
