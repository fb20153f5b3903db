// The reader shop, the feedback form and the coupon page against the main-API stand-in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui/MallProductScreen.h"
#include "core/shell/AppServices.h"
#include "core/shell/CallingApp.h"
#include "core/shell/ScreenRegistry.h"
#include "home/BuyNuvexaViewController.h"
#include "home/FeedBackViewController.h"
#include "home/WalletCouponViewController.h"
#include "net/testing/MainApiTestFixture.h"
#include "platform/device/UrlOpener.h"
#include "platform/net/HttpRequest.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/testing/ScriptedWebEngine.h"
#include "standin/MallStandin.h"
#include "standin/mainapi/ShopRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class HomeShopScreensTest : public testing::MainApiTestFixture {
 protected:
  void SetUp() override {
    MainApiTestFixture::SetUp();
    engine = std::make_shared<platform::ui::ScriptedWebEngine>();
    platform::ui::WebView::setDefaultEngine(engine);
  }
  standin::ShopState& shop() { return server->feature<standin::ShopState>(); }
  // Waits until no started HTTP request is left open, then moves the main loop on by half a second
  // so that the completions and short timers that follow a reply have run before a test looks at
  // the screen.
  void settle() {
    await([] { return platform::net::HttpRequest::unsettledStarts() == 0; });
    platform::RunLoop::main().advance(0.5);
  }

  std::shared_ptr<platform::ui::ScriptedWebEngine> engine;
  platform::ui::Inspector inspector;
};

// Three products are listed and the third one wins. Its id is the number 3 in the JSON, yet the
// screen holds it as the text "3".
TEST_F(HomeShopScreensTest, TheLastProductStaysAndItsHotlineIsDialledAsDigits) {
  shop().products = Json::parse(R"([{"productId":"1","buyPhone":"111"},{"productId":"2","buyPhone":"222"},
                                    {"productId":3,"buyPhone":"400-820-8888"}])");
  auto screen = BuyNuvexaViewController::create();
  services->navigation->push(screen, false);
  settle();
  ASSERT_TRUE(screen->currentProduct());
  EXPECT_EQ(screen->currentProduct()->productID, "3");
  ASSERT_TRUE(screen->phoneButton());
  ASSERT_TRUE(screen->buyButton());
  // 125 is the width of the phone button when it shares the row with the buy button; the next test
  // expects kWidePhoneWidth when it stands alone.
  EXPECT_EQ(screen->phoneButton()->frame().width, 125);
  EXPECT_EQ(engine->requested().back(), BuyNuvexaViewController::purchasePageUrl());

  ASSERT_TRUE(inspector.tapControl(*screen->phoneButton()).isOk());
  auto sheet = inspector.topSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "400-820-8888");
  ASSERT_TRUE(inspector.chooseInSheet("呼叫").isOk());
  // The sheet shows the number with its hyphens, but the address that is opened has only the
  // digits.
  EXPECT_EQ(platform::UrlOpener::shared().opened().back(), "tel:4008208888");
}

TEST_F(HomeShopScreensTest, AnotherAppsCallerGetsOneWidePhoneButton) {
  // One object plays both roles: the app's services, which own the navigation, and the CallingApp
  // feature that says another app did the launching. It is therefore both installed and registered
  // before the screen is created.
  struct OtherApp : testing::AppWindowServices, CallingApp {
    bool isOtherAppLaunching() override { return true; }
  };
  auto other = std::make_shared<OtherApp>();
  AppServices::install(other);
  registerFeature<CallingApp>(other);
  auto screen = BuyNuvexaViewController::create();
  other->navigation->push(screen, false);
  settle();
  ASSERT_TRUE(screen->phoneButton());
  EXPECT_EQ(screen->phoneButton()->frame().width, BuyNuvexaViewController::kWidePhoneWidth);
  EXPECT_FALSE(screen->buyButton());
}

// The mall's product page as the mall module will register it: it records what it was given.
class RecordingProductPage : public testing::PlainScreen, public MallProductScreen {
 public:
  RecordingProductPage() : PlainScreen(MallProductScreen::kClassName) {}
  void setDetailDic(platform::Json d) override { detail = std::move(d); }
  void setCartDic(platform::Json c) override { cart = std::move(c); }
  platform::Json detail;
  platform::Json cart;
};

