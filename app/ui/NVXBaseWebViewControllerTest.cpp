#include "app/ui/NVXBaseWebViewController.h"

#include <gtest/gtest.h>

#include "app/ui/AdvertisingWebViewController.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "app/ui/WalletProtocolViewController.h"
#include "app/ui/WebViewExt.h"
#include "net/testing/MainApiTestFixture.h"
#include "net/RequestHook.h"
#include "platform/device/Pasteboard.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/testing/ScriptedWebEngine.h"
#include "standin/HttpStandin.h"
#include "standin/PageStandin.h"
#include "standin/TestCertificates.h"

namespace nvx {
namespace {

using platform::ui::Rect;
using platform::ui::ScriptedWebEngine;
using platform::ui::WebView;
using Names = std::vector<std::string>;

// Five pairs of normal and selected pictures: one for each of the four buttons, plus the stop pair
// that refresh wears while loading. A picture newly used by the bar belongs here too, since
// pictureOf compares by name.
const Names kBarPictures = {"wv_left_normal.png",         "wv_left_selected.png",        "wv_right_normal.png",
                            "wv_right_selected.png",      "wv_renovate_normal.png",      "wv_renovate_selected.png",
                            "wv_stop_renovate_normal.png", "wv_stop_renovate_selected.png", "wv_more_normal.png",
                            "wv_more_selected.png"};

// The browser screens on the application's navigation stack, their pages from a scripted engine
// (or the page stand-in over loopback), descriptions from the main-API stand-in.
class WebScreenTest : public testing::MainApiTestFixture {
 protected:
  // The engine must be the default before a screen is shown, because viewDidLoad creates its web
  // view without naming one. Page 1 links to page 2, which gives the tests a history to walk.
  void SetUp() override {
    MainApiTestFixture::SetUp();
    pictures_.emplace(kBarPictures);
    engine = std::make_shared<ScriptedWebEngine>();
    WebView::setDefaultEngine(engine);
    engine->setPage("http://a.test/1", "<title>第一页</title><a href=\"/2\">下一页</a>");
    engine->setPage("http://a.test/2", "<title>第二页</title>");
  }

  // Load callbacks come through the main run loop, so tests call this between starting a load and
  // checking its outcome.
  void settle() { platform::RunLoop::main().runUntilIdle(); }

  // The push creates the view, so webView() is set on return and setUrl may follow directly. The
  // screen comes back in its own type, which keeps the setters of derived screens reachable.
  template <class T>
  std::shared_ptr<T> show(std::shared_ptr<T> screen) {
    services->navigation->push(screen, false);
    return screen;
  }

  // An empty name stands for a button without a normal background picture.
  static std::string pictureOf(const platform::ui::Button& button) {
    auto bg = button.backgroundImage(platform::ui::ControlState::Normal);
    return bg ? bg->name : "";
  }

  // Looks at text prompts only, so a hud in another mode is passed over. No prompt gives nullopt,
  // which stays distinct from a prompt with an empty label.
  std::optional<std::string> promptShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }

