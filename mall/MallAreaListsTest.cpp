// The weekly specials, the member zone and a subject's content list against the mall stand-in:
// pages of eight, what a row shows and what a tap opens, the member zone's failed page, and the
// picture folder emptied on leaving.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ui/NVXBaseProtocolViewController.h"
#include "core/session/AppDirs.h"
#include "mall/CoupouCell.h"
#include "mall/MallCartManagement.h"
#include "mall/MallScreens.h"
#include "mall/ThemeViewController.h"
#include "mall/VornAreaViewController.h"
#include "mall/WeekCouponViewController.h"
#include "mall/testing/MallAreaFixture.h"
#include "platform/ui/Label.h"
#include "standin/ServiceRefusals.h"
#include "standin/mall/CatalogueRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::ui::Inspector;

// Used both in the stocked lists and for the engine's page, so that the web page entry finds
// something to load.
constexpr const char* kPageUrl = "http://mall.test/notes.html";

// Searches the view and all views below it, depth first, for a label with exactly this text; a
// label that merely contains it does not count.
bool holdsText(const platform::ui::View& view, std::string_view text) {
  if (auto* label = dynamic_cast<const platform::ui::Label*>(&view); label && label->text() == text) return true;
  for (const auto& sub : view.subviews()) {
    if (holdsText(*sub, text)) return true;
  }
  return false;
}

class MallAreaListsTest : public testing::MallAreaFixture {
 protected:
  void SetUp() override {
    MallAreaFixture::SetUp();
    // Product 7 has to exist because the stocked entries refer to it; a tap on a product row asks
    // the mall for it.
    mall->setProducts({standin::MallStandin::makeProduct("7", "T恤", 990)});
    standin::stockMallArea(*mall, {"7"}, kPageUrl);
    engine->setPage(kPageUrl, "<html><body>说明</body></html>");
  }

  template <class Screen>
  std::shared_ptr<Screen> openList(std::shared_ptr<Screen> screen) {
    show(screen);
    // Waits for at least one row, so this helper does not suit a list that stays empty, such as
    // one whose first page fails.
    EXPECT_TRUE(awaitReply([&] { return !spinnerShown() && screen->numberOfRows(*screen->tableview(), 0) > 0; }));
    settle();
    return screen;
  }

