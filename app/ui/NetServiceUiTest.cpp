#include "net/NetService.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/ui/NVXResponseErrorHandler.h"
#include "app/ui/NetUiBridge.h"
#include "app/ui/NVXContext.h"
#include "core/shell/AppServices.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/ScreenRegistry.h"
#include "net/MainApiRequest.h"
#include "net/NetUiHooks.h"
#include "net/testing/TestMainApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

std::string netUiText(std::string_view key) { return platform::Strings::localized(key); }

// --- UI: the progress indicator and the expired-login handler ---

class FakeServices : public AppServices {
 public:
  std::shared_ptr<platform::ui::Window> window() override { return window_; }
  std::shared_ptr<platform::ui::NavigationController> navigationController() override { return navigation_; }
  std::shared_ptr<platform::ui::Window> window_ = platform::ui::Window::create();
  std::shared_ptr<platform::ui::NavigationController> navigation_;
};

// A login screen as the request layer sees it.
class NetUiLoginScreen : public platform::ui::ViewController, public LoginScreen {
 public:
  std::string className() const override { return kClassName; }
  void setBoxTitle(std::string title) override { boxTitle_ = std::move(title); }
  void setDelegate(std::weak_ptr<LoginViewControllerDelegate> delegate) override { delegate_ = std::move(delegate); }
  void setCustomSuccessExecutor(std::function<void()> action) override { success_ = std::move(action); }

  std::string boxTitle_;
  std::weak_ptr<LoginViewControllerDelegate> delegate_;
  std::function<void()> success_;
};

class PlainScreen : public platform::ui::ViewController {
 public:
  std::string className() const override { return "PlainScreen"; }
};

class NetServiceUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installNetUiHooks();
    AppServices::install(services_);
    services_->window_->makeKeyAndVisible();
    ScreenRegistry::shared().add(LoginScreen::kClassName, [] { return std::make_shared<NetUiLoginScreen>(); });
    root_ = std::make_shared<PlainScreen>();
    nav_ = platform::ui::NavigationController::create(root_);
    services_->window_->setRootViewController(nav_);
    services_->navigation_ = nav_;
  }

  // The spinners anywhere on the window.
  size_t spinnersShown() const {
    size_t n = 0;
    for (const auto& hud : platform::ui::Hud::within(*services_->window_)) {
      if (hud->mode() == platform::ui::Hud::Mode::Spinner) ++n;
    }
    return n;
  }
  static std::shared_ptr<platform::ui::Hud> textPrompt(platform::ui::View& on) {
    auto prompt = platform::ui::Hud::showOn(on, true);
    prompt->setMode(platform::ui::Hud::Mode::Text);
    prompt->setLabel("已提交");
    prompt->hide(true, 2.0);
    return prompt;
  }

  static std::vector<std::shared_ptr<platform::ui::AlertView>> reloginAlerts() {
    std::vector<std::shared_ptr<platform::ui::AlertView>> out;
    for (auto& a : platform::ui::AlertView::visible()) {
      if (a->tag() == NVXResponseErrorHandler::kReloginAlertTag) out.push_back(a);
    }
    return out;
  }

  testing::TestMainApi api_;
  std::shared_ptr<FakeServices> services_ = std::make_shared<FakeServices>();
  std::shared_ptr<PlainScreen> root_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
};

TEST_F(NetServiceUiTest, ASpinnerRequestHidesTheIndicatorBeforeItsCompletion) {
  api_.onJson("getBusiDesc", R"({"retStatus":{"retCode":"0000"},"retData":[{"aContent":"t"}]})");
  size_t huds = 99;
  std::optional<Reply<platform::Json>> delivered;
  MainApiRequest::get("getBusiDesc", Identity::Plain)
      .rawQuery("busId=M1")
      .spinner()
      .call<platform::Json>(readData, [&](Reply<platform::Json> reply) {
        huds = platform::ui::Hud::on(*services_->window_).size();
        delivered = std::move(reply);
      });
  EXPECT_EQ(platform::ui::Hud::on(*services_->window_).size(), 1u);
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
  EXPECT_EQ(huds, 0u);
  EXPECT_TRUE(delivered->isOk());
}

