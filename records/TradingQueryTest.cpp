// The trade history as a user pages and filters it, against the stand-in's test trades.
#include <gtest/gtest.h>

#include "platform/testing/Settle.h"
#include "platform/ui/Inspector.h"
#include "records/SearchTradingQueryViewController.h"
#include "records/TradeQueryCell.h"
#include "records/TradingQueryView.h"
#include "records/TradingQueryViewController.h"
#include "records/TransactionsDetailsViewController.h"
#include "records/testing/RecordsScreenFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class TradingQueryTest : public testing::RecordsScreenFixture {
 protected:
  // Shows the list and returns once its first page is in, so a test can drag or filter at once.
  // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
  // value.
  std::shared_ptr<TradingQueryViewController> openList() {
    auto list = show(TradingQueryViewController::create());
    EXPECT_TRUE(settled([&] { return idle(*list) && !list->list()->tradingRecordArray().empty(); }))
        << inspector().render();
    return list;
  }
  // Reads the footer's loading mark, which is also clear when nothing has been asked yet. The
  // waits below therefore pair it with a request count, a list size or a prompt.
  static bool idle(const TradingQueryViewController& list) { return !list.list()->loadingActivityView()->loading(); }
  size_t historyCalls() const { return requests("getTradeHisList").size(); }
  // Keeps the field names in the order they were sent and drops the values, so that the order
  // itself can be compared.
  static std::vector<std::string> names(const standin::HttpStandin::Request& r) {
    std::vector<std::string> out;
    for (const auto& [name, value] : r.queryFields) out.push_back(name);
    return out;
  }
};

TEST_F(TradingQueryTest, FirstPageAsksWithoutFilterThenPagesToTheEndAndNoFurther) {
  auto list = openList();
  // A reference to the list's own vector, not a copy: the waits below see it grow from 10 to 20 to
  // 23.
  const auto& records = list->list()->tradingRecordArray();
  ASSERT_EQ(records.size(), 10u);
  const auto first = requests("getTradeHisList").front();
  EXPECT_EQ(first.path, "/iphone/getTradeHisList/13800000000.json");
  const std::vector<std::string> order{"userToken", "startPage", "pageSize", "startTime", "endTime",
                                       "tradeType", "uid",       "vercode",  "debug"};
  auto sent = names(first);
  // Cuts the sent names to the length of the expected ones, so that fields after "debug" are not
  // compared. The std::min keeps resize from padding a shorter list with empty names.
  sent.resize(std::min(sent.size(), order.size()));
  EXPECT_EQ(sent, order);
  // With no filter chosen, the two times and the type each go out as one space (%20), not as empty
  // values. A chosen filter without a type sends an empty one instead, as the filter test below
  // shows.
  EXPECT_NE(first.query.find("startPage=1&pageSize=10&startTime=%20&endTime=%20&tradeType=%20&uid="), std::string::npos)
      << first.query;
  EXPECT_NE(first.query.find("&debug=1"), std::string::npos);
  EXPECT_EQ(list->tradingRecordTableView()->tableFooterView(), list->list()->loadingActivityView());
  EXPECT_TRUE(list->list()->tipImageView()->isHidden());

  // Rows: the amount with its unit, the hint only for the types whose state the detail shows.
  EXPECT_TRUE(inspector().byText("150.00元"));
  EXPECT_EQ(inspector().findAll([](const platform::ui::View& v) {
              auto* label = dynamic_cast<const platform::ui::Label*>(&v);
              return label && label->text() == TradeQueryCell::kStatusHint;
            }).size(),
            2u) << "the two U16 trades of the first ten\n" << inspector().render();

  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(settled([&] { return idle(*list) && records.size() == 20; }));
  // Field 1 is startPage, after userToken in the order checked above.
  EXPECT_EQ(requests("getTradeHisList").back().queryFields[1].second, "2");
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(settled([&] { return idle(*list) && records.size() == 23; }));
  EXPECT_FALSE(list->tradingRecordTableView()->tableFooterView()) << "no more records follow";
  // The page number moves on after each page taken, the last one included: three pages (10 + 10 +
  // 3 records) leave it at 4.
  EXPECT_EQ(list->list()->startPage(), 4);

  const size_t calls = historyCalls();
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  // Asks directly as well, because a drag without a footer might never reach the request. Running
  // the loop until idle gives a wrongly started request time to show in the count.
  list->requestTradingRecordList();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(prompt(), TradeRecordList::kNoMoreRecords);
  EXPECT_EQ(historyCalls(), calls) << "nothing is asked past the last page";
}

