// The trace of a bet order on its way: written before the order leaves (or the order does not
// leave), gone once its reply is judged, kept when nobody judges it, one per order; and at the
// next start, through the lottery's side of LotteryEntry, the lottery's time-out page once naming
// every order a run left behind, with its title and a way back.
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
#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "standin/LotteryStandin.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;
using lottery::testing::NamedLotteryTestScreen;
using lottery::testing::expectNoFileHolds;
using lottery::testing::expectOrderTrace;
using lottery::testing::lotteryOrderPageAtNextStart;

std::shared_ptr<platform::ui::NavigationController> startNavigation() {
  return platform::ui::NavigationController::create(std::make_shared<NamedLotteryTestScreen>("HomeViewController"));
}

// A stack on screen, as the client's is at start: its pages appear, and the user can leave them.
struct StartStack {
  std::shared_ptr<platform::ui::Window> window = platform::ui::Window::create();
  std::shared_ptr<platform::ui::NavigationController> navigation = startNavigation();
  StartStack() {
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }
};

// The next start, as the client makes it: the lottery's side of LotteryEntry.
bool nextStart(platform::ui::NavigationController& navigation) {
  return feature<LotteryEntry>()->showOrderLeftBehind(navigation);
}

// The one file of a set-aside trace, and what it holds.
std::string asideBytes() {
  auto aside = lottery::testing::setAsideOrderTraces();
  if (aside.size() != 1) return "<" + std::to_string(aside.size()) + " set aside>";
  return platform::fs::read(LotteryOrderJournal::folder() / aside[0]).value_or("<unread>");
}

class LotteryOrderJournalTest : public ::testing::Test {
 protected:
  void SetUp() override { lottery::registerScreens(); }
};

TEST_F(LotteryOrderJournalTest, ARecordLeftBehindOpensTheTimeOutPageOnceAndADamagedOneNone) {
  EXPECT_FALSE(nextStart(*startNavigation())) << "no record, no page";

  const LotteryOrderJournal::Record record{"001", "2026144", 36, "2026-12-13T03:00:00Z"};
  auto file = LotteryOrderJournal::write(record);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->parent_path(), LotteryOrderJournal::folder());
  struct stat info {};
  ASSERT_EQ(::stat(file->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto traces = LotteryOrderJournal::leftBehind();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].file, *file);
  EXPECT_EQ(traces[0].record, record);
  // Without the lottery's session: nobody has entered the lottery in this run.
  ASSERT_FALSE(StaticVariable::shared().uid());
  StartStack start;
  EXPECT_TRUE(nextStart(*start.navigation));
  auto page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(start.navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->orders(), std::vector<LotteryOrderJournal::Record>{record});
  EXPECT_EQ(start.navigation->stack().size(), 2u);
  EXPECT_TRUE(platform::fs::exists(*file)) << "the record stays until its page is left";
  EXPECT_TRUE(lottery::testing::lotteryOrderPageOrdersAtNextStart(false)) << "a run that ended with the page up shows it again";
  platform::RunLoop::main().runUntilIdle();  // the page has been up for the user to read
  start.window->makeKeyAndVisible();
  platform::ui::Inspector inspector(start.window);
  ASSERT_TRUE(inspector.tap(LotteryOrderTimeOut::kBackButton).isOk()) << inspector.render();
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(platform::fs::exists(*file));
  auto again = startNavigation();
  EXPECT_FALSE(nextStart(*again)) << "once left, never again";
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
  // In a record file of this version and in the one file of an earlier version alike.
  for (const platform::Path& place :
       {LotteryOrderJournal::folder() / "lotteryorder-1-2-3.json", LotteryOrderJournal::legacyFile()}) {
    for (const auto& bytes : cases) {
      SCOPED_TRACE(place.filename().string() + ": " + bytes);
      ASSERT_TRUE(platform::fs::writeAtomic(place, bytes));
      auto nav = startNavigation();
      EXPECT_FALSE(nextStart(*nav));
      EXPECT_EQ(nav->stack().size(), 1u);
      EXPECT_FALSE(platform::fs::exists(place));
      EXPECT_EQ(asideBytes(), bytes);
      for (const auto& name : lottery::testing::setAsideOrderTraces()) {
        platform::fs::removeTree(LotteryOrderJournal::folder() / name);
      }
    }
  }
}