// Goes through three purchases on one screen: the page opens with the product's details, the mall
// refuses with its own message, and the product question answers that the login expired.
TEST_F(HomeShopScreensTest, BuyingOpensTheMallsReaderProductPage) {
  standin::MallStandin mall;
  ASSERT_TRUE(mall.start().isOk());
  ::setenv("NVX_MALL_HOST", mall.baseUrl().c_str(), 1);
  // A weak pointer watches the page without owning it, so it expires once the navigation lets the
  // page go.
  std::weak_ptr<RecordingProductPage> opened;
  ScreenRegistry::shared().add(MallProductScreen::kClassName, [&opened] {
    auto page = std::make_shared<RecordingProductPage>();
    opened = page;
    return page;
  });
  // A numeric id in the list matches the text id the mall gave.
  auto listed = standin::MallStandin::makeProduct(standin::MallStandin::kReaderProductId, "刷卡器", 9900);
  // The reader product stands second, so a screen that simply took the first entry would be caught
  // by the id check below.
  mall.setProducts({standin::MallStandin::makeProduct("1", "别的", 100), listed});

  auto screen = BuyNuvexaViewController::create();
  services->navigation->push(screen, false);
  settle();
  ASSERT_TRUE(screen->buyButton());
  ASSERT_TRUE(inspector.tapControl(*screen->buyButton()).isOk());
  // Both conditions are needed: the factory having made the page does not yet mean that it is on
  // top of the navigation.
  EXPECT_TRUE(await([&] { return !opened.expired() && services->navigation->topViewController() == opened.lock(); }));
  auto page = opened.lock();
  ASSERT_TRUE(page) << inspector.render();
  EXPECT_EQ(platform::json::asText(page->cart["id"]), std::string(standin::MallStandin::kReaderProductId));
  EXPECT_TRUE(page->detail.is_object());
  // The window's spinner must be gone by the time the product page is up.
  EXPECT_TRUE(platform::ui::Hud::on(*services->mainWindow).empty());

  // The mall refusing the id: its message, and no page.
  services->navigation->popTo(*screen, false);
  mall.scriptError("getValue", "9001", "商城维护中");
  ASSERT_TRUE(inspector.tapControl(*screen->buyButton()).isOk());
  EXPECT_TRUE(await([&] { return !platform::ui::Hud::on(*services->mainWindow).empty() &&
                                 platform::ui::Hud::on(*services->mainWindow).back()->label() == "商城维护中"; }));
  // The refusal leaves the shop screen on top, so the user can try again from there.
  EXPECT_EQ(services->navigation->topViewController(), screen);

  // The product, asked on a worker, answered that the login expired: the expiry is handed over or
  // told, never dropped in silence.
  platform::RunLoop::main().advance(3);  // the last prompt gone
  mall.scriptError("product", "1012", "登录已失效");
  ASSERT_TRUE(inspector.tapControl(*screen->buyButton()).isOk());
  // Either ending is accepted: the login screen on top, or the expiry text as the latest prompt on
  // the window.
  EXPECT_TRUE(await([&] {
    const auto top = services->navigation->topViewController();
    const auto huds = platform::ui::Hud::on(*services->mainWindow);
    return (top && top->className() == "LoginViewController") ||
           (!huds.empty() && huds.back()->label() == platform::Strings::localized("Error_Token_Effectiveness"));
  })) << inspector.render();
  ::unsetenv("NVX_MALL_HOST");
  mall.stop();
}

// Five replies that yield no product. In each case both buttons are missing and the activity
// indicator has stopped, but the screen's product differs: a lost or unreadable reply leaves a
// placeholder, while an empty list, an error code or an object as data leaves none.
TEST_F(HomeShopScreensTest, RepliesWithoutProductsShowNoButtons) {
  const std::pair<const char*, Scripted> cases[] = {
      {"dropped", Scripted::dropConnection()},
      {"empty list", Scripted::success(Json::array())},
      {"error", Scripted::error("9001", "系统繁忙")},
      {"bad JSON", Scripted::badJson()},
      {"object", Scripted::success(Json::object({{"productId", "1"}}))},
  };
  for (const auto& [what, scripted] : cases) {
    SCOPED_TRACE(what);
    // The cases share one server, so the previous case's script is cleared before the next is set.
    server->clearScripts();
    server->script("getProductsList", scripted);
    auto screen = BuyNuvexaViewController::create();
    services->navigation->push(screen, false);
    settle();
    EXPECT_FALSE(screen->phoneButton());
    EXPECT_FALSE(screen->buyButton());
    EXPECT_FALSE(screen->activityView()->isAnimating());
    // A reply that cannot be read is as good as none: the download failed.
    const bool failed = std::string(what) == "dropped" || std::string(what) == "bad JSON";
    // A value is expected just for "dropped" and "bad JSON"; it is a product whose description
    // carries the failure text.
    EXPECT_EQ(screen->currentProduct().has_value(), failed);
    if (failed) {
      EXPECT_EQ(screen->currentProduct()->productDesc, "下载信息失败");
    }
    services->navigation->pop(false);
  }
}