// A request ends without a reply reaching it: the HTTP client's own cancel (as a sign-in
// cancels its step), the request layer's cancel, a start without a listener cancelled, a start
// refused because the request still runs, or a request let go unsent. Its window spinner goes all
// the same (nothing else would ever take it down), and another request's spinner stays.
TEST_F(NetServiceUiTest, ARequestEndedWithoutItsReplyTakesItsSpinnerAway) {
  api_.on("held", [&](const standin::HttpStandin::Request&) {
    api_.server().holdUntilReleased();
    return standin::HttpStandin::Reply::json(R"({"retStatus":{"retCode":"0000"}})");
  });
  auto withSpinner = [] {
    auto request = MainApiRequest::get("held", Identity::Plain).build();
    request->setSpinnerHiddenOnReply(NetService::showWindowIndicator());
    return request;
  };
  struct Case {
    const char* name;
    std::function<void(std::shared_ptr<NetService>&)> end;
  } cases[] = {
      {"cancelled by the HTTP client",
       [](auto& request) {
         request->startAsynchronous([](ServerReply) {});
         request->cancel();
       }},
      {"cancelled by the request layer",
       [](auto& request) {
         request->startAsynchronous([](ServerReply) {});
         request->cancelRequest();
       }},
      {"started without a listener, cancelled",
       [](auto& request) {
         request->startAsynchronous();
         request->cancelRequest();
       }},
      {"started again while it runs",
       [&](auto& request) {
         auto answered = std::make_shared<int>(0);
         request->startAsynchronous([answered](ServerReply) { ++*answered; });
         request->setSpinnerHiddenOnReply(NetService::showWindowIndicator());
         request->startAsynchronous([](ServerReply) { ADD_FAILURE() << "the refused start's completion ran"; });
         EXPECT_EQ(spinnersShown(), 2u) << "the running request's own spinner stays";
         request->cancelRequest();
         platform::RunLoop::main().runUntilIdle();
         EXPECT_EQ(*answered, 1) << "the run under way keeps its completion";
       }},
      {"let go unsent", [](auto& request) { request.reset(); }},
  };
  for (auto& c : cases) {
    auto other = withSpinner();
    other->startAsynchronous([](ServerReply) {});
    auto request = withSpinner();
    ASSERT_EQ(spinnersShown(), 2u) << c.name;
    c.end(request);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(spinnersShown(), 1u) << c.name << ": only the other request's spinner stays";
    other->cancelRequest();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(spinnersShown(), 0u) << c.name;
    api_.server().releaseHeld();
  }
}

// Two requests with spinners end in either order: each reply takes away its own spinner, never the
// other's while that one still runs, nor the prompt the other one's reply put up.
TEST_F(NetServiceUiTest, EachRequestEndingTakesItsOwnSpinnerAwayAndNothingElse) {
  const std::string ok = R"({"retStatus":{"retCode":"0000"},"retData":[{"aContent":"t"}]})";
  api_.onJson("getBusiDesc", ok);
  // The second request's reply waits at the server until the first one's prompt is up.
  api_.on("getParameter", [&](const standin::HttpStandin::Request&) {
    api_.server().holdUntilReleased();
    return standin::HttpStandin::Reply::json(ok);
  });
  auto& window = *services_->window_;
  std::shared_ptr<platform::ui::Hud> prompt;
  bool secondDelivered = false;
  MainApiRequest::get("getBusiDesc", Identity::Plain).spinner().call<platform::Json>(readData, [&](Reply<platform::Json>) {
    prompt = platform::ui::Hud::showOn(window, true);
    prompt->setMode(platform::ui::Hud::Mode::Text);
    prompt->setLabel("暂无数据");
  });
  MainApiRequest::get("getParameter", Identity::Plain).spinner().call<platform::Json>(
      readData, [&](Reply<platform::Json>) { secondDelivered = true; });
  EXPECT_EQ(platform::ui::Hud::on(window).size(), 2u);
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return prompt && api_.server().heldCount() == 1; }));
  const auto huds = platform::ui::Hud::on(window);
  ASSERT_EQ(huds.size(), 2u) << "the second request's spinner stays while it runs";
  EXPECT_EQ(huds[0]->mode(), platform::ui::Hud::Mode::Spinner);
  EXPECT_EQ(huds[1], prompt);
  api_.server().releaseHeld();
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return secondDelivered; }));
  EXPECT_EQ(platform::ui::Hud::on(window), std::vector<std::shared_ptr<platform::ui::Hud>>{prompt});
}