TEST_F(TradingQueryTest, AnEmptyHistoryShowsThePictureAndDoesNotScroll) {
  records()->tradesMade = true;   // the test user has no trades
  auto list = show(TradingQueryViewController::create());
  // The count is part of the wait because an idle, empty list looks the same before the request as
  // after an empty reply.
  ASSERT_TRUE(settled([&] { return historyCalls() == 1 && idle(*list); }));
  EXPECT_FALSE(list->list()->tipImageView()->isHidden());
  EXPECT_FALSE(list->tradingRecordTableView()->isScrollEnabled());
  EXPECT_FALSE(list->tradingRecordTableView()->tableFooterView());
}

TEST_F(TradingQueryTest, ALoadMoreWhileAPageIsOnItsWaySendsNothing) {
  auto list = openList();
  // Holds back the answer to one request only, here the second page's, so that the list stays
  // loading until releaseHeld.
  server->script("getTradeHisList", Scripted::heldReply(), 1);
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(await([&] { return historyCalls() == 2; }));
  // Both ways of asking are tried while the page is on its way: the user's drag and the direct
  // call.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  list->requestTradingRecordList();
  EXPECT_EQ(historyCalls(), 2u);
  server->http().releaseHeld();
  ASSERT_TRUE(settled([&] { return idle(*list) && list->list()->tradingRecordArray().size() == 20; }));
  // Counted again after the page has arrived, so that a request put off until then would be
  // noticed too.
  EXPECT_EQ(historyCalls(), 2u);
}

TEST_F(TradingQueryTest, AFailedPageKeepsTheListAndLetsTheNextTriggerAskAgain) {
  auto list = openList();
  server->script("getTradeHisList", Scripted::error("9999", "系统繁忙"), 1);
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(settled([&] { return prompt() == "系统繁忙"; }));
  EXPECT_TRUE(idle(*list));
  EXPECT_EQ(list->list()->tradingRecordArray().size(), 10u);
  // The number stays at the failed page, so the next drag asks for page 2 again and the list
  // reaches 20 without a gap.
  EXPECT_EQ(list->list()->startPage(), 2);
  promptGone();
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(settled([&] { return idle(*list) && list->list()->tradingRecordArray().size() == 20; }));
}

