// The trace of a commit in flight: written before the commit leaves, gone once its reply is
// judged and its page seen, and after a run that died in between, the time-out page at the next
// start until the user has left it.
#include "pay/CommitJournal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "pay/SwipeCommon.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/testing/CommitKillRounds.h"
#include "pay/testing/JournalPages.h"
#include "pay/testing/StandinKillStages.h"
#include "platform/testing/HangGuard.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/testing/WriterKills.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"

namespace nvx {
namespace {

using platform::Json;
using standin::MainApiStandin;
namespace fixture = standin::fixture;

std::string fileText(const platform::Path& path) { return platform::fs::read(path).value_or(""); }

class HomeStandIn : public platform::ui::ViewController {
 public:
  std::string className() const override { return "HomeStandIn"; }
};

std::shared_ptr<platform::ui::NavigationController> navigation() {
  return platform::ui::NavigationController::create(std::make_shared<HomeStandIn>());
}

// The query number of the time-out page on top, if that is what is on top.
std::optional<std::string> timeOutPageQueryNumber(platform::ui::NavigationController& nav) {
  auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nav.topViewController());
  if (!page) return std::nullopt;
  return page->billNumber().value_or("");
}

// The pages a start shows for the records on its stack, top first: query number and amount.
std::vector<std::pair<std::string, std::string>> timeOutPages(platform::ui::NavigationController& nav) {
  std::vector<std::pair<std::string, std::string>> pages;
  for (auto it = nav.stack().rbegin(); it != nav.stack().rend(); ++it) {
    if (auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(*it)) {
      pages.emplace_back(page->billNumber().value_or(""), page->amount().value_or(""));
    }
  }
  return pages;
}

size_t recordsLeft() { return CommitJournal::leftBehind().size(); }

TEST(CommitJournalTest, ARecordLeftBehindShowsItsTimeOutPageAtEachStartUntilThePageIsLeft) {
  const CommitJournal::Record record{"M20013", "100.00", "Q2026", "2026-12-11T13:00:00Z"};
  ASSERT_TRUE(CommitJournal::write(record));
  {
    testing::JournalStartStack start;
    EXPECT_TRUE(CommitJournal::showLeftBehind(*start));
    EXPECT_EQ(timeOutPages(*start), (std::vector<std::pair<std::string, std::string>>{{"Q2026", "100.00"}}));
    EXPECT_EQ(recordsLeft(), 1u) << "a page pushed is not yet a page seen and left";
  }  // the run ends with the page up
  {
    testing::JournalStartStack start;
    EXPECT_TRUE(CommitJournal::showLeftBehind(*start)) << "a run that ended with the page up shows it again";
    EXPECT_EQ(timeOutPageQueryNumber(*start), "Q2026");
    start.leavePages();
  }
  EXPECT_EQ(recordsLeft(), 0u);
  testing::JournalStartStack again;
  EXPECT_FALSE(CommitJournal::showLeftBehind(*again));
  EXPECT_EQ(again->stack().size(), 1u);

  // A page on a stack that is not on screen is never seen: its record stays.
  ASSERT_TRUE(CommitJournal::write({"M10018", "12.00", std::nullopt, "2026-12-11T13:00:00Z"}));
  auto unseen = navigation();
  EXPECT_TRUE(CommitJournal::showLeftBehind(*unseen));
  EXPECT_EQ(timeOutPageQueryNumber(*unseen), "") << "a commit without a query number shows no row";
  unseen->popToRoot(false);
  EXPECT_EQ(recordsLeft(), 1u);
}

TEST(CommitJournalTest, EachCommitKeepsItsOwnRecordAndItsOwnPage) {
  // Two commits in flight: neither record overwrites the other, and each goes only with its page.
  auto first = CommitJournal::write({"800004", "20.00", std::nullopt, "2026-12-11T13:00:00Z"});
  auto second = CommitJournal::write({"M20013", "100.00", "Q7", "2026-12-11T13:00:01Z"});
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(recordsLeft(), 2u);
  CommitJournal::clear(*first);  // the first one's reply was judged and shown
  auto left = CommitJournal::leftBehind();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].record.srcsid, "Q7");

  ASSERT_TRUE(CommitJournal::write({"800005", "5.00", std::nullopt, "2026-12-11T13:00:02Z"}));
  ASSERT_TRUE(CommitJournal::write({"M20011", "7.00", "Q8", "2026-12-11T13:00:03Z"}));
  testing::JournalStartStack start;
  EXPECT_TRUE(CommitJournal::showLeftBehind(*start));
  EXPECT_EQ(timeOutPages(*start), (std::vector<std::pair<std::string, std::string>>{
                                      {"Q8", "7.00"}, {"", "5.00"}, {"Q7", "100.00"}}))
      << "the newest on top, the ones before under it";
  // 返回首页 on each page shows the one under it, and takes only its own record; the last leads
  // home: every page is seen, none skipped.
  platform::ui::Inspector inspector(start.window());
  for (const char* next : std::initializer_list<const char*>{"", "Q7", nullptr}) {
    platform::RunLoop::main().runUntilIdle();
    const size_t before = recordsLeft();
    ASSERT_TRUE(inspector.tap(platform::Strings::localized("PO_Back")).isOk()) << inspector.render();
    platform::RunLoop::main().advance(1);
    EXPECT_EQ(recordsLeft(), before - 1);
    if (next) {
      EXPECT_EQ(timeOutPageQueryNumber(*start), next) << inspector.render();
    } else {
      EXPECT_EQ(start->stack().size(), 1u) << "home after the last";
    }
  }
  EXPECT_EQ(recordsLeft(), 0u);
}