// The reply is held back so that the request is surely still running when the screen is popped.
// The test would fail if the request's completion kept the screen alive.
TEST_F(HomeShopScreensTest, AScreenLetGoCancelsItsProductRequest) {
  server->script("getProductsList", Scripted::heldReply());
  std::weak_ptr<BuyNuvexaViewController> weak;
  {
    auto screen = BuyNuvexaViewController::create();
    weak = screen;
    services->navigation->push(screen, false);
    // A tenth of a second lets the screen appear and start its request; settle() cannot be used
    // here, since it would wait for the reply that is being held.
    platform::RunLoop::main().advance(0.1);
    ASSERT_TRUE(screen->runningRequest());
    EXPECT_TRUE(screen->runningRequest()->isRunning());
    services->navigation->pop(false);
  }
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(weak.expired());
  server->http().releaseHeld();
  EXPECT_TRUE(await([] { return platform::net::HttpRequest::unsettledStarts() == 0; }));
}

// Adds the feedback form to the fixture. Each show() replaces the screen member, so a test may
// open the form several times.
class FeedBackTest : public HomeShopScreensTest {
 protected:
  // Pushes a new form, gives it a second on the main loop to appear, and reloads the table before
  // the tests reach for its text field and text view.
  void show() {
    screen = FeedBackViewController::create();
    services->navigation->push(screen, false);
    platform::RunLoop::main().advance(1);
    screen->tableView()->reloadData();
  }
  std::shared_ptr<FeedBackViewController> screen;
};

// The toolbar's button ends editing only when the text passes its rule: a contact that is empty or
// an accepted mobile number, and a suggestion of at least ten characters.
TEST_F(FeedBackTest, TheToolbarClosesOnlyOnAcceptableText) {
  show();
  struct Case {
    const char* contact;
    bool closes;
  };
  // The contact may be left out, hence the empty string passes. The prefixes 147 and 139 are
  // accepted, 146 and 184 are not, and "1471234567" fails because it has ten digits instead of
  // eleven.
  const Case contacts[] = {{"", true},           {"14712345678", true}, {"14612345678", false},
                           {"1471234567", false}, {"13912345678", true}, {"18412345678", false}};
  for (const auto& c : contacts) {
    SCOPED_TRACE(c.contact);
    auto field = screen->textField();
    field->setText(c.contact);
    ASSERT_TRUE(field->becomeFirstResponder());
    screen->hiddenKeyBoard();
    // An accepted text ends editing, so the two booleans are opposites: closes true goes with
    // isEditing false.
    EXPECT_EQ(!field->isEditing(), c.closes);
    if (!c.closes) {
      auto prompts = platform::ui::Hud::on(*screen->view());
      ASSERT_FALSE(prompts.empty());
      EXPECT_EQ(prompts.back()->label(), "请输入正确的11位手机号码");
    }
    // A refused text leaves the field focused; giving up the focus here lets the next case start
    // from the same state.
    field->resignFirstResponder();
  }

  auto text = screen->textView();
  ASSERT_TRUE(text->becomeFirstResponder());
  // The count is in characters, not bytes: these nine take 27 bytes in UTF-8, yet 9 is returned
  // and the label below says 9 as well.
  EXPECT_EQ(text->typeText("一二三四五六七八九"), 9u);
  screen->hiddenKeyBoard();
  EXPECT_TRUE(text->isEditing());   // nine characters are too few to finish
  EXPECT_EQ(screen->wordCountLabel()->text(), "已输入9字");
  EXPECT_TRUE(screen->placeholderLabel()->isHidden());
  text->typeText(" \n");
  EXPECT_EQ(text->text(), "一二三四五六七八九");   // space and line break refused
  // The tenth character reaches the minimum, and the same toolbar action now ends editing.
  text->typeText("十");
  screen->hiddenKeyBoard();
  EXPECT_FALSE(text->isEditing());
}