  // After the fixture has read the project files through the real bundle.
  std::optional<testing::TestPictureBundle> pictures_;
  std::shared_ptr<ScriptedWebEngine> engine;
  platform::ui::Inspector inspector;
};

TEST_F(WebScreenTest, TheBrowserIsLaidOutWithItsBarAndSheet) {
  auto screen = show(NVXBaseWebViewController::create());
  auto web = screen->webView();
  ASSERT_TRUE(web);
  // 568 - 64 leaves a root view 504 high; taking off the bar's 44 gives the web view 460, which is
  // also the bar's y below.
  EXPECT_EQ(web->frame(), (Rect{0, 0, 320, 568 - 64 - 44}));
  EXPECT_TRUE(web->scalesPageToFit());
  // The screen has several base classes, whose parts may lie at different addresses; the cast
  // picks the delegate part before the pointers are compared.
  EXPECT_EQ(web->delegate().get(), static_cast<platform::ui::WebViewDelegate*>(screen.get()));
  EXPECT_EQ(screen->bottomBar()->frame(), (Rect{0, 460, 320, 44}));
  EXPECT_DOUBLE_EQ(screen->bottomBar()->alpha(), 0.8);
  struct Expect {
    std::shared_ptr<platform::ui::Button> button;
    Rect frame;
    const char* picture;
  } buttons[] = {{screen->previousBtn(), {35, 10, 22, 24}, "wv_left_normal.png"},
                 {screen->forwardBtn(), {115, 10, 22, 24}, "wv_right_normal.png"},
                 {screen->refreshBtn(), {195, 10, 22, 24}, "wv_renovate_normal.png"},
                 {screen->moreBtn(), {265, 10, 22, 24}, "wv_more_normal.png"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.picture);
    EXPECT_EQ(b.button->frame(), b.frame);
    EXPECT_EQ(pictureOf(*b.button), b.picture);
    EXPECT_EQ(b.button->superview(), screen->bottomBar());
  }
  EXPECT_FALSE(screen->previousBtn()->isEnabled());
  EXPECT_FALSE(screen->forwardBtn()->isEnabled());
  EXPECT_EQ(screen->activityView()->frame().size(), (platform::ui::Size{25, 25}));
  // Before any load the spinner is already in the bar, though it is not yet turning.
  EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->customView(), screen->activityView());
  auto sheet = screen->moreSheet();
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "手机浏览器打开");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "复制链接");
  // Cancel is looked up through the sheet's own cancel index, so this check does not depend on
  // where the sheet places it.
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");

  // "关闭" leaves the screen.
  auto close = std::dynamic_pointer_cast<platform::ui::Control>(screen->navigationItem().leftBarButtonItem()->customView());
  ASSERT_TRUE(close);
  EXPECT_TRUE(close->isExclusiveTouch());
  EXPECT_TRUE(inspector.byText("关闭"));
  ASSERT_TRUE(inspector.tapControl(*close).isOk());
  EXPECT_EQ(services->navigation->topViewController(), services->screen);
}

// One screen goes through load, link, back, forward, reload, stop and failure. Each step relies on
// the history left by the one before, so steps cannot be reordered freely.
TEST_F(WebScreenTest, TheBarFollowsTheWebView) {
  auto screen = show(NVXBaseWebViewController::create());
  // All three conditions are needed: hiding removes the item, and an animating spinner outside the
  // bar would not be seen by the user.
  auto spinning = [&] {
    auto item = screen->navigationItem().rightBarButtonItem();
    return item && item->customView() == screen->activityView() && screen->activityView()->isAnimating();
  };
  // Holding the page keeps the load open; otherwise settle would run on to the finish and the
  // loading state could not be checked.
  engine->hold("http://a.test/1");
  screen->setUrl("http://a.test/1");
  settle();
  EXPECT_TRUE(spinning());
  EXPECT_EQ(pictureOf(*screen->refreshBtn()), "wv_stop_renovate_normal.png");
  EXPECT_FALSE(screen->previousBtn()->isEnabled()) << "nothing to go back to before the first page";
  engine->release("http://a.test/1");
  settle();
  EXPECT_FALSE(spinning());
  EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
  EXPECT_EQ(pictureOf(*screen->refreshBtn()), "wv_renovate_normal.png");
  EXPECT_FALSE(screen->previousBtn()->isEnabled());
  EXPECT_FALSE(screen->forwardBtn()->isEnabled());

  // The history is now page 1, page 2 with the second current, so only back is possible. Going
  // back makes page 1 current and reverses the two buttons.
  ASSERT_TRUE(inspector.followLink("下一页").isOk());
  settle();
  EXPECT_TRUE(screen->previousBtn()->isEnabled());
  EXPECT_FALSE(screen->forwardBtn()->isEnabled());
  ASSERT_TRUE(inspector.tapControl(*screen->previousBtn()).isOk());
  settle();
  EXPECT_EQ(screen->webView()->pageTitle(), "第一页");
  EXPECT_FALSE(screen->previousBtn()->isEnabled());
  EXPECT_TRUE(screen->forwardBtn()->isEnabled());
  ASSERT_TRUE(inspector.tapControl(*screen->forwardBtn()).isOk());
  settle();
  EXPECT_EQ(screen->webView()->pageTitle(), "第二页");

  // Refresh: a reload when idle, a stop while loading.
  engine->hold("http://a.test/2");
  // The page is held again before the tap, so the reload stays open and the second tap meets a
  // loading web view.
  ASSERT_TRUE(inspector.tapControl(*screen->refreshBtn()).isOk());
  settle();
  EXPECT_TRUE(spinning());
  ASSERT_TRUE(inspector.tapControl(*screen->refreshBtn()).isOk());
  // No settle comes before these checks: the refresh handler must update the bar itself, within
  // the tap.
  EXPECT_FALSE(screen->webView()->isLoading());
  EXPECT_FALSE(spinning());
  EXPECT_EQ(pictureOf(*screen->refreshBtn()), "wv_renovate_normal.png");
  // The engine must have let go of the load as well, not just the screen.
  EXPECT_EQ(engine->openLoads(), 0u);

  // A failed load stops the spinner too.
  engine->setFailure("http://a.test/down", platform::ui::WebErrorCode::TimedOut);
  screen->setUrl("http://a.test/down");
  settle();
  EXPECT_FALSE(spinning());
  // The failed load leaves the page shown before it in place.
  EXPECT_EQ(screen->webView()->pageTitle(), "第二页");
}

