// The More tab and the More screen: login and logout, the rows of the start-up data, the client
// upgrade check and the question whom a reader was opened for, against the main-API stand-in.
#include "home/HomeTabBarViewController.h"
#include "home/MoreView.h"
#include "home/MoreViewController.h"

#include <gtest/gtest.h>

#include "app/ui/NetUiBridge.h"
#include "home/testing/HomePagesFixture.h"
#include "net/RequestSession.h"
#include "platform/device/UrlOpener.h"
#include "platform/net/NetConfig.h"
#include "standin/SimulatedWifiBox.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "records/ManageReminderViewController.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

class MorePagesTest : public testing::HomePagesFixture {
 protected:
  // Counts the entries equal to the store page in the shared opener's list. The list may already
  // hold openings from earlier steps, so callers compare a count from before with one from after.
  size_t appStoreOpenings() const {
    const auto& opened = platform::UrlOpener::shared().opened();
    return static_cast<size_t>(std::count(opened.begin(), opened.end(), std::string(MoreViewController::kAppStorePage)));
  }
  static constexpr const char* kBoxKsn = "123456789ABCDEF0";
  // The user logged in, the simulated Wi-Fi box (on the loopback network) bound to them on the
  // server, the home screen up.
  void bindWifiBox(standin::SimulatedWifiBox& box) {
    // The login comes first because the box is bound to the current user. A failed assertion
    // leaves only this helper, not the test calling it, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE as well.
    logIn();
    ASSERT_NO_FATAL_FAILURE(startBoundWifiBox(box, *server, kBoxKsn));
    showHome();
  }
  // Pushes a More screen with the rows.
  std::shared_ptr<MoreViewController> showMoreScreen(Json configs) {
    auto more = MoreViewController::create();
    // The rows are set before the push, so they are in place when the screen loads its table. An
    // empty object gives a screen without rows of its own; a null value leaves it with those of
    // the start-up data.
    more->setConfigs(std::move(configs));
    services->navigation->push(more, false);
    settle();
    return more;
  }
};