TEST_F(NetServiceUiTest, ExpiredLoginForConcurrentRepliesShowsOneAlertAndReturnsAfterLogin) {
  auto second = std::make_shared<PlainScreen>();
  nav_->push(second, false);
  NVXContext::sharedContext().setVisibleViewController(second);
  api_.onJson("a", R"({"retStatus":{"retCode":"1023","errMsg":"x"}})");
  api_.onJson("b", R"({"retStatus":{"retCode":"1012"}})");
  std::vector<Reply<platform::Json>> replies;
  for (const char* method : {"a", "b"}) {
    MainApiRequest::get(method, Identity::Plain).call<platform::Json>(readData, [&](Reply<platform::Json> reply) {
      replies.push_back(std::move(reply));
    });
  }
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return replies.size() == 2; }));
  platform::RunLoop::main().runUntilIdle();
  for (const auto& reply : replies) {
    EXPECT_TRUE(reply.isExpired()) << replyKindName(reply.kind());
    EXPECT_FALSE(reply.shouldPrompt()) << "the handler owns expired replies";
  }
  auto alerts = reloginAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), netUiText("TokenEffectivenessTip"));
  EXPECT_EQ(alerts[0]->message(), netUiText("Error_Token_Effectiveness"));
  EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), netUiText("ReLogin"));
  EXPECT_EQ(alerts[0]->cancelButtonIndex(), -1);

  // The user goes on to a third screen while the alert is up; the button takes them to the login.
  auto third = std::make_shared<PlainScreen>();
  nav_->push(third, false);
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  auto login = std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController());
  ASSERT_TRUE(login);
  EXPECT_TRUE(nav_->lastTransitionAnimated());
  ASSERT_TRUE(login->success_);
  login->success_();
  EXPECT_EQ(nav_->topViewController(), second) << "back to the screen of the expired reply";
  EXPECT_EQ(NVXContext::sharedContext().visibleViewController(), second);
}

// A screen waits for its reply behind spinners of its own, on the navigation view and on its
// own view, and the screen below it has one left on its view; the reply says the login expired
// and the screen's handler stops there, as screens do for an expiry taken over. Neither the
// re-login alert, nor the login screen, nor the screen the login returns to is covered by any
// of them; a text prompt still goes on its own timer.
TEST_F(NetServiceUiTest, AnExpiredLoginTakenOverLeavesNoSpinnerOfTheScreensBehind) {
  installRuntimeHooks();
  root_->view();
  auto second = std::make_shared<PlainScreen>();
  nav_->push(second, false);
  NVXContext::sharedContext().setVisibleViewController(second);
  const std::shared_ptr<platform::ui::Hud> screensOwn[] = {platform::ui::Hud::showOn(*nav_->view(), true),
                                                           platform::ui::Hud::showOn(*second->view(), true),
                                                           platform::ui::Hud::showOn(*root_->view(), true)};
  auto prompt = textPrompt(*nav_->view());

  api_.onJson("a", R"({"retStatus":{"retCode":"1023","errMsg":"x"}})");
  std::optional<Reply<platform::Json>> delivered;
  MainApiRequest::get("a", Identity::Plain).spinner().call<platform::Json>(readData, [&](Reply<platform::Json> reply) {
    delivered = std::move(reply);
    if (!delivered->shouldPrompt()) return;
    ADD_FAILURE() << "an expiry taken over is not prompted";
  });
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
  EXPECT_TRUE(delivered->wasClaimed());
  ASSERT_EQ(reloginAlerts().size(), 1u);
  EXPECT_EQ(spinnersShown(), 0u);
  for (const auto& spinner : screensOwn) EXPECT_FALSE(spinner->isShown());
  EXPECT_TRUE(prompt->isShown());

  ASSERT_TRUE(platform::ui::Inspector().answerAlert(netUiText("ReLogin")).isOk());
  auto login = std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController());
  ASSERT_TRUE(login);
  platform::RunLoop::main().advance(platform::ui::ViewController::kTransitionSeconds);
  EXPECT_EQ(spinnersShown(), 0u);
  login->success_();
  platform::RunLoop::main().advance(platform::ui::ViewController::kTransitionSeconds);
  EXPECT_EQ(nav_->topViewController(), second);
  EXPECT_EQ(spinnersShown(), 0u);
}

