#include <gtest/gtest.h>

#include "core/text/DateFormats.h"
#include "core/text/MoneyFormat.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AttributedLabel.h"
#include "wallet/PaymentsDetailViewController.h"
#include "wallet/SearchWalletTrideViewController.h"
#include "wallet/WalletIncomDetailViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using List = WalletIncomDetailViewController;
using Detail = PaymentsDetailViewController;
using platform::Json;
using platform::ui::Color;
using Record = standin::WalletState::Record;
using Scripted = standin::MainApiStandin::Scripted;

constexpr Color kRed = Color::rgb255(255, 0, 0);

class WalletRecordsTest : public testing::WalletScreenFixture {
 protected:
  // Adds a record to the server's wallet while holding its lock, since the server may be reading
  // the same state. A termDate replaces the date of the record just added, which is the last one
  // in the list; an empty one leaves the date as addWalletRecord set it.
  void add(Record record, std::string termDate = {}) {
    auto lock = server->lock();
    auto& wallet = server->feature<standin::WalletState>();
    standin::addWalletRecord(wallet, std::move(record));
    if (!termDate.empty()) wallet.records.back().termDate = termDate;
  }
  void addPayments(int count) {
    // The amounts rise by one fen from 100, so no two records of a batch are the same.
    for (int i = 0; i < count; ++i) add(Record{.category = "B", .traceDCFG = "C", .amountFen = 100 + i});
  }
  std::shared_ptr<List> openList() {
    // Must come before show(): opening the list sends the first request, and pages() has to count
    // that one as 1.
    base = calls("queryDetailReport");
    auto list = show(List::create());
    // The request count alone would be reached while the reply is still under way. The hidden
    // spinner tells that the list has dealt with it, and only then can its rows be checked.
    EXPECT_TRUE(await([&] { return pages() == 1 && !spinnerShown(); })) << callLog();
    settle(0);
    inspector().render();
    return list;
  }
  // The query fields of the latest record request.
  std::map<std::string, std::string> lastQuery() {
    std::map<std::string, std::string> fields;
    for (const auto& request : server->http().requests()) {
      if (request.path.find("/queryDetailReport/") == std::string::npos) continue;
      // Cleared at each matching request, so the fields of the last one remain and none of an
      // earlier page mix in. Without any match the map stays empty, and at() in a test would
      // throw.
      fields.clear();
      for (const auto& [key, value] : request.queryFields) fields[key] = value;
    }
    return fields;
  }
  std::shared_ptr<platform::ui::Label> label(std::string_view text) const {
    // Null both when no view shows the text and when the view that shows it is not a Label, so
    // callers check the result before they use it.
    return std::dynamic_pointer_cast<platform::ui::Label>(inspector().byText(text));
  }
  static std::string today(const char* pattern) { return formatDate(platform::clock().wallNow(), pattern); }
  // The record requests since the list opened.
  size_t pages() const { return calls("queryDetailReport") - base; }
  // The number of record requests made before the present list was opened.
  size_t base = 0;
};

// An absent field gives nullopt, which differs from a field sent with an empty value. The first
// field of that name counts.
std::optional<std::string> queryValue(const standin::HttpStandin::Request& request, std::string_view key) {
  for (const auto& [name, value] : request.queryFields) {
    if (name == key) return value;
  }
  return std::nullopt;
}