// Runs a new More screen against one scripted reply per case. The first entry's mustup decides: 0
// or absent offers two buttons, 1 offers one, and another value, an empty list or an error reply
// brings the latest-version prompt. Only a dropped connection has a prompt of its own.
TEST_F(MorePagesTest, TheUpgradeCheckOffersOneOrTwoButtonsOrSaysLatest) {
  struct Case {
    const char* what;
    Scripted reply;
    std::vector<std::string> buttons;   // empty: no alert
    std::string prompt;
  };
  const Json optional = Json::array({{{"mustup", 0}, {"descTitle", "新版本"}, {"clientDesc", "修复问题"}}});
  const Json missing = Json::array({{{"descTitle", "新版本"}, {"clientDesc", "修复问题"}}});
  // Here mustup is text, while the optional list has it as a number, so the two cases together
  // hold the check to reading both forms.
  const Json forced = Json::array({{{"mustup", "1"}, {"descTitle", "新版本"}, {"clientDesc", "必须更新"}}});
  const Json other = Json::array({{{"mustup", 2}, {"descTitle", "x"}}});
  const std::string latest = Strings::localized("LatestVersion");
  const std::vector<Case> cases{
      {"optional", Scripted::success(optional), {"稍后再说", "立即更新"}, ""},
      {"no mustup counts as optional", Scripted::success(missing), {"稍后再说", "立即更新"}, ""},
      {"forced", Scripted::success(forced), {"确定"}, ""},
      {"another mustup", Scripted::success(other), {}, latest},
      {"an empty list", Scripted::success(Json::array()), {}, latest},
      {"a server error", Scripted::error("9001", "系统繁忙"), {}, latest},
      {"a gateway's page is no failed connection", Scripted::htmlErrorPage(502), {}, latest},
      {"no connection", Scripted::dropConnection(), {}, Strings::localized("NetworkConnectionFailed")},
  };
  showHome();
  for (const auto& c : cases) {
    server->clearScripts();
    server->script("getShuakaqiList", c.reply);
    // Earlier prompts go first.
    platform::RunLoop::main().advance(3);
    // Taken before the check starts, so the wait below can't end on the request of an earlier
    // case.
    const size_t calls = callsOf("getShuakaqiList");
    auto more = MoreViewController::create();
    more->handleUpdateClient();
    // A case with buttons has an empty prompt, so only an alert can end its wait; the guard keeps
    // an empty text from being searched for. A case with a prompt also ends on an alert, which the
    // next check then reports as wrong.
    ASSERT_TRUE(pump([&] {
      return callsOf("getShuakaqiList") > calls &&
             (inspector.topAlert() || (!c.prompt.empty() && inspector.byText(c.prompt)));
    })) << c.what << "\n" << inspector.render();
    auto alert = inspector.topAlert();
    if (c.buttons.empty()) {
      EXPECT_FALSE(alert) << c.what;
      // Nothing is left to check here: with no alert up, the wait can only have ended because the
      // expected prompt was found.
      continue;
    }
    ASSERT_TRUE(alert) << c.what;
    std::vector<std::string> buttons;
    for (int i = 0; i < alert->numberOfButtons(); ++i) buttons.push_back(alert->buttonTitleAtIndex(i));
    EXPECT_EQ(buttons, c.buttons) << c.what;
    EXPECT_FALSE(inspector.byText(latest)) << c.what << ": an upgrade alert comes alone";
    const size_t before = appStoreOpenings();
    // The first button is pressed. Of two it is the \"later\" one, so the count stays at before +
    // 0; a single button is the forced upgrade and must open the store, giving before + 1.
    ASSERT_TRUE(inspector.answerAlert(c.buttons.front()).isOk());
    EXPECT_EQ(appStoreOpenings(), before + (c.buttons.size() == 1 ? 1u : 0u)) << c.what;
    settle();
  }
  // "立即更新" opens the store page.
  server->clearScripts();
  server->setClientVersions(optional);
  auto more = MoreViewController::create();
  more->handleUpdateClient();
  ASSERT_TRUE(pump([&] { return inspector.topAlert() != nullptr; }));
  const size_t before = appStoreOpenings();
  ASSERT_TRUE(inspector.answerAlert("立即更新").isOk());
  EXPECT_EQ(appStoreOpenings(), before + 1);
}

// The user has left the More screen before the check answered: no alert, no prompt, and the
// window's spinner goes all the same.
TEST_F(MorePagesTest, AnUpgradeCheckAnsweredAfterTheMoreScreenWentShowsNothing) {
  const Json forced = Json::array({{{"mustup", "1"}, {"descTitle", "新版本"}, {"clientDesc", "必须更新"}}});
  struct Case {
    const char* what;
    Scripted reply;
  };
  const std::vector<Case> cases{{"forced", Scripted::success(forced)},
                                {"latest", Scripted::success(Json::array())},
                                {"no connection", Scripted::dropConnection()}};
  showHome();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server->clearScripts();
    // The reply is held back so that the screen can be destroyed after its request has reached the
    // server but before the answer comes.
    server->script("getShuakaqiList", c.reply.heldUntilReleased(), 1);
    platform::RunLoop::main().advance(3);
    const size_t calls = callsOf("getShuakaqiList");
    auto more = MoreViewController::create();
    more->handleUpdateClient();
    ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }));
    // The weak pointer shows that the reset really destroyed the screen. If the pending request
    // held a strong reference, the screen would live on and the test would prove nothing about a
    // late answer.
    std::weak_ptr<MoreViewController> gone = more;
    more.reset();
    ASSERT_TRUE(gone.expired());
    server->http().releaseHeld();
    // The spinner sits on the main window and not on the screen, so it doesn't disappear with it.
    // The wait ends only when the window has no spinner left.
    ASSERT_TRUE(pump([&] { return callsOf("getShuakaqiList") > calls && platform::ui::Hud::on(*services->mainWindow).empty(); }))
        << inspector.render();
    // Gives a wrongly shown alert or prompt time to appear before its absence is checked.
    settle();
    EXPECT_FALSE(inspector.topAlert());
    EXPECT_FALSE(inspector.byText(Strings::localized("LatestVersion")));
    EXPECT_FALSE(inspector.byText(Strings::localized("NetworkConnectionFailed")));
  }
}

