// The trace of a bet order on its way: written before the order leaves, gone once its reply is
// judged, kept when nobody judges it; and at the next start, through the lottery's side of
// LotteryEntry, the lottery's time-out page once for a trace a run left behind.
#include "lottery/core/LotteryOrderJournal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "core/session/User.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/LotteryEntry.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/LotteryScreens.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/testing/LotteryOrderTraces.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/NavigationController.h"
#include "standin/LotteryStandin.h"

namespace nvx::lottery {
namespace {

using Fault = standin::LotteryStandin::Fault;
using lottery::testing::NamedLotteryTestScreen;
using lottery::testing::expectNoFileHolds;
using lottery::testing::expectOrderTrace;
using lottery::testing::lotteryOrderPageAtNextStart;

std::shared_ptr<platform::ui::NavigationController> startNavigation() {
  return platform::ui::NavigationController::create(std::make_shared<NamedLotteryTestScreen>("HomeViewController"));
}

// The next start, as the client makes it: the lottery's side of LotteryEntry.
bool nextStart(platform::ui::NavigationController& navigation) {
  return feature<LotteryEntry>()->showOrderLeftBehind(navigation);
}

platform::Path asideFile() {
  platform::Path aside = LotteryOrderJournal::file();
  aside += ".damaged";
  return aside;
}

class LotteryOrderJournalTest : public ::testing::Test {
 protected:
  void SetUp() override { lottery::registerScreens(); }
};

TEST_F(LotteryOrderJournalTest, ARecordLeftBehindOpensTheTimeOutPageOnceAndADamagedOneNone) {
  EXPECT_FALSE(nextStart(*startNavigation())) << "no record, no page";

  ASSERT_TRUE(LotteryOrderJournal::write({"001", "2026144", 36, "2026-12-13T03:00:00Z"}));
  struct stat info {};
  ASSERT_EQ(::stat(LotteryOrderJournal::file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(LotteryOrderJournal::leftBehind(),
            (LotteryOrderJournal::Record{"001", "2026144", 36, "2026-12-13T03:00:00Z"}));
  // Without the lottery's session: nobody has entered the lottery in this run.
  ASSERT_FALSE(StaticVariable::shared().uid());
  auto navigation = startNavigation();
  EXPECT_TRUE(nextStart(*navigation));
  auto page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(navigation->stack().size(), 2u);
  EXPECT_FALSE(platform::fs::exists(LotteryOrderJournal::file()));
  auto again = startNavigation();
  EXPECT_FALSE(nextStart(*again)) << "once";
  EXPECT_EQ(again->stack().size(), 1u);

  const std::string good = R"({"lottery":"001","period":"2026144","totalYuan":36,"time":"2026-12-13T03:00:00Z"})";
  const char* damaged[] = {"",
                           "{",
                           "null",
                           "[]",
                           "\xff\xfe garbage",
                           R"({"lottery":"001"})",
                           R"({"lottery":1,"period":"2026144","totalYuan":36,"time":"t"})",
                           R"({"lottery":"001","period":2026144,"totalYuan":36,"time":"t"})",
                           R"({"lottery":"001","period":"2026144","totalYuan":"36","time":"t"})",
                           R"({"lottery":"001","period":"2026144","totalYuan":36.5,"time":"t"})"};
  std::vector<std::string> cases(std::begin(damaged), std::end(damaged));
  for (size_t cut = 0; cut < good.size(); cut += 9) cases.push_back(good.substr(0, cut));
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes);
    ASSERT_TRUE(platform::fs::writeAtomic(LotteryOrderJournal::file(), bytes));
    auto nav = startNavigation();
    EXPECT_FALSE(nextStart(*nav));
    EXPECT_EQ(nav->stack().size(), 1u);
    EXPECT_FALSE(platform::fs::exists(LotteryOrderJournal::file()));
    EXPECT_EQ(platform::fs::read(asideFile()).value_or("<none>"), bytes);
  }
}

// The operation the bet lists call, against the stand-in: the trace is on disk while the server
// holds the order, and holds nothing of the payment.
class LotteryOrderJournalRoadTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    StaticVariable::shared().setUid("70001");
  }
  static LotteryBetOrder order() {
    LotteryBetOrder order;
    order.lotteryId = "200";
    order.play = "01";
    order.bets = "20131105001:3,1:0;20131105002:0:0|2*1-00-2";
    order.totalYuan = 4;
    order.chase = "0";
    order.multiple = "1";
    order.period = "20131105";
    order.payment = {{"busid", "17K"},  {"termid", "V000000000000042"}, {"pinkey", "9F3C5A7E11D2B4C6"},
                     {"amount", "000000000400"}, {"type", "ZX"}, {"series", "000001"},
                     {"tdtm", "261212200000"}, {"pan", "6222020200001234567"}, {"pan2", ""},
                     {"giftno", ""}, {"famount", ""}, {"mac", "0A1B2C3D"}, {"rnd", "00112233445566AA"},
                     {"ver", "28"}, {"custid", "42"}, {"custlev", "1"}};
    return order;
  }
  // The order sent on the journaled road; done records whether it ran and the trace meanwhile.
  struct Sent {
    std::shared_ptr<MStubBase> stub;
    std::shared_ptr<bool> answered = std::make_shared<bool>(false);
    std::shared_ptr<bool> recordWhenAnswered = std::make_shared<bool>(false);
  };
  static Sent send() {
    Sent sent;
    sent.stub = LotteryOrderJournal::betOrder(order(), [answered = sent.answered, record = sent.recordWhenAnswered](
                                                           Reply<LotteryBetOrderResult> reply) {
      *answered = !reply.wasCancelled();
      *record = platform::fs::exists(LotteryOrderJournal::file());
    });
    return sent;
  }
};

