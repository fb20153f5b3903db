// The message centre against the main-API and mall stand-ins: paging by pulls, read state, row
// texts, what a tap opens, and the seen mark.
#include "home/MessageCenterView.h"

#include <gtest/gtest.h>

#include "home/MessageCell.h"
#include "home/MessageDetailViewController.h"
#include "home/MoreViewController.h"
#include "home/testing/HomePagesFixture.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"

namespace nvx {
namespace {

using platform::Json;
using platform::ui::IndexPath;
using platform::ui::Point;
using Scripted = standin::MainApiStandin::Scripted;

// The id is Json so that a test can send a string, a number or null. The heading uses the dumped
// id, so a string id keeps its quotes there, while a number has none.
Json notice(const Json& id, const std::string& openType = "1", const std::string& params = "") {
  return Json{{"msgId", id},
              {"msgPurpose", "通知" + platform::json::dump(id)},
              {"msgContent", "<p>正文<b>加粗</b></p>"},
              {"msgPutoutTime", "20261211083005"},
              {"openType", openType},
              {"params", params}};
}

class MessageCenterTest : public testing::HomePagesFixture {
 protected:
  // Notices with ids count .. 1, newest first.
  void serve(int count) {
    // Replaces the list the service answers with; a page already loaded keeps its rows until it
    // asks again. serve(3) gives ids 3, 2, 1.
    Json list = Json::array();
    for (int id = count; id >= 1; --id) list.push_back(notice(std::to_string(id)));
    serviceState().notices = list;
  }
  // The home screen shows its message page and the first page has arrived.
  std::shared_ptr<MessageCenterView> openMessages() {
    // The wait ends when pageArrived replaces the refreshing text, which it does on success, so
    // this helper is for a first load that succeeds. It reports with EXPECT because a function
    // returning a value cannot use ASSERT.
    showHome();
    home->tabBar(*home->navbar(), *home->navbar()->buttonWithTag(HomeNavigationBar::kMessageTag));
    EXPECT_TRUE(pump([&] {
      auto page = home->messageview();
      return page && page->refleshLabel()->text() != MessageCenterView::kRefreshing;
    }));
    settle();
    return home->messageview();
  }
  // Finds the footer's text in either of the shapes scrollViewWillBeginDragging builds: a bare
  // label when more can be loaded, or a plain view whose first child is the label when all is
  // shown. Another footer gives null.
  std::shared_ptr<platform::ui::Label> footerLabel(MessageCenterView& page) {
    auto footer = page.tableview()->tableFooterView();
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(footer)) return label;
    return footer && !footer->subviews().empty() ? std::dynamic_pointer_cast<platform::ui::Label>(footer->subviews()[0])
                                                 : nullptr;
  }
  // The order matters: beginning the drag sets the footer, and ending it reads the offset, which
  // must be in place by then.
  void drag(MessageCenterView& page, double y) {
    auto table = page.tableview();
    table->willBeginDragging(*table);
    table->setContentOffset(Point{0, y});
    table->didEndDragging(*table, false);
  }
  // An offset that pulls the list more than 50 points past its end.
  static double pastTheEnd(MessageCenterView& page) {
    // The difference is the offset at which the list's end meets the frame's bottom; 51 points
    // more is just past the threshold.
    auto table = page.tableview();
    return table->contentSize().height - table->frame().height + 51;
  }
  bool shownRead(MessageCenterView& page, int section) {
    auto cell = std::dynamic_pointer_cast<MessageCell>(page.tableview()->cellForRow(IndexPath{section, 0}));
    return cell && cell->isShownRead();
  }
};

TEST_F(MessageCenterTest, PagesOfEightByPullsUpAndARefreshStartsOver) {
  serve(10);
  auto page = openMessages();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->messageArr().size(), 8u);
  EXPECT_EQ(page->startPage(), 2);
  EXPECT_EQ(page->refleshLabel()->text(), "刷新成功");
  EXPECT_TRUE(page->noRecordImg()->isHidden());
  EXPECT_EQ(page->tableview()->numberOfSections(), 8);

