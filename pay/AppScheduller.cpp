#include "pay/AppScheduller.h"

#include <cstdlib>
#include <mutex>

#include "app/ui/CMExecutor.h"
#include "app/ui/NetUiBridge.h"
#include "app/ui/NVXViewController.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/NVXCheckoutAppScheduller.h"
#include "pay/ThirdPartyAppScheduller.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {

constexpr std::string_view kTag = "AppScheduller";

// The one slot of the run, the handler classes other modules made known, and the process's end.
struct SchedullerState {
  std::recursive_mutex mutex;
  std::shared_ptr<AppScheduller> current;
  // The handler of the call being served: the last that began serving. A URL that no handler
  // takes replaces the current handler, but the call served goes on (its replies, its login, its
  // give-up alert); only the next call that a handler takes ends it.
  std::shared_ptr<AppScheduller> served;
  std::map<std::string, AppSchedullerManager::HandlerClass> registered;
  std::function<void(int)> exitProcess = [](int code) {
    platform::UserDefaults::standard().synchronize();
    std::exit(code);
  };
};

SchedullerState& state() { return platform::Process::current().shared<SchedullerState>(); }

// Whether the served handler's call goes on (begun, not answered, not ended).
bool serving(const SchedullerState& s) { return s.served && s.served->isOtherAppLaunching() && !s.served->isAnswered(); }

template <class T>
AppSchedullerManager::HandlerClass classOf() {
  return {[] { return std::static_pointer_cast<AppScheduller>(std::make_shared<T>()); }};
}

// The format's "%s" places filled in order; a value's own text is never read as a place (a
// server's reason may hold "%s").
std::string fill(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string out;
  size_t from = 0;
  for (std::string_view value : values) {
    const size_t at = format.find("%s", from);
    if (at == std::string_view::npos) break;
    out.append(format.substr(from, at - from)).append(value);
    from = at + 2;
  }
  return out.append(format.substr(from));
}

}  // namespace

// --- the shared handler ---------------------------------------------------------------------------

std::shared_ptr<AppScheduller> AppScheduller::sharedAppScheduller() {
  auto& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!s.current) s.current = std::make_shared<AppScheduller>();
  return s.current;
}

void AppScheduller::replaceShared(std::shared_ptr<AppScheduller> handler) {
  auto& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.current = std::move(handler);
}

void AppScheduller::setProcessExit(std::function<void(int)> exit) { state().exitProcess = std::move(exit); }

std::shared_ptr<AppScheduller> AppScheduller::servedAppScheduller() {
  auto& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.served;
}

bool AppScheduller::isCurrent() const {
  auto& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.served.get() == this) return true;
  // Outside a call (none served yet, or the one served answered), the handler in the slot acts
  // (one that refused its URL answers its caller through its alert).
  return !serving(s) && s.current.get() == this;
}

std::shared_ptr<AppScheduller> AppScheduller::handlerInHand() {
  auto& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (serving(s)) return s.served;
  return sharedAppScheduller();
}

void AppScheduller::endServedCall() {
  auto& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!serving(s)) return;
  platform::log::info(kTag, "the call being served ends unanswered: another call took the client over");
  s.served->isOtherAppLaunching_ = false;
  s.served.reset();
}

// --- reading the URL ------------------------------------------------------------------------------

bool AppScheduller::isAdaptScheme(std::string_view text) const {
  if (!url_ || url_->empty()) return true;
  return url_->find(text) != std::string::npos;
}

std::string AppScheduller::trimUrlWithSpecailCharset(std::string_view text) const {
  std::string out = url_.value_or("");
  if (text.empty()) return out;
  for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at)) out.erase(at, text.size());
  return out;
}

// --- serving ----------------------------------------------------------------------------------------

void AppScheduller::popHome(bool animated) {
  if (auto navigation = AppServices::current().navigationController()) {
    // A screen presented over the stack (a lottery game, say) would hide the calling app's road.
    if (navigation->presentedViewController()) navigation->dismissModal(false);
    navigation->popToRoot(animated);
  }
  // The calling app's road starts on a free screen.
  hideWhatLeftScreensPutUp();
}

void AppScheduller::scheduling() {
  {
    auto& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.served = self();
  }
  isOtherAppLaunching_ = true;
  answered_ = false;
  platform::ui::AlertView::dismissAll();
  popHome(false);
}

std::shared_ptr<CMExecutor> AppScheduller::backToThisCaller() {
  // The screen keeps the call it serves: a URL that no handler takes replaces the shared handler,
  // and a back button that knew its handler only weakly would then do nothing, leaving the user on
  // a screen they cannot leave. The screens given this action are the stack's, never the handler's,
  // so nothing cycles.
  auto served = self();
  return CMExecutor::initWithTarget(
      served, CMExecutor::Action::of<AppScheduller>(
                  [served](AppScheduller&, const CMExecutor::Arguments&) { served->backToCaller(); }));
}