// A paid reply marks its record: a run that ends before the user has left the payment's page
// shows the payment as made at the next start, never as timed out; a record without the mark (an
// earlier version's, or one whose reply never came) keeps meaning a payment in doubt. The page
// names the query number the record keeps, else its srcsid, else (a commit without either, such
// as a wallet transfer) its request serial; a made payment also shows the serial its paid reply
// carried (the 交易流水号 its receipt showed), which stands alone when nothing else names it. A
// note names only a number the page shows: a commit that names none (a phone recharge's) is told
// to be queried without one.
TEST(CommitJournalTest, ARecordMarkedPaidShowsThePaymentAsMadeAndOneWithoutTheMarkAsInDoubt) {
  const std::string made = platform::Strings::localized(SwipeTimeOutViewController::kMadeTitleKey);
  const std::string madeNote = platform::Strings::localized(SwipeTimeOutViewController::kMadeNoteKey);
  const std::string serialNote = platform::Strings::localized(SwipeTimeOutViewController::kMadeSerialNoteKey);
  const std::string openNote = platform::Strings::localized(SwipeTimeOutViewController::kOpenNoteKey);
  const std::string openBareNote = platform::Strings::localized(SwipeTimeOutViewController::kOpenWithoutNumberNoteKey);
  const std::string madeBareNote = platform::Strings::localized(SwipeTimeOutViewController::kMadeWithoutNumberNoteKey);
  using Number = std::optional<std::string>;
  struct Case {
    const char* name;
    std::string bytes;  // the record as on disk
    bool markPaid;      // the paid reply is judged
    Number replySerial;  // the serial that reply carried
    std::string title, note;
    Number number, serial;  // shown as 交易查询号 and 交易流水号
  };
  const Case cases[] = {
      {"in doubt", R"({"busid":"M20013","amount":"100.00","srcsid":"Q1","time":"t"})", false, {},
       SwipeTimeOutViewController::kTitle, openNote, "Q1", {}},
      {"paid", R"({"busid":"M20013","amount":"100.00","srcsid":"Q1","time":"t"})", true, {}, made, madeNote, "Q1", {}},
      {"paid with its serial", R"({"busid":"M20013","amount":"100.00","srcsid":"Q1","time":"t"})", true, "SR1", made,
       madeNote, "Q1", "SR1"},
      {"written paid", R"({"busid":"M20013","amount":"100.00","srcsid":"Q1","time":"t","paid":true})", false, {}, made,
       madeNote, "Q1", {}},
      {"an unreadable mark", R"({"busid":"M20013","amount":"100.00","srcsid":"Q1","time":"t","paid":"1"})", false, {},
       SwipeTimeOutViewController::kTitle, openNote, "Q1", {}},
      {"its own query number", R"({"busid":"800005","amount":"1.00","srcsid":"W1","query":"WO1","time":"t"})", true,
       "TX1", made, madeNote, "WO1", "TX1"},
      {"a transfer in doubt", R"({"busid":"800004","amount":"20.00","series":"000007","time":"t"})", false, {},
       SwipeTimeOutViewController::kTitle, openNote, "000007", {}},
      {"a transfer paid", R"({"busid":"800004","amount":"20.00","series":"000007","time":"t"})", true, "ZZ1", made,
       serialNote, {}, "ZZ1"},
      {"a transfer paid without a serial", R"({"busid":"800004","amount":"20.00","series":"000007","time":"t"})", true,
       {}, made, madeNote, "000007", {}},
      {"an unreadable serial", R"({"busid":"800004","amount":"20.00","series":"000007","time":"t","paid":true,"sysref":7})",
       false, {}, made, madeNote, "000007", {}},
      {"a recharge in doubt", R"({"busid":"M20020","amount":"30.00","time":"t"})", false, {},
       SwipeTimeOutViewController::kTitle, openBareNote, {}, {}},
      {"a recharge paid without a serial", R"({"busid":"M20020","amount":"30.00","time":"t"})", true, {}, made,
       madeBareNote, {}, {}},
      {"a recharge paid with its serial", R"({"busid":"M20020","amount":"30.00","time":"t"})", true, "SR2", made,
       serialNote, {}, "SR2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Path file = CommitJournal::folder() / "commit-0-0-0.json";
    ASSERT_TRUE(platform::fs::writeAtomic(file, c.bytes));
    if (c.markPaid) {
      ASSERT_TRUE(PaymentJournal::markPaid(file, c.replySerial));
    }
    testing::JournalStartStack start;
    ASSERT_TRUE(CommitJournal::showLeftBehind(*start));
    auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(start->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), c.title);
    EXPECT_EQ(page->billNumber(), c.number);
    EXPECT_EQ(page->serialNumber(), c.serial);
    const std::string shown = platform::ui::Inspector(start.window()).render();
    EXPECT_NE(shown.find(c.note), std::string::npos) << shown;
    for (const Number& number : {c.number, c.serial}) {
      if (number) {
        EXPECT_NE(shown.find(*number), std::string::npos) << shown;
      }
    }
    start.leavePages();
    EXPECT_EQ(recordsLeft(), 0u);
  }
}