// The limit is 500 characters and a paste is taken whole or not at all. After 499, "bb" would make
// 501 and is refused without keeping its first letter, while "b" makes exactly 500 and is taken.
TEST_F(FeedBackTest, APasteBeyondFiveHundredIsRefusedWhole) {
  show();
  auto text = screen->textView();
  ASSERT_TRUE(text->becomeFirstResponder());
  EXPECT_TRUE(text->paste(std::string(499, 'a')));
  EXPECT_FALSE(text->paste("bb"));
  EXPECT_EQ(text->text().size(), 499u);
  // The bytes FF and FE occur in no valid UTF-8 text, so this paste is refused for its encoding
  // although one more character would still fit.
  EXPECT_FALSE(text->paste(std::string("\xff\xfe")));   // not UTF-8
  EXPECT_TRUE(text->paste("b"));
  EXPECT_EQ(screen->wordCountLabel()->text(), "已输入500字");
}

TEST_F(FeedBackTest, ASentSuggestionReachesTheServerAndThePageLeaves) {
  show();
  screen->textView()->setText("一二三四五六七八九");   // too short to finish, still sent
  screen->textField()->setText("14712345678");
  screen->commit();
  // The suggestion is sent by a worker, so the test polls. The lock is taken on every poll because
  // the server's thread fills the same list.
  ASSERT_TRUE(await([&] {
    auto held = server->lock();  // the stand-in's handler may be writing it now
    return !shop().suggestions.empty();
  }));
  settle();
  EXPECT_EQ(shop().suggestions[0].suggestion, "一二三四五六七八九");
  EXPECT_EQ(shop().suggestions[0].linkedInfo, "14712345678");
  EXPECT_EQ(shop().suggestions[0].loginName, kLoginName);
  // The identity stands in the address, the form holds the suggestion (and the request layer's own).
  const auto sent = server->http().lastRequest();
  ASSERT_TRUE(sent);
  std::vector<std::string> address, form;
  for (const auto& f : sent->queryFields) address.push_back(f.first);
  for (const auto& f : sent->formFields) form.push_back(f.first);
  // Comparing whole vectors checks the order of the fields too, and fails on an extra field as
  // well as on a missing one.
  EXPECT_EQ(address, (std::vector<std::string>{"uid", "vercode"}));
  EXPECT_EQ(form, (std::vector<std::string>{"loginName", "suggestion", "linkedInfo", "ver", "custlev"}));
  // The page is still up after settle(); it takes a further 1.6 seconds on the main loop before it
  // leaves.
  EXPECT_EQ(services->navigation->topViewController(), screen);
  platform::RunLoop::main().advance(1.6);
  EXPECT_NE(services->navigation->topViewController(), screen);
}

// A failed send keeps the form open with its text. A refusal by the server is told with the input
// rule, an HTTP error or a lost connection with the network text.
TEST_F(FeedBackTest, FailuresKeepTheTextAndSayWhy) {
  const std::tuple<const char*, Scripted, const char*> cases[] = {
      {"server refuses", Scripted::error("9001", "系统繁忙"), "请输入10-500字的意见或建议"},
      {"HTTP 500", Scripted::htmlErrorPage(500), "网络请求失败，请稍后重试"},
      {"dropped", Scripted::dropConnection(), "网络请求失败，请稍后重试"},
  };
  for (const auto& [what, scripted, prompt] : cases) {
    SCOPED_TRACE(what);
    server->clearScripts();
    server->script("postSuggestion", scripted);
    show();
    // This text has nine characters, one below the toolbar's minimum. commit() sends it all the
    // same, so the input-rule prompt in the first case comes from the server's refusal and not
    // from a check on the form.
    screen->textView()->setText("很好用的客户端谢谢");
    screen->commit();
    ASSERT_TRUE(await([&] { return !platform::ui::Hud::on(*screen->view()).empty(); }));
    auto prompts = platform::ui::Hud::on(*screen->view());
    EXPECT_EQ(prompts.back()->label(), prompt);
    EXPECT_EQ(screen->textView()->text(), "很好用的客户端谢谢");
    EXPECT_EQ(services->navigation->topViewController(), screen);
    services->navigation->pop(false);
  }
  // An answer that is no reply says nothing; the text stays for another try.
  server->clearScripts();
  server->script("postSuggestion", Scripted::badJson());
  show();
  screen->textView()->setText("很好用的客户端谢谢");
  // Silence leaves nothing on the screen to wait for. The verdict count shows that the server has
  // handled this request; an empty window alone would also be true before the spinner appears.
  const size_t before = server->verdictCount();
  screen->commit();
  auto window = AppServices::current().window();
  ASSERT_TRUE(window);
  // The spinner goes as the answer is handled.
  ASSERT_TRUE(await([&] { return server->verdictCount() > before && platform::ui::Hud::on(*window).empty(); }));
  // Neither the form nor the window carries a prompt, which tells this answer apart from the
  // network failures above.
  EXPECT_TRUE(platform::ui::Hud::on(*screen->view()).empty());
  EXPECT_EQ(screen->textView()->text(), "很好用的客户端谢谢");
  EXPECT_EQ(services->navigation->topViewController(), screen);
}