void AppScheduller::dispatchFunction(const std::string& funcNo) {
  dispatchFuncNo_ = funcNo;
  auto table = funcNoClassMap();
  auto entry = table ? table->find(funcNo) : FuncNoClassMap::const_iterator();
  if (!table || entry == table->end()) {
    alertSchedullingRequestError(kNoBusinessReason);
    return;
  }
  auto screen = ScreenRegistry::shared().create(entry->second);
  if (!screen) {
    // The business's module is not part of this build yet: nothing opens.
    platform::log::info(kTag, "business screen " + entry->second + " is not available");
    return;
  }
  if (beforeEnterBussinessViewController_) beforeEnterBussinessViewController_(*screen);
  if (auto* base = dynamic_cast<NVXViewController*>(screen.get())) base->setNavBackItemExecutor(backToThisCaller());
  if (auto navigation = AppServices::current().navigationController()) navigation->push(screen, false);
}

void AppScheduller::pushLoginScreen(bool animated, std::function<void()> then) {
  auto login = LoginScreen::create();
  if (!login) return;
  if (auto* configurable = dynamic_cast<LoginScreen*>(login.get())) {
    std::weak_ptr<AppScheduller> weak = self();
    configurable->setCustomSuccessExecutor([weak, then = std::move(then)] {
      auto handler = weak.lock();
      if (handler && handler->isCurrent() && then) then();
    });
  }
  if (auto* base = dynamic_cast<NVXViewController*>(login.get())) base->setNavBackItemExecutor(backToThisCaller());
  if (auto navigation = AppServices::current().navigationController()) navigation->push(login, animated);
}

void AppScheduller::alertSchedullingRequestError(const std::string& reason) {
  auto alert = platform::ui::AlertView::create(
      kAlertTitle, fill(kGiveUpFormat, {reason, sourceAppClientName_}), kAlertButton);
  alert->setTag(kGiveUpAlertTag);
  alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self()));
  alert->show();
}

bool AppScheduller::beginAnswer() {
  if (answered_) {
    platform::log::info(kTag, "the caller has been answered already");
    popHome(true);
    return false;
  }
  answered_ = true;
  isOtherAppLaunching_ = false;
  return true;
}

bool AppScheduller::callback() {
  if (!beginAnswer()) return false;
  popHome(true);
  const std::string url = returnUrl(callAppScheme_, callbackMsg_);
  auto& app = platform::ui::Application::shared();
  if (app.canOpenURL(url) && app.openURL(url)) {
    // The visit's login ends with it.
    User::currentUser().outOfLogin();
    return true;
  }
  auto alert = platform::ui::AlertView::create(kAlertTitle, fill(kExitFormat, {sourceAppClientName_}),
                                               kAlertButton);
  alert->setTag(kExitAlertTag);
  alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self()));
  alert->show();
  return false;
}

void AppScheduller::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int) {
  if (alertView.tag() == kExitAlertTag) {
    auto exit = state().exitProcess;
    if (exit) exit(0);
    return;
  }
  // A replaced handler's alert (dismissed when the next call began) answers nobody.
  if (alertView.tag() == kGiveUpAlertTag && isCurrent()) callback();
}

void AppScheduller::returnToCallingApp(bool failed) {
  auto handler = handlerInHand();
  if (!handler->isOtherAppLaunching()) return;
  if (auto checkout = std::dynamic_pointer_cast<NVXCheckoutAppScheduller>(handler); checkout && failed) {
    checkout->setIsFailed(true);
  }
  handler->callback();
}

// --- the router ---------------------------------------------------------------------------------------

std::vector<std::string> AppSchedullerManager::supportedAppSchedullerClasses() {
  return {"CMBAppScheduller", DYAppScheduller::kClassName, NVXCheckoutAppScheduller::kClassName};
}

void AppSchedullerManager::registerHandlerClass(std::string name, HandlerClass handlerClass) {
  auto& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.registered[std::move(name)] = std::move(handlerClass);
}

bool AppSchedullerManager::schedullerCenterAdpat(const std::optional<std::string>& url) {
  if (!url) return false;
  for (const auto& name : supportedAppSchedullerClasses()) {
    std::optional<HandlerClass> handlerClass;
    if (name == DYAppScheduller::kClassName) {
      handlerClass = classOf<DYAppScheduller>();
    } else if (name == NVXCheckoutAppScheduller::kClassName) {
      handlerClass = classOf<NVXCheckoutAppScheduller>();
    } else {
      auto& s = state();
      std::lock_guard<std::recursive_mutex> lock(s.mutex);
      if (auto it = s.registered.find(name); it != s.registered.end()) handlerClass = it->second;
    }
    if (!handlerClass) {
      platform::log::debug(kTag, name + " is not part of this build");
      continue;
    }
    // Every call starts with a fresh handler: nothing of the previous call's state (its return
    // message, its order) carries over, whichever classes of the list are present.
    auto handler = handlerClass->make();
    AppScheduller::replaceShared(handler);
    handler->url_ = url;
    if (handler->isAdapt()) {
      handler->scheduling();
      return true;
    }
  }
  return false;
}

}  // namespace nvx