// A later page answered "0000" without data used to be taken for a page of no records: the list
// of ten said "没有相应的交易记录" and stopped scrolling. It is the request layer's success without
// data, and the list stays as it was; only data of another shape is a page without records.
TEST_F(TradingQueryTest, ALaterPageWithoutDataIsToldAsSuchAndTheListStillScrolls) {
  struct Case {
    const char* what;
    // Data that is a text still makes a page, but one with isObject false and no records. It
    // brings the no-records prompt and stops the scrolling, while the ten rows already shown stay.
    Scripted answer;
    std::string prompt;
    bool scrolls;
  };
  const Case cases[] = {
      {"no data", Scripted::successWithoutData(), platform::Strings::localized("ReturnDataIsNil"), true},
      {"a text", Scripted::success(Json("none")), TradeRecordList::kNoRecords, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = openList();
    const size_t before = historyCalls();
    server->script("getTradeHisList", c.answer, 1);
    ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
    ASSERT_TRUE(settled([&] { return historyCalls() == before + 1 && idle(*list) && prompt().has_value(); }));
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(list->list()->tradingRecordArray().size(), 10u);
    EXPECT_EQ(list->list()->startPage(), 2);
    EXPECT_EQ(list->tradingRecordTableView()->isScrollEnabled(), c.scrolls);
    // The prompt is cleared and the screen popped before the next case, whose wait would otherwise
    // find this case's prompt already there.
    promptGone();
    services->navigation->pop(false);
  }
}

// An expired login used to leave the list marked as loading for good: after logging in again no
// filter or page was ever asked for.
TEST_F(TradingQueryTest, AnExpiredLoginLeavesTheListFreeToAskAgain) {
  // Scripted before the list is shown, because showing it sends the first request.
  server->script("getTradeHisList", Scripted::tokenExpired(), 1);
  auto list = show(TradingQueryViewController::create());
  ASSERT_TRUE(settled([&] { return historyCalls() == 1 && idle(*list); })) << "the loading mark is cleared";
  EXPECT_TRUE(list->list()->tradingRecordArray().empty());
  platform::ui::AlertView::dismissAll();
  // The filter is the proof that the mark was cleared: a list still marked as loading would send
  // nothing, and the count would stay at 1.
  list->returnDataWithStartDate("2013-05-01 00:00:00", "2013-06-01 10:00:00", "", "全部");
  ASSERT_TRUE(settled([&] { return historyCalls() == 2 && idle(*list); }));
  EXPECT_EQ(list->list()->tradingRecordArray().size(), 10u);
}

TEST_F(TradingQueryTest, ANewFilterStartsAgainAtPageOneWithItsHeader) {
  auto list = openList();
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(settled([&] { return idle(*list) && list->list()->tradingRecordArray().size() == 20; }));

  list->returnDataWithStartDate("2013-05-20 00:00:00", "2013-06-01 10:00:00", "", "全部");
  // The third request in all: the two pages of the unfiltered list, then the filter's first page.
  ASSERT_TRUE(settled([&] { return idle(*list) && historyCalls() == 3; }));
  const auto sent = requests("getTradeHisList").back();
  EXPECT_NE(sent.query.find("startPage=1&pageSize=10&startTime=2013-05-20%2000:00:00&endTime=2013-06-01%2010:00:00"
                            "&tradeType=&uid="),
            std::string::npos)
      << sent.query;
  // The range is the day part of both times joined by a hyphen: "2013-05-20 00:00:00" gives
  // "2013-05-20".
  EXPECT_EQ(list->list()->dateString(), "2013-05-20-2013-06-01");
  EXPECT_TRUE(inspector().byText("2013-05-20-2013-06-01"));
  EXPECT_TRUE(inspector().byText("时间段"));
  // Nine also shows that the 20 earlier rows were replaced; had the new page been appended, there
  // would be 29.
  EXPECT_EQ(list->list()->tradingRecordArray().size(), 9u) << "the trades of the 12 days";

  // The short start date only empties the header's range; the request is still sent, as the count
  // of 4 shows.
  list->returnDataWithStartDate("2013-05", "2013-06-01 10:00:00", "U26", "收款");
  ASSERT_TRUE(settled([&] { return idle(*list) && historyCalls() == 4; }));
  EXPECT_EQ(list->list()->dateString(), "") << "a date text shorter than a day shows no range";
  // Field 5 is tradeType, by the order checked in the first test.
  EXPECT_EQ(requests("getTradeHisList").back().queryFields[5], std::make_pair(std::string("tradeType"), std::string("U26")));
}

// A filter's value holding the query's separators arrives whole under its name.
TEST_F(TradingQueryTest, AFiltersValueArrivesWholeWhateverItHolds) {
  auto list = openList();
  const size_t before = historyCalls();
  // Put into the query unescaped, this value would end at "U26", and the rest would become a
  // second startPage field. The plus is there because form decoding turns a bare one into a space.
  list->returnDataWithStartDate("2013-05-20 00:00:00", "2013-06-01 10:00:00", "U26&startPage=9+x", "收款");
  ASSERT_TRUE(settled([&] { return idle(*list) && historyCalls() == before + 1; }));
  const auto sent = requests("getTradeHisList").back();
  std::vector<std::string> types, pages;
  // Gathers every value under each name rather than the first, so that a duplicate field would
  // show as an extra entry.
  for (const auto& [name, value] : sent.queryFields) {
    if (name == "tradeType") types.push_back(value);
    if (name == "startPage") pages.push_back(value);
  }
  EXPECT_EQ(types, std::vector<std::string>{"U26&startPage=9+x"}) << sent.query;
  EXPECT_EQ(pages, std::vector<std::string>{"1"}) << "no second page number split off the value";
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"getTradeHisList"}), std::vector<std::string>{});
}

// A page of the previous filter that arrived after a new filter used to join the new filter's
// list (and the new filter was never asked for while it was on its way).
TEST_F(TradingQueryTest, APageOfThePreviousFilterIsDroppedAndTheNewOneAsked) {
  auto list = openList();
  // Holds the old filter's second page, which fixes the order of arrival: the new filter's page
  // comes first, the old one only on release.
  server->script("getTradeHisList", Scripted::heldReply(), 1);
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(await([&] { return historyCalls() == 2; }));
  list->returnDataWithStartDate("2013-05-29 00:00:00", "2013-06-01 10:00:00", "U16", "转账汇款");
  // The third request goes out although the second is still unanswered: unlike a load-more, a new
  // filter does not wait for the page on its way.
  ASSERT_TRUE(settled([&] { return idle(*list) && historyCalls() == 3; }));
  // The previous filter's page comes now, after the new filter's, however fast the machine.
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  server->http().releaseHeld();
  // Lets the released reply get all the way to the list before looking. Without these two steps
  // the checks could pass merely because the late page had not arrived yet.
  EXPECT_TRUE(platform::testing::settleIo());
  platform::RunLoop::main().runUntilIdle();
  const auto& shown = list->list()->tradingRecordArray();
  // One trade matches the new filter; had the dropped page of ten joined it, there would be 11.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front().dealTypeCode, "U16");
}