// The synchronous road shows the login screen at once ("1012") or the re-login alert ("1023") on
// the screen that read the reply: the spinners that screen put up go first there too.
TEST_F(NetServiceUiTest, AnExpiredLoginOnTheScreenLeavesNoSpinnerOfItsOwn) {
  for (const char* code : {"1012", "1023"}) {
    auto second = std::make_shared<PlainScreen>();
    nav_->push(second, false);
    platform::ui::Hud::showOn(*nav_->view(), true);
    platform::ui::Hud::showOn(*second->view(), true);
    EXPECT_TRUE(NetUiHooks::expiredLoginShownOn(code, "登录已失效", second, {})) << code;
    EXPECT_EQ(spinnersShown(), 0u) << code;
    EXPECT_EQ(platform::ui::Hud::within(*second->view()).size(), 0u) << code;
    platform::ui::AlertView::dismissAll();
    nav_->popToRoot(false);
  }
}

// A calling app or a notice takes the user home: the spinners the left screens put on the window
// and on the navigation view go, and would otherwise cover the home screen for good, since the
// replies meant to hide them no longer find their screens. Prompts stay to their timers.
TEST_F(NetServiceUiTest, SpinnersOfScreensLeftForAnotherRoadGoButNotThePrompts) {
  auto left = std::make_shared<PlainScreen>();
  nav_->push(left, false);
  auto onNavigation = platform::ui::Hud::showOn(*nav_->view(), true);
  auto onWindow = platform::ui::Hud::showOn(*services_->window_, true);
  auto prompt = textPrompt(*nav_->view());
  nav_->popToRoot(false);
  left.reset();
  hideWhatLeftScreensPutUp();
  EXPECT_FALSE(onNavigation->isShown());
  EXPECT_FALSE(onWindow->isShown());
  EXPECT_TRUE(prompt->isShown());
  EXPECT_EQ(spinnersShown(), 0u);
}

// The screen on top is gone (the user came back from it) and no other screen's view was loaded
// since: an expired reply finds nobody to show the re-login on. It stays an expiry, so that a
// screen handling one itself still does, and is told in its own words over the window rather
// than ending in silence; the caller tells nothing more, since its words for a failure would
// tell it as another one.
TEST_F(NetServiceUiTest, AnExpiredLoginNoScreenCanTakeOverIsToldInItsOwnWords) {
  installRuntimeHooks();
  auto second = std::make_shared<PlainScreen>();
  nav_->push(second, false);
  second->view();
  EXPECT_EQ(NVXContext::sharedContext().visibleViewController(), second);
  nav_->pop(false);
  second.reset();
  ASSERT_FALSE(NVXContext::sharedContext().visibleViewController());

  for (const char* body : {R"({"retStatus":{"retCode":"1012"}})", R"({"retStatus":{"retCode":"1023","errMsg":"x"}})"}) {
    api_.onJson("a", body);
    std::optional<Reply<platform::Json>> delivered;
    MainApiRequest::get("a", Identity::Plain).call<platform::Json>(readData, [&](Reply<platform::Json> reply) {
      delivered = std::move(reply);
    });
    ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); })) << body;
    EXPECT_TRUE(delivered->isExpired()) << body << ": " << replyKindName(delivered->kind());
    EXPECT_FALSE(delivered->wasClaimed()) << body;
    EXPECT_FALSE(delivered->shouldPrompt()) << body;
    EXPECT_EQ(delivered->text(), netUiText("Error_Token_Effectiveness")) << body;
    EXPECT_TRUE(reloginAlerts().empty()) << body;
    std::vector<std::string> prompts;
    for (const auto& hud : platform::ui::Hud::on(*services_->window_)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) prompts.push_back(hud->label());
    }
    EXPECT_EQ(prompts, std::vector<std::string>{netUiText("Error_Token_Effectiveness")}) << body;
    platform::ui::Hud::hideAll(*services_->window_, false);
  }
}

// A screen that reads its reply itself (expiryOn) has an expired login shown on it, whatever screen
// was loaded and released since the request left (a picker pushed and popped): the login screen at
// once for "1012", the re-login alert with the server's text for "1023".
TEST_F(NetServiceUiTest, AnExpiredLoginOfAReplyAScreenReadsComesOverThatScreen) {
  installRuntimeHooks();
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    auto reader = std::make_shared<PlainScreen>();
    nav_->push(reader, false);
    reader->view();
    auto picker = std::make_shared<PlainScreen>();
    nav_->push(picker, false);
    picker->view();
    nav_->pop(false);
    picker.reset();
    ASSERT_FALSE(NVXContext::sharedContext().visibleViewController());

    api_.onJson("a", std::string(R"({"retStatus":{"retCode":")") + code + R"(","errMsg":"登录已失效"}})");
    std::optional<Reply<platform::Json>> delivered;
    MainApiRequest::get("a", Identity::Plain).expiryOn(reader).call<platform::Json>(
        readData, [&](Reply<platform::Json> reply) { delivered = std::move(reply); });
    ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
    EXPECT_TRUE(delivered->wasClaimed());
    EXPECT_FALSE(delivered->shouldPrompt());
    if (std::string_view(code) == "1012") {
      EXPECT_TRUE(std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController()));
      ASSERT_GE(nav_->stack().size(), 2u);
      EXPECT_EQ(nav_->stack()[nav_->stack().size() - 2], reader);
    } else {
      auto alerts = reloginAlerts();
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->message(), "登录已失效");
      EXPECT_EQ(nav_->topViewController(), reader);
    }
    platform::ui::AlertView::dismissAll();
    nav_->popToRoot(false);
  }
}