TEST_F(WebScreenTest, AnAddressIsEscapedToLoadButCopiedAndOpenedAsGiven) {
  auto screen = show(NVXBaseWebViewController::create());
  const std::string given = "http://a.test/帮助 说明.html?a=1&b=二";
  // Each Chinese character becomes its three UTF-8 bytes, as 二 becomes %E4%BA%8C, and the space
  // becomes %20. The marks ?, = and & stay as they are, so the query keeps its two parts.
  const std::string escaped = "http://a.test/%E5%B8%AE%E5%8A%A9%20%E8%AF%B4%E6%98%8E.html?a=1&b=%E4%BA%8C";
  // Registered under the escaped address only, so the title below appears only if the screen asked
  // for exactly that form.
  engine->setPage(escaped, "<title>帮助</title><a href='/1'>一</a>");
  screen->setUrl(given);
  settle();
  EXPECT_EQ(engine->requested(), Names{escaped});
  EXPECT_EQ(screen->webView()->pageTitle(), "帮助");
  // After following a link the address set is still the one offered.
  ASSERT_TRUE(inspector.followLink("一").isOk());
  settle();

  auto more = inspector.tapControl(*screen->moreBtn());
  ASSERT_TRUE(more.isOk()) << more.message() << "\n" << inspector.render();
  ASSERT_TRUE(inspector.chooseInSheet("复制链接").isOk());
  EXPECT_EQ(platform::Pasteboard::general().string(), given);
  EXPECT_EQ(promptShown(), "已复制到剪贴板");
  platform::RunLoop::main().advance(HudExt::kPromptSeconds + 0.5);   // the prompt covers the screen until then
  EXPECT_FALSE(promptShown());

  ASSERT_TRUE(inspector.tapControl(*screen->moreBtn()).isOk());
  ASSERT_TRUE(inspector.chooseInSheet("手机浏览器打开").isOk());
  EXPECT_EQ(platform::UrlOpener::shared().opened(), Names{given});

  ASSERT_TRUE(inspector.tapControl(*screen->moreBtn()).isOk());
  // Overwrites the link copied earlier, so that finding "before" afterwards proves Cancel copied
  // nothing.
  platform::Pasteboard::general().setString("before");
  ASSERT_TRUE(inspector.chooseInSheet("取消").isOk());
  EXPECT_EQ(platform::Pasteboard::general().string(), "before");
  // The single entry is the one opened above; Cancel added none.
  EXPECT_EQ(platform::UrlOpener::shared().opened().size(), 1u);
  EXPECT_FALSE(inspector.topSheet());
}

TEST_F(WebScreenTest, AnEmptyAddressIsNeitherLoadedCopiedNorOpened) {
  // Blank text counts as empty too, so spaces and a tab must behave like no address at all.
  for (const char* url : {"", "  \t"}) {
    SCOPED_TRACE(std::string("\"") + url + "\"");
    auto screen = show(NVXBaseWebViewController::create());
    // A marker value: it must survive the refused copy, which may only show a prompt.
    platform::Pasteboard::general().setString("kept");
    screen->setUrl(url);
    settle();
    EXPECT_TRUE(engine->requested().empty());
    EXPECT_FALSE(screen->webView()->isLoading());
    screen->onCopyUrlToPasteboard();
    EXPECT_EQ(promptShown(), "无法复制链接");
    EXPECT_EQ(platform::Pasteboard::general().string(), "kept");
    screen->onOpenUrlInSafari();
    EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
    services->navigation->pop(false);
    // The prompt belongs to the window and not to the popped screen. Left standing, it could
    // satisfy the next round's check.
    platform::ui::Hud::hideAll(*services->mainWindow, false);
  }
  // Set before the view exists, an address is kept but not loaded.
  auto early = NVXBaseWebViewController::create();
  early->setUrl("http://a.test/1");
  show(early);
  settle();
  EXPECT_TRUE(engine->requested().empty());
  EXPECT_EQ(early->url(), "http://a.test/1");
}