  // A user's scroll down the list and pull past its end; waits for the page it asks for, if any.
  void pullUp(size_t expectedCalls, const char* call) {
    settle();
    // The list has to be at its end before the pull, as it is the pull past the end that asks for
    // the next page.
    ASSERT_TRUE(inspector().drag(Inspector::Drag::Scroll).isOk());
    ASSERT_TRUE(inspector().drag(Inspector::Drag::PullUp).isOk());
    // expectedCalls is the total since the test began, the first page included: 2 means one
    // further page.
    ASSERT_TRUE(awaitReply([&] { return mallCalls(call) == expectedCalls && !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
  }

  // A tap on the row; with asks, waits for the request it sends and its answer.
  void tapRow(const std::shared_ptr<MallListViewController>& list, int row, bool asks = false) {
    settle();
    // Counted before the tap, so that the request the tap sends is the one waited for.
    const size_t before = mall->http().requests().size();
    // Calls the delegate directly, so a row that is not scrolled into view can be tapped too.
    list->didSelectRow(*list->tableview(), platform::ui::IndexPath{0, row});
    platform::RunLoop::main().runUntilIdle();
    if (asks) {
      ASSERT_TRUE(awaitReply([&] { return mall->http().requests().size() > before && !spinnerShown(); }));
    }
    platform::RunLoop::main().runUntilIdle();
    settle();
  }

  // Whether a statistics line ends with the text.
  static bool recorded(const std::string& ending) {
    // A line break is added to both the text and the ending, so the match holds only at the end of
    // a line, the last line included.
    const std::string all = statistics() + "\n";
    return all.find(ending + "\n") != std::string::npos;
  }

  std::string footerText(const std::shared_ptr<MallListViewController>& list) const {
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(list->tableview()->tableFooterView());
    // Empty when the table has no footer or the footer is not a label.
    return label ? label->text() : std::string();
  }

  // The paging fields of the last home-list request.
  std::string lastPageQuery() const {
    const auto requests = mall->http().requests();
    // Goes from the newest request back, so the first match is the last page asked for. The query
    // is cut before "&ver=", leaving only the paging fields.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
      if (it->path.ends_with("/pageHomeList")) return it->query.substr(0, it->query.find("&ver="));
    }
    return {};
  }
};

TEST_F(MallAreaListsTest, TheWeeklySpecialsPageByEightAndStopAfterAShortPage) {
  auto week = openList(WeekCouponViewController::create());
  EXPECT_EQ(week->title(), "每周特惠");
  EXPECT_EQ(week->homelistArr().size(), 8u);
  EXPECT_EQ(lastPageQuery(), "pageType=1&pageIndex=1&pageSize=8");
  // After page 1 has arrived, the number kept is that of the next page to ask for.
  EXPECT_EQ(week->pageNumber(), 2);
  ASSERT_TRUE(inspector().drag(Inspector::Drag::Scroll).isOk());
  EXPECT_EQ(footerText(week), "上拉加载更多");

  pullUp(2, "pageHomeList");
  EXPECT_EQ(lastPageQuery(), "pageType=1&pageIndex=2&pageSize=8");
  // 8 entries from the first page and 7 from the second.
  EXPECT_EQ(week->homelistArr().size(), 15u);
  // 7 is less than the page size of 8, which is how the list knows that nothing follows.
  EXPECT_EQ(week->lastPageSize(), 7);
  ASSERT_TRUE(inspector().drag(Inspector::Drag::PullUp).isOk());
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(footerText(week), "商品已全部显示");
  // Still two calls after the third pull: the first page and the short one.
  EXPECT_EQ(mallCalls("pageHomeList"), 2u) << "no page after a short one";
}

// Each list reaches the bottom of the page under the navigation bar, leaving no band below it
// and no row beneath the screen's edge.
TEST_F(MallAreaListsTest, EachListFillsThePageDownToTheScreensEdge) {
  // Both are needed: the top at 0 and the full height together leave no room for a gap or an
  // overhang.
  auto expectFills = [](MallListViewController& list) {
    EXPECT_EQ(list.tableview()->frame().y, 0) << list.className();
    EXPECT_EQ(list.tableview()->frame().height, list.view()->bounds().height) << list.className();
  };
  auto week = openList(WeekCouponViewController::create());
  expectFills(*week);
  tapRow(week, 0, true);
  auto subject = std::dynamic_pointer_cast<ThemeViewController>(top());
  ASSERT_TRUE(subject);
  expectFills(*subject);
  expectFills(*openList(VornAreaViewController::create()));
}

TEST_F(MallAreaListsTest, AnOfferStillToComeIsGreyedAndOpensNothingButIsRecorded) {
  auto week = openList(WeekCouponViewController::create());
  // Row 1 begins on 12/05 and is still to come, while row 2 runs from 12/01 to 12/31 and is under
  // way. The two are compared to show that each gets its own texts and mark.
  auto coming = std::dynamic_pointer_cast<CoupouCell>(week->tableview()->cellForRow({0, 1}));
  ASSERT_TRUE(coming);
  EXPECT_EQ(coming->beginTimeLabel()->text(), "12/05");
  EXPECT_EQ(coming->endTimeLabel()->text(), "敬请期待...");
  auto open = std::dynamic_pointer_cast<CoupouCell>(week->tableview()->cellForRow({0, 2}));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->endTimeLabel()->text(), "-  12/31");
  EXPECT_TRUE(coming->viewWithTag(CoupouCell::kComingMarkTag));
  EXPECT_FALSE(coming->viewWithTag(CoupouCell::kUnderWayMarkTag));
  EXPECT_TRUE(open->viewWithTag(CoupouCell::kUnderWayMarkTag));

  const size_t depthBefore = depth();
  tapRow(week, 1);
  // The stack is as deep as before, so no screen was opened.
  EXPECT_EQ(depth(), depthBefore);
  // The source id for the cart is set even though the tap opens nothing.
  EXPECT_EQ(MallCartManagement::shareCart().mallSourceId(), "501");
  EXPECT_NE(statistics().find(",Banner-2,"), std::string::npos) << statistics();
  // The position counts from 1: row 1 is written as A2, and row 2 in the next test as A3.
  EXPECT_TRUE(recorded(",A2,501")) << statistics();
}

TEST_F(MallAreaListsTest, AWeeklyProductOpensWithTheProductIdInItsCartEntry) {
  auto week = openList(WeekCouponViewController::create());
  tapRow(week, 2, true);
  ASSERT_EQ(topName(), "MallProductDetailViewController");
  // The entry's id, 501, is replaced by the product's id, 7. The visit checked below must still
  // carry 501, so the two ids may not be mixed up.
  EXPECT_EQ(week->cartDic(), Json::parse(R"({"id": "7", "beginTime": "2026-12-01 00:00:00", "endTime": "2026-12-31 23:59:59",
      "imgUrl": "", "idType": "2", "pageContent": "7", "status": "0", "salePrice": 990, "costPrice": 1188,
      "title": "T恤", "saleCount": 0})"));
  EXPECT_TRUE(recorded(",A3,501")) << "the visit is recorded with the entry's own id:\n" << statistics();
}

// A product asked behind the spinner (the weekly specials', the member zone's), answered that the login expired: the user is told (or
// the login taken over), not left on the list with nothing.
TEST_F(MallAreaListsTest, AProductAnsweredThatTheLoginExpiredIsTold) {
  auto week = openList(WeekCouponViewController::create());
  ASSERT_TRUE(standin::refuseNext(*mall, "product", "1012").isOk());
  settle();
  week->didSelectRow(*week->tableview(), platform::ui::IndexPath{0, 2});
  // Ends on either allowed outcome, a prompt or the login screen; the checks below then tell which
  // one it was.
  ASSERT_TRUE(awaitReply([&] { return !spinnerShown() && (prompt() || topName() == "LoginViewController"); }));
  const bool loginShown = topName() == "LoginViewController";
  EXPECT_TRUE(loginShown || prompt() == platform::Strings::localized("Error_Token_Effectiveness"))
      << topName() << " " << prompt().value_or("(no prompt)");
  EXPECT_NE(topName(), "MallProductDetailViewController");
}

TEST_F(MallAreaListsTest, ASubjectRowOpensItsContentListWhoseRowsOpenProducts) {
  auto week = openList(WeekCouponViewController::create());
  tapRow(week, 0, true);
  auto subject = std::dynamic_pointer_cast<ThemeViewController>(top());
  ASSERT_TRUE(subject);
  ASSERT_EQ(subject->homeListArr().size(), 8u);
  EXPECT_EQ(subject->title(), "秋季专题");
  // The first call was made when the subject opened, so this is the second page.
  pullUp(2, "getContentList");

  EXPECT_EQ(subject->homeListArr().size(), 15u);
  // The paging part "subjectId=31&pageIndex=2&pageSize=8" is 35 characters long; what follows in
  // the query is left out of the comparison.
  EXPECT_EQ(lastMallRequest().query.substr(0, 35), "subjectId=31&pageIndex=2&pageSize=8");
  // Row 14 is the last of the 15 and came with the second page, so rows added later open products
  // too.
  tapRow(subject, 14, true);
  EXPECT_EQ(topName(), "MallProductDetailViewController");
  EXPECT_EQ(platform::json::text(subject->cartDic(), "id"), "7");
}

TEST_F(MallAreaListsTest, BusinessAndWebPageRowsOpenTheirScreens) {
  auto week = openList(WeekCouponViewController::create());
  // The first page holds rows 0 to 7. Rows 9 and 10, tapped below, exist only once the second has
  // arrived.
  pullUp(2, "pageHomeList");
  tapRow(week, 10);
  auto page = std::dynamic_pointer_cast<NVXBaseProtocolViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "活动说明");
  // Back to the list, so that the next tap starts from the same place.
  services->navigation->pop(false);
  tapRow(week, 9);
  EXPECT_EQ(topName(), "NVXMapViewController");