TEST_F(LotteryOrderJournalRoadTest, TheTraceLastsUntilTheReplyIsJudgedAndStaysWhenNobodyJudgesIt) {
  // Judged: placed, refused, cut short (unknown: its page shows in this run), not sent at all.
  for (Fault fault : {Fault::Held, Fault::Refused, Fault::Cut}) {
    SCOPED_TRACE(static_cast<int>(fault));
    server->setFault(1524, fault);
    const size_t before = server->messages(1524).size();
    Sent sent = send();
    if (fault == Fault::Held) {
      ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
      ASSERT_NO_FATAL_FAILURE(expectOrderTrace("200", "20131105", 4));
      const std::string time = LotteryOrderJournal::leftBehind()->time;
      EXPECT_TRUE(std::regex_match(time, std::regex(R"(20\d\d-[01]\d-[0-3]\dT[0-2]\d:[0-5]\d:[0-5]\dZ)"))) << time;
      std::vector<std::string> signedFields;
      for (const auto& field : order().payment) {
        if (field.key == "pinkey" || field.key == "mac" || field.key == "pan" || field.key == "series") {
          signedFields.push_back(field.value);
        }
      }
      expectNoFileHolds(signedFields);
      server->http().releaseHeld();
    }
    ASSERT_TRUE(await([&] { return *sent.answered; }));
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    EXPECT_TRUE(*sent.recordWhenAnswered) << "the trace lasts while the reply is judged";
    EXPECT_FALSE(platform::fs::exists(LotteryOrderJournal::file()));
  }

  // Nobody waits any more (the list went while its order ran): the trace stays for the next start.
  server->setFault(1524, Fault::Held);
  Sent gone = send();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  gone.stub->cancel();
  server->http().releaseHeld();
  settle();
  EXPECT_FALSE(*gone.answered);
  EXPECT_TRUE(LotteryOrderJournal::leftBehind());
  EXPECT_TRUE(lotteryOrderPageAtNextStart());

  // No connection at all: nothing was ordered, and the trace goes with the alert.
  server->stop();
  Sent refused = send();
  ASSERT_TRUE(await([&] { return *refused.answered; }));
  EXPECT_FALSE(platform::fs::exists(LotteryOrderJournal::file()));
}

// The page shown at start comes before any lottery login: its "投注记录" enters the lottery as the
// home screen's box does (the host user stays logged in), since the records need the lottery's
// session; with the session it opens the records.
TEST_F(LotteryOrderJournalRoadTest, TheRecordsButtonOfThePageAtStartEntersTheLottery) {
  StaticVariable::shared().setUid(std::nullopt);
  ASSERT_TRUE(LotteryOrderJournal::write({"001", "2026144", 36, "2026-12-13T03:00:00Z"}));
  ASSERT_TRUE(feature<LotteryEntry>()->showOrderLeftBehind(*host->navigation));
  settle();
  tap(LotteryOrderTimeOut::kRecordsButton);
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_EQ(top(), host->home);
  EXPECT_TRUE(User::currentUser().isLogined());
  EXPECT_TRUE(server->messages(1314).empty());

  StaticVariable::shared().setUid("70001");
  host->navigation->push(LotteryOrderTimeOut::create(), false);
  settle();
  tap(LotteryOrderTimeOut::kRecordsButton);
  settle();
  EXPECT_TRUE(answered(1314, 1));
  EXPECT_EQ(top()->className(), "BuyRememberViewController");
  EXPECT_EQ(host->businessCodes.size(), 1u);
}

}  // namespace
}  // namespace nvx::lottery