// A request that states the synchronous road (expiryOnSender) has an expired login shown over the
// screen that sent it, the one in front when it started: "1012" the login screen at once over it
// and no re-login alert; "1023" one re-login alert with the server's own words, or the localized
// "TokenEffectiveness" when the server sent none (or only blanks, the ideographic space among them). The spinners go, and the screen
// hears an expiry that was taken over: it shows nothing more.
TEST_F(NetServiceUiTest, AnExpiredLoginOfTheSynchronousRoadComesOverTheScreenThatSentTheRequest) {
  installRuntimeHooks();
  struct Case {
    const char* code;
    const char* errMsg;  // nullptr: the status carries none
    std::optional<std::string> alertMessage;
  } cases[] = {
      {"1012", "会话已过期请重新登录", std::nullopt},
      {"1023", "会话已过期请重新登录", "会话已过期请重新登录"},
      {"1023", nullptr, netUiText("TokenEffectiveness")},
      {"1023", " ", netUiText("TokenEffectiveness")},
      {"1023", "\u3000\u3000", netUiText("TokenEffectiveness")},  // ideographic spaces: blank too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + (c.errMsg ? c.errMsg : "(none)"));
    auto sender = std::make_shared<PlainScreen>();
    nav_->push(sender, false);
    sender->view();
    platform::ui::Hud::showOn(*sender->view(), true);
    platform::Json status = {{"retCode", c.code}};
    if (c.errMsg) status["errMsg"] = c.errMsg;
    api_.onJson("a", platform::json::dump(platform::Json{{"retStatus", status}}));
    std::optional<Reply<platform::Json>> delivered;
    MainApiRequest::get("a", Identity::Plain).spinner().expiryOnSender().call<platform::Json>(
        readData, [&](Reply<platform::Json> reply) { delivered = std::move(reply); });
    ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
    EXPECT_TRUE(delivered->isExpired());
    EXPECT_TRUE(delivered->wasClaimed());
    EXPECT_FALSE(delivered->shouldPrompt());
    EXPECT_EQ(spinnersShown(), 0u);
    if (!c.alertMessage) {
      EXPECT_TRUE(reloginAlerts().empty()) << "1012 asks nothing: the login screen comes at once";
      EXPECT_TRUE(std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController()));
      ASSERT_GE(nav_->stack().size(), 2u);
      EXPECT_EQ(nav_->stack()[nav_->stack().size() - 2], sender) << "over the screen that sent it";
    } else {
      auto alerts = reloginAlerts();
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->title(), netUiText("TokenEffectivenessTip"));
      EXPECT_EQ(alerts[0]->message(), *c.alertMessage);
      EXPECT_EQ(nav_->topViewController(), sender);
    }
    platform::ui::AlertView::dismissAll();
    nav_->popToRoot(false);
    platform::ui::Hud::hideAll(*services_->window_, false);
  }
}