// Leaving a screen in the middle of a load must free it. This holds only while the web view and
// the button handlers refer to the screen weakly; a strong capture added to either would fail
// here.
TEST_F(WebScreenTest, AScreenPoppedBeforeItsPageArrivesIsReleased) {
  standin::PageStandin pages;
  ASSERT_TRUE(pages.start().isOk());
  WebView::setDefaultEngine(nullptr);   // the product's engine, over loopback
  pages.holdPage("/slow.html");
  std::weak_ptr<NVXBaseWebViewController> weak;
  {
    auto screen = show(AdvertisingWebViewController::create());
    screen->setUrl(pages.url("/slow.html"));
    weak = screen;
    // The pop waits until the server has the request, so the load is truly under way when the
    // screen goes.
    ASSERT_TRUE(await([&] { return pages.waitingCount() == 1; }));
    services->navigation->pop(false);
  }
  // The local pointer ended with the block above. Work still queued on the run loop may hold the
  // screen a little longer, so it runs before the check.
  settle();
  EXPECT_TRUE(weak.expired());
  // The reply now arrives with no screen to receive it, and the navigation stack must stay as it
  // was.
  pages.releasePage("/slow.html");
  EXPECT_TRUE(platform::testing::settleIo(platform::testing::kHangGuard, &standin::HttpStandin::heldAnywhere));
  EXPECT_EQ(services->navigation->topViewController(), services->screen);
}

// --- agreements and descriptions ---

// A bundle copy with one more resource page.
class ProtocolScreenTest : public WebScreenTest {
 protected:
  // The base set-up has to come first, since it creates the engine that gets the remote page here.
  void SetUp() override {
    WebScreenTest::SetUp();
    ASSERT_TRUE(platform::fs::writeAtomic(platform::Sandbox::bundle() / "protocol_note.html",
                                          "<html><head><title>本地说明</title></head><body>本地</body></html>"));
    engine->setPage("http://a.test/remote", "<title>远程协议</title>");
  }

  // Scripts the description reply as an array of one object with the HTML in aContent. The delay
  // holds it back so that the other sources can load before it.
  void describeLater(std::string html, std::chrono::milliseconds delay) {
    auto reply = standin::MainApiStandin::Scripted::success(platform::Json::array({{{"aContent", std::move(html)}}}));
    reply.delay = delay;
    server->script("getBusiDesc", reply);
  }
};

// Each case fills some of the four sources and names the title that must remain. Together the rows
// give the order: a resource page beats the text, a remote page beats the resource, and the
// server's description beats them all.
TEST_F(ProtocolScreenTest, SourcesApplyInOrderAndLaterOnesWin) {
  struct Case {
    const char* name;
    std::string native, content, remote, business;
    const char* title;   // of the page finally shown
  };
  const Case cases[] = {
      {"a resource page", "protocol_note.html", "", "", "", "本地说明"},
      {"HTML text", "", "<title>文本</title>", "", "", "文本"},
      {"a resource page replaces the text", "protocol_note.html", "<title>文本</title>", "", "", "本地说明"},
      {"the remote page ends on top", "protocol_note.html", "", "http://a.test/remote", "", "远程协议"},
      {"the server's text replaces everything", "protocol_note.html", "", "http://a.test/remote", "B00013",
       "服务端说明"},
      {"a missing resource gives no text", "missing.html", "<title>文本</title>", "", "", ""},
  };
  // The 50 ms give the resource and the remote page time to appear first, so the B00013 case tests
  // a real replacement.
  describeLater("<title>服务端说明</title>", std::chrono::milliseconds(50));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = NVXBaseProtocolViewController::create();
    screen->setNativeHtmlName(c.native);
    screen->setContentString(c.content);
    screen->setRemoteUrl(c.remote);
    screen->setBussinessId(c.business);
    show(screen);
    // Several pages may pass through the web view in turn, so the wait asks for an idle view and
    // the expected title together.
    ASSERT_TRUE(await([&] { return !screen->webView()->isLoading() && screen->webView()->pageTitle() == c.title; }));
    // An empty expected title can match before anything has loaded, so queued work runs first and
    // the title is then checked again.
    settle();
    EXPECT_EQ(screen->webView()->pageTitle(), c.title);
    // In this table an empty title means that no page at all is expected, as with the missing
    // resource.
    EXPECT_EQ(screen->webView()->hasPage(), *c.title != '\0');
    services->navigation->pop(false);
  }
  EXPECT_EQ(server->lastVerdict("getBusiDesc")->identityOk, true);
}