// A time-out page keeps its record until the user takes 返回首页; nothing else that takes it off
// the screen lets the record go (a pop to the root by another app's call, a link or a push, a
// modal or a screen over it, a page pushed under a cover, the 咨询客服 button that only calls).
// 返回首页 shows the page under it that still tells of a payment before it leads home.
TEST(CommitJournalTest, ATimeOutPageKeepsItsRecordUntilTheUserTakesItsOwnWay) {
  testing::JournalStartStack run;
  platform::ui::Inspector inspector(run.window());
  using Takes = std::function<void(platform::ui::ViewController& page)>;
  const std::pair<const char*, Takes> notLeft[] = {
      {"a pop to the root", [&](platform::ui::ViewController&) { run->popToRoot(true); }},
      {"a pop of the page", [&](platform::ui::ViewController&) { run->pop(false); }},
      {"a modal over it", [&](platform::ui::ViewController&) { run->presentModal(std::make_shared<HomeStandIn>(), true); }},
      {"a screen pushed over it", [&](platform::ui::ViewController&) { run->push(std::make_shared<HomeStandIn>(), true); }},
      {"咨询客服",
       [&](platform::ui::ViewController&) {
         ASSERT_TRUE(inspector.tap(platform::Strings::localized("PO_Ask_Note")).isOk()) << inspector.render();
         platform::ui::AlertView::dismissAll();
       }},
  };
  for (const auto& [name, take] : notLeft) {
    SCOPED_TRACE(name);
    auto record = CommitJournal::write({"M20013", "100.00", "Q1", "2026-12-11T13:00:00Z"});
    ASSERT_TRUE(record);
    auto page = swipe::timeOutPage({{"srcsid", "Q1"}}, record);
    run->push(page, true);
    platform::RunLoop::main().advance(5);
    take(*page);
    platform::RunLoop::main().advance(1);
    run->dismissModal(false);
    run->popToRoot(false);
    page.reset();
    platform::RunLoop::main().advance(1);
    EXPECT_EQ(recordsLeft(), 1u) << "taken away, not left";
    CommitJournal::clear(*record);
  }

  // Pushed under a cover, then uncovered and left by 返回首页.
  auto covered = CommitJournal::write({"M20013", "100.00", "Q2", "2026-12-11T13:00:01Z"});
  ASSERT_TRUE(covered);
  auto cover = std::make_shared<HomeStandIn>();
  run->presentModal(cover, false);
  run->push(swipe::timeOutPage({{"srcsid", "Q2"}}, covered), true);
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(recordsLeft(), 1u) << "under the cover";
  cover->dismissModal(false);
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(inspector.tap(platform::Strings::localized("PO_Back")).isOk()) << inspector.render();
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(recordsLeft(), 0u) << "left by its own way";
  EXPECT_EQ(run->stack().size(), 1u);

  // A time-out page that came over another page of a payment (a held reply landing over a
  // receipt): 返回首页 takes only its own record and shows the page under it.
  auto under = CommitJournal::write({"M20013", "7.00", "Q3", "2026-12-11T13:00:02Z"});
  auto over = CommitJournal::write({"M20013", "8.00", "Q4", "2026-12-11T13:00:03Z"});
  ASSERT_TRUE(under && over);
  auto first = swipe::timeOutPage({{"srcsid", "Q3"}}, under);
  run->push(first, false);
  run->push(std::make_shared<HomeStandIn>(), false);
  run->push(swipe::timeOutPage({{"srcsid", "Q4"}}, over), false);
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(inspector.tap(platform::Strings::localized("PO_Back")).isOk()) << inspector.render();
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(run->topViewController(), first);
  auto left = CommitJournal::leftBehind();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].record.srcsid, "Q3");
  run.leavePages();
  EXPECT_EQ(recordsLeft(), 0u);
}