// Asks the ownership question directly, with no screen involved. Ok with an empty name means that
// the reader belongs to nobody; errors, bad JSON, an expired login and a lost connection must each
// keep a kind of their own, or a reader already opened could be offered for opening again.
TEST_F(MorePagesTest, OnlyAnOkReplyDecidesWhetherTheReaderIsOpened) {
  logIn();
  serviceState().readerLogins["KSN-OWNED"] = "13900000000";
  struct Case {
    const char* what;
    std::string psamId;
    std::optional<Scripted> reply;
    ReplyKind kind;
    std::string loginName;  // Ok only
  };
  const std::vector<Case> cases{
      {"opened", "KSN-OWNED", std::nullopt, ReplyKind::Ok, "13900000000"},
      {"nobody", "KSN-NEW", std::nullopt, ReplyKind::Ok, ""},
      {"a reply that is not an object", "KSN-NEW", Scripted::success(Json("13900000000")), ReplyKind::Ok, ""},
      {"an empty login name", "KSN-NEW", Scripted::success(Json{{"loginName", ""}}), ReplyKind::Ok, ""},
      {"a server error", "KSN-OWNED", Scripted::error("9001", "系统繁忙"), ReplyKind::Refused, ""},
      {"bad JSON", "KSN-OWNED", Scripted::badJson(), ReplyKind::OutcomeUnknown, ""},
      {"an expired login", "KSN-OWNED", Scripted::tokenExpired(), ReplyKind::Expired, ""},
      {"no connection", "KSN-OWNED", Scripted::dropConnection(), ReplyKind::OutcomeUnknown, ""},
  };
  // Captured after the login, so that the questions in the loop are asked under it.
  const RequestSession session = RequestSession::capture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server->clearScripts();
    if (c.reply) server->script("getMobileByPsamNo", *c.reply);
    const auto owner = HomeServiceOperations::getMobileByPsamNo(c.psamId, session);
    EXPECT_EQ(owner.kind(), c.kind);
    if (owner.isOk()) {
      // An Ok reply that isn't an object, or has an empty name, must also come out as an empty
      // string, the same as nobody.
      EXPECT_EQ(owner.data(), c.loginName);
    }
    if (owner.isRefused()) {
      EXPECT_EQ(owner.text(), "系统繁忙");
    }
    if (owner.isExpired()) {
      EXPECT_FALSE(owner.code().empty()) << "the screen tells the login screen from the alert by it";
    }
  }
  EXPECT_TRUE(server->lastVerdict("getMobileByPsamNo")->identityOk);
}

// Hands the three kinds of answer straight to the screen, without a reader or a server. The empty
// name comes last because it opens the identity screen, and the two steps before it check that
// none has been opened yet.
TEST_F(MorePagesTest, TheOwnershipAnswerGivesTheAlertTheIdentityScreenOrTheError) {
  showHome();
  logIn();
  auto more = showMoreScreen(Json::object());
  // Makes the screen the reader listener, so that the last check can show it being released once
  // the identity screen takes over.
  services->setSwiperListener(std::static_pointer_cast<reader::CSwiperControllerDelegate>(more));

  more->readerOwnerAnswered(Reply<std::string>::ok("13900000000"));
  auto alert = inspector.topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), Strings::localized("SwipeOpened"));
  EXPECT_FALSE(lastIdentity.lock());
  // The alert is answered so that it doesn't stay up during the next steps.
  ASSERT_TRUE(inspector.answerAlert(Strings::localized("Ok")).isOk());

  more->readerOwnerAnswered(Reply<std::string>::refused("9001", "系统繁忙"));
  EXPECT_TRUE(inspector.byText("系统繁忙")) << inspector.render();
  EXPECT_FALSE(lastIdentity.lock()) << "an error is no \"not opened\"";
  settle();

  more->readerOwnerAnswered(Reply<std::string>::ok(""));
  settle();
  auto identity = lastIdentity.lock();
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->phoneNum, User::currentUser().loginName());
  EXPECT_EQ(identity->type, IdentityInfoScreen::kBindReaderType);
  EXPECT_FALSE(services->swiperListener()) << "the reader listener is let go";
}