// Two orders in doubt are two records, and the one file an earlier version kept is a third: the
// next start names them all on one page, the oldest first, and then none again. What else lies in
// the journal folder (another journal's record, a set-aside trace, a writer's temp file) is none.
TEST_F(LotteryOrderJournalTest, EveryOrderLeftBehindIsNamedOnceOnOnePage) {
  const LotteryOrderJournal::Record a{"001", "2026144", 36, "2026-12-13T03:00:00Z"};
  const LotteryOrderJournal::Record b{"113", "26145", 6, "2026-12-13T03:00:05Z"};
  const LotteryOrderJournal::Record old{"200", "20131105", 4, "2026-12-13T02:59:00Z"};
  auto fileA = LotteryOrderJournal::write(a);
  auto fileB = LotteryOrderJournal::write(b);
  ASSERT_TRUE(fileA && fileB);
  EXPECT_NE(*fileA, *fileB);
  ASSERT_TRUE(platform::fs::writeAtomic(LotteryOrderJournal::legacyFile(),
                                        R"({"lottery":"200","period":"20131105","totalYuan":4,"time":"2026-12-13T02:59:00Z"})"));
  const platform::Path folder = LotteryOrderJournal::folder();
  ASSERT_TRUE(platform::fs::writeAtomic(folder / "commit.json", R"({"busid":"M20010","amount":"1.00","time":"t"})"));
  ASSERT_TRUE(platform::fs::writeAtomic(folder / "lotteryorder-9.json.damaged", "{"));
  ASSERT_TRUE(platform::fs::writeAtomic(folder / ".lotteryorder-9.json.nvxtmp-1-1", "{"));

  // Judging one order's reply takes only its own record.
  LotteryOrderJournal::clear(*fileB);
  auto traces = LotteryOrderJournal::leftBehind();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].record, old);
  EXPECT_EQ(traces[1].record, a);
  ASSERT_TRUE(LotteryOrderJournal::write(b));

  StartStack start;
  ASSERT_TRUE(nextStart(*start.navigation));
  auto page = std::dynamic_pointer_cast<LotteryOrderTimeOut>(start.navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->orders(), (std::vector<LotteryOrderJournal::Record>{old, a, b}));
  EXPECT_EQ(start.navigation->stack().size(), 2u) << "one page";
  EXPECT_EQ(LotteryOrderJournal::leftBehind().size(), 3u) << "until the page is left";
  platform::RunLoop::main().advance(3);  // the page has been up for the user to read
  // Taken away (another app's call takes the stack to the root): not left.
  start.navigation->popToRoot(true);
  platform::RunLoop::main().advance(1);
  page.reset();
  EXPECT_EQ(LotteryOrderJournal::leftBehind().size(), 3u) << "a page taken away was not left";
  ASSERT_TRUE(nextStart(*start.navigation));
  platform::RunLoop::main().advance(1);
  // The user backs out of it by its own 返回.
  platform::ui::Inspector inspector(start.window);
  ASSERT_TRUE(inspector.tap(LotteryOrderTimeOut::kBackButton).isOk()) << inspector.render();
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(LotteryOrderJournal::leftBehind().empty());
  EXPECT_FALSE(nextStart(*startNavigation())) << "once left, never again";
  EXPECT_TRUE(platform::fs::exists(folder / "commit.json"));
  EXPECT_EQ(platform::fs::read(folder / "lotteryorder-9.json.damaged"), "{");
}

