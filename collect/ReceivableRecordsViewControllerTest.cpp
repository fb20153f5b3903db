// The collection history: each list read once, a changed waiting group read again alone, a
// group that stopped waiting moved out (and the finished list read again), replies of the wrong
// shape a prompt.
#include "collect/ReceivableRecordsViewController.h"

#include <gtest/gtest.h>

#include "collect/testing/CollectTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

// Helpers shared by the tests below. The server's request log is what shows whether a list was
// read again, so the helpers return only after the screen has gone idle.
class ReceivableRecordsViewControllerTest : public testing::CollectTestFixture {
 protected:
  // Pushes the screen and waits until nothing is pending. The first list has been asked for and
  // answered on return, so request counts taken next are settled.
  std::shared_ptr<ReceivableRecordsViewController> openHistory() {
    auto screen = ReceivableRecordsViewController::create();
    push(screen);
    idle();
    return screen;
  }
  // The group lists asked for: "0" waiting, "1" finished (one group or all).
  size_t listCalls(const char* state) {
    // Counts over the server's whole request log, so a test compares running totals: 1 after
    // opening, 2 after one more read of the same list.
    size_t n = 0;
    for (const auto& r : server->http().requests()) {
      if (r.path.find("getKTWGroupList") != std::string::npos &&
          r.query.find(std::string("state=") + state) != std::string::npos) {
        ++n;
      }
    }
    return n;
  }
  // Taps a segment by its localized title and waits for any read this starts. A failed ASSERT
  // leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void pick(const char* segment) {
    settle();
    ASSERT_TRUE(inspector().tapSegment(L(segment)).isOk());
    idle();
  }
};

TEST_F(ReceivableRecordsViewControllerTest, EachListIsReadOnceAndAGroupWithoutATimeShowsTheStartOf1970) {
  makeGroup({1000}, {1});
  makeGroup({2000, 3000});
  auto history = openHistory();
  EXPECT_EQ(listCalls("1"), 1u);
  EXPECT_EQ(listCalls("0"), 0u);
  ASSERT_TRUE(history->finished());
  EXPECT_EQ(history->finished()->size(), 0u);  // nothing is finished on the server yet

  // The reply holds a group without createTime and a bare string in place of a second group. The
  // string is dropped and the rest of the list kept, hence a size of 1 below.
  server->script("getKTWGroupList",
                 Scripted::success(Json::object(
                     {{"groupInfo", Json::array({Json::object({{"groupId", "G9"}, {"groupName", "AA分账"},
                                                               {"totalAmount", 50.5}, {"currItems", 2}}),
                                                 "not a group"})}})),
                 1);
  // Waiting, finished and waiting again: three switches, yet one request for each list in total.
  ASSERT_NO_FATAL_FAILURE(pick("WaiteReceive"));
  ASSERT_NO_FATAL_FAILURE(pick("HaveReceived"));
  ASSERT_NO_FATAL_FAILURE(pick("WaiteReceive"));
  EXPECT_EQ(listCalls("0"), 1u);
  EXPECT_EQ(listCalls("1"), 1u);
  ASSERT_TRUE(history->waiting());
  ASSERT_EQ(history->waiting()->size(), 1u);
  const auto texts = history->rowTexts(history->waiting()->front(), true);
  // A missing time is treated as 0. The expected text comes from the same conversion, not from a
  // fixed date.
  EXPECT_EQ(texts[1], collect_time::localText("0", "yyyy-MM-dd"));
  EXPECT_EQ(texts[2], "50.50元/2人");
  EXPECT_TRUE(inspector().byText("50.50元/2人"));
}