TEST_F(WalletRecordsTest, TheFirstPageShowsEachRecordsTitleDateAndExactNetAmount) {
  add(Record{.category = "A", .transName = "充值", .transType = "4", .traceDCFG = "D", .amountFen = 10000,
             .balanceFen = 20000});
  add(Record{.category = "B", .transName = "支付", .traceDCFG = "C", .amountFen = 1000, .feeFen = 50,
             .balanceFen = 19050});
  add(Record{.category = "Q", .transName = "积分兑换", .traceDCFG = "D", .amountFen = 1});
  auto list = openList();
  EXPECT_EQ(list->title(), List::kTitle);
  const auto query = lastQuery();
  EXPECT_EQ(query.at("pageStart"), "1");
  EXPECT_EQ(query.at("pageSize"), "20");
  // The dates are sent empty and not left out, as at() would throw on a missing field.
  EXPECT_EQ(query.at("beginTermDate"), "");
  EXPECT_EQ(query.at("endTermDate"), "");
  ASSERT_EQ(list->detailArray().size(), 3u);
  EXPECT_TRUE(list->noRecordimg()->isHidden());

  // Newest first, as the server sends them; an unknown category shows its own name.
  EXPECT_EQ(list->detailArray().front().category, "Q");
  EXPECT_TRUE(inspector().byText("积分兑换"));
  // The list shows the net amount: 1000 fen less a fee of 50 are 950, thus -9.50. The "C" of
  // traceDCFG gives the minus and the red, the "D" of the recharge the plus and the other colour.
  auto payment = label("-9.50元");
  ASSERT_TRUE(payment) << inspector().render();
  EXPECT_EQ(payment->textColor(), kRed);
  auto recharge = label("+100.00元");
  ASSERT_TRUE(recharge);
  EXPECT_EQ(recharge->textColor(), walletrecords::moneyInColor());
  EXPECT_TRUE(inspector().byText("充值"));
  EXPECT_TRUE(inspector().byText("支付"));
  EXPECT_TRUE(inspector().byText(today("yyyy-MM-dd")));
}

TEST_F(WalletRecordsTest, PagingFollowsTheSizeOfTheLastPage) {
  struct Case {
    int records;
    bool asksMore;
  };
  // Fewer than the page size still ask for more from ten on; nine are all there is.
  for (const Case& c : {Case{9, false}, Case{15, true}, Case{25, true}}) {
    SCOPED_TRACE(c.records);
    {
      auto lock = server->lock();
      server->feature<standin::WalletState>().records.clear();
    }
    server->http().clearRequests();
    addPayments(c.records);
    auto list = openList();
    ASSERT_EQ(list->detailArray().size(), static_cast<size_t>(std::min(c.records, 20)));
    ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
    if (!c.asksMore) {
      EXPECT_TRUE(inspector().byText(List::kAllShown));
      // Leaves time for an unwanted request to show up, since checking the count at once would
      // prove little.
      settle(1);
      EXPECT_EQ(pages(), 1u);
    } else {
      ASSERT_TRUE(await([&] { return pages() == 2 && !spinnerShown(); })) << callLog();
      settle(0);
      EXPECT_EQ(lastQuery().at("pageStart"), "2");
      EXPECT_EQ(list->detailArray().size(), static_cast<size_t>(c.records));
      EXPECT_EQ(list->page(), 2);
    }
    services->navigation->popToRoot(false);
    settle(1);
  }
}

// A failed page must not move the page number on. The first pull asks for page 2 and fails, and
// the second asks for page 2 again; had the number advanced, records 21 to 25 would be skipped.
TEST_F(WalletRecordsTest, AFailedExtraPageIsAskedAgainOnTheNextPull) {
  addPayments(25);
  auto list = openList();
  server->script("queryDetailReport", Scripted::error("5001", "系统繁忙"), 1);
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(await([&] { return pages() == 2 && !spinnerShown(); }));
  EXPECT_TRUE(prompted("系统繁忙"));
  // The 20 rows already loaded stay, and the footer is gone again, so the list is ready for
  // another pull.
  EXPECT_EQ(list->detailArray().size(), 20u);
  EXPECT_FALSE(list->tableView()->tableFooterView());
  settle(2.5);
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(await([&] { return pages() == 3 && !spinnerShown(); }));
  EXPECT_EQ(lastQuery().at("pageStart"), "2");
  EXPECT_EQ(list->detailArray().size(), 25u);
}