// The page names each order by its game, period, amount and the time it was sent, in the device's
// time zone; a game the client does not know by its id, a time that does not read as it stands.
TEST_F(LotteryOrderJournalTest, ThePageNamesEachOrdersGamePeriodAmountAndTime) {
  const std::string zone = platform::calendar::timeZone();
  ASSERT_TRUE(platform::calendar::setTimeZone("Asia/Shanghai"));
  struct Case {
    LotteryOrderJournal::Record record;
    std::vector<std::string> lines;
  } cases[] = {
      {{"001", "2026144", 36, "2026-12-13T03:00:00Z"}, {"彩种：双色球", "期次：2026144", "金额：36元", "时间：2026-12-13 11:00:00"}},
      {{"200", "20131105", 20000, "2026-12-31T16:30:59Z"},
       {"彩种：竞彩足球", "期次：20131105", "金额：20000元", "时间：2027-01-01 00:30:59"}},
      {{"999", "1", 2, "yesterday"}, {"彩种：999", "期次：1", "金额：2元", "时间：yesterday"}},
      // The payment's serial, the number to ask about the order with.
      {{"001", "2026144", 36, "2026-12-13T03:00:00Z", "000042"},
       {"彩种：双色球", "期次：2026144", "金额：36元", "时间：2026-12-13 11:00:00", "交易查询号：000042"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.lotteryId);
    EXPECT_EQ(LotteryOrderTimeOut::orderLines(c.record), c.lines);
  }
  platform::calendar::setTimeZone(zone);
}

// The operation the bet lists call, against the stand-in: the trace is on disk while the server
// holds the order, and holds nothing of the payment.
class LotteryOrderJournalRoadTest : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    StaticVariable::shared().setUid("70001");
  }
  static LotteryBetOrder order(const std::string& period = "20131105", int64_t totalYuan = 4) {
    LotteryBetOrder order;
    order.lotteryId = "200";
    order.play = "01";
    order.bets = "20131105001:3,1:0;20131105002:0:0|2*1-00-2";
    order.totalYuan = totalYuan;
    order.chase = "0";
    order.multiple = "1";
    order.period = period;
    order.payment = {{"busid", "17K"},  {"termid", "V000000000000042"}, {"pinkey", "9F3C5A7E11D2B4C6"},
                     {"amount", "000000000400"}, {"type", "ZX"}, {"series", "000001"},
                     {"tdtm", "261212200000"}, {"pan", "6222020200001234567"}, {"pan2", ""},
                     {"giftno", ""}, {"famount", ""}, {"mac", "0A1B2C3D"}, {"rnd", "00112233445566AA"},
                     {"ver", "28"}, {"custid", "42"}, {"custlev", "1"}};
    return order;
  }
  // The order sent on the journaled road; done records the reply and whether a trace was on disk
  // meanwhile. An unknown outcome's page takes the record (and the user leaves it at once) unless
  // no page shows.
  struct Sent {
    std::shared_ptr<MStubBase> stub;
    std::shared_ptr<bool> answered = std::make_shared<bool>(false);
    std::shared_ptr<bool> recordWhenAnswered = std::make_shared<bool>(false);
    std::shared_ptr<std::optional<Reply<LotteryBetOrderResult>>> reply =
        std::make_shared<std::optional<Reply<LotteryBetOrderResult>>>();
  };
  static Sent send(const LotteryBetOrder& sent = order(), bool pageShown = true) {
    Sent out;
    out.stub = LotteryOrderJournal::betOrder(
        sent, [answered = out.answered, record = out.recordWhenAnswered, got = out.reply,
               pageShown](Reply<LotteryBetOrderResult> reply) {
          *answered = !reply.wasCancelled();
          *record = lottery::testing::anyOrderTrace();
          if (pageShown && reply.isOutcomeUnknown()) {
            if (auto taken = PaymentJournal::takeJudged()) PaymentJournal::remove(*taken);
          }
          got->emplace(std::move(reply));
        });
    return out;
  }
};