  page->tableview()->willBeginDragging(*page->tableview());
  ASSERT_TRUE(footerLabel(*page));
  EXPECT_EQ(footerLabel(*page)->text(), "上拉加载更多");

  drag(*page, pastTheEnd(*page));
  // The second page is appended: 8 + 2 = 10 rows. refrushCount is that of the last page alone, 2,
  // and index 8 is the ninth notice from 10 down, id 2.
  ASSERT_TRUE(pump([&] { return page->messageArr().size() == 10; }));
  EXPECT_EQ(page->startPage(), 3);
  EXPECT_EQ(page->refrushCount(), 2);
  EXPECT_EQ(*page->messageArr()[8].msgId, "2");

  page->tableview()->willBeginDragging(*page->tableview());
  EXPECT_EQ(footerLabel(*page)->text(), "消息已全部显示");
  const size_t calls = callsOf("getNoticeMsg");
  drag(*page, pastTheEnd(*page));
  // The condition cannot come true, so this gives a wrongly sent request its time to show before
  // the calls are compared.
  pump([] { return false; });
  EXPECT_EQ(callsOf("getNoticeMsg"), calls) << "a short last page asks for nothing more";

  // Pulling down: the hint follows the offset; past 40 points the first page comes again.
  page->tableview()->setContentOffset(Point{0, -20});
  EXPECT_EQ(page->refleshLabel()->text(), "下拉刷新");
  page->tableview()->setContentOffset(Point{0, -41});
  EXPECT_EQ(page->refleshLabel()->text(), "松开刷新");
  // Nine notices give a first page of 8, so the size tells the replaced list from the 10 rows held
  // before, and the first id must be 9.
  serve(9);
  drag(*page, -41);
  ASSERT_TRUE(pump([&] { return page->messageArr().size() == 8; }));
  EXPECT_EQ(*page->messageArr()[0].msgId, "9");
  EXPECT_EQ(page->startPage(), 2);
}

TEST_F(MessageCenterTest, AnEmptyListShowsThePictureAndAFailureKeepsTheList) {
  serve(0);
  auto page = openMessages();
  EXPECT_FALSE(page->noRecordImg()->isHidden());
  EXPECT_EQ(page->refleshLabel()->text(), "刷新成功");
  // The label in the list holds the same text as the toast, so a match other than the label would
  // be the toast.
  EXPECT_FALSE(inspector.byText("刷新成功") && inspector.byText("刷新成功") != page->refleshLabel())
      << "no toast on the first load";

  serve(3);
  drag(*page, -41);
  ASSERT_TRUE(pump([&] { return page->messageArr().size() == 3; }));
  EXPECT_TRUE(page->noRecordImg()->isHidden());

  // A refusal keeps the list, and so does a "0000" without data (it used to be taken for an empty
  // page: the refresh emptied the list and said "刷新成功").
  const std::pair<Scripted, std::string> refusals[] = {
      {Scripted::error("9001", "系统繁忙"), "系统繁忙"},
      {Scripted::successWithoutData(), platform::Strings::localized("ReturnDataIsNil")},
  };
  for (const auto& [answer, told] : refusals) {
    SCOPED_TRACE(told);
    server->script("getNoticeMsg", answer, 1);
    drag(*page, -41);
    ASSERT_TRUE(pump([&] { return inspector.byText(told) != nullptr; })) << inspector.render();
    EXPECT_EQ(page->messageArr().size(), 3u);
    EXPECT_TRUE(page->noRecordImg()->isHidden());
    platform::RunLoop::main().advance(3);  // the toast goes
  }
}