  // The weekly specials hand the lottery the user id with the terminal, the member zone the id alone.
  services->navigation->popToRoot(false);
  User::currentUser().setUserId("8001");
  // Both lists get the same single entry, so any difference in what the lottery receives comes
  // from the screen.
  mall->setHomeList(1, {standin::MallStandin::makeHomeEntry("L1", "彩票", "3", "JVQ001")});
  mall->setHomeList(2, {standin::MallStandin::makeHomeEntry("L1", "彩票", "3", "JVQ001")});
  tapRow(openList(WeekCouponViewController::create()), 0);
  services->navigation->popToRoot(false);
  tapRow(openList(VornAreaViewController::create()), 0);
  ASSERT_EQ(home->lottery.size(), 2u);
  EXPECT_EQ(home->lottery[0].userID, "8001;" + std::string(kVirtualTermid));
  EXPECT_EQ(home->lottery[1].userID, "8001");
}

TEST_F(MallAreaListsTest, TheMemberZoneAsksAgainForAFailedPage) {
  auto zone = openList(VornAreaViewController::create());
  EXPECT_EQ(zone->title(), "澜舟专区");
  EXPECT_EQ(zone->homeListArr().size(), 8u);
  // Scripted after the first page is in, so the error meets the request for page 2.
  mall->scriptError("pageHomeList", "9999", "忙");
  pullUp(2, "pageHomeList");
  EXPECT_EQ(lastPageQuery(), "pageType=2&pageIndex=2&pageSize=8");
  EXPECT_EQ(prompt(), "╮(╯_╰)╭\n唉，网络不给力，稍后再试试吧！");
  // The failed page neither adds rows nor removes those already shown.
  EXPECT_EQ(zone->homeListArr().size(), 8u);
  settle();
  pullUp(3, "pageHomeList");
  EXPECT_EQ(lastPageQuery(), "pageType=2&pageIndex=2&pageSize=8") << "the failed page again, not the one after it";
  // 8 + 7 again: the repeated request leaves no page out and adds none twice.
  EXPECT_EQ(zone->homeListArr().size(), 15u);
  ASSERT_TRUE(inspector().drag(Inspector::Drag::Scroll).isOk());
  EXPECT_EQ(footerText(zone), "商品已经全部显示");
}