TEST_F(LotteryOrderJournalRoadTest, TheTraceLastsUntilTheReplyIsJudgedAndStaysWhenNobodyJudgesIt) {
  // Judged: placed, refused, cut short (unknown: its page shows in this run), not sent at all.
  for (Fault fault : {Fault::heldReply(), Fault::error("3000", "请求被拒绝"), Fault::cut()}) {
    SCOPED_TRACE(fault);
    server->setFault(1524, fault);
    const size_t before = server->messages(1524).size();
    Sent sent = send();
    if (fault == Fault::heldReply()) {
      ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
      ASSERT_NO_FATAL_FAILURE(expectOrderTrace("200", "20131105", 4));
      const std::string time = LotteryOrderJournal::leftBehind().back().record.time;
      EXPECT_TRUE(std::regex_match(time, std::regex(R"(20\d\d-[01]\d-[0-3]\dT[0-2]\d:[0-5]\d:[0-5]\dZ)"))) << time;
      // Of the payment only its serial, the number to ask about the order with.
      EXPECT_EQ(LotteryOrderJournal::leftBehind().back().record.series, "000001");
      std::vector<std::string> signedFields;
      for (const auto& field : order().payment) {
        if (field.key == "pinkey" || field.key == "mac" || field.key == "pan" || field.key == "rnd") {
          signedFields.push_back(field.value);
        }
      }
      expectNoFileHolds(signedFields);
      server->http().releaseHeld();
    }
    ASSERT_TRUE(await([&] { return *sent.answered; }));
    EXPECT_EQ(server->messages(1524).size(), before + 1);
    EXPECT_TRUE(*sent.recordWhenAnswered) << "the trace lasts while the reply is judged";
    EXPECT_FALSE(lottery::testing::anyOrderTrace());
  }

  // An unknown outcome no page told of: the trace stays for the next start.
  server->setFault(1524, Fault::cut());
  Sent untold = send(order(), false);
  ASSERT_TRUE(await([&] { return *untold.answered; }));
  EXPECT_TRUE(lottery::testing::anyOrderTrace());
  EXPECT_TRUE(lotteryOrderPageAtNextStart());
  EXPECT_FALSE(lottery::testing::anyOrderTrace()) << "its page at the start was left";

  // Nobody waits any more (the list went while its order ran): the trace stays for the next start.
  server->setFault(1524, Fault::heldReply());
  Sent gone = send();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  gone.stub->cancel();
  server->http().releaseHeld();
  settle();
  EXPECT_FALSE(*gone.answered);
  EXPECT_TRUE(lottery::testing::anyOrderTrace());
  EXPECT_TRUE(lotteryOrderPageAtNextStart());

  // No connection at all: nothing was ordered, and the trace goes with the alert.
  server->stop();
  Sent refused = send();
  ASSERT_TRUE(await([&] { return *refused.answered; }));
  EXPECT_FALSE(lottery::testing::anyOrderTrace());
}

// Two orders nobody judged in one run keep a record each: the next order, judged, takes only its
// own, and the next start names both (the server may have taken both payments).
TEST_F(LotteryOrderJournalRoadTest, TwoOrdersInDoubtInOneRunAreBothNamedAtTheNextStart) {
  server->setFault(1524, Fault::heldReply());
  Sent first = send(order("20131105", 4));
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  first.stub->cancel();
  Sent second = send(order("20131106", 8));
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 2; }));
  second.stub->cancel();
  server->http().releaseHeld();
  settle();
  server->setFault(1524, Fault::normal());
  Sent judged = send(order("20131107", 12));
  ASSERT_TRUE(await([&] { return *judged.answered; }));
  ASSERT_TRUE(judged.reply->has_value() && (*judged.reply)->isOk());
  EXPECT_EQ(server->messages(1524).size(), 3u);

  auto named = lottery::testing::lotteryOrderPageOrdersAtNextStart();
  ASSERT_TRUE(named);
  ASSERT_EQ(named->size(), 2u);
  EXPECT_EQ(((*named)[0].period), "20131105");
  EXPECT_EQ(((*named)[0].totalYuan), 4);
  EXPECT_EQ(((*named)[1].period), "20131106");
  EXPECT_EQ(((*named)[1].totalYuan), 8);
  EXPECT_FALSE(lotteryOrderPageAtNextStart()) << "once";
}