TEST_F(MessageCenterTest, ReadStateFollowsTheSeenMarkAndTaps) {
  // Ids of mixed kinds: two numeric strings, a word, null and a number. The row compares ids as
  // numbers, and the word and the missing id count as 0: unread against a mark of -1, read against
  // 11 or 12.
  Json list = Json::array({notice("12"), notice("11"), notice("abc"), notice(nullptr), notice(10)});
  serviceState().notices = list;
  struct Case {
    const char* seen;
    std::vector<bool> read;
  };
  for (const Case& c : {Case{"-1", {false, false, false, false, false}}, Case{"11", {false, true, true, true, true}},
                        Case{"12", {true, true, true, true, true}}}) {
    platform::UserDefaults::standard().set(MessageCenterView::kMessageNumKey, c.seen);
    auto page = openMessages();
    ASSERT_EQ(page->messageArr().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shownRead(*page, i), c.read[static_cast<size_t>(i)]) << c.seen << " row " << i;
  }

  platform::UserDefaults::standard().set(MessageCenterView::kMessageNumKey, "-1");
  auto page = openMessages();
  ASSERT_TRUE(inspector.tapCell(*page->tableview(), IndexPath{1, 0}).isOk());
  services->navigation->popToRoot(false);
  settle();
  EXPECT_EQ(page->hasReadArr(), std::vector<std::string>{"11"});
  // A reload builds the cells anew, so the look checked next comes from the recorded ids and not
  // from the cell that was tapped.
  page->tableview()->reloadData();
  EXPECT_TRUE(shownRead(*page, 1));
  EXPECT_FALSE(shownRead(*page, 0));
  // A message without an id is opened but never recorded.
  ASSERT_TRUE(inspector.tapCell(*page->tableview(), IndexPath{3, 0}).isOk());
  EXPECT_EQ(page->hasReadArr().size(), 1u);
  services->navigation->popToRoot(false);
  settle();

  // Leaving the page for another marks the newest as seen and clears the badge.
  home->updateUnReadNumber(4);
  // The badge was put up by hand just before, so that its hiding is a result. The mark becomes 12,
  // the id of the first row, though only 11 was opened.
  home->selectTag(HomeBottomTabBar::kCardTag);
  EXPECT_EQ(platform::UserDefaults::standard().string(MessageCenterView::kMessageNumKey), "12");
  EXPECT_TRUE(home->navbar()->noticeNumView()->isHidden());
}

TEST_F(MessageCenterTest, SeenMarkOfAnEmptyPageChangesNothing) {
  serve(0);
  platform::UserDefaults::standard().set(MessageCenterView::kMessageNumKey, "7");
  auto page = openMessages();
  home->updateUnReadNumber(3);
  // With no first message there is no id to store, so setReadMsgId returns before it writes the
  // mark or reports 0 to its delegate; both the 7 and the badge stay.
  page->setReadMsgId();
  EXPECT_EQ(platform::UserDefaults::standard().string(MessageCenterView::kMessageNumKey), "7");
  EXPECT_FALSE(home->navbar()->noticeNumView()->isHidden());
}

// The message item's count is of the notices the page lists that are newer than the newest seen:
// a user who has not opened the page finds them counted, and once the page was seen none are.
TEST_F(MessageCenterTest, TheBadgeCountsTheListedNoticesNewerThanTheNewestSeen) {
  // Ids 3, 2 and 1 against a mark of 1 leave 3 and 2 as newer, so the badge says 2.
  serve(3);
  platform::UserDefaults::standard().set(MessageCenterView::kMessageNumKey, "1");
  showHome();
  ASSERT_TRUE(pump([&] { return !home->navbar()->noticeNumView()->isHidden(); }));
  EXPECT_EQ(home->navbar()->numLabel()->text(), "2");

  home->tabBar(*home->navbar(), *home->navbar()->buttonWithTag(HomeNavigationBar::kMessageTag));
  ASSERT_TRUE(pump([&] { return home->messageview() && home->messageview()->messageArr().size() == 3; }));
  home->selectTag(HomeBottomTabBar::kCardTag);
  EXPECT_EQ(platform::UserDefaults::standard().string(MessageCenterView::kMessageNumKey), "3");
  // A false count of 5 is put up first; with the mark at 3 no notice is newer, so the fresh count
  // must take it down.
  home->updateUnReadNumber(5);
  home->updateUnReadMsg();
  EXPECT_TRUE(pump([&] { return home->navbar()->noticeNumView()->isHidden(); }))
      << home->navbar()->numLabel()->text();
}