// The feedback asks no login and reads its envelope itself: an answer that the login expired is
// one more answer that is no success, prompted with the input rule and nothing else (no re-login);
// the text stays.
TEST_F(FeedBackTest, AnExpiredLoginIsOneMoreAnswerPromptedWithTheInputRule) {
  // Both codes that stand for an expired login have to behave alike.
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    server->clearScripts();
    server->script("postSuggestion", Scripted::tokenExpired(code));
    show();
    screen->textView()->setText("很好用的客户端谢谢");
    screen->commit();
    ASSERT_TRUE(await([&] { return !platform::ui::Hud::on(*screen->view()).empty(); }));
    EXPECT_EQ(platform::ui::Hud::on(*screen->view()).back()->label(), "请输入10-500字的意见或建议");
    // No alert may ask for a new login. The message after the assertion is evaluated only when it
    // fails, so front() is not called on an empty list.
    EXPECT_TRUE(platform::ui::AlertView::visible().empty()) << platform::ui::AlertView::visible().front()->message();
    EXPECT_EQ(screen->textView()->text(), "很好用的客户端谢谢");
    EXPECT_EQ(services->navigation->topViewController(), screen);
    services->navigation->pop(false);
  }
}

// For a logged-in user the address gains one parameter holding the encrypted login name and token;
// after a logout the address is loaded exactly as given.
TEST_F(HomeShopScreensTest, TheCouponAddressCarriesTheEncryptedUser) {
  const std::string base = "http://127.0.0.1:1/coupon.html";
  auto screen = WalletCouponViewController::create();
  screen->setTitle(WalletCouponViewController::kCouponTitle);
  screen->setCouponUrl(base);
  services->navigation->push(screen, false);
  platform::RunLoop::main().advance(0.5);
  ASSERT_FALSE(engine->requested().empty());
  const std::string asked = engine->requested().back();
  ASSERT_EQ(asked.rfind(base + "?encryptParams=", 0), 0u) << asked;
  // 15 is the length of "?encryptParams=", so what is left is the encrypted text alone.
  const std::string hex = asked.substr(base.size() + 15);
  // 256 hex digits are 128 bytes, one block of a 1024-bit RSA key; the digits A to F have to be
  // upper case.
  EXPECT_EQ(hex.size(), 256u);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
  ASSERT_TRUE(settings.isOk());
  const auto& key = settings->passwordKey ? *settings->passwordKey : standin::RsaKeyPair::testPasswordKey();
  // The plain text is the login name and the token joined by "|".
  EXPECT_EQ(key.decryptHex(hex), std::string(kLoginName) + "|" + kUserToken);
  EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());   // no refresh on the coupons

  User::currentUser().outOfLogin();
  auto advert = WalletCouponViewController::create();
  advert->setTitle("活动");
  advert->setCouponUrl(base);
  services->navigation->push(advert, false);
  // Checked before the main loop moves on: the error picture is already up at this moment, while
  // the page has yet to load.
  EXPECT_TRUE(advert->isErrorViewShown());
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(engine->requested().back(), base);
}