// A group's total is shown here as the list writes it, to the fen: a total the server summed in
// binary fractions, or sent with more decimals, is listed rounded half up to the fen; a total that
// is no amount still fails the list as damaged.
TEST_F(ReceivableRecordsViewControllerTest, AGroupTotalIsListedToTheFenItIsShownAt) {
  // The total is kept as Json so that numbers, strings and a boolean all travel through the reply
  // just as a server would send them.
  struct Case {
    Json total;
    std::optional<std::string> shown;   // nothing: the list fails
  };
  // 0.1 + 0.2 is 0.30000000000000004 as a double and must read 0.30. Rounding happens once:
  // 1.004999 gives 1.00, where going through 1.005 first would give 1.01. The comma in "1,234.505"
  // is accepted. A negative total fails even though -0.001 would round to zero, and 1e300 is too
  // large for a 64-bit count of fen.
  const Case cases[] = {
      {0.1 + 0.2, "0.30元/1人"},
      {"0.30000000000000004", "0.30元/1人"},
      {"1,234.505", "1234.51元/1人"},
      {"0.005", "0.01元/1人"},
      {1.004999, "1.00元/1人"},
      {1e-7, "0.00元/1人"},
      {"12.3400", "12.34元/1人"},
      {50, "50.00元/1人"},
      {"-0.001", std::nullopt},
      {"1.00.5", std::nullopt},
      {"abc", std::nullopt},
      {true, std::nullopt},
      {1e300, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total.dump());
    server->script("getKTWGroupList",
                   Scripted::success(Json::object({{"groupInfo", Json::array({Json::object(
                                                                      {{"groupId", "G1"}, {"groupName", "聚餐"},
                                                                       {"totalAmount", c.total}, {"currItems", 1}})})}})),
                   1);
    // Taken before the screen exists. The wait needs a new request as well as a hidden spinner,
    // since the spinner is also hidden before the request goes out.
    const size_t lists = calls("getKTWGroupList");
    auto history = ReceivableRecordsViewController::create();
    push(history);
    awaitReply([&] { return calls("getKTWGroupList") > lists && !spinnerShown(); });
    // A failed list leaves finished() without a value, which differs from a list that was read and
    // came back empty.
    if (!c.shown) {
      EXPECT_EQ(prompt(), L("Error_Data"));
      EXPECT_FALSE(history->finished());
    } else {
      ASSERT_TRUE(history->finished());
      ASSERT_EQ(history->finished()->size(), 1u);
      EXPECT_EQ(history->rowTexts(history->finished()->front(), false)[2], *c.shown);
      EXPECT_TRUE(inspector().byText(*c.shown));
      EXPECT_FALSE(prompt());
    }
    // Each case pushes its own history screen, so the stack is emptied before the next one.
    services->navigation->popToRoot(false);
    settle();
  }
}

// Follows one group through the real screens: open it from the waiting list, mark its last open
// item collected, go back, and see it leave one list and turn up in the other.
TEST_F(ReceivableRecordsViewControllerTest, AWaitingGroupCollectedInFullMovesToTheFinishedList) {
  // The first item is already collected and the second is open, so marking one item completes the
  // group.
  const auto done = makeGroup({1000, 2000}, {1, 0});
  const auto other = makeGroup({500});
  auto history = openHistory();
  ASSERT_NO_FATAL_FAILURE(pick("WaiteReceive"));
  ASSERT_TRUE(history->waiting());
  ASSERT_EQ(history->waiting()->size(), 2u);
  // The tap below goes to row 0, so this group must be the first one listed.
  ASSERT_EQ(history->waiting()->front().iid, done);

  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  idle();
  auto group = std::dynamic_pointer_cast<ReceivableRecordViewController>(top());
  ASSERT_TRUE(group);
  // The open item marked collected: the group screen reads it again and the history will hear.
  auto open = detailButton(*group, 1);
  ASSERT_TRUE(open && open->tap());
  ASSERT_TRUE(inspector().chooseInSheet(L("HaveCompleteReceivable")).isOk());
  settle();
  auto mark = std::dynamic_pointer_cast<ReceivableDoneViewController>(top());
  ASSERT_TRUE(mark);
  ASSERT_TRUE(inspector().type(*mark->remarkView(), "现金").isOk());
  settle();
  ASSERT_TRUE(inspector().tap(L("Ok")).isOk());
  idle();
  ASSERT_EQ(top(), group);
  ASSERT_NO_FATAL_FAILURE(tapBack(*group));
  // The history hears of the change and then sends its one-group query, so the row goes only after
  // that reply. The checks below repeat the condition in case the wait runs out.
  pump([&] { return top() == history && history->waiting()->size() == 1; }, 10);
  idle();
  ASSERT_EQ(history->waiting()->size(), 1u);
  EXPECT_EQ(history->waiting()->front().iid, other);
  EXPECT_TRUE(history->finishedIsStale());
  // One-group query, then the finished list again on the next switch.
  auto oneGroup = lastRequestTo("getKTWGroupList");
  ASSERT_TRUE(oneGroup);
  EXPECT_NE(oneGroup->query.find("groupId=" + done), std::string::npos) << oneGroup->query;
  ASSERT_NO_FATAL_FAILURE(pick("HaveReceived"));
  // One read on opening and one on this switch, because the finished list had been marked stale.
  EXPECT_EQ(listCalls("1"), 2u);
  ASSERT_TRUE(history->finished());
  ASSERT_EQ(history->finished()->size(), 1u);
  EXPECT_EQ(history->finished()->front().iid, done);
  // 1000 + 2000 fen, the sum of both items.
  EXPECT_EQ(history->finished()->front().amountFen, 3000);
}