// Of the 17 records one is dated 2020. The list is first taken to page 2, because only then does a
// search that starts at page 1 show that the page number was reset.
TEST_F(WalletRecordsTest, TheFilterHasDatesOnlyAndAFilteredListStartsAtPageOne) {
  add(Record{.category = "A", .traceDCFG = "D", .amountFen = 500}, "20200101");
  add(Record{.category = "A", .traceDCFG = "D", .amountFen = 700});
  addPayments(15);
  auto list = openList();
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(await([&] { return pages() == 2 && !spinnerShown(); }));
  ASSERT_EQ(list->page(), 2);

  tap(List::kFilter);
  auto filter = awaitTop<SearchWalletTrideViewController>();
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->title(), "筛选");
  EXPECT_EQ(filter->tableView()->numberOfSections(), 2);
  EXPECT_FALSE(inspector().byText(platform::Strings::localized("TransactionType")));
  EXPECT_FALSE(filter->theNextButton());
  EXPECT_EQ(calls("getTradeType"), 0u);
  tap(platform::Strings::localized("Search"));
  settle(1);
  // The filter returns to the very same list object, which then makes its third request.
  ASSERT_EQ(top(), list);
  ASSERT_TRUE(await([&] { return pages() == 3 && !spinnerShown(); }));
  settle(0);
  inspector().render();

  const auto query = lastQuery();
  EXPECT_EQ(query.at("pageStart"), "1");
  EXPECT_EQ(query.at("beginTermDate"),
            formatDate(platform::clock().wallNow() - std::chrono::seconds(30 * 86400), "yyyyMMdd"));
  EXPECT_EQ(query.at("endTermDate"), today("yyyyMMdd"));
  EXPECT_TRUE(list->isSearch());
  EXPECT_EQ(list->detailArray().size(), 16u);  // the record of 2020 is outside the dates
  const std::string from = formatDate(platform::clock().wallNow() - std::chrono::seconds(30 * 86400), "yyyy-MM-dd");
  EXPECT_TRUE(inspector().byText("时间段    " + from + " - " + today("yyyy-MM-dd"))) << inspector().render();
  EXPECT_TRUE(inspector().byText("类型       全部"));
  // The new result starts at its first row, though the pull had moved the table before.
  EXPECT_EQ(list->tableView()->contentOffset().y, 0);
}

TEST_F(WalletRecordsTest, TheDetailShowsTheRowsOfItsCategory) {
  struct Case {
    Record record;
    // Titles are compared exactly, so the leading space in some of the balance titles matters. An
    // empty value means that only the title is looked for.
    std::vector<std::pair<std::string, std::string>> rows;  // title, value
    std::string coloured;                                   // a value in red
  };
  const std::vector<Case> cases{
      {Record{.category = "A", .transName = "充值", .transType = "4", .traceDCFG = "D", .amountFen = 10000,
              .balanceFen = 20000},
       {{"充值类型：", "信用卡充值"}, {"充值金额：", "100.00元"}, {" 钱包余额：", "200.00元"}},
       ""},
      {Record{.category = "B", .transName = "支付", .traceDCFG = "C", .amountFen = 1000, .feeFen = 50,
              .balanceFen = 19050},
       {{"支付金额：", "10.00元"}, {"钱包余额：", "190.50元"}},
       "10.00元"},
      {Record{.category = "D", .transName = "转账到银行卡", .traceDCFG = "C", .amountFen = 10200, .feeFen = 200,
              .balanceFen = 5000, .traceSC05 = "房租"},
       {{"转账金额：", "100.00元"}, {"手续费：", "2.00元"}, {" 钱包余额：", "50.00元"}, {"备注：", "房租"}},
       "100.00元"},
      {Record{.category = "E", .transName = "转账到钱包", .traceDCFG = "C", .amountFen = 2000, .balanceFen = 3000},
       {{"转账金额：", "20.00元"}, {"钱包余额：", "30.00元"}, {"备注：", ""}},
       "20.00元"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.category);
    auto detail = Detail::create();
    DataDetail record;
    record.category = c.record.category;
    record.transName = c.record.transName;
    record.transType = c.record.transType;
    record.traceDCFG = c.record.traceDCFG;
    record.transAmt = walletrecords::yuanText(c.record.amountFen);
    record.transFee = walletrecords::yuanText(c.record.feeFen);
    record.transAcbl = walletrecords::yuanText(c.record.balanceFen);
    record.traceSC05 = c.record.traceSC05;
    // Date and time come in two compact fields and are shown as one text, 2026-12-11 09:30:15.
    record.termDate = "20261211";
    record.hostDate = "093015";
    // This code makes the screen say that the trade succeeded. The damaged record further down has
    // none and is shown as failed.
    record.transReturn = "00";
    record.hostTrace = "LS01";
    detail->setDataDetail(record);
    show(detail);
    EXPECT_EQ(detail->title(), Detail::kTitle);
    EXPECT_TRUE(inspector().byText(c.record.transName));
    EXPECT_TRUE(inspector().byText("2026-12-11 09:30:15"));
    EXPECT_TRUE(inspector().byText("交易成功"));
    EXPECT_TRUE(inspector().byText("LS01"));
    for (const auto& [title, value] : c.rows) {
      EXPECT_TRUE(inspector().byText(title)) << title;
      // The value stands on the title's line, to its right.
      auto titleView = inspector().byText(title);
      if (!titleView || value.empty()) continue;
      // Looks for the value by text and height together, because the same amount may stand
      // elsewhere on the screen. The value is captured through a named reference, as a structured
      // binding cannot be captured directly before C++20.
      auto onLine = inspector().find([&, &wanted = value](const platform::ui::View& v) {
        return v.displayText() == wanted && v.frameInWindow().y == titleView->frameInWindow().y;
      });
      EXPECT_TRUE(onLine) << title << " " << value << "\n" << inspector().render();
    }
    if (!c.coloured.empty()) {
      auto amount = label(c.coloured);
      ASSERT_TRUE(amount);
      EXPECT_EQ(amount->textColor(), kRed);
    }
    services->navigation->popToRoot(false);
  }
}

