// What the request layer shows goes through these hooks, which the screens' module installs:
// the window's spinner and the expired-login handling (the re-login alert). Without an
// installed hook the spinner is a no-op and an expired login is not taken over (the caller
// gets the error). Main thread.
//
// An expired login is told here, and only here, as an expired login: the re-login (its alert or
// the login screen) where a screen can take it, else the expiry's own words over the window. A
// screen is never left to find words for it: whatever it would say of a failure is another
// failure's.
//
// Each request's spinner is its own: shown under a token of its own and hidden only by that
// token, so that one request's reply never takes down the spinner of another still running (a
// pay screen's back button stays covered while its commit is out).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {
class ViewController;
}

namespace nvx {

class LoginViewControllerDelegate;
struct ServerReply;

struct NetUiHooks {
  using SpinnerToken = uint64_t;
  // A spinner for the request that holds the token; hidden by the same token only.
  std::function<void(SpinnerToken)> showWindowSpinner;
  std::function<void(SpinnerToken)> hideWindowSpinner;
  // true: the expired login is being handled (alert or login screen) on the given screen, or on
  // the visible one when none is given or the given one cannot show it; the reply is taken over.
  std::function<bool(const std::shared_ptr<platform::ui::ViewController>& screen)> handleExpiredLogin;
  // The synchronous road's expired login, on the screen that sent the request: code "1012"
  // pushes the login screen at once (with the delegate), "1023" shows the re-login alert with the
  // message; nothing more while the re-login alert is up, and no second login screen over one on
  // top. A screen that left its navigation stack gives way to the screen in front now; with no
  // screen on a stack at all, the asynchronous road's handling takes it.
  // false: nothing was done because the re-login alert is up.
  std::function<bool(std::string_view code, const std::string& message,
                     const std::shared_ptr<platform::ui::ViewController>& screen,
                     std::weak_ptr<LoginViewControllerDelegate> delegate)>
      expiredLoginOnScreen;
  // The expiry's own words over the window, when no screen can take the expired login over.
  std::function<void(const std::string& words)> promptExpiry;
  // The screen in front now (the top of the window's navigation stack, or what it presents), or
  // nothing: the screen that sends a request stating the synchronous road
  // (MainApiRequest::expiryOnSender).
  std::function<std::shared_ptr<platform::ui::ViewController>()> frontScreen;

  static const NetUiHooks& current();
  static void install(NetUiHooks hooks);

  // Calls of the installed hooks (no-ops / false without them). Any thread: the spinner calls
  // are sent to the main loop when made elsewhere, in the order they are made. showSpinner gives
  // the new spinner's token, which its request hands to hideSpinner once.
  static SpinnerToken showSpinner();
  static void hideSpinner(SpinnerToken token);
  static bool expiredLoginTakenOver(const std::shared_ptr<platform::ui::ViewController>& screen = nullptr);
  // Tells the user their login expired in the expiry's own words (a prompt over the window).
  static void promptExpiredLogin(const std::string& words);
  // The screen in front (nothing without an installed hook). Main thread.
  static std::shared_ptr<platform::ui::ViewController> screenInFront();
  // Runs the work now on the main thread, else sends it there (in the order sent).
  static void onMainLoop(std::function<void()> work);
  // true without an installed hook (nothing to show, the caller stops all the same).
  static bool expiredLoginShownOn(std::string_view code, const std::string& message,
                                  const std::shared_ptr<platform::ui::ViewController>& screen,
                                  std::weak_ptr<LoginViewControllerDelegate> delegate);
  // The same for a reply of the synchronous road that reads as expired: its code, and the
  // server's own text for the alert (the localized "TokenEffectiveness" when it has none, or an
  // empty or blank one).
  static bool expiredLoginShownOn(const ServerReply& reply, const std::shared_ptr<platform::ui::ViewController>& screen,
                                  std::weak_ptr<LoginViewControllerDelegate> delegate);
};

}  // namespace nvx