// While the re-login is asked for already, a second expired reply adds nothing: with its alert up,
// no login screen under it and no second alert, on either road; over a login screen already on
// top, no second login screen.
TEST_F(NetServiceUiTest, ASecondExpiryWhileTheReloginIsAskedForShowsNothingMore) {
  installRuntimeHooks();
  auto sender = std::make_shared<PlainScreen>();
  nav_->push(sender, false);
  sender->view();
  auto expire = [&](const char* code, bool onSender) {
    api_.onJson("a", std::string(R"({"retStatus":{"retCode":")") + code + R"(","errMsg":"会话已过期请重新登录"}})");
    std::optional<Reply<platform::Json>> delivered;
    auto request = MainApiRequest::get("a", Identity::Plain);
    request.expiryOnSender(onSender).call<platform::Json>(readData,
                                                          [&](Reply<platform::Json> reply) { delivered = std::move(reply); });
    EXPECT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
    EXPECT_FALSE(delivered && delivered->shouldPrompt()) << code;
  };
  expire("1023", true);
  ASSERT_EQ(reloginAlerts().size(), 1u);
  expire("1023", true);
  expire("1012", true);
  expire("1012", false);
  EXPECT_EQ(reloginAlerts().size(), 1u);
  EXPECT_EQ(nav_->topViewController(), sender) << "no login screen under the alert";
  platform::ui::AlertView::dismissAll();

  expire("1012", true);
  ASSERT_TRUE(std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController()));
  const size_t depth = nav_->stack().size();
  expire("1012", true);
  EXPECT_EQ(nav_->stack().size(), depth) << "one login screen";
  EXPECT_TRUE(reloginAlerts().empty());
}

// The screen that sent the request left its stack before the reply came (a form that saved and went
// back, its list asking again): the expiry is not lost and nothing breaks. The screen in front now
// reads it on the same road: "1012" the login screen over it, "1023" the re-login alert with the
// server's words. Also while a closure still holds the screen that left; the spinner goes. With no
// screen on a stack at all, the expiry's own words over the window.
TEST_F(NetServiceUiTest, ASenderThatLeftBeforeItsReplyHasTheScreenInFrontReadTheExpiry) {
  installRuntimeHooks();
  root_->view();
  for (const bool kept : {false, true}) {
    for (const char* code : {"1012", "1023"}) {
      SCOPED_TRACE(std::string(code) + (kept ? " kept" : " released"));
      api_.on("held", [&, code](const standin::HttpStandin::Request&) {
        api_.server().holdUntilReleased();
        return standin::HttpStandin::Reply::json(std::string(R"({"retStatus":{"retCode":")") + code +
                                                 R"(","errMsg":"会话已过期请重新登录"}})");
      });
      auto sender = std::make_shared<PlainScreen>();
      nav_->push(sender, false);
      sender->view();
      std::optional<Reply<platform::Json>> delivered;
      std::shared_ptr<PlainScreen> keeper;
      MainApiRequest::get("held", Identity::Plain).spinner().expiryOnSender().call<platform::Json>(
          readData, [&, keep = kept ? sender : nullptr](Reply<platform::Json> reply) {
            keeper = keep;
            delivered = std::move(reply);
          });
      ASSERT_TRUE(api_.server().awaitHeld(1, std::chrono::seconds(10)));
      nav_->popToRoot(false);
      if (!kept) sender.reset();
      api_.server().releaseHeld();
      ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
      EXPECT_TRUE(delivered->isExpired());
      EXPECT_FALSE(delivered->shouldPrompt());
      EXPECT_EQ(spinnersShown(), 0u);
      if (std::string_view(code) == "1012") {
        EXPECT_TRUE(reloginAlerts().empty());
        ASSERT_EQ(nav_->stack().size(), 2u) << "the login screen over the screen in front";
        EXPECT_EQ(nav_->stack()[0], root_);
        EXPECT_TRUE(std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController()));
      } else {
        auto alerts = reloginAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), "会话已过期请重新登录");
        EXPECT_EQ(nav_->topViewController(), root_);
      }
      platform::ui::AlertView::dismissAll();
      nav_->popToRoot(false);
    }
  }
  // No screen on a stack: the expiry's own words over the window.
  platform::ui::Hud::hideAll(*services_->window_, false);
  services_->window_->setRootViewController(nullptr);
  services_->navigation_ = nullptr;
  api_.onJson("a", R"({"retStatus":{"retCode":"1012"}})");
  auto loose = std::make_shared<PlainScreen>();
  std::optional<Reply<platform::Json>> delivered;
  MainApiRequest::get("a", Identity::Plain).expiryOn(loose).call<platform::Json>(
      readData, [&](Reply<platform::Json> reply) { delivered = std::move(reply); });
  NVXContext::sharedContext().setVisibleViewController(nullptr);
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
  EXPECT_TRUE(reloginAlerts().empty());
  std::vector<std::string> prompts;
  for (const auto& hud : platform::ui::Hud::on(*services_->window_)) {
    if (hud->mode() == platform::ui::Hud::Mode::Text) prompts.push_back(hud->label());
  }
  EXPECT_EQ(prompts, std::vector<std::string>{netUiText("Error_Token_Effectiveness")});
}

