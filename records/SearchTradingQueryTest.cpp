// The trade history's filter as a user chooses dates and a type.
#include <gtest/gtest.h>

#include "core/text/DateFormats.h"
#include "platform/foundation/Strings.h"
#include "records/SearchTradingQueryViewController.h"
#include "records/testing/RecordsScreenFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

// Keeps the values of each call, so a test can check both how often the filter answered and with
// what. The order is start, end, type code, type name, which makes index 2 the code and 3 the
// name.
struct Receiver : SearchTradingQueryViewControllerDelegate {
  void returnDataWithStartDate(const std::string& startDate, const std::string& endDate, const std::string& tradingType,
                               const std::string& tradingTypeName) override {
    results.push_back({startDate, endDate, tradingType, tradingTypeName});
  }
  std::vector<std::vector<std::string>> results;
};

class SearchTradingQueryTest : public testing::RecordsScreenFixture {
 protected:
  // A type code appears only once the list has been taken over, so waiting for it means the types
  // are there. Tests in which the list is held back or unusable pass false, or the wait could not
  // succeed.
  std::shared_ptr<SearchTradingQueryViewController> openFilter(bool awaitTypes = true) {
    auto search = SearchTradingQueryViewController::create();
    search->setDelegateData(receiver);
    show(search);
    if (awaitTypes) {
      EXPECT_TRUE(settled([&] { return search->tradingTypeCode().has_value(); }));
    }
    return search;
  }
  // The moment of the pick, to the second.
  std::string pickOnRow(int section, const std::string& day) {
    // Opens the date panel and lets 0.6 s pass, more than its half-second slide. The time is noted
    // just before the pick, with no advance in between, so it equals the second the screen stores
    // when it replaces a future start by now.
    EXPECT_TRUE(inspector().tapCell(section, 0).isOk()) << inspector().render();
    platform::RunLoop::main().advance(0.6);
    const std::string at = now("yyyy-MM-dd HH:mm:ss");
    auto picked = inspector().pickDate(day);
    EXPECT_TRUE(picked.isOk()) << picked.message();
    // Closes the panel and runs time past the slide down, which ends by hiding the wheel, so the
    // next pick can open the panel again.
    tap("完成");
    platform::RunLoop::main().advance(0.6);
    return at;
  }
  static std::string now(const char* pattern) { return formatDate(platform::clock().wallNow(), pattern); }