// The reader opening behind the real reader gate: the simulated Wi-Fi box on the loopback
// network, bound to the user on the server; the ownership question runs on a worker. The More tab
// and the bottom bar open readers through a More screen that is never shown, whose gate signs in
// a reader already the user's.
TEST_F(MorePagesTest, AnOpenedReaderGivesTheOpenedAlertAndANewOneTheIdentityScreen) {
  // Switched before the box starts and before the gate looks for it, as both work over the
  // loopback network.
  platform::net::NetConfig::current().useLoopbackNetwork();
  standin::SimulatedWifiBox box(standin::SimulatedWifiBox::onFreePorts());
  ASSERT_NO_FATAL_FAILURE(bindWifiBox(box));

  // The server now names the user as the owner of the box's reader number, which leads to the
  // opened alert and not to the identity screen.
  serviceState().readerLogins[kBoxKsn] = User::currentUser().loginName();
  auto more = MoreViewController::create();
  more->handleStartNuvexaSwiper();
  // Uses pumpSockets because the box answers over real sockets and the ownership question runs on
  // a worker.
  ASSERT_TRUE(pumpSockets([&] { return inspector.topAlert() != nullptr; })) << inspector.render();
  EXPECT_EQ(inspector.topAlert()->message(), Strings::localized("SwipeOpened"));
  EXPECT_TRUE(server->lastVerdict("getMobileByPsamNo")->identityOk);
  EXPECT_FALSE(lastIdentity.lock());
  ASSERT_TRUE(inspector.answerAlert(Strings::localized("Ok")).isOk());

  // With the owners cleared, the same reader belongs to nobody, so a second run on the same
  // instance has to reach the identity screen.
  serviceState().readerLogins.clear();
  more->handleStartNuvexaSwiper();
  ASSERT_TRUE(pumpSockets([&] { return lastIdentity.lock() != nullptr; })) << inspector.render();
  EXPECT_EQ(lastIdentity.lock()->type, IdentityInfoScreen::kBindReaderType);
  EXPECT_FALSE(more->isViewLoaded()) << "the instance that is never shown stays so";
  box.stop();
}

// The More screen on the stack opens readers: its gate stops with its word at a reader the server
// says is already the user's, and neither signs it in nor asks whose it is.
TEST_F(MorePagesTest, TheMoreScreensGateStopsAtAReaderAlreadyOpenedForTheUser) {
  platform::net::NetConfig::current().useLoopbackNetwork();
  standin::SimulatedWifiBox box(standin::SimulatedWifiBox::onFreePorts());
  ASSERT_NO_FATAL_FAILURE(bindWifiBox(box));
  // The same ownership as in the test before; what differs is that this screen is pushed on the
  // stack, and that alone changes how the gate treats the reader.
  serviceState().readerLogins[kBoxKsn] = User::currentUser().loginName();
  auto more = showMoreScreen(Json::object());
  // Compared again after the gate has stopped: an equal count shows that the ownership question
  // wasn't sent.
  const size_t asked = callsOf("getMobileByPsamNo");
  more->handleStartNuvexaSwiper();
  ASSERT_TRUE(pumpSockets([&] { return inspector.byText(NVXViewController::kReaderAlreadyOpened) != nullptr; }))
      << inspector.render();
  // The message after the check is evaluated only when the check fails, so the null alert of a
  // passing run is not dereferenced.
  EXPECT_FALSE(inspector.topAlert()) << inspector.topAlert()->message();
  EXPECT_EQ(callsOf("getMobileByPsamNo"), asked);
  EXPECT_FALSE(User::currentUser().psamPIK()) << "the reader is not signed in";
  EXPECT_FALSE(lastIdentity.lock());
  EXPECT_EQ(services->navigation->topViewController(), more);
  box.stop();
}

