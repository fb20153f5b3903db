// The start of a pay screen's end-to-end test: the main-API stand-in on loopback with a PIN key
// pair made for this run (and, when asked, a password key pair), the client's bundle holding the
// public halves, the stand-in's session and reader binding for the test user, the request hook,
// recording screen services and a receipt page that records what it was given.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/NVXKeyboardView.h"
#include "app/ui/NVXViewController.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/ScreenRegistry.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "net/TerminalManager.h"
#include "pay/PayResultScreen.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/net/NetConfig.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "reader/testing/WexTestHarness.h"
#include "standin/MainApiStandin.h"
#include "standin/SimulatedWifiBox.h"
#include "standin/StandinFixture.h"

namespace nvx::testing {

class PayStandinTest : public ::testing::Test {
 protected:
  static constexpr const char* kBoxKsn = "123456789ABCDEF0";

  // Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void startStandin(bool withPasswordKey) {
    using platform::Json;
    auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    if (withPasswordKey) passwordKey = standin::RsaKeyPair::generate().value();
    bundle = std::make_unique<TestPictureBundle>(std::vector<std::string>{});
    auto text = platform::fs::read(platform::Sandbox::bundle() / "client-settings.json");
    ASSERT_TRUE(text);
    Json clientSettings = Json::parse(*text);
    clientSettings["pinPublicKey"] = pinKey.publicPem();
    if (passwordKey) clientSettings["passwordPublicKey"] = passwordKey->publicPem();
    ASSERT_TRUE(platform::fs::writeAtomic(platform::Sandbox::bundle() / "client-settings.json",
                                          platform::json::dump(clientSettings)));

    // The box takes its ports and holds them for the test; the phone's sockets, made after, use them.
    platform::net::NetConfig::current().useLoopbackNetwork();
    box = std::make_unique<standin::SimulatedWifiBox>(standin::SimulatedWifiBox::onFreePorts());
    ASSERT_TRUE(box->bindPorts().isOk());

    settings->pinKey = pinKey;
    if (passwordKey) settings->passwordKey = *passwordKey;
    server = std::make_unique<standin::MainApiStandin>(settings.value());
    ASSERT_TRUE(server->start().isOk());
    ServerConfig::current().setMainApiBase(server->apiBaseAddress());
    server->addSession(std::string(standin::fixture::kLoginName), std::string(standin::fixture::kUserToken));
    server->bindReader(kBoxKsn, std::string(standin::fixture::kLoginName));
    RequestHook::install();

