#include "app/ui/NetUiBridge.h"

#include <map>
#include <vector>

#include "app/ui/HudExt.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "core/shell/AppServices.h"
#include "core/shell/LoginScreen.h"
#include "net/NetUiHooks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ModalOverlay.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

constexpr std::string_view kNetUiBridgeTag = "NetUiBridge";

using platform::ui::ViewController;

// The spinners shown for requests still running, by their tokens.
struct RequestSpinners {
  std::map<NetUiHooks::SpinnerToken, std::weak_ptr<platform::ui::Hud>> shown;
};

RequestSpinners& requestSpinners() { return platform::Process::current().shared<RequestSpinners>(); }

void showWindowSpinner(NetUiHooks::SpinnerToken token) {
  auto window = AppServices::current().window();
  if (!window) return;
  requestSpinners().shown[token] = platform::ui::Hud::showOn(*window, true);
}

// Only the request's own spinner: another request's is still running, and a text prompt on the
// window was put there by a reply already handled, whose own timer takes it away.
void hideWindowSpinner(NetUiHooks::SpinnerToken token) {
  auto& shown = requestSpinners().shown;
  auto it = shown.find(token);
  if (it == shown.end()) return;
  auto hud = it->second.lock();
  shown.erase(it);
  if (hud) hud->hide(true);
}

// The expiry's own words over the window: no screen can take the expired login over.
void promptExpiredLogin(const std::string& words) { HudExt::prompt(words); }

// The asynchronous road's way: the re-login alert on the screen loaded last, else the expiry's
// words.
bool expiredLoginTakenOver(const std::shared_ptr<ViewController>& screen) {
  auto& handler = NVXResponseErrorHandler::sharedHandler();
  if (screen && handler.handleUserTokenErrorWithReloginViewController(screen)) return true;
  return handler.handleUserTokenError();
}

// The screen in front: the top of the window's stack, or what is presented over it.
std::shared_ptr<ViewController> frontScreen() {
  std::shared_ptr<ViewController> root;
  if (auto window = AppServices::current().window()) root = window->rootViewController();
  if (!root) root = AppServices::current().navigationController();
  return ViewController::frontOf(std::move(root));
}

// Whether a navigation stack still holds the screen, or the screen that hosts it: a screen popped
// since (its view may live on in a closure) has no stack to show the login on.
bool standsOnStack(const std::shared_ptr<ViewController>& screen) {
  for (auto shown = screen; shown; shown = shown->parentViewController()) {
    if (shown->isOnNavigationStack()) return true;
  }
  return false;
}

// "1012": the login screen at once on the screen's navigation stack, with the expiry's words: a
// login screen alone tells no reason, and right after a login (a sign-in that follows it) it looks
// like the login itself failed in silence. While the re-login alert asks already, nothing more;
// over a login screen already on top (a second expiry, or the sign-in that follows a login), the
// words alone: one login screen.
void pushLoginScreen(const std::string& message, const std::shared_ptr<ViewController>& screen,
                     std::weak_ptr<LoginViewControllerDelegate> delegate) {
  auto navigation = screen->navigationController();
  NVXResponseErrorHandler::hideSpinnersForRelogin(screen);
  if (NVXResponseErrorHandler::isReloginAlertShown()) return;
  const bool loginOnTop = std::dynamic_pointer_cast<LoginScreen>(navigation->topViewController()) != nullptr;
  if (!loginOnTop) {
    if (auto login = LoginScreen::create()) {
      if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) configurable->setDelegate(delegate);
      navigation->push(login, true);
    }
  }
  promptExpiredLogin(message);
}

// "1023": the re-login alert (one at a time), answered by the screen when it listens to alerts.
bool showReloginAlert(const std::string& message, const std::shared_ptr<ViewController>& screen) {
  if (NVXResponseErrorHandler::isReloginAlertShown()) return false;
  NVXResponseErrorHandler::hideSpinnersForRelogin(screen);
  auto alert = NVXResponseErrorHandler::makeReloginAlert(message);
  if (auto alertDelegate = std::dynamic_pointer_cast<platform::ui::AlertViewDelegate>(screen)) {
    alert->setDelegate(alertDelegate);
  }
  alert->show();
  return true;
}

}  // namespace

void installNetUiHooks() {
  NetUiHooks hooks;
  hooks.showWindowSpinner = showWindowSpinner;
  hooks.hideWindowSpinner = hideWindowSpinner;
  hooks.handleExpiredLogin = expiredLoginTakenOver;
  hooks.promptExpiry = promptExpiredLogin;
  hooks.frontScreen = frontScreen;
  hooks.expiredLoginOnScreen = [](std::string_view code, const std::string& message,
                                  const std::shared_ptr<ViewController>& screen,
                                  std::weak_ptr<LoginViewControllerDelegate> delegate) {
    const auto onStack = [](const std::shared_ptr<ViewController>& shown) {
      return shown && shown->navigationController() && standsOnStack(shown);
    };
    std::shared_ptr<ViewController> reader = screen;
    if (!onStack(reader)) {
      // The screen that sent the request left its stack as the reply came (a form that saved and
      // went back, its list asking again; a login screen dismissed after the login): the screen
      // in front now reads the reply, on the same road.
      reader = frontScreen();
    }
    if (!onStack(reader)) {
      // No screen on a stack at all: the asynchronous road's way (the handler's alert on the
      // visible screen), told in the expiry's own words when nobody can take it over.
      platform::log::info(kNetUiBridgeTag, "expired login with no screen on a navigation stack");
      if (!expiredLoginTakenOver(nullptr)) promptExpiredLogin(platform::Strings::localized("Error_Token_Effectiveness"));
      return true;
    }
    if (code == "1012") {
      pushLoginScreen(message, reader, std::move(delegate));
      return true;
    }
    return showReloginAlert(message, reader);
  };
  NetUiHooks::install(std::move(hooks));
}

void hideWhatLeftScreensPutUp() {
  requestSpinners().shown.clear();
  // Left screens put theirs on the window or on the navigation view, which stay.
  std::vector<std::shared_ptr<platform::ui::View>> overlaid;
  if (auto window = AppServices::current().window()) overlaid.push_back(window);
  if (auto navigation = AppServices::current().navigationController()) overlaid.push_back(navigation->view());
  for (const auto& view : overlaid) {
    for (const auto& hud : platform::ui::Hud::on(*view)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) hud->hide(false);
    }
  }
  if (auto& chooser = platform::ui::ModalOverlay::shared(); chooser.isShown()) chooser.hide(false);
}

}  // namespace nvx