// An expired login in that answer is told as the More screen reads the reply, on the synchronous
// road: "1023" brings the re-login alert with the server's own words, not the request layer's fixed
// ones.
TEST_F(MorePagesTest, AnExpiredLoginInTheOwnershipAnswerIsToldInTheServersWords) {
  platform::net::NetConfig::current().useLoopbackNetwork();
  standin::SimulatedWifiBox box(standin::SimulatedWifiBox::onFreePorts());
  ASSERT_NO_FATAL_FAILURE(bindWifiBox(box));
  // The instance the More tab runs: its gate takes the reader the server says is the user's.
  auto more = MoreViewController::create();
  // Scripted after the binding, so that only the ownership question meets the expired login.
  server->script("getMobileByPsamNo", Scripted::tokenExpired("1023"));
  more->handleStartNuvexaSwiper();
  ASSERT_TRUE(pumpSockets([&] { return inspector.topAlert() != nullptr; })) << inspector.render();
  // The title is the client's own localized text; only the message must be the server's.
  EXPECT_EQ(inspector.topAlert()->title(), Strings::localized("TokenEffectivenessTip"));
  EXPECT_EQ(inspector.topAlert()->message(), standin::MainApiStandin::kTokenExpiredText);
  EXPECT_FALSE(lastIdentity.lock());
  box.stop();
}

TEST_F(MorePagesTest, OpeningAReaderAsksForALoginFirst) {
  showHome();
  auto more = showMoreScreen(Json::object());
  // Nobody has logged in, so the login screen comes up before any reader is looked for. Its
  // boxTitle records what the user wanted, for the delegate to go on with after the login.
  more->handleStartNuvexaSwiper();
  settle();
  EXPECT_EQ(topName(), LoginScreen::kClassName);
  EXPECT_EQ(lastLogin.lock()->boxTitle, Strings::localized("OpenNuvexa"));
}

TEST_F(MorePagesTest, TheBottomBarsUpgradeAndReaderButtonsRunTheMoreScreensOwn) {
  showHome();
  auto bar = HomeTabBarViewController::sharedTabBarController();
  ASSERT_TRUE(bar);
  server->setClientVersions(Json::array({{{"mustup", 0}, {"descTitle", "新版本"}, {"clientDesc", "修复问题"}}}));
  const size_t calls = callsOf("getShuakaqiList");
  // The bar has no alert of its own to compare with: the new request and the alert together show
  // that the More screen's check was run.
  bar->handleUpdateClient();
  ASSERT_TRUE(pump([&] { return callsOf("getShuakaqiList") > calls && inspector.topAlert(); })) << inspector.render();
  // The alert is answered before the reader button is tried, so that it doesn't cover the next
  // step.
  ASSERT_TRUE(inspector.answerAlert("稍后再说").isOk());
  settle();

  bar->handleStartNuvexaSwiper();
  settle();
  EXPECT_EQ(topName(), LoginScreen::kClassName);
  EXPECT_EQ(lastLogin.lock()->boxTitle, Strings::localized("OpenNuvexa"));
}

TEST_F(MorePagesTest, TheMoreScreenRunsTheActionItsRowsName) {
  showHome();
  // Two sections, of two rows and one. Each row's text is a localization key and its action names
  // the method to run; formatDisk stands for a name the screen doesn't know.
  auto more = showMoreScreen(Json{{"sections", Json::array({Json{{"rows", Json::array({Json{{"text", "AboutUs"}, {"action", "handleAboutUs"}},
                                                                                       Json{{"text", "More"}, {"action", "formatDisk"}}})}},
                                                            Json{{"rows", Json::array({Json{{"text", "FeedBack"}, {"action", "handleFeedBack"}}})}}})}});
  EXPECT_EQ(more->title(), Strings::localized("More"));
  // The client's grouped table: clear over the page, no separator lines between the rows.
  EXPECT_EQ(more->mainTable()->separatorStyle(), platform::ui::TableViewCellSeparatorStyle::None);
  EXPECT_EQ(more->mainTable()->backgroundColor(), platform::ui::Color::clear());
  EXPECT_EQ(more->mainTable()->numberOfSections(), 2);
  EXPECT_EQ(more->mainTable()->numberOfRows(0), 2);
  ASSERT_TRUE(inspector.tapCellWithText(Strings::localized("AboutUs")).isOk()) << inspector.render();
  settle();
  EXPECT_EQ(topName(), "AboutUsViewController");
  services->navigation->pop(false);
  settle();
  ASSERT_TRUE(inspector.tapCellWithText(Strings::localized("More")).isOk());
  settle();
  EXPECT_EQ(services->navigation->topViewController(), more) << "an unknown action does nothing";
  // Called directly, an unknown name is reported with false, which a tap alone couldn't show.
  EXPECT_FALSE(more->performAction("handleNothing"));
}