// A trade's time that no clock time can hold (beyond 2262 or before 1677, as a number or as a
// text) shows no date in its row rather than a date the conversion made up; the other rows
// show theirs.
TEST_F(TradingQueryTest, ATradeTimeBeyondTheClockShowsNoDate) {
  // Pieces of JSON source, put into the body as they stand: two bare numbers and two quoted texts.
  // The first is 1 June 2013 in milliseconds and the only one a clock time can hold.
  const char* const times[] = {"1370052000000", "1e300", R"("99999999999999999")", R"("-1e20")"};
  std::string details;
  for (const char* time : times) {
    if (!details.empty()) details += ",";
    details += R"({"dealTypeCode": "U26", "dealTypeName": "收款", "dealAmount": 15000, "dealStartDateTime": )" +
               std::string(time) + "}";
  }
  server->script("getTradeHisList",
                 Scripted::rawBody(R"({"retStatus": {"retCode": "0000", "errMsg": "OK"}, "retData": {"pageResult": )"
                                   R"({"pageSize": 10, "pageStart": 0, "pageNo": 1, "totalCount": 4, "totalPage": 1}, )"
                                   R"("dealDetails": [)" + details + "]}}"),
                 1);
  auto list = openList();
  // All four records are kept: an impossible time costs a row its date, not its place in the list.
  ASSERT_EQ(list->list()->tradingRecordArray().size(), 4u);
  // Finds dates by the character "年" in a label's text, so any other label on this screen
  // containing it would be counted as well.
  const auto dates = inspector().findAll([](const platform::ui::View& v) {
    auto* label = dynamic_cast<const platform::ui::Label*>(&v);
    return label && label->text().find("年") != std::string::npos;
  });
  EXPECT_EQ(dates.size(), 1u) << inspector().render();
}

TEST_F(TradingQueryTest, ARowOpensItsTradeDetail) {
  auto list = openList();
  ASSERT_TRUE(inspector().tapCell(0, 2).isOk());
  platform::RunLoop::main().runUntilIdle();
  // The cast gives null when another kind of screen is on top, and the ASSERT then stops the test
  // before the pointer is used.
  auto detail = std::dynamic_pointer_cast<TransactionsDetailsViewController>(top());
  ASSERT_TRUE(detail);
  // Type and sequence number together show that the detail was given the tapped row's trade and
  // not a neighbour's.
  EXPECT_EQ(detail->tradeData().dealTypeCode, "U34");
  EXPECT_EQ(detail->tradeData().sysSeq, "SEQ100002");
}

TEST_F(TradingQueryTest, TheHomeViewFormPagesTheSameWay) {
  auto view = TradingQueryView::initWithFrame({0, 0, 320, 460});
  services->screen->view()->addSubview(view);
  // The test asks for no page itself: building the view is enough to bring the first one.
  view->buildView();
  ASSERT_TRUE(settled([&] { return view->list()->tradingRecordArray().size() == 10 &&
                                   !view->list()->loadingActivityView()->loading(); }));
  const auto table = view->list()->tradingRecordTableView();
  EXPECT_EQ(table->frame().y, 44);
  // Ten rows of 54 and the extra 44 make 584. It is a lower bound, since the content may hold more
  // than the rows.
  EXPECT_GE(table->contentSize().height, 10 * 54 + 44) << "the view's table grows by 44 after a page";
  ASSERT_TRUE(inspector().tapControl(*view->filterButton()).isOk());
  platform::RunLoop::main().runUntilIdle();
  auto search = std::dynamic_pointer_cast<SearchTradingQueryViewController>(top());
  ASSERT_TRUE(search);
  // Compared as pointers to the delegate interface, because with several base classes that part of
  // the view may lie at another address than the view itself.
  EXPECT_EQ(search->delegateData().get(), static_cast<SearchTradingQueryViewControllerDelegate*>(view.get()));
}

}  // namespace
}  // namespace nvx