  std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(SearchTradingQueryTest, ConfirmingBeforeTheTypesArrivePromptsAndStays) {
  // The reply is held, so the request stays open and the screen has no type code when the user
  // confirms.
  server->script("getTradeType", Scripted::heldReply(), 1);
  auto search = openFilter(false);
  ASSERT_TRUE(await([&] { return requests("getTradeType").size() == 1; }));
  tap("确定");
  EXPECT_EQ(prompt(), platform::Strings::localized("SelectTransactionType"));
  EXPECT_EQ(top(), search);
  EXPECT_TRUE(receiver->results.empty());
  // Lets the held reply go at the end, so no request stays open past the test.
  server->http().releaseHeld();
}

TEST_F(SearchTradingQueryTest, ConfirmingUntouchedGivesThirtyDaysBackToNowAndAllTypes) {
  auto search = openFilter();
  EXPECT_EQ(search->tradingTypeLabel()->text(), "全部");
  // Worked out from the same clock as the screen's labels, before anything is confirmed.
  const auto back = platform::clock().wallNow() - std::chrono::seconds(SearchTradingQueryViewController::kDefaultSpanSeconds);
  EXPECT_EQ(search->startDateLabel()->text(), formatDate(back, "yyyy年MM月dd日"));
  EXPECT_EQ(search->endDateLabel()->text(), now("yyyy年MM月dd日"));
  const std::string confirmedAt = now("yyyy-MM-dd HH:mm:ss");
  tap("确定");
  platform::RunLoop::main().advance(0.6);
  ASSERT_EQ(receiver->results.size(), 1u);
  // The start covers its whole day from 00:00:00, while the end is the very second of confirming.
  // All types go out as an empty code together with the name shown.
  EXPECT_EQ(receiver->results[0],
            (std::vector<std::string>{formatDate(back, "yyyy-MM-dd") + " 00:00:00", confirmedAt, "", "全部"}));
  EXPECT_NE(top(), search);
}

TEST_F(SearchTradingQueryTest, EachPickerIsBoundedByTheOtherDayAndAFutureStartIsStoredAsNow) {
  auto search = openFilter();
  // The end may move into the future; the start then can, but is stored as now.
  pickOnRow(1, "2013-06-10");
  EXPECT_EQ(search->endDateLabel()->text(), "2013年06月10日");
  EXPECT_EQ(search->endDate(), "2013-06-10 00:00:00") << "a picked day keeps the label's 00:00:00";
  const std::string pickedAt = pickOnRow(0, "2013-06-05");
  EXPECT_EQ(search->startDateLabel()->text(), "2013年06月05日");
  // The label keeps the picked 5 June, but the value stored for it is the moment of the pick,
  // because that day is still to come.
  EXPECT_EQ(search->startDate(), pickedAt);
  // Past the end's day the start wheel springs back to it, and the end cannot go before the start.
  pickOnRow(0, "2013-07-01");
  // The end's label says 10 June and is the upper bound, so a spin to 1 July stops there.
  EXPECT_EQ(search->startDateLabel()->text(), "2013年06月10日");
  pickOnRow(1, "2013-01-01");
  // The start's label now reads 10 June too and is the lower bound, which stops a spin back to
  // January at the same day.
  EXPECT_EQ(search->endDateLabel()->text(), "2013年06月10日");
}

TEST_F(SearchTradingQueryTest, TheTypeChooserListsAllFirstAndHandsTheChosenTypeBack) {
  auto search = openFilter();
  ASSERT_TRUE(inspector().tapCell(2, 0).isOk());
  platform::RunLoop::main().advance(0.6);
  auto chooser = std::dynamic_pointer_cast<TradingTypesViewController>(top());
  ASSERT_TRUE(chooser);
  auto table = chooser->tableView();
  // Four types from the server and the entry for all types, which the filter itself puts in front.
  ASSERT_EQ(table->numberOfRows(0), 5);
  // The mark follows the type the filter shows, and that is still the first entry.
  EXPECT_EQ(table->cellForRow({0, 0})->accessoryType(), platform::ui::TableViewCellAccessoryType::Checkmark);
  ASSERT_TRUE(inspector().tapCellWithText("收款").isOk());
  platform::RunLoop::main().advance(0.6);
  EXPECT_EQ(top(), search);
  EXPECT_EQ(search->tradingTypeLabel()->text(), "收款");
  EXPECT_EQ(search->tradingTypeCode(), "U26");
  tap("确定");
  // No time has to pass here: the filter answers its delegate during the tap, before the screen is
  // popped.
  ASSERT_EQ(receiver->results.size(), 1u);
  EXPECT_EQ(receiver->results[0][2], "U26");
  EXPECT_EQ(receiver->results[0][3], "收款");
}

TEST_F(SearchTradingQueryTest, ATypeListThatIsNotAListLeavesNoTypeAndAnEmptyOneOnlyAll) {
  struct Case {
    Scripted reply;
    std::string shown;
  };
  // First an object where a list is expected, then a success that carries no data. Each brings its
  // own prompt.
  const Case cases[] = {{Scripted::success(Json::object({{"code", "U16"}})), platform::Strings::localized("Error_Data")},
                        {Scripted::successWithoutData(), platform::Strings::localized("ReturnDataIsNil")}};
  for (const auto& c : cases) {
    server->script("getTradeType", c.reply, 1);
    auto broken = openFilter(false);
    ASSERT_TRUE(settled([&] { return prompt().has_value(); }));
    EXPECT_EQ(prompt(), c.shown);
    EXPECT_FALSE(broken->tradingTypeCode());
    // The screen and its prompt have to be gone before the next case, or that case could read the
    // prompt of this one.
    services->navigation->pop(false);
    promptGone();
  }

  server->script("getTradeType", Scripted::success(Json::array()), 1);
  auto empty = openFilter();
  // An empty list is a valid answer and leaves only the entry for all types. Its code is set but
  // empty, unlike the missing code after a broken reply, and so confirming is possible.
  EXPECT_EQ(empty->tradingTypeArray().size(), 1u);
  EXPECT_EQ(empty->tradingTypeCode(), "");
}

}  // namespace
}  // namespace nvx