TEST_F(MorePagesTest, ThePushMessagesRowOpensTheirSettingsAfterALoginAndTheUserSetsThem) {
  ScreenRegistry::shared().add(ManageReminderViewController::kClassName, [] { return ManageReminderViewController::create(); });
  auto& defaults = platform::UserDefaults::standard();
  // These settings outlive a single test. They are removed so that the switch starts off and the
  // hours start at their default window.
  for (const char* key : {ManageReminderViewController::kSwitchKey, ManageReminderViewController::kBeginKey,
                          ManageReminderViewController::kEndKey}) {
    defaults.remove(key);
  }
  defaults.set(ManageReminderViewController::kDeviceTokenKey, Json("a1b2c3"));
  const std::string row = Strings::localized("PushNotifications");
  showHome();
  auto more = showMoreScreen(Json());  // the rows of the start-up data
  ASSERT_TRUE(inspector.tapCellWithText(row).isOk()) << inspector.render();
  settle();
  auto login = lastLogin.lock();
  ASSERT_TRUE(login) << topName();
  EXPECT_EQ(topName(), LoginScreen::kClassName);
  EXPECT_EQ(login->boxTitle, row);
  // Opening the login must not send the token; the first call may come only from the switch below.
  EXPECT_TRUE(api.calls("addIphoneToken").empty());

  // The login screen pops itself, then hands on to its delegate.
  login->logIn("13811112222", "token-2");
  // The pop has to come before the delegate call, which pushes the settings: popping afterwards
  // would remove the settings and leave the login screen on top.
  services->navigation->pop(false);
  login->delegate.lock()->gotoViewOfBoxTitle(login->boxTitle);
  settle();
  ASSERT_EQ(topName(), ManageReminderViewController::kClassName);
  auto settings = std::static_pointer_cast<ManageReminderViewController>(services->navigation->topViewController());
  EXPECT_EQ(settings->title(), row);

  // Switched on: the window 9:00-10:00 shows and is sent with the token.
  ASSERT_TRUE(inspector.toggle(row).isOk()) << inspector.render();
  ASSERT_TRUE(pump([&] { return api.calls("addIphoneToken").size() == 1; }));
  EXPECT_TRUE(inspector.byText("9:00-10:00")) << inspector.render();
  // Then 8:00 to 22:00 on the wheels.
  ASSERT_TRUE(inspector.tapCellWithText(Strings::localized("PushMessage3")).isOk()) << inspector.render();
  settle();
  // The first wheel is the start and the second the end, and the row number equals the hour: row 8
  // is sent as \"8\" and row 22 as \"22\".
  ASSERT_TRUE(inspector.pick(*settings->pickerView(), 0, 8).isOk());
  ASSERT_TRUE(inspector.pick(*settings->pickerView(), 1, 22).isOk());
  ASSERT_TRUE(inspector.tap(Strings::localized("Ok")).isOk()) << inspector.render();
  ASSERT_TRUE(pump([&] { return api.calls("addIphoneToken").size() == 2; }));
  settle();
  const auto sent = api.calls("addIphoneToken");
  // Both calls, the one from the switch and the one from the wheels, must carry the token and the
  // switched-on state; only the hours differ.
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(testing::ScriptedMainApi::value(sent[i], "deviceToken"), "a1b2c3");
    EXPECT_EQ(testing::ScriptedMainApi::value(sent[i], "switchState"), "1");
  }
  EXPECT_EQ(testing::ScriptedMainApi::value(sent[0], "startPushTime"), "9");
  EXPECT_EQ(testing::ScriptedMainApi::value(sent[1], "startPushTime"), "8");
  EXPECT_EQ(testing::ScriptedMainApi::value(sent[1], "endPushTime"), "22");

  // Back on the More screen, the logged-in user's tap opens the settings at once, as left.
  services->navigation->pop(false);
  settle();
  ASSERT_EQ(services->navigation->topViewController(), more);
  ASSERT_TRUE(inspector.tapCellWithText(row).isOk()) << inspector.render();
  settle();
  ASSERT_EQ(topName(), ManageReminderViewController::kClassName);
  EXPECT_TRUE(inspector.byText("8:00-22:00")) << inspector.render();
  // The count is still the two from before, so the saved hours were shown without being sent
  // again.
  EXPECT_EQ(api.calls("addIphoneToken").size(), 2u) << "opening sends nothing";
}