TEST_F(MallAreaListsTest, AMemberEntryStillToComeShowsItsDateAndOnlyItsStepIsRecorded) {
  auto zone = openList(VornAreaViewController::create());
  auto cell = zone->tableview()->cellForRow({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_TRUE(holdsText(*cell, "12-05 敬请期待"));
  // Row 2 began on 12-01 and is under way, so it must not carry the notice that row 1 shows.
  EXPECT_FALSE(holdsText(*zone->tableview()->cellForRow({0, 2}), "12-01 敬请期待"));
  // Kept so that only what the tap itself writes is looked at; opening the list may have written
  // lines of its own.
  const std::string before = statistics();
  tapRow(zone, 1);
  // The root and the zone: nothing was pushed.
  EXPECT_EQ(depth(), 2u);
  const std::string written = statistics().substr(before.size());
  EXPECT_NE(written.find(",Banner-2,"), std::string::npos) << written;
  EXPECT_EQ(written.find("\n0018,"), std::string::npos) << "no mall visit:\n" << written;

  tapRow(zone, 2, true);
  EXPECT_EQ(topName(), "MallProductDetailViewController");
  EXPECT_EQ(platform::json::text(zone->cartDic(), "id"), "7");
}

TEST_F(MallAreaListsTest, LeavingAListEmptiesThePictureFolderButLeavingAContentListDoesNot) {
  const auto folder = AppDirs::appSubDir(MallListViewController::kPictureDir);
  // Puts a file into the picture folder; whether it is still there afterwards tells if the folder
  // was emptied.
  auto keep = [&] { ASSERT_TRUE(platform::fs::writeAtomic(folder / "kept.png", "x")); };
  auto week = openList(WeekCouponViewController::create());
  tapRow(week, 0, true);
  ASSERT_EQ(topName(), "ThemeViewController");
  keep();
  // The cast is unchecked, which the name asserted above makes valid.
  std::static_pointer_cast<NVXViewController>(top())->backButtonPressed();
  platform::RunLoop::main().runUntilIdle();
  // The one file serves both halves: it must outlive leaving the subject and be gone after leaving
  // the weekly specials.
  EXPECT_TRUE(std::filesystem::exists(folder / "kept.png"));
  settle();
  week->backButtonPressed();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(std::filesystem::exists(folder / "kept.png"));
  EXPECT_EQ(depth(), 1u);
}

TEST_F(MallAreaListsTest, JunkEntriesOpenNothing) {
  // Starts as a proper product entry and then gets values of the wrong type or length: an object,
  // an array, a date of two characters and a null. Such an entry still takes a row, so it can be
  // tapped.
  Json junk = standin::MallStandin::makeHomeEntry("J1", "坏", "2", "7");
  junk["status"] = Json::object({{"x", 1}});
  junk["idType"] = Json::array({2});
  junk["beginTime"] = "12";
  junk["pageContent"] = nullptr;
  // Well formed in every field but with a type the lists do not know, so here it is the choice of
  // screen that must come to nothing.
  Json unknown = standin::MallStandin::makeHomeEntry("J2", "未知", "9", "7");
  mall->setHomeList(1, {junk, unknown});
  mall->setHomeList(2, {junk, unknown});
  auto week = openList(WeekCouponViewController::create());
  tapRow(week, 0);
  tapRow(week, 1);
  EXPECT_EQ(topName(), "WeekCouponViewController");
  auto zone = openList(VornAreaViewController::create());
  tapRow(zone, 0);
  tapRow(zone, 1);
  EXPECT_EQ(topName(), "VornAreaViewController");
}

TEST_F(MallAreaListsTest, AFailedFirstPageIsPromptedAndTheListStaysEmpty) {
  mall->scriptError("pageHomeList", "9999", "忙");
  // show() and not openList(), which would wait for a row that never comes.
  auto week = show(WeekCouponViewController::create());
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), "╮(╯_╰)╭\n唉，网络不给力，稍后再试试吧！");
  EXPECT_TRUE(week->homelistArr().empty());
}

TEST(MallScreensTest, TheHomeBoxesAndTheCartButtonFindTheirScreensByName) {
  // The screens must be registered before the registry can create them by name.
  mall::registerScreens();
  for (const char* name : {"WeekCouponViewController", "VornAreaViewController", "MallPersonalViewController",
                           "ThemeViewController", "MallThemeViewController"}) {
    auto screen = ScreenRegistry::shared().create(name);
    ASSERT_TRUE(screen) << name;
    // A screen registered under the wrong name would still be created; comparing its own class
    // name finds that out.
    EXPECT_EQ(screen->className(), name);
  }
}

}  // namespace
}  // namespace nvx