// A trace that cannot be written stops the order: nothing reaches the server, and the caller
// hears that the payment was not started (the list shows that text). A file where the journal
// folder would be stops every writer, also one that runs as root.
TEST_F(LotteryOrderJournalRoadTest, AnOrderWhoseTraceCannotBeWrittenIsNotSent) {
  ASSERT_TRUE(platform::fs::removeTree(LotteryOrderJournal::folder()));
  ASSERT_TRUE(platform::fs::writeAtomic(LotteryOrderJournal::folder(), "not a folder"));
  const size_t before = server->messages(1524).size();
  Sent sent = send();
  ASSERT_TRUE(await([&] { return *sent.answered; }));
  settle();
  ASSERT_TRUE(sent.reply->has_value());
  EXPECT_TRUE((*sent.reply)->isNotSent());
  EXPECT_TRUE((*sent.reply)->shouldPrompt());
  EXPECT_TRUE((*sent.reply)->wasNotStarted()) << "the same reply as a card's or the mall's unwritten record";
  EXPECT_EQ((*sent.reply)->text(), platform::Strings::localized(PaymentJournal::kNotStartedKey));
  EXPECT_EQ(server->messages(1524).size(), before);
  EXPECT_TRUE(server->betOrders().empty());
  EXPECT_FALSE(lotteryOrderPageAtNextStart());
}