// A record whose folder cannot be synced may be gone after a power loss: the commit does not
// leave, and no record stays behind to name at the next start a payment that never left.
TEST(CommitJournalTest, ARecordNotOnDiskStopsTheCommitAndLeavesNoRecord) {
  {
    platform::testing::FailingFolderSync failing;
    EXPECT_FALSE(CommitJournal::write({"M20013", "100.00", "Q2026", "2026-12-11T13:00:00Z"}));
  }
  EXPECT_EQ(recordsLeft(), 0u);
  EXPECT_TRUE(platform::fs::list(CommitJournal::folder()).empty());
}

TEST(CommitJournalTest, TheEarlierSingleFileIsReadAsOneMoreCommit) {
  ASSERT_TRUE(platform::fs::writeAtomic(
      CommitJournal::legacyFile(), R"({"busid":"M20013","amount":"120.50","srcsid":"Q2025","time":"2026-12-10T09:00:00Z"})"));
  ASSERT_TRUE(CommitJournal::write({"800004", "20.00", std::nullopt, "2026-12-11T13:00:00Z"}));
  auto left = CommitJournal::leftBehind();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].file, CommitJournal::legacyFile()) << "the earlier version's record first";
  EXPECT_EQ(left[0].record.amount, "120.50");
  testing::JournalStartStack start;
  EXPECT_TRUE(CommitJournal::showLeftBehind(*start));
  EXPECT_EQ(timeOutPages(*start), (std::vector<std::pair<std::string, std::string>>{{"", "20.00"}, {"Q2025", "120.50"}}));
  start.leavePages();
  EXPECT_FALSE(platform::fs::exists(CommitJournal::legacyFile()));
  EXPECT_EQ(recordsLeft(), 0u);
}

TEST(CommitJournalTest, ADamagedRecordIsSetAsideAndOpensNoPage) {
  const std::string good = R"({"busid":"M20013","amount":"100.00","srcsid":"Q2026","time":"2026-12-11T13:00:00Z"})";
  const char* damaged[] = {"", "{", "null", "[]", R"({"busid":"M20013"})", R"({"busid":1,"amount":"1","time":"t"})",
                           R"({"busid":"M","amount":"1","time":"t","srcsid":7})", "\xff\xfe garbage"};
  std::vector<std::string> cases(std::begin(damaged), std::end(damaged));
  for (size_t cut = 0; cut < good.size(); cut += 9) cases.push_back(good.substr(0, cut));
  for (const platform::Path& file : {CommitJournal::legacyFile(), CommitJournal::folder() / "commit-0-0-0.json"}) {
    for (const auto& bytes : cases) {
      SCOPED_TRACE(file.filename().string() + ": " + bytes);
      ASSERT_TRUE(platform::fs::writeAtomic(file, bytes));
      auto nav = navigation();
      EXPECT_FALSE(CommitJournal::showLeftBehind(*nav));
      EXPECT_EQ(nav->stack().size(), 1u);
      EXPECT_FALSE(platform::fs::exists(file));
      platform::Path aside = file;
      aside += ".damaged";
      EXPECT_EQ(fileText(aside), bytes);
    }
  }
}