TEST(MessageCellText, TimesAndBodiesAsARowShowsThem) {
  struct Case {
    std::string time;
    std::string shown;
  };
  // The space between the parts is added even if a part is empty: 7 characters are too few for a
  // date and leave a lone space, and 10 give the date but no clock.
  for (const Case& c : {Case{"20261211", "2026-12-11 "}, Case{"20261211083005", "2026-12-11 08:30:05"},
                        Case{"2026121", " "}, Case{"", " "}, Case{"2026121108", "2026-12-11 "}}) {
    EXPECT_EQ(MessageCell::dateOf(c.time) + " " + MessageCell::clockOf(c.time), c.shown) << c.time;
  }
  struct Body {
    std::string html;
    std::string text;
  };
  // Covers a script with its contents, upper-case tags with attributes, a script without an end,
  // which takes the rest of the text, and a lone < that closes nowhere and stays as text.
  for (const Body& b : {Body{"<p>你好<b>世界</b></p>", "你好世界"},
                        Body{"前<script>alert('x')</script>后", "前后"},
                        Body{"a<SCRIPT type=x>steal()</SCRIPT>b<style>p{}</style>c", "abc"},
                        Body{"未闭合<script>evil()", "未闭合"},
                        Body{"半个标签 <b", "半个标签 <b"}}) {
    EXPECT_EQ(MessageCell::plainText(b.html), b.text) << b.html;
  }
}

TEST_F(MessageCenterTest, ATapOpensWhatTheMessagePointsTo) {
  serviceState().notices = Json::array({notice("6", "1"), notice("5", "4", "B00009"), notice("4", "4", "M50001"),
                                        notice("3", "9"), notice("2", "6", "https://news.example/a"),
                                        notice("1", "4", "NOPE")});
  auto page = openMessages();
  // Returns to the home screen first, so the name it gives back is the result of this tap and not
  // of the one before.
  auto tapAndTop = [&](int section) {
    services->navigation->popToRoot(false);
    settle();
    auto tapped = inspector.tapCell(*page->tableview(), IndexPath{section, 0});
    EXPECT_TRUE(tapped.isOk()) << section << " " << tapped.message();
    settle();
    return topName();
  };
  EXPECT_EQ(tapAndTop(0), MessageDetailViewController::kClassName);
  auto detail = std::dynamic_pointer_cast<MessageDetailViewController>(services->navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "消息详情");
  EXPECT_EQ(detail->timeLabel()->text(), "2026-12-11 08:30:05");

  EXPECT_EQ(tapAndTop(1), "ReminderViewController") << "no login for the reminders";
  EXPECT_EQ(tapAndTop(2), LoginScreen::kClassName);
  // The login screen carries the business code in boxTitle. The test logs in and then calls the
  // delegate itself, and the page takes up the same business again with that code.
  auto login = lastLogin.lock();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->boxTitle, "M50001");
  logIn();
  login->delegate.lock()->gotoViewOfBoxTitle(login->boxTitle);
  settle();
  EXPECT_EQ(topName(), "CreditCardRepaymentViewController");

  EXPECT_EQ(tapAndTop(3), HomeViewController::kClassName) << "an unknown open type opens nothing";
  // The last rows lie below the window: the table's own selection stands for the tap.
  services->navigation->popToRoot(false);
  page->didSelectRow(*page->tableview(), IndexPath{5, 0});
  settle();
  EXPECT_EQ(topName(), HomeViewController::kClassName) << "an unknown business code opens nothing";
  page->didSelectRow(*page->tableview(), IndexPath{4, 0});
  const auto& opened = platform::UrlOpener::shared().opened();
  EXPECT_NE(std::find(opened.begin(), opened.end(), "https://news.example/a"), opened.end());
}