    services = std::make_shared<PayTestServices>();
    testing::TestScreenServices::install(services);
    recordReceipts();
    User& user = User::currentUser();
    user.setLoginName(standin::fixture::kLoginName);
    user.setUserToken(standin::fixture::kUserToken);
  }

  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    if (box) box->stop();
    if (server) server->stop();
    if (services) services->hub.reset();
    AppServices::install(nullptr);
    bundle.reset();
  }

  // The box on the network and the reader gate passed on screen (pushed here): the terminal
  // signed in, its keys held. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void passReaderGate(const std::shared_ptr<NVXViewController>& screen) {
    ASSERT_TRUE(box->start().isOk());
    services->makeHub();
    ASSERT_TRUE(pump([&] { return services->hub->isTaviPresent(); }, 10.0));
    services->navigation->push(screen, false);
    auto answers = std::make_shared<std::vector<bool>>();
    screen->swiperValid([answers](bool ready) { answers->push_back(ready); });
    ASSERT_TRUE(pump([&] { return !answers->empty(); }));
    ASSERT_EQ(*answers, std::vector<bool>{true});
    ASSERT_TRUE(User::currentUser().psamPIK());
    platform::RunLoop::main().advance(1);
  }
  // The wallet's virtual terminal signed in from screen (on the stack), with a pay password asked
  // for every payment and the wallet's accounts. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void signInWallet(const std::shared_ptr<NVXViewController>& screen) {
    User& user = User::currentUser();
    user.setPsamNo(standin::fixture::kVirtualTermid);
    auto signer = std::make_shared<TerminalManager>();
    ASSERT_TRUE(signer->virtualTermSignWithViewController(screen, {}));
    ASSERT_TRUE(user.vpsamPIK());
    user.setStatus(true);
    user.setHasPwd(true);
    user.setIsAsk(true);
    user.setPan("6288000000000001");
    user.setGiftno("6288000000000099");
  }

  // The login screen the re-login road opens, kept in logins as it is made.
  void recordLogins() {
    ScreenRegistry::shared().add(LoginScreen::kClassName, [this] {
      logins.push_back(std::make_shared<TestLoginScreen>());
      return logins.back();
    });
  }
  // The re-login road from a request that met an expired login, as a user takes it: the alert's
  // button (its message: the server's words on the pay screens' road, the fixed text on the
  // request layer's), the login screen (which starts from no login: the reader's id and keys go
  // with it), the same user's login (its reply gives the wallet's terminal back), the screen of
  // before: the handler's login returns there itself, the pay screen's pops itself for the same
  // user as the login screen does. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void logInAgain(const std::string& message = platform::Strings::localized("Error_Token_Effectiveness")) {
    auto relogin = platform::ui::AlertView::top();
    ASSERT_TRUE(relogin);
    EXPECT_EQ(relogin->message(), message);
    ASSERT_TRUE(inspector().answerAlert(platform::Strings::localized("ReLogin")).isOk());
    settle();
    ASSERT_FALSE(logins.empty());
    ASSERT_EQ(top(), logins.back());
    User& user = User::currentUser();
    const std::string virtualTerminal = user.psamNo();
    user.outOfLogin();
    user.setPsamNo(virtualTerminal);
    auto login = logins.back();
    login->logIn(std::string(standin::fixture::kLoginName), std::string(standin::fixture::kUserToken));
    if (!login->success && login->boxTitle == platform::Strings::localized("ReLogin")) services->navigation->pop(false);
    settle(0);
  }

  // A card entry whose commit meets an expired login that asks the user ("1023"), and the re-login
  // road back to the pay screen: the swipe, the PIN, Done, the alert over the pay screen with the
  // server's words, the login. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  template <class Screen>
  void commitMeetsExpiredLogin(Screen& screen) {
    server->script("commitTransaction", standin::MainApiStandin::Scripted::tokenExpired("1023"), 1);
    swipeCard(screen);
    typePin(screen, standin::fixture::kCardPin);
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(pump([&] { return !screen.isCommitRunning() && platform::ui::AlertView::top() != nullptr; }, 120.0));
    ASSERT_NO_FATAL_FAILURE(logInAgain(std::string(standin::ScriptedAnswer::kTokenExpiredText)));
    ASSERT_EQ(top().get(), &screen);
  }
  // Done, until a receipt or an alert answers it; none of the reader's alerts.
  template <class Screen>
  void doneUntilReceipt(Screen& screen) {
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(pump([&] { return !receipts.empty() || platform::ui::AlertView::top() != nullptr; }, 120.0))
        << inspector().render();
    ASSERT_EQ(platform::ui::AlertView::top(), nullptr) << platform::ui::AlertView::top()->message();
  }

  static bool pump(const std::function<bool()>& pred, double virtualSeconds = 30.0) {
    return reader::testing::pumpUntil(pred, virtualSeconds);
  }

  // The test card through the box's real signal, until the screen holds its tracks.
  template <class Screen>
  void swipeCard(Screen& screen) {
    ASSERT_TRUE(pump([&] { return box->swipe(); }, 10.0));
    ASSERT_TRUE(pump([&] { return !screen.track().empty(); }, 10.0));
  }
  // The PIN typed on the screen's own keypad.
  template <class Screen>
  static void typePin(Screen& screen, std::string_view pin) {
    auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(screen.passwordTextField()->inputView());
    ASSERT_TRUE(keypad);
    for (char c : pin) screen.keyboadView(*keypad, c - '0');
  }

  // The receipt page records what it was given (again after a module's own registration).
  void recordReceipts() {
    ScreenRegistry::shared().add(PayResultScreen::kReceiptClassName, [this] {
      auto screen = std::make_shared<RecordingResultScreen>(PayResultScreen::kReceiptClassName);
      receipts.push_back(screen);
      return screen;
    });
  }

  // --- driving the screens as a user does, through the Inspector ---
  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }
  template <class T>
  std::shared_ptr<T> show(std::shared_ptr<T> screen) {
    services->navigation->push(screen, false);
    settle(0);
    inspector().render();
    return screen;
  }
  static void settle(double seconds = 1.0) {
    platform::RunLoop::main().runUntilIdle();
    if (seconds > 0) platform::RunLoop::main().advance(seconds);
  }
  static bool await(const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = platform::testing::kHangGuard) {
    return platform::RunLoop::main().drainIoUntil(pred, limit);
  }
  // Waits (real time for replies, virtual time for the screens' delays) until T is on top.
  template <class T>
  std::shared_ptr<T> awaitTop() {
    std::shared_ptr<T> screen;
    EXPECT_TRUE(await([&] {
      settle(0.5);
      screen = std::dynamic_pointer_cast<T>(top());
      return screen != nullptr;
    })) << "on top: " << (top() ? top()->className() : "nothing") << "\n" << inspector().render();
    settle(0);
    inspector().render();
    return screen;
  }
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }
  // Waits for a prompt with this text.
  bool prompted(const std::string& text) {
    return await([&] {
      platform::RunLoop::main().runUntilIdle();
      return prompt() == text;
    });
  }
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  std::shared_ptr<platform::ui::AlertView> alert() const { return platform::ui::AlertView::top(); }
  void tap(std::string_view title) {
    auto status = inspector().tap(title);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }
  // The box's swipe, the PIN and the pay screen's Done; true once the commit's reply is judged.
  template <class Swipe>
  bool swipePinAndDone(Swipe& swipe, std::string_view pin = "123456") {
    if (!swipeTypePinAndTapDone(*box, swipe, pump, pin)) return false;
    return pump([&] { return !swipe.isCommitRunning() && top().get() != &swipe; }, 60);
  }
  // The user's tap on the back button of the screen's navigation bar.
  void tapBack(platform::ui::ViewController& screen) {
    auto item = screen.navigationItem().leftBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
    ASSERT_TRUE(button);
    auto status = inspector().tapControl(*button);
    ASSERT_TRUE(status.isOk()) << status.message() << inspector().render();
  }
  // The stand-in's verdicts, one line each, for failure messages.
  std::string callLog() const {
    std::string log = "\ncalls:\n";
    for (const auto& v : server->verdicts()) log += "  " + v.method + " -> " + v.retCode + "\n";
    return log;
  }
  size_t calls(std::string_view method) const {
    size_t n = 0;
    for (const auto& v : server->verdicts()) n += v.method == method;
    return n;
  }

  std::unique_ptr<TestPictureBundle> bundle;
  standin::RsaKeyPair pinKey = standin::RsaKeyPair::generate().value();
  std::optional<standin::RsaKeyPair> passwordKey;
  std::unique_ptr<standin::MainApiStandin> server;
  std::unique_ptr<standin::SimulatedWifiBox> box;
  std::shared_ptr<PayTestServices> services;
  std::vector<std::shared_ptr<RecordingResultScreen>> receipts;
  std::vector<std::shared_ptr<TestLoginScreen>> logins;
};

}  // namespace nvx::testing