TEST_F(ProtocolScreenTest, AFailedDescriptionLeavesAnEmptyPageThatSaysWhy) {
  server->script("getBusiDesc", standin::MainApiStandin::Scripted::error("9999", "暂无说明"));
  auto screen = NVXBaseProtocolViewController::create();
  // This text is set so that the test can show it being replaced: a failed description must not
  // leave it standing.
  screen->setContentString("<title>文本</title>");
  screen->setBussinessId("B00099");
  show(screen);
  // The text page has a title, so a loaded page without one can only be the empty page that
  // follows it.
  ASSERT_TRUE(await([&] { return screen->webView()->hasPage() && screen->webView()->pageTitle().empty(); }));
  EXPECT_EQ(screen->webView()->pageText(), "");
  // The prompt carries the message of the server's error reply word for word.
  EXPECT_EQ(promptShown(), "暂无说明");
}

TEST_F(WebScreenTest, TheWalletAgreementComesFromTheDownloadServerOverVerifiedHttps) {
  auto certificates = standin::TestCertificates::create(platform::Sandbox::tmp() / "pages-tls", "pages");
  ASSERT_TRUE(certificates.isOk()) << certificates.error();
  // The page server presents a certificate issued by this test's own authority, so that authority
  // must be known before the https load starts.
  platform::net::HttpRequest::setCaFile(certificates->caCertFile);
  standin::PageStandin pages(certificates.value());
  ASSERT_TRUE(pages.start().isOk());
  WebView::setDefaultEngine(nullptr);
  // With the hook installed, the empty query checked at the end shows that page loads go without
  // the stamp API calls get.
  RequestHook::install();
  // Set before the screen is created, because the agreement's address is built from this host.
  DownloadServerConfig::current().setHost(pages.host());
  auto screen = show(WalletProtocolViewController::create());
  EXPECT_EQ(screen->title(), "诺维萨钱包服务协议");
  EXPECT_EQ(screen->remoteUrl(), "https://" + pages.host() + "//nvxmbl/html/wallet_service.html");
  // The agreement goes through the same stored address as any other page, so the More sheet offers
  // it too.
  EXPECT_EQ(screen->url(), screen->remoteUrl());
  ASSERT_TRUE(await([&] { return screen->webView()->hasPage(); }));
  EXPECT_EQ(screen->webView()->pageTitle(), "诺维萨钱包服务协议");
  // Exactly one request: the page is fetched once, with no second load from another source.
  ASSERT_EQ(pages.http().requests().size(), 1u);
  EXPECT_EQ(pages.http().requests()[0].query, "") << "a page is not stamped like an API call";
}

