#include "app/ui/NVXResponseErrorHandler.h"

#include "core/shell/AppServices.h"
#include "app/ui/NVXContext.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

constexpr std::string_view kResponseErrorTag = "NVXResponseErrorHandler";

using platform::Strings;
using platform::ui::ViewController;

}  // namespace

// The alert delegate the handler's alerts hold (weakly): it forwards to the shared handler.
class NVXResponseErrorHandler::AlertDelegate final : public platform::ui::AlertViewDelegate {
 public:
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override {
    NVXResponseErrorHandler::sharedHandler().alertViewClickedButtonAtIndex(alert, index);
  }
};

NVXResponseErrorHandler::NVXResponseErrorHandler() : alertDelegate_(std::make_shared<AlertDelegate>()) {}

NVXResponseErrorHandler& NVXResponseErrorHandler::sharedHandler() {
  assertMainThread("NVXResponseErrorHandler");
  return platform::Process::current().shared<NVXResponseErrorHandler>();
}

bool NVXResponseErrorHandler::isReloginAlertShown() {
  for (const auto& alert : platform::ui::AlertView::visible()) {
    if (alert->tag() == kReloginAlertTag) return true;
  }
  return false;
}

void NVXResponseErrorHandler::hideSpinnersForRelogin(const std::shared_ptr<ViewController>& screen) {
  using platform::ui::Hud;
  // A screen's spinner may sit on the navigation view or on its own view; the reply that was to
  // hide it has ended in the expiry, and the screen's handler stops there.
  if (auto window = AppServices::current().window()) Hud::hideSpinnersWithin(*window, true);
  auto navigation = screen ? screen->navigationController() : nullptr;
  if (!navigation) return;
  for (const auto& below : navigation->stack()) {
    if (auto view = below->viewIfLoaded()) Hud::hideSpinnersWithin(*view, true);
  }
}

std::shared_ptr<platform::ui::AlertView> NVXResponseErrorHandler::makeReloginAlert(const std::string& message) {
  auto alert = platform::ui::AlertView::create(Strings::localized("TokenEffectivenessTip"), message, std::nullopt,
                                               {Strings::localized("ReLogin")});
  alert->setTag(kReloginAlertTag);
  return alert;
}

bool NVXResponseErrorHandler::handleUserTokenError() {
  return handleUserTokenErrorWithReloginViewController(NVXContext::sharedContext().visibleViewController());
}

bool NVXResponseErrorHandler::handleUserTokenErrorWithReloginViewController(
    const std::shared_ptr<ViewController>& screen) {
  if (!screen || !screen->navigationController()) return false;
  NVXContext::sharedContext().setVisibleViewController(screen);
  if (isReloginAlertShown()) return true;
  hideSpinnersForRelogin(screen);
  auto alert = makeReloginAlert(Strings::localized("Error_Token_Effectiveness"));
  alert->setDelegate(alertDelegate_);
  alert->show();
  return true;
}

void NVXResponseErrorHandler::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int /*index*/) {
  if (alert.tag() != kReloginAlertTag) return;
  NVXContext& context = NVXContext::sharedContext();
  auto screen = context.visibleViewController();
  auto navigation = screen ? screen->navigationController() : nullptr;
  if (!navigation) {
    // The screen of the expired reply went while the alert was up: the login still comes, over
    // the screen the user is on, and returns there.
    navigation = AppServices::current().navigationController();
    screen = navigation ? navigation->topViewController() : nullptr;
  }
  context.setReloginToViewController(screen);
  if (!navigation) {
    platform::log::warning(kResponseErrorTag, "the screen of the expired reply is gone; no login screen");
    return;
  }
  auto login = LoginScreen::create();
  if (!login) return;  // no login screen registered yet (logged by the registry)
  if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) {
    configurable->setCustomSuccessExecutor([] { NVXResponseErrorHandler::sharedHandler().loginSuccess(); });
  }
  navigation->push(login, true);
}

void NVXResponseErrorHandler::loginSuccess() {
  NVXContext& context = NVXContext::sharedContext();
  auto screen = context.reloginToViewController();
  context.setVisibleViewController(screen);
  if (!screen) return;
  if (auto navigation = screen->navigationController()) navigation->popTo(*screen, true);
}

}  // namespace nvx