// An address that comes escaped (an advert's for a user not logged in, a server's with escapes of
// its own) keeps its escapes: escaped again its "%E5" would reach the server as "%25E5".
TEST_F(HomeShopScreensTest, AnEscapedAddressKeepsItsEscapes) {
  struct Case {
    const char* name;
    bool loggedIn;
    std::string url;
    std::string loaded;
  };
  const Case cases[] = {
      {"logged in", true, "http://127.0.0.1:1/coupon.html?q=a%20b", "http://127.0.0.1:1/coupon.html?q=a%20b"},
      // What cannot stand in an address is still escaped, once.
      {"logged in, unescaped", true, "http://127.0.0.1:1/券.html", "http://127.0.0.1:1/%E5%88%B8.html"},
      {"logged out", false, "http://127.0.0.1:1/%E5%88%B8?id=1&q=a%20b", "http://127.0.0.1:1/%E5%88%B8?id=1&q=a%20b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.loggedIn) User::currentUser().outOfLogin();
    // The login state is shared by all the cases and a logout is not undone in the loop, so the
    // logged-out case has to come last. This assertion catches a case added in the wrong place.
    ASSERT_EQ(User::currentUser().isLogined(), c.loggedIn);
    auto screen = WalletCouponViewController::create();
    screen->setCouponUrl(c.url);
    services->navigation->push(screen, false);
    platform::RunLoop::main().advance(0.5);
    ASSERT_FALSE(engine->requested().empty());
    const std::string asked = engine->requested().back();
    if (c.loggedIn) {
      // Only the start is compared, since the encrypted parameters follow it; the logged-out
      // address below can be compared whole.
      EXPECT_EQ(asked.rfind(c.loaded + WalletCouponViewController::kParamsQuery, 0), 0u) << asked;
    } else {
      EXPECT_EQ(asked, c.loaded);
    }
    services->navigation->pop(false);
  }
}

// A login reply without a coupon address: the page loads nothing, logged in or not (the user's
// parameters alone are no address), and the error picture covers it rather than a blank page.
TEST_F(HomeShopScreensTest, WithoutAnAddressTheErrorPictureStaysUp) {
  // The logged-in round must come first, because the logout made for the second one lasts.
  for (const bool loggedIn : {true, false}) {
    SCOPED_TRACE(loggedIn);
    if (!loggedIn) User::currentUser().outOfLogin();
    ASSERT_EQ(User::currentUser().isLogined(), loggedIn);
    // The engine also remembers earlier rounds, so the count is taken before the screen exists and
    // must be unchanged afterwards.
    const size_t asked = engine->requested().size();
    auto screen = WalletCouponViewController::create();
    screen->setTitle(WalletCouponViewController::kCouponTitle);
    screen->setCouponUrl("");
    services->navigation->push(screen, false);
    platform::RunLoop::main().advance(0.5);
    EXPECT_EQ(engine->requested().size(), asked);
    EXPECT_TRUE(screen->isErrorViewShown());
    // Looks for the picture's name in the rendered view tree, which proves that the error view is
    // really displayed and not merely flagged.
    EXPECT_NE(platform::ui::Inspector().render().find("image=" + std::string(WalletCouponViewController::kErrorPicture)),
              std::string::npos);
    services->navigation->pop(false);
  }
}

// A connection that fails shows the error picture, while an interrupted frame load does not. In
// both cases a reload that succeeds must end without the picture.
TEST_F(HomeShopScreensTest, OnlyAnUninterruptedFailureShowsTheErrorPicture) {
  const std::pair<platform::ui::WebErrorCode, bool> cases[] = {
      {platform::ui::WebErrorCode::CannotConnect, true},
      {platform::ui::WebErrorCode::FrameLoadInterrupted, false},
  };
  // Logged out, the screen loads the address without added parameters, so it equals the address
  // the failure is scripted for.
  User::currentUser().outOfLogin();
  for (const auto& [code, shown] : cases) {
    // The error code is part of the address, which gives each case its own script in the engine.
    const std::string url = "http://127.0.0.1:1/ad" + std::to_string(static_cast<int>(code));
    engine->setFailure(url, code);
    auto screen = WalletCouponViewController::create();
    screen->setCouponUrl(url);
    services->navigation->push(screen, false);
    platform::RunLoop::main().advance(0.5);
    EXPECT_EQ(screen->isErrorViewShown(), shown) << static_cast<int>(code);
    // The failure is replaced by a good page. The picture must go as soon as reloadweb() is called
    // and stay away once the load has finished.
    engine->setPage(url, "<html><title>ok</title></html>");
    screen->reloadweb();
    EXPECT_FALSE(screen->isErrorViewShown());
    platform::RunLoop::main().advance(0.5);
    EXPECT_FALSE(screen->isErrorViewShown());
  }
}

}  // namespace
}  // namespace nvx