TEST_F(MessageCenterTest, AMallMessageOpensTheProductOfTheMatchingEntry) {
  // The message's 20131 matches the page content of h2, not its id; h1 comes first with 777 and
  // must be passed over.
  mall->setHomeList(1, {standin::MallStandin::makeHomeEntry("h1", "其他", "1", "777"),
                        standin::MallStandin::makeHomeEntry("h2", "耳机", "1", "20131")});
  mall->setProducts({standin::MallStandin::makeProduct("20131", "蓝牙耳机", 9900)});
  // The product is asked for by "pId".
  mall->addRoute("product", [](const standin::HttpStandin::Request& r) {
    // Answers with the product only if both parameters are in the query, so a wrong parameter name
    // ends in an error and no product page.
    const bool asked = r.query.find("pId=20131") != std::string::npos && r.query.find("screenSpecs=4") != std::string::npos;
    if (!asked) return standin::MallStandin::Answer::error(standin::MallStandin::kNotFound, "商品不存在");
    return standin::MallStandin::Answer::ok(standin::MallStandin::makeProduct("20131", "蓝牙耳机", 9900));
  });
  serviceState().notices = Json::array({notice("3", "5", "20131"), notice("2", "5", "555")});
  auto page = openMessages();
  ASSERT_TRUE(inspector.tapCell(*page->tableview(), IndexPath{0, 0}).isOk());
  ASSERT_TRUE(pump([&] { return lastProduct.lock() != nullptr; })) << inspector.render();
  auto product = lastProduct.lock();
  EXPECT_EQ(topName(), MallProductScreen::kClassName);
  EXPECT_EQ(product->cart["id"], "20131") << "the entry's page content, not its id";
  EXPECT_EQ(product->cart["title"], product->detail["title"]);
  EXPECT_EQ(product->cart["idType"], "1");

  // No entry matches: nothing opens.
  services->navigation->popToRoot(false);
  // Cleared so that a product page left from the first tap cannot be mistaken for a new one.
  lastProduct.reset();
  ASSERT_TRUE(inspector.tapCell(*page->tableview(), IndexPath{1, 0}).isOk());
  pump([] { return false; });
  EXPECT_FALSE(lastProduct.lock());
  EXPECT_EQ(topName(), HomeViewController::kClassName);
}

TEST_F(MessageCenterTest, APageReplacedBeforeItsReplyHearsNothingAndTheUpgradeCheckAnswers) {
  serve(3);
  showHome();
  // One reply is held back, so the second tap on the message item replaces the page while its
  // request is open.
  server->script("getNoticeMsg", Scripted::heldReply(), 1);
  home->tabBar(*home->navbar(), *home->navbar()->buttonWithTag(HomeNavigationBar::kMessageTag));
  // Weak, so that the test does not itself keep the replaced page alive; it may be gone by the
  // end, in which case there is nothing to check.
  std::weak_ptr<MessageCenterView> first = home->messageview();
  home->tabBar(*home->navbar(), *home->navbar()->buttonWithTag(HomeNavigationBar::kMessageTag));
  ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }));
  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return home->messageview()->messageArr().size() == 3; }));
  pump([] { return false; });
  if (auto old = first.lock()) {
    EXPECT_TRUE(old->messageArr().empty()) << "the replaced page is no longer shown or filled";
  }

  // Open type 3: the client upgrade check, whose alert answers reach the check.
  serviceState().notices = Json::array({notice("1", "3")});
  server->setClientVersions(Json::array({{{"mustup", 1}, {"descTitle", "新版本"}, {"clientDesc", "必须更新"}}}));
  auto page = openMessages();
  ASSERT_TRUE(inspector.tapCell(*page->tableview(), IndexPath{0, 0}).isOk());
  ASSERT_TRUE(pump([&] { return inspector.topAlert() != nullptr; }));
  auto storeOpenings = [] {
    const auto opened = platform::UrlOpener::shared().opened();
    return std::count(opened.begin(), opened.end(), std::string(MoreViewController::kAppStorePage));
  };
  // The opener is shared and may hold earlier addresses, so the test compares the counts before
  // and after the answer.
  const auto before = storeOpenings();
  ASSERT_TRUE(inspector.answerAlert("确定").isOk());
  EXPECT_EQ(storeOpenings(), before + 1);
}

}  // namespace
}  // namespace nvx