// A page loaded from an address that cannot be reached says why, as a page of the service's text
// does; one the view cut short, or whose address no engine loads, asked no server; a screen that
// shows its own failure (an advert's title) gets no prompt besides.
TEST_F(WebScreenTest, AnUnreachablePageSaysWhyUnlessTheScreenShowsItsOwnFailure) {
  using platform::ui::WebErrorCode;
  struct Case {
    const char* name;
    WebErrorCode code;
    enum { Browser, Agreement, Advert } screen;
    std::optional<std::string> prompt;
  };
  const std::string connection = "网络连接失败，请检查网络后重试";
  const Case cases[] = {
      {"unreachable", WebErrorCode::CannotConnect, Case::Browser, connection},
      {"timed out", WebErrorCode::TimedOut, Case::Browser, connection},
      {"a broken secure connection", WebErrorCode::SecureConnectionFailed, Case::Browser, connection},
      {"cut short by the view", WebErrorCode::FrameLoadInterrupted, Case::Browser, std::nullopt},
      {"an address no engine loads", WebErrorCode::UnsupportedUrl, Case::Browser, std::nullopt},
      {"an agreement at a web address, unreachable", WebErrorCode::CannotConnect, Case::Agreement, connection},
      {"an advert, titled by its failure", WebErrorCode::CannotConnect, Case::Advert, std::nullopt},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own address, /down0 to /down6, so a failure scripted for one cannot answer
    // another.
    const std::string url = "http://a.test/down" + std::to_string(n++);
    engine->setFailure(url, c.code);
    // The advert and the agreement are given their address before the push and load it themselves.
    // The plain browser is pushed first, because setUrl loads only once the view exists.
    if (c.screen == Case::Advert) {
      auto advert = AdvertisingWebViewController::create();
      advert->setAdURL(url);
      show(advert);
    } else if (c.screen == Case::Agreement) {
      auto agreement = NVXBaseProtocolViewController::create();
      agreement->setRemoteUrl(url);
      show(agreement);
    } else {
      show(NVXBaseWebViewController::create())->setUrl(url);
    }
    settle();
    EXPECT_EQ(promptShown(), c.prompt);
    services->navigation->pop(false);
    settle();
    // A prompt left from this case would be found by the next one, which may expect none.
    platform::ui::Hud::hideAll(*services->mainWindow, false);
  }
}

// --- adverts and notices ---

TEST_F(WebScreenTest, AnAdvertIsTitledByItsPageANoticeByItself) {
  engine->setPage("http://a.test/untitled", "<p>无标题</p>");
  engine->setFailure("http://a.test/down", platform::ui::WebErrorCode::CannotConnect);
  // nullopt means that there is no notice, while an empty string is a notice with no text; the
  // fourth case depends on the difference. An empty requested list means that the advert's address
  // was never asked for.
  struct Case {
    const char* name;
    std::string adURL;
    std::optional<std::string> notice;
    const char* title;
    Names requested;
  };
  const Case cases[] = {
      {"an advert", "http://a.test/1", std::nullopt, "第一页", {"http://a.test/1"}},
      {"an advert without a title", "http://a.test/untitled", std::nullopt, "", {"http://a.test/untitled"}},
      {"a notice wins over the advert", "http://a.test/1", "<p>今晚系统维护</p>", "公告", {}},
      {"an empty notice is still a notice", "", "", "公告", {}},
      {"a failed advert", "http://a.test/down", std::nullopt, "加载失败", {"http://a.test/down"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine's list grows over all cases, so only entries after this count belong to the
    // current one. The second case starts at index 1, after the first case's single request.
    auto before = engine->requested().size();
    auto screen = AdvertisingWebViewController::create();
    screen->setAdURL(c.adURL);
    screen->setNotice(c.notice);
    // The old title must give way in every case, even to an empty one when the page has no title.
    screen->setTitle("旧标题");
    show(screen);
    settle();
    EXPECT_EQ(screen->title(), c.title);
    EXPECT_EQ(Names(engine->requested().begin() + static_cast<long>(before), engine->requested().end()), c.requested);
    EXPECT_TRUE(screen->webView()->scalesPageToFit());
    services->navigation->pop(false);
  }
}

// --- the business-description page ---

TEST_F(WebScreenTest, BusinessDescriptionWebViewShowsTheText) {
  auto web = WebViewExt::businessDescWebView("<title>说明</title><p>手续费</p>");
  // 15 + 290 = 305, which leaves the same margin of 15 on the right of a screen 320 wide.
  EXPECT_EQ(web->frame(), (Rect{15, 55, 290, 388}));
  EXPECT_EQ(web->tag(), 1999);
  EXPECT_EQ(web->autoresizingMask(), (1 << 1) | (1 << 4));
  EXPECT_EQ(web->backgroundColor(), platform::ui::Color::white());
  settle();
  // The text is handed over as HTML and not fetched, so the page has no web address of its own.
  EXPECT_EQ(web->pageUrl(), "about:blank");
  // The title is not part of the page text; only the paragraph is.
  EXPECT_EQ(web->pageText(), "手续费");
}

}  // namespace
}  // namespace nvx