TEST_F(ReceivableRecordsViewControllerTest, RepliesOfTheWrongShapeArePromptsAndKeepTheList) {
  const auto id = makeGroup({1000});
  auto history = openHistory();
  ASSERT_NO_FATAL_FAILURE(pick("WaiteReceive"));
  ASSERT_EQ(history->waiting()->size(), 1u);
  // Calls the delegate method directly with a scripted one-group reply, waits for the request this
  // causes, and returns the prompt shown, or nothing if there is none.
  auto report = [&](Scripted reply) {
    server->script("getKTWGroupList", std::move(reply), 1);
    auto group = ReceivableRecordViewController::create();
    group->setItem(ReceivableItem{id, "AA分账", 1000, 1, "0"});
    settle();
    const size_t before = calls("getKTWGroupList");
    history->ReceivableRecordEdit(*group, group->item());
    awaitReply([&] { return calls("getKTWGroupList") > before && !spinnerShown(); });
    return prompt();
  };
  // Two different messages: a groupInfo that is no list, or no data at all, gives the one-group
  // text, while a group with an unreadable createTime gives Error_Data.
  EXPECT_EQ(report(Scripted::success(Json::object({{"groupInfo", "none"}}))), "异常数据");
  EXPECT_EQ(report(Scripted::successWithoutData()), "异常数据");
  EXPECT_EQ(report(Scripted::success(Json::object(
                {{"groupInfo", Json::array({Json::object({{"groupId", id}, {"createTime", "yesterday"}})})}}))),
            L("Error_Data"));
  EXPECT_EQ(report(Scripted::htmlErrorPage(500)).has_value(), true);
  // After four failed replies the waiting group is still listed.
  EXPECT_EQ(history->waiting()->size(), 1u);
  // An update in place.
  EXPECT_EQ(report(Scripted::success(Json::object(
                {{"groupInfo", Json::array({Json::object({{"groupId", id}, {"groupName", "聚餐"}, {"totalAmount", "80.00"},
                                                          {"currItems", 3}, {"createTime", 1797066000000}})})}}))),
            std::nullopt);
  EXPECT_EQ(history->waiting()->front().name, "聚餐");
  // "80.00" yuan is held as 8000 fen.
  EXPECT_EQ(history->waiting()->front().amountFen, 8000);

  // Lists: not a list, or no data at all.
  ASSERT_NO_FATAL_FAILURE(pick("HaveReceived"));
  // Declared outside the loop because the last screen is used again after it.
  std::shared_ptr<ReceivableRecordsViewController> fresh;
  int shape = 0;
  for (Scripted list : {Scripted::success(Json::object({{"groupInfo", Json::object()}})), Scripted::successWithoutData()}) {
    SCOPED_TRACE(shape++);
    settle();
    fresh = ReceivableRecordsViewController::create();
    server->script("getKTWGroupList", std::move(list), 1);
    const size_t lists = calls("getKTWGroupList");
    push(fresh);
    awaitReply([&] { return calls("getKTWGroupList") > lists && !spinnerShown(); });
    EXPECT_GT(calls("getKTWGroupList"), lists);
    EXPECT_EQ(prompt(), L("Error_Data"));
    EXPECT_FALSE(fresh->finished());
  }
  // A report while the finished segment shows is not acted on.
  const size_t calls = listCalls("0");
  auto group = ReceivableRecordViewController::create();
  group->setItem(ReceivableItem{id, "AA分账", 1000, 1, "0"});
  // The fresh screen still shows the finished segment it opened with, so the report must cause no
  // request.
  fresh->ReceivableRecordEdit(*group, group->item());
  idle();
  // Here calls is the local count, which hides the fixture's method of that name.
  EXPECT_EQ(listCalls("0"), calls);
}

}  // namespace
}  // namespace nvx
