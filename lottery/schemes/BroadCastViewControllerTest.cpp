// The announcements against the lottery stand-in: the request, the numbered rows with their
// days, which link texts open a page, the page's links, failures and leaving early.
#include "lottery/schemes/BroadCastViewController.h"

#include <gtest/gtest.h>

#include "lottery/schemes/testing/ChaseScreenFixture.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/ScriptedWebEngine.h"

namespace nvx::lottery::schemes {
namespace {

using Fault = standin::ScriptedAnswer;

// While a test runs, WebView's default engine is the scripted one, so the pages a row opens come
// from setPage() and are recorded in requested(). The notices' keys live in the shared
// StaticVariable, which the screen reads when it sends its request.
class BroadCastViewControllerTest : public testing::ChaseScreenFixture {
 protected:
  void SetUp() override {
    // The base set-up goes first, so nothing it does can overwrite the keys and the engine set
    // below.
    ChaseScreenFixture::SetUp();
    StaticVariable::shared().setBroadString("n1#n2#n3");
    engine = std::make_shared<platform::ui::ScriptedWebEngine>();
    platform::ui::WebView::setDefaultEngine(engine);
  }
  void TearDown() override {
    // The default engine is set through a static call and would outlive the test; clearing it
    // keeps a later test in this process from loading pages out of this one's engine.
    platform::ui::WebView::setDefaultEngine(nullptr);
    ChaseScreenFixture::TearDown();
  }
  std::shared_ptr<BroadCastViewController> open() { return ChaseScreenFixture::open<BroadCastViewController>(); }
  std::shared_ptr<BroadCastViewController> present() {
    auto list = open();
    // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a function returning a
    // pointer cannot do.
    EXPECT_TRUE(answered(1402, 1));
    return list;
  }
  std::shared_ptr<BroadCastTableViewCell> row(BroadCastViewController& list, size_t index) {
    // The index counts the visible cells, and at() throws when there are fewer. A cell of another
    // class comes back as null.
    return std::dynamic_pointer_cast<BroadCastTableViewCell>(list.tabView()->visibleCells().at(index));
  }
  void announce(std::vector<standin::lottery::Announcement> items) {
    book().setAnnouncements(std::move(items));
  }
  static standin::lottery::Announcement item(std::string title, std::string link = "", std::string time = "0") {
    // Every item carries the same key and text, so tests tell rows apart by title, time and link.
    return {"n1", std::move(title), std::move(time), "正文", std::move(link)};
  }