// The page shown at start comes before any lottery login, on the host's stack whose bar the home
// screen hides: it shows its title, names the order and has a way back. Its "投注记录" enters the
// lottery as the home screen's box does (the host's login first when it must) and the lottery's
// root opens the records once its login is accepted; with the lottery's session it opens them at
// once.
TEST_F(LotteryOrderJournalRoadTest, ThePageAtStartCanBeReadAndLeftAndLeadsToTheRecords) {
  StaticVariable::shared().setUid(std::nullopt);
  host->navigation->setNavigationBarHidden(true, false);
  ASSERT_TRUE(LotteryOrderJournal::write({"001", "2026144", 36, "2026-12-13T03:00:00Z"}));
  ASSERT_TRUE(feature<LotteryEntry>()->showOrderLeftBehind(*host->navigation));
  settle();
  const std::string screen = inspector().render();
  for (const char* shown : {LotteryOrderTimeOut::kTitle, LotteryOrderTimeOut::kBackButton, "彩种：双色球", "期次：2026144",
                            "金额：36元", "时间：2026-12-13"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << " is not shown:\n" << screen;
  }
  tap(LotteryOrderTimeOut::kBackButton);
  settle();
  EXPECT_EQ(top(), host->home);

  ASSERT_TRUE(LotteryOrderJournal::write({"001", "2026145", 6, "2026-12-13T03:00:00Z"}));
  host->navigation->setNavigationBarHidden(true, false);
  ASSERT_TRUE(feature<LotteryEntry>()->showOrderLeftBehind(*host->navigation));
  settle();
  tap(LotteryOrderTimeOut::kRecordsButton);
  settle();
  EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  EXPECT_EQ(top(), host->home);
  EXPECT_TRUE(User::currentUser().isLogined());
  EXPECT_TRUE(server->messages(1314).empty());
  // The home screen's box enters the lottery (after the host's login when it asks for one).
  auto root = enter();
  ASSERT_TRUE(root);
  ASSERT_TRUE(answered(1505, 1));
  settle();
  ASSERT_TRUE(answered(1314, 1));
  ASSERT_EQ(top()->className(), "BuyRememberViewController") << inspector().render();
  EXPECT_EQ(root->selectedIndex(), 0);
  EXPECT_FALSE(StaticVariable::shared().betRecordsAfterLogin());
  tap("返回");
  settle();
  EXPECT_EQ(top(), root);

  StaticVariable::shared().setUid("70001");
  host->navigation->push(LotteryOrderTimeOut::create(), false);
  settle();
  tap(LotteryOrderTimeOut::kRecordsButton);
  settle();
  EXPECT_TRUE(answered(1314, 2));
  EXPECT_EQ(top()->className(), "BuyRememberViewController");
  EXPECT_EQ(host->businessCodes.size(), 1u);
}

// The records the page asked for wait for the next lottery login and for no other: when that login
// is refused, or its root goes before it ends, the request ends with it, and a later lottery login
// that goes well opens the hall, not the records.
TEST_F(LotteryOrderJournalRoadTest, TheRecordsAskedForEndWithTheLoginTheyWaitedFor) {
  struct Case {
    const char* name;
    Fault fault;       // the login's
    bool rootLeaves;   // the root goes while its login is held
  };
  for (const Case& c : {Case{"the login refused", Fault::error("3000", "请求被拒绝"), false},
                        Case{"the login failing", Fault::httpStatus(500), false},
                        Case{"the root gone during its login", Fault::heldReply(), true}}) {
    SCOPED_TRACE(c.name);
    StaticVariable::shared().setUid(std::nullopt);
    host->navigation->push(LotteryOrderTimeOut::create(), false);
    settle();
    tap(LotteryOrderTimeOut::kRecordsButton);
    settle();
    ASSERT_TRUE(StaticVariable::shared().betRecordsAfterLogin());

    server->setFault(1505, c.fault);
    const size_t logins = server->messages(1505).size();
    std::weak_ptr<TabBarController> gone;
    {
      auto root = enter();
      ASSERT_TRUE(root);
      gone = root;
      if (c.rootLeaves) {
        ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
        host->navigation->popToRoot(false);
      } else {
        ASSERT_TRUE(answered(1505, logins + 1));
        settle();
      }
    }
    platform::ui::AlertView::dismissAll();
    host->navigation->popToRoot(false);
    settle();
    server->setFault(1505, Fault::normal());
    server->http().releaseHeld();
    settle();
    ASSERT_TRUE(gone.expired());
    EXPECT_FALSE(StaticVariable::shared().betRecordsAfterLogin());

    // Later, the lottery entered for something else.
    const size_t records = server->messages(1314).size();
    const size_t before = server->messages(1505).size();
    auto later = enter();
    ASSERT_TRUE(later);
    ASSERT_TRUE(answered(1505, before + 1));
    settle();
    EXPECT_EQ(top(), later) << inspector().render();
    EXPECT_EQ(server->messages(1314).size(), records) << "no records asked for";
    host->navigation->popToRoot(false);
    settle();
  }
}

// Without the lottery's session the records wait for the host's login first: when the user
// abandons that login, the request ends there, and a lottery login made later for something else
// opens the hall, not the records. The end of a request never ends one asked for since (a second
// 投注记录 pops the first one's login away).
TEST_F(LotteryOrderJournalRoadTest, TheRecordsAskedForEndWhenTheHostsLoginTheyWaitForIsAbandoned) {
  auto askForRecords = [&] {
    StaticVariable::shared().setUid(std::nullopt);
    host->navigation->push(LotteryOrderTimeOut::create(), false);
    settle();
    tap(LotteryOrderTimeOut::kRecordsButton);
    settle();
  };
  askForRecords();
  ASSERT_TRUE(StaticVariable::shared().betRecordsAfterLogin());
  ASSERT_EQ(host->loginWaiters.size(), 1u);
  host->abandonLogin();
  EXPECT_FALSE(StaticVariable::shared().betRecordsAfterLogin());

  const size_t records = server->messages(1314).size();
  size_t logins = server->messages(1505).size();
  auto later = enter();
  ASSERT_TRUE(later);
  ASSERT_TRUE(answered(1505, ++logins));
  settle();
  EXPECT_EQ(top(), later) << inspector().render();
  EXPECT_EQ(server->messages(1314).size(), records) << "no records asked for";
  host->navigation->popToRoot(false);
  settle();

  askForRecords();
  ASSERT_EQ(host->loginWaiters.size(), 1u);
  auto firstEnds = std::move(host->loginWaiters.back());
  host->loginWaiters.clear();
  askForRecords();
  ASSERT_TRUE(firstEnds);
  firstEnds();
  EXPECT_TRUE(StaticVariable::shared().betRecordsAfterLogin()) << "the second request still waits";
  // Its login completes: the records open.
  auto root = enter();
  ASSERT_TRUE(root);
  ASSERT_TRUE(answered(1505, ++logins));
  settle();
  ASSERT_TRUE(answered(1314, records + 1));
  EXPECT_EQ(top()->className(), "BuyRememberViewController") << inspector().render();
  EXPECT_FALSE(StaticVariable::shared().betRecordsAfterLogin());
}

}  // namespace
}  // namespace nvx::lottery