TEST_F(WalletRecordsTest, ARedPacketRecordShowsThePacketTheServerNames) {
  {
    auto lock = server->lock();
    server->feature<standin::MultiPayState>().redPackets = {{"G100", 500, "新人红包"}};
  }
  struct Case {
    std::string category;
    std::string transType;
    std::string hostTrace;
    bool asks;
    Color colour;
  };
  // A record of category C asks for its packet when its type is 0 or 2 and it has a hostTrace;
  // type 1 or an empty trace asks nothing. Category F asks without either of them. The packet
  // number comes from hostAuth for C and from traceSC01 for F.
  for (const Case& c : {Case{"C", "0", "LS9", true, kRed}, Case{"C", "2", "LS9", true, kRed},
                        Case{"C", "1", "LS9", false, kRed}, Case{"C", "0", "", false, kRed},
                        Case{"F", "", "", true, walletrecords::moneyInColor()}}) {
    SCOPED_TRACE(c.category + c.transType + c.hostTrace);
    // Emptied for each case, so that a request count of 0 speaks of this detail screen alone.
    server->http().clearRequests();
    DataDetail record;
    record.category = c.category;
    record.transType = c.transType;
    record.hostTrace = c.hostTrace;
    record.hostAuth = c.category == "C" ? "G100" : "";
    record.traceSC01 = c.category == "F" ? "G100" : "";
    record.issueBank = "6288000000000099";
    auto detail = Detail::create();
    detail->setDataDetail(record);
    show(detail);
    if (!c.asks) {
      settle(1);
      EXPECT_EQ(server->http().requestCount(), 0u);
      EXPECT_EQ(detail->typeLabel()->text(), "");
    } else {
      ASSERT_TRUE(await([&] { return detail->redPageInfo().has_value(); })) << callLog();
      auto sent = server->http().lastRequest();
      ASSERT_TRUE(sent);
      EXPECT_EQ(queryValue(*sent, "redPacketNo"), "G100");
      EXPECT_EQ(queryValue(*sent, "ogno"), "6288000000000099");
      EXPECT_EQ(detail->typeLabel()->text(), "1张");
      EXPECT_EQ(detail->amountLabel()->text(), "新人红包(5.00元)");
      // Only the money within the text takes the colour; the packet's name before it does not.
      EXPECT_EQ(detail->amountLabel()->partsIn(c.colour), std::vector<std::string>{"5.00元"});
    }
    services->navigation->popToRoot(false);
    settle(0.5);
  }

  // A reply that lists no packet leaves the rows empty.
  server->script("queryRedPacket", Scripted::success(Json{{"datas", Json::array()}}), 1);
  DataDetail used;
  used.category = "F";
  used.traceSC01 = "G404";
  auto detail = Detail::create();
  detail->setDataDetail(used);
  show(detail);
  ASSERT_TRUE(await([&] { return detail->redPageInfo().has_value(); }));
  EXPECT_EQ(detail->typeLabel()->text(), "");
  EXPECT_EQ(detail->amountLabel()->text(), "");
  services->navigation->popToRoot(false);
  settle(0.5);

  // A packet's value is shown as the decimal it states, rounded to the fen, or told unreadable.
  struct Value { Json value; std::string shown; };
  // The value is in yuan, given as text or as a number: 12.345 becomes 12.35 in both forms and "5"
  // becomes 5.00. A word or a boolean is told as unreadable and not shown as 0.00.
  for (const Value& v : {Value{Json("12.345"), "12.35元"}, Value{Json(12.345), "12.35元"}, Value{Json("5"), "5.00元"},
                         Value{Json("abc"), text::kUnreadableAmount}, Value{Json(true), text::kUnreadableAmount}}) {
    SCOPED_TRACE(v.value.dump());
    server->script("queryRedPacket",
                   Scripted::success(Json{{"datas", Json::array({Json{{"name", "红包"}, {"value", v.value}}})}}), 1);
    auto packet = Detail::create();
    packet->setDataDetail(used);
    show(packet);
    ASSERT_TRUE(await([&] { return packet->redPageInfo().has_value(); }));
    EXPECT_EQ(packet->amountLabel()->text(), "红包(" + v.shown + ")");
    services->navigation->popToRoot(false);
    settle(0.5);
  }
}