// A request that states no road keeps the asynchronous one: the handler's one alert with the fixed
// text, whatever the code and the server's words, and no login screen before the user asks for it.
TEST_F(NetServiceUiTest, ARequestOfTheAsynchronousRoadKeepsTheHandlersFixedAlert) {
  installRuntimeHooks();
  auto screen = std::make_shared<PlainScreen>();
  nav_->push(screen, false);
  screen->view();
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    api_.onJson("a", std::string(R"({"retStatus":{"retCode":")") + code + R"(","errMsg":"会话已过期请重新登录"}})");
    std::optional<Reply<platform::Json>> delivered;
    MainApiRequest::get("a", Identity::Plain).call<platform::Json>(
        readData, [&](Reply<platform::Json> reply) { delivered = std::move(reply); });
    ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
    EXPECT_TRUE(delivered->wasClaimed());
    auto alerts = reloginAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), netUiText("Error_Token_Effectiveness"));
    EXPECT_EQ(nav_->topViewController(), screen);
    platform::ui::AlertView::dismissAll();
    nav_->popTo(*screen, false);  // the handler's button brought its login screen
    NVXContext::sharedContext().setVisibleViewController(screen);
  }
}

// A request whose caller reads the envelope itself: an expired login is one more refusal, with the
// server's code and words (its own words when it has none), and nothing shows for it, sent either
// way; the handler's alert is left for the next request that meets an expiry.
TEST_F(NetServiceUiTest, ARequestWhoseCallerReadsTheEnvelopeGetsTheExpiryAsARefusalAndNothingShows) {
  installRuntimeHooks();
  auto screen = std::make_shared<PlainScreen>();
  nav_->push(screen, false);
  screen->view();
  const struct {
    const char* code;
    const char* said;
    std::string text;
  } cases[] = {
      {"1012", R"(,"errMsg":"会话已过期请重新登录")", "会话已过期请重新登录"},
      {"1023", "", netUiText("Error_Unknown")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    api_.onJson("a", std::string(R"({"retStatus":{"retCode":")") + c.code + "\"" + c.said + "}}");
    std::optional<Reply<platform::Json>> delivered;
    MainApiRequest::get("a", Identity::Plain).readsEnvelopeItself().call<platform::Json>(
        readData, [&](Reply<platform::Json> reply) { delivered = std::move(reply); });
    ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
    ASSERT_TRUE(delivered->isRefused()) << replyKindName(delivered->kind());
    EXPECT_EQ(delivered->code(), c.code);
    EXPECT_EQ(delivered->text(), c.text);
    const MainApiRequest request = MainApiRequest::get("a", Identity::Plain).readsEnvelopeItself();
    auto sent = std::make_shared<std::optional<ServerReply>>();
    std::thread worker([request, sent] { *sent = request.sendSynchronously(); });
    worker.join();
    ASSERT_TRUE(sent->has_value());
    EXPECT_EQ((*sent)->kind, FailureKind::Server);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(platform::ui::AlertView::visible().empty());
    EXPECT_EQ(nav_->topViewController(), screen);
    EXPECT_TRUE(platform::ui::Hud::within(*nav_->view()).empty());
  }
  // The handling itself is untouched: a request that states nothing still gets its alert.
  std::optional<Reply<platform::Json>> delivered;
  MainApiRequest::get("a", Identity::Plain).call<platform::Json>(
      readData, [&](Reply<platform::Json> reply) { delivered = std::move(reply); });
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
  EXPECT_EQ(reloginAlerts().size(), 1u);
  platform::ui::AlertView::dismissAll();
}

// A request of the synchronous road sent on a worker (the pay screen's commit, a check behind the
// blocking spinner): its expired login is shown on the main loop over the screen that was in front
// when it was made, and the reply comes back taken over, so that its reader shows nothing more.
TEST_F(NetServiceUiTest, ASynchronousSendOfTheSynchronousRoadShowsItsExpiryOnTheMainLoop) {
  installRuntimeHooks();
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    auto sender = std::make_shared<PlainScreen>();
    nav_->push(sender, false);
    sender->view();
    api_.onJson("a", std::string(R"({"retStatus":{"retCode":")") + code + R"(","errMsg":"会话已过期请重新登录"}})");
    const MainApiRequest request = MainApiRequest::get("a", Identity::Plain).expiryOnSender();
    auto sent = std::make_shared<std::optional<ServerReply>>();
    std::thread worker([request, sent] { *sent = request.sendSynchronously(); });
    worker.join();
    ASSERT_TRUE(sent->has_value());
    EXPECT_EQ((*sent)->kind, FailureKind::SessionExpired);
    EXPECT_TRUE((*sent)->takenOver);
    EXPECT_FALSE(readReply<Done>(**sent, readDone).shouldPrompt());
    platform::RunLoop::main().runUntilIdle();
    if (std::string_view(code) == "1012") {
      EXPECT_TRUE(reloginAlerts().empty());
      EXPECT_TRUE(std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController()));
      ASSERT_GE(nav_->stack().size(), 2u);
      EXPECT_EQ(nav_->stack()[nav_->stack().size() - 2], sender);
    } else {
      auto alerts = reloginAlerts();
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->message(), "会话已过期请重新登录");
    }
    platform::ui::AlertView::dismissAll();
    nav_->popToRoot(false);
  }
}

