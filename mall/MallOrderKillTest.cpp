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
  // and the client knows nothing yet.
  mall->scriptSlowAfterProcessing("createorder", std::chrono::milliseconds(3), -1);
  CommitKillRounds rounds;
  int judged = 0, foundAgain = 0, madeAfter = 0;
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
        const size_t made = ordersMade();
        ASSERT_LE(made, static_cast<size_t>(round.n + 1));
        if (round.exited) {
          EXPECT_EQ(made, static_cast<size_t>(round.n + 1)) << "an order that ran to its end was made";
        }
        if (round.judged()) {
          ++judged;
          EXPECT_FALSE(MallOrderJournal::leftBehind()) << "a trace survived a known order";
        } else {
          // The restarted client: the same order again, one tap.
          const bool madeBefore = made == static_cast<size_t>(round.n + 1);
          const size_t sent = mallCalls("createorder");
          auto order = openOrder(roundOrder(round.n));
          settle();
          ASSERT_TRUE(inspector().tap("付款").isOk());
          ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<NeedSmsViewController>(top()) != nullptr; }))
              << prompt().value_or(top()->className());
          EXPECT_EQ(ordersMade(), static_cast<size_t>(round.n + 1)) << "one order for the intent";
          EXPECT_EQ(mallCalls("createorder"), sent + (madeBefore ? 0 : 1));
          foundAgain += madeBefore;
          madeAfter += !madeBefore;
          EXPECT_FALSE(MallOrderJournal::leftBehind());
          services->navigation->popToRoot(false);
          settle();
        }
        prepare(round.n + 1);
      });
  EXPECT_GT(judged, 0);
  EXPECT_GT(foundAgain, 0);
  EXPECT_GT(madeAfter, 0);
  for (const auto& [name, text] : testing::sandboxFileTexts()) {
    if (name.find("Journal") != std::string::npos) {
      EXPECT_EQ(text.find(std::string(standin::fixture::kUserToken)), std::string::npos) << name;
    }
  }
  std::cout << "[          ] " << judged << " known to the client, " << foundAgain << " found again after a restart, "
            << madeAfter << " made after a restart\n";
}

}  // namespace
}  // namespace nvx