// A commit of the reader terminal as the pay screens send it, in a child process that is killed:
// at a chosen stage (the server holding the commit unprocessed, or processed with its reply held;
// the reply in hand, not judged) or run to its end, and at random moments besides (before its
// record, while writing it, on the way to the server or back).
class CommitJournalKillTest : public standin::SignedInStandinTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid));
    pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
  }

  // The fields of commit n, as sent (identity first, a bill's fields, the card's, the amount as the
  // request layer rewrites it, the MAC last).
  Fields commitFields(int n) {
    char rnd[17];
    std::snprintf(rnd, sizeof rnd, "%016X", 0x5A000000u + static_cast<unsigned>(n));
    Fields fields = {{"busid", "M20013"},
                     {"termid", std::string(fixture::kReaderTermid)},
                     {"mobile", std::string(fixture::kLoginName)},
                     {"userToken", std::string(fixture::kUserToken)},
                     {"srcsid", "Q" + std::to_string(n)},
                     {"billno", "8800123"},
                     {"otrack", fixture::encryptedTracksHex("0007")},
                     {"rnd", rnd},
                     {"pinkey", fixture::pinkeyFor(fixture::kCardPin, pik, server->pinKey())},
                     {"amount", "000000010000"}};
    const auto keys = server->issuedKeys(std::string(fixture::kReaderTermid));
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), keys->mac).substr(0, 8));
    return fields;
  }

  size_t accepted(int n) {
    auto lock = server->lock();
    size_t count = 0;
    for (const auto& commit : server->feature<standin::PayState>().commits) count += commit.srcsid == "Q" + std::to_string(n);
    return count;
  }

  testing::CommitKillRounds::Child childOf(int n) {
    Json fields = Json::array();
    for (const auto& [k, v] : commitFields(n)) fields.push_back(Json::array({k, v}));
    return {"CommitJournalKillChild.*",
            Json::object({{"url", server->apiBaseAddress() + "commitTransaction.json"}, {"fields", fields}}).dump()};
  }

  // What every round leaves, wherever it was killed: one commit at most, the page at the next
  // start at most once, for this commit, and never after a judged reply. Whether it showed one.
  bool nextStart(const testing::CommitKillRounds::Round& round) {
    const int n = round.n;
    testing::JournalStartStack nav;
    const bool page = CommitJournal::showLeftBehind(*nav);
    EXPECT_LE(accepted(n), 1u) << "one commit a payment";
    if (round.judged()) {
      EXPECT_FALSE(page) << "a record survived a judged reply";
    }
    if (page) {
      EXPECT_EQ(timeOutPageQueryNumber(*nav), "Q" + std::to_string(n));
    }
    // Once the page is left, a second start shows nothing.
    nav.leavePages();
    EXPECT_FALSE(CommitJournal::showLeftBehind(*navigation()));
    return page;
  }

  void expectNothingSecretOnDisk() {
    for (const auto& name : platform::fs::list(CommitJournal::folder())) {
      EXPECT_FALSE(name.ends_with(".damaged")) << "an atomically written record was found damaged: " << name;
    }
    // No file holds the card's tracks, the PIN block or the card number.
    const Fields sample = commitFields(0);
    for (const auto& [name, text] : testing::sandboxFileTexts()) {
      EXPECT_EQ(text.find(fixture::encryptedTracksHex("0007")), std::string::npos) << name;
      EXPECT_EQ(text.find(std::string(fixture::kCardPan)), std::string::npos) << name;
      for (const auto& [k, v] : sample) {
        if (k == "pinkey" || k == "mac") {
          EXPECT_EQ(text.find(v), std::string::npos) << name << " holds " << k;
        }
      }
    }
  }

  std::string pik;
};