// A screen released below the one on top (or made and dropped unseen) does not take the re-login
// away from the screen on top.
TEST_F(NetServiceUiTest, AnotherScreensReleaseLeavesTheReloginToTheScreenOnTop) {
  installRuntimeHooks();
  auto second = std::make_shared<PlainScreen>();
  nav_->push(second, false);
  second->view();
  std::make_shared<PlainScreen>().reset();
  ASSERT_EQ(NVXContext::sharedContext().visibleViewController(), second);

  api_.onJson("a", R"({"retStatus":{"retCode":"1012"}})");
  std::optional<Reply<platform::Json>> delivered;
  MainApiRequest::get("a", Identity::Plain).call<platform::Json>(readData, [&](Reply<platform::Json> reply) {
    delivered = std::move(reply);
  });
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return delivered.has_value(); }));
  EXPECT_TRUE(delivered->wasClaimed());
  EXPECT_FALSE(delivered->shouldPrompt());
  EXPECT_EQ(reloginAlerts().size(), 1u);
}

// The screen of the expired reply goes while the alert is up (another road took the user back):
// the button still brings the login, over the screen the user is on, and the login returns there.
TEST_F(NetServiceUiTest, TheReloginButtonWorksAfterTheScreenOfTheExpiredReplyWent) {
  auto second = std::make_shared<PlainScreen>();
  nav_->push(second, false);
  {
    auto gone = std::make_shared<PlainScreen>();
    nav_->push(gone, false);
    ASSERT_TRUE(NVXResponseErrorHandler::sharedHandler().handleUserTokenErrorWithReloginViewController(gone));
    nav_->popTo(*root_, false);
  }
  auto alerts = reloginAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  auto login = std::dynamic_pointer_cast<NetUiLoginScreen>(nav_->topViewController());
  ASSERT_TRUE(login) << "the button did nothing";
  ASSERT_TRUE(login->success_);
  login->success_();
  EXPECT_EQ(nav_->topViewController(), root_);
}

TEST_F(NetServiceUiTest, HandlerAnswersNoWithoutANavigationStack) {
  auto loose = std::make_shared<PlainScreen>();
  auto& handler = NVXResponseErrorHandler::sharedHandler();
  EXPECT_FALSE(handler.handleUserTokenErrorWithReloginViewController(nullptr));
  EXPECT_FALSE(handler.handleUserTokenErrorWithReloginViewController(loose));
  EXPECT_TRUE(reloginAlerts().empty());
  EXPECT_TRUE(handler.handleUserTokenErrorWithReloginViewController(root_));
  EXPECT_TRUE(handler.handleUserTokenErrorWithReloginViewController(root_));
  EXPECT_EQ(reloginAlerts().size(), 1u);
  // Another alert's button is not the handler's business.
  auto other = platform::ui::AlertView::create("t", "m", std::nullopt, {"ok"});
  handler.alertViewClickedButtonAtIndex(*other, 0);
  EXPECT_EQ(nav_->topViewController(), root_);
}

TEST_F(NetServiceUiTest, WithoutARegisteredLoginScreenTheButtonDoesNothing) {
  ScreenRegistry::shared().add(LoginScreen::kClassName, nullptr);  // as if none were registered
  NVXContext::sharedContext().setVisibleViewController(root_);
  ASSERT_TRUE(NVXResponseErrorHandler::sharedHandler().handleUserTokenError());
  auto alerts = reloginAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(nav_->topViewController(), root_);
}

}  // namespace
}  // namespace nvx