TEST_F(MorePagesTest, TheMoreScreenLogsOutOnlyAfterConfirmation) {
  showHome();
  logIn();
  auto more = showMoreScreen(Json::object());
  ASSERT_TRUE(inspector.tap(Strings::localized("Logout")).isOk()) << inspector.render();
  // Cancelling must leave the login in place, and it also clears the alert so that the button can
  // be tapped a second time.
  ASSERT_TRUE(inspector.answerAlert("取消").isOk());
  EXPECT_TRUE(User::currentUser().isLogined());
  ASSERT_TRUE(inspector.tap(Strings::localized("Logout")).isOk());
  EXPECT_EQ(inspector.topAlert()->message(), "您确认要退出登录状态？");
  ASSERT_TRUE(inspector.answerAlert("确定").isOk());
  settle();
  EXPECT_FALSE(User::currentUser().isLogined());
  // After the logout the same screen offers Login in place of Logout, without being opened again.
  ASSERT_TRUE(inspector.tap(Strings::localized("Login")).isOk()) << inspector.render();
  settle();
  EXPECT_EQ(topName(), LoginScreen::kClassName);
  EXPECT_EQ(lastLogin.lock()->boxTitle, Strings::localized("More"));
}

TEST_F(MorePagesTest, TheMoreTabLogsInAndOut) {
  showHome();
  // Calls the bar's handler with the More button, as a press on it would.
  home->tabBar(*home->navbar(), *home->navbar()->buttonWithTag(HomeNavigationBar::kMoreTag));
  settle();
  auto tab = home->moreview();
  ASSERT_TRUE(tab && !tab->isHidden());
  EXPECT_EQ(tab->loginNamelb()->text(), "登录");
  // The first row of the first section serves both ways: it asks for a login while nobody is
  // logged in, and logs out otherwise.
  ASSERT_TRUE(inspector.tapCell(*tab->firstTable(), platform::ui::IndexPath{0, 0}).isOk()) << inspector.render();
  settle();
  auto login = lastLogin.lock();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->boxTitle, MoreView::kLoginOutTitle);
  // Taken before the login, so that the single new request can be put down to the delegate call.
  const size_t asked = askedMessageNums().size();
  login->logIn("13811112222", "token-2");
  login->delegate.lock()->gotoViewOfBoxTitle(login->boxTitle);
  services->navigation->popToRoot(false);
  settle();
  EXPECT_EQ(tab->loginNamelb()->text(), "13811112222");
  EXPECT_EQ(askedMessageNums().size(), asked + 1) << "the unread count is asked again";

  ASSERT_TRUE(inspector.tapCell(*tab->firstTable(), platform::ui::IndexPath{0, 0}).isOk());
  // Unlike the More screen, the tab logs out on the tap itself: no alert is answered here before
  // the login is gone.
  EXPECT_TRUE(inspector.byText(MoreView::kLoggedOutPrompt)) << inspector.render();
  EXPECT_FALSE(User::currentUser().isLogined());
  EXPECT_EQ(tab->loginNamelb()->text(), "登录");
  // The table's own data must change along with the label, or the row would show the old name when
  // it is drawn again.
  EXPECT_EQ(tab->titleArray().front(), "登录");
}

}  // namespace
}  // namespace nvx