// The child of a round: the commit's journaled send, then the reply judged as the pay screens
// judge it. The test tells it the address and the fields; it says how far it got.
TEST(CommitJournalKillChild, SendsTheRoundsCommitAndJudgesItsReply) {
  const auto child = testing::KillRoundChild::ofThisProcess();
  if (!child) GTEST_SKIP() << "run by CommitJournalKillTest";
  const Json told = child->told();
  const std::string url = told.value("url", "");
  std::vector<standin::HttpStandin::Field> fields;
  for (const auto& field : told.value("fields", Json::array())) {
    fields.emplace_back(field[0].get<std::string>(), field[1].get<std::string>());
  }
  PayOperations::Prepared prepared;
  for (const auto& [k, v] : fields) prepared.fields.push_back({k, v});
  prepared.send = [url, fields]() -> Reply<Committed> {
    auto request = platform::net::HttpRequest::make(url, true);
    for (const auto& [k, v] : fixture::identity()) request->addPostValue(k, v);
    for (const auto& [k, v] : fields) request->addPostValue(k, v);
    request->startSynchronous();
    if (request->error()) return Reply<Committed>::outcomeUnknown({});
    auto json = platform::json::parse(request->responseString());
    if (!json || !json->is_object()) return Reply<Committed>::outcomeUnknown({});
    const std::string code = (*json)["retStatus"].value("retCode", "");
    if (code == "0000") return Reply<Committed>::ok(Committed{});
    return Reply<Committed>::refused(code, "");
  };
  child->reached(testing::CommitKillRounds::kSending);
  auto journaled = CommitJournal::journaled(std::move(prepared));
  const Reply<Committed> reply = journaled.send();
  child->reached(testing::CommitKillRounds::kReplyInHand);
  EXPECT_EQ(testing::routedOutcome(reply, *journaled.record), 0) << "the receipt";
  child->reached(testing::CommitKillRounds::kJudged);
}

TEST_F(CommitJournalKillTest, EveryInDoubtCommitShowsItsTimeOutPageOnceAfterARestartAndNoJudgedOneDoes) {
  using testing::CommitKillRounds;
  using Kill = CommitKillRounds::Kill;
  CommitKillRounds rounds;
  rounds.setSettled(testing::standinsSettled({&server->http()}));
  CommitKillRounds::Counts counts;
  int pages = 0;
  rounds.runStaged(
      16, [&](int n) { return testing::mainApiStaged(*server, "commitTransaction", CommitKillRounds::killOf(n), childOf(n)); },
      [&](const CommitKillRounds::Round& round) {
        const Kill kill = CommitKillRounds::killOf(round.n);
        counts.add(kill);
        const size_t taken = accepted(round.n);
        const bool page = nextStart(round);
        pages += page;
        // The record is written before the commit leaves and goes only once its reply is judged.
        EXPECT_EQ(page, kill != Kill::Judged) << CommitKillRounds::nameOf(kill);
        EXPECT_EQ(taken, kill == Kill::NotTaken ? 0u : 1u) << CommitKillRounds::nameOf(kill);
      });
  expectNothingSecretOnDisk();
  std::cout << "[          ] staged rounds: " << counts.text() << "; " << pages << " time-out pages\n";
  counts.expectEach(4);
}

// Kills at random moments find what the stages leave out (a record cut off while written, a
// request cut off on its way); they assert only what holds wherever the kill lands.
TEST_F(CommitJournalKillTest, CommitsKilledAtRandomMomentsLeaveOneCommitAndAtMostOnePage) {
  using testing::CommitKillRounds;
  // The server holds each processed commit a moment before it answers.
  server->script("commitTransaction", MainApiStandin::Scripted::slow(std::chrono::milliseconds(10)).processingFirst());
  CommitKillRounds rounds;
  rounds.setSettled(testing::standinsSettled({&server->http()}));
  int pages = 0, judged = 0;
  rounds.run(
      40, 20261212, [&](int n) { return childOf(n); },
      [&](const CommitKillRounds::Round& round) {
        judged += round.judged();
        pages += nextStart(round);
      });
  expectNothingSecretOnDisk();
  std::cout << "[          ] random rounds: 40 (" << judged << " judged); " << pages << " time-out pages; a whole commit "
            << rounds.wholeCommit().count() << " us\n";
}

}  // namespace
}  // namespace nvx