TEST_F(WalletRecordsTest, DamagedRecordsShowEmptyTextsAndABadReplyShowsNone) {
  // Each entry is damaged in its own way, and the last is no object at all. All five still take a
  // row, so one bad record neither hides the others nor shifts the row numbers.
  const Json damaged = Json::array({
      Json{{"category", "B"}, {"traceDCFG", "C"}, {"transAmt", "abc"}, {"transFee", Json(nullptr)},
           {"termDate", "2026-1"}, {"hostDate", "9am"}},
      Json{{"category", "X"}, {"transAmt", "12.345"}},
      Json{{"category", "Y"}, {"transAmt", " 8.5元"}},
      Json{{"category", Json::array()}, {"transName", 5}},
      "not a record",
  });
  server->script("queryDetailReport", Scripted::success(Json{{"datas", damaged}}), 1);
  auto list = openList();
  ASSERT_EQ(list->detailArray().size(), 5u);
  EXPECT_TRUE(label(text::kUnreadableAmount));  // "abc" is no amount, not one of 0.00
  EXPECT_TRUE(label("+12.35元"));                // "%.2f" rounds
  EXPECT_TRUE(label("+0.00元"));                 // an absent amount counts as 0
  EXPECT_TRUE(label("+8.50元"));                 // the text's leading amount
  // Opens the first of them, whose amount and dates cannot be read, to see that the detail screen
  // copes with such a record too.
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  auto detail = awaitTop<Detail>();
  ASSERT_TRUE(detail);
  EXPECT_TRUE(inspector().byText("交易失败"));
  services->navigation->popToRoot(false);

  struct Case {
    const char* name;
    Scripted reply;
  };
  // Three replies that bring no usable list: one of the wrong type, one without data and one
  // refused. Each ends in an empty list with the no-record picture, and the spinner must be gone
  // too, or openList() would report a failure.
  for (const Case& c : {Case{"datas not a list", Scripted::success(Json{{"datas", "none"}})},
                        Case{"no data", Scripted::successWithoutData()},
                        Case{"a refusal", Scripted::error("5001", "系统繁忙")}}) {
    SCOPED_TRACE(c.name);
    server->script("queryDetailReport", c.reply, 1);
    auto again = openList();
    EXPECT_TRUE(again->detailArray().empty());
    EXPECT_FALSE(again->noRecordimg()->isHidden());
    services->navigation->popToRoot(false);
    settle(2.5);
  }
}

}  // namespace
}  // namespace nvx