  std::shared_ptr<platform::ui::ScriptedWebEngine> engine;
};

TEST_F(BroadCastViewControllerTest, AsksForTheNoticesKeysAndNumbersTheRows) {
  // Both times are milliseconds shown in UTC+8. 1704124799999 is one millisecond before midnight
  // there, so rounding up to a whole second would show the 2nd; 1704153600000 is 08:00 on the 2nd.
  announce({item("第一条", "", "1704124799999"), item("第二条", "", "1704153600000")});
  auto list = present();
  ASSERT_TRUE(list);
  const auto request = server->messages(1402).at(0);
  // The second field is the string from SetUp, sent with its # separators as it stands.
  EXPECT_EQ(request.fields, (std::vector<std::string>{"1", "n1#n2#n3", ""}));
  EXPECT_TRUE(request.digestOk);
  EXPECT_EQ(list->title(), "公告");
  ASSERT_EQ(list->arrays().size(), 2u);
  EXPECT_TRUE(list->pushBool());
  EXPECT_EQ(row(*list, 0)->lbltitle()->text(), "一、第一条");
  // 23:59:59.999 on the 1st: the milliseconds are dropped, the day stays.
  EXPECT_EQ(row(*list, 0)->lblinformation()->text(), "\n正文\n2024-01-01");
  EXPECT_EQ(row(*list, 1)->lbltitle()->text(), "二、第二条");
  EXPECT_EQ(row(*list, 1)->lblinformation()->text(), "\n正文\n2024-01-02");
  // The row is as high as its title and text and 15 points.
  auto first = row(*list, 0);
  EXPECT_EQ(list->heightForRow(*list->tabView(), {0, 0}),
            first->lbltitle()->frame().height + first->lblinformation()->frame().height + 15);
  EXPECT_EQ(first->lblinformation()->frame().y, 5 + first->lbltitle()->frame().height);
}

TEST_F(BroadCastViewControllerTest, RowsPastTheTenthGoOnInDigits) {
  std::vector<standin::lottery::Announcement> items;
  for (int i = 0; i < 12; ++i) items.push_back(item("标题" + std::to_string(i + 1)));
  announce(items);
  auto list = present();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->arrays().size(), 12u);
  // Indexes 9 and 10 sit on either side of the change: the tenth row is the last with a Chinese
  // numeral, the eleventh the first with digits.
  const std::pair<size_t, const char*> cases[] = {{0, "一、标题1"}, {9, "十、标题10"}, {10, "11、标题11"}, {11, "12、标题12"}};
  for (const auto& [index, title] : cases) EXPECT_EQ(row(*list, index)->lbltitle()->text(), title) << index;
}

TEST(BroadCastPageAddressTest, OnlyAWebAddressInThreePartsIsOpened) {
  struct Case {
    const char* link;
    const char* scheme;  // nullptr: nothing opens
    const char* address;
  } cases[] = {
      {R"({"url":"http://host/path"})", "http", "//host/path"},
      {R"({"url":"https://host/path?a=1"})", "https", "//host/path?a=1"},
      {R"({"url":"http://host:8080/path"})", nullptr, nullptr},   // a port makes four parts
      {R"("http://host/path")", nullptr, nullptr},                // no key: two parts
      {R"({"url":"ftp://host/path"})", nullptr, nullptr},
      {R"x({"url":"javascript:alert(1)"})x", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto page = BroadCastTableViewCell::pageAddress(c.link);
    ASSERT_EQ(page.has_value(), c.scheme != nullptr) << c.link;
    // Past the assertion, no page means that the case's scheme is null, and comparing a string
    // with a null pointer below would be undefined.
    if (!page) continue;
    EXPECT_EQ(page->scheme, c.scheme) << c.link;
    EXPECT_EQ(page->address, c.address) << c.link;
  }
}

TEST_F(BroadCastViewControllerTest, ARowOpensItsPageWhoseLinksGoToTheBrowser) {
  announce({item("有页", R"({"url":"http://host/path"})"), item("有端口", R"({"url":"http://host:8080/p"})")});
  // The page is registered under the whole address, scheme included, since that is what the engine
  // is asked for.
  engine->setPage("http://host/path",
                  R"(<html><body><a href="https://elsewhere.example/x">更多</a><a href="tel:95555">电话</a></body></html>)");
  auto list = present();
  ASSERT_TRUE(list);
  // The address with a port opens nothing.
  ASSERT_TRUE(inspector().tapCell(0, 1).isOk());
  settle();
  EXPECT_EQ(top(), list);
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  settle();
  auto page = std::dynamic_pointer_cast<BroadWebViewController>(top());
  ASSERT_TRUE(page);
  // The shared variable holds the address without its scheme; the request on the next line shows
  // the two joined again with a colon.
  EXPECT_EQ(StaticVariable::shared().broadOther(), "//host/path");
  ASSERT_EQ(engine->requested(), (std::vector<std::string>{"http://host/path"}));
  ASSERT_TRUE(page->broadWebView()->hasPage());
  EXPECT_FALSE(platform::ui::Application::shared().isNetworkActivityIndicatorVisible());
  // A tapped link opens in the browser; the page stays; a link to another application does nothing.
  ASSERT_TRUE(inspector().followLink("更多").isOk());
  ASSERT_TRUE(inspector().followLink("电话").isOk());
  settle();
  EXPECT_EQ(platform::UrlOpener::shared().opened(), (std::vector<std::string>{"https://elsewhere.example/x"}));
  EXPECT_EQ(page->broadWebView()->pageUrl(), "http://host/path");
  // Still one request: the tapped link went to UrlOpener and was not loaded in the page as well.
  EXPECT_EQ(engine->requested().size(), 1u);
  page->back();
  settle();
  EXPECT_EQ(top(), list);
}

// The stand-in's own notices, as the simulator shows them: each row's link names the notices' host,
// which the phone's name service finds on the page stand-in, and the page shows the notice.
TEST_F(BroadCastViewControllerTest, TheServersNoticesOpenTheirPagesFromTheWorld) {
  platform::ui::WebView::setDefaultEngine(nullptr);
  auto pages = startNoticePages();
  ASSERT_TRUE(pages);
  auto list = present();
  ASSERT_TRUE(list);
  const auto notices = standin::lottery::defaultAnnouncements();
  ASSERT_EQ(list->arrays().size(), notices.size());
  for (size_t i = 0; i < notices.size(); ++i) {
    SCOPED_TRACE(notices[i].key);
    ASSERT_TRUE(inspector().tapCell(0, static_cast<int>(i)).isOk());
    settle();
    auto page = std::dynamic_pointer_cast<BroadWebViewController>(top());
    ASSERT_TRUE(page);
    // Title and text are read only once a page is there and loading has ended; settle() alone is
    // not relied on for that.
    ASSERT_TRUE(await([&] { return page->broadWebView()->hasPage() && !page->broadWebView()->isLoading(); }));
    EXPECT_EQ(page->broadWebView()->pageTitle(), notices[i].title);
    EXPECT_NE(page->broadWebView()->pageText().find(notices[i].text), std::string::npos) << page->broadWebView()->pageText();
    EXPECT_EQ(pages->requestedPaths().back(), "/360/broad/" + notices[i].key + ".html");
    page->back();
    settle();
    // An assertion, because the next turn taps a row of this list and needs it on top again.
    ASSERT_EQ(top(), list);
  }
}

TEST_F(BroadCastViewControllerTest, WithoutAnAnswerTheRowsSayTheConnectionTimedOut) {
  const Fault faults[] = {Fault::error("3000", "请求被拒绝"), Fault::empty(), Fault::cut(), Fault::lyingLength()};
  // Counts over the whole test, because the server keeps the messages of every screen opened here:
  // the fifth screen waits for the fifth 1402.
  size_t sent = 0;
  for (Fault fault : faults) {
    server->setFault(1402, fault);
    auto list = open();
    ASSERT_TRUE(answered(1402, ++sent));
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "连接超时，请检查网络");
    EXPECT_EQ(alert->title(), "");
    // The first alert is removed so that the one expected after the selection can only come from
    // the selection.
    platform::ui::AlertView::dismissAll();
    EXPECT_TRUE(list->arrays().empty());
    EXPECT_FALSE(list->pushBool());
    // Called directly, as there is no row to tap. With pushBool() false the screen must answer
    // with the alert and not read arrays(), which is empty.
    list->didSelectRow(*list->tabView(), {0, 0});
    EXPECT_EQ(alertText(), "连接超时，请检查网络");
    platform::ui::AlertView::dismissAll();
    list->back();
    settle();
  }
  // No announcement is still an answer: the rows can be opened from then on.
  server->setFault(1402, Fault::normal());
  announce({});
  auto list = open();
  ASSERT_TRUE(answered(1402, ++sent));
  EXPECT_TRUE(list->arrays().empty());
  EXPECT_TRUE(list->pushBool());
  EXPECT_EQ(alertText(), "<none>");
}

TEST_F(BroadCastViewControllerTest, ClosedBeforeTheAnswerHearsNothing) {
  // The server takes the request but keeps its reply until releaseHeld(), which lets the screen
  // close in between.
  server->setFault(1402, Fault::heldReply());
  std::weak_ptr<BroadCastViewController> weak;
  {
    auto list = open();
    weak = list;
    // Waits until the request has reached the server, so that back() meets one really under way.
    ASSERT_TRUE(await([&] { return server->messages(1402).size() == 1; }));
    list->back();
  }
  settle();
  // The block above dropped the test's own pointer and settle() let the screen go, so the reply
  // arrives when nobody should be listening.
  server->http().releaseHeld();
  settle();
  // Expired means that neither the request nor its callback kept the screen alive.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(top(), host->home);
}

}  // namespace
}  // namespace nvx::lottery::schemes
