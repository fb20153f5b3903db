/*
 * Puts indicators over the application window, which each call looks up afresh through AppServices
 * and does without when there is none. Plain spinners and prompts are made at once on the caller's
 * thread, while labelled indicators are queued to the main loop and stored as the services' hud.
 * hide() works on whatever the window carries at that moment, not on the stored hud, so one
 * caller's hide also takes down another's indicator.
 */
#include "app/ui/HudExt.h"

#include "app/ui/NVXResponseErrorHandler.h"
#include "core/shell/AppServices.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

using platform::ui::Hud;

std::shared_ptr<platform::ui::Window> appWindow() {
  auto window = AppServices::current().window();
  if (!window) platform::log::debug("HudExt", "no application window: nothing shown");
  return window;
}

// The labelled indicator of show(text), made on the main loop.
void showLabelled(const std::string& text) {
  auto window = appWindow();
  if (!window) return;
  auto hud = Hud::showOn(*window, true);
  hud->setLabel(text);
  AppServices::current().setHud(hud);
}

}  // namespace

std::shared_ptr<Hud> HudExt::show() {
  auto window = appWindow();
  return window ? Hud::showOn(*window, true) : nullptr;
}

std::shared_ptr<Hud> HudExt::showFor(const platform::ui::ViewController& screen) {
  auto window = appWindow();
  return window ? Hud::showOn(*window, true, screen) : nullptr;
}

void HudExt::show(std::string text) {
  platform::dispatchMain([text = std::move(text)] { showLabelled(text); });
}

void HudExt::show(std::string text, double delaySeconds, CMExecutor::Target target, CMExecutor::Action action) {
  auto executor = CMExecutor::initWithTarget(std::move(target), std::move(action));
  // The delay starts inside the queued block, so it counts from the moment the indicator appears,
  // not from the call. Without a window nothing is shown, but delayAction still runs when the time
  // is up.
  platform::dispatchMain([text = std::move(text), delaySeconds, executor] {
    showLabelled(text);
    platform::dispatchAfter(platform::secs(delaySeconds), [executor] { delayAction(executor); });
  });
}

void HudExt::delayAction(const std::shared_ptr<CMExecutor>& executor) {
  hide();
  // The target may be released during the delay; performer() then locks to null and the action is
  // skipped, with the indicators already hidden.
  if (executor && executor->performer().lock()) executor->perform();
}

void HudExt::hide() {
  if (auto window = appWindow()) Hud::hideAll(*window, true);
}

void HudExt::hideSpinners(bool animated) {
  auto window = appWindow();
  if (!window) return;
  for (const auto& hud : Hud::on(*window)) {
    // Labelled indicators keep the Spinner mode and go as well; prompt() sets Text, which is what
    // spares its messages here.
    if (hud->mode() == Hud::Mode::Spinner) hud->hide(animated);
  }
}

void HudExt::prompt(std::string text, int yOffset) {
  auto window = appWindow();
  if (!window) return;
  auto hud = Hud::showOn(*window, true);
  hud->setMode(Hud::Mode::Text);
  hud->setLabel(std::move(text));
  hud->setYOffset(yOffset);
  hud->hide(true, kPromptSeconds);
}

void HudExt::prompt(std::string text) { prompt(std::move(text), kPromptYOffset); }

void HudExt::promptNetFailed() { prompt(platform::Strings::localized("NetworkConnectionFailed")); }

void HudExt::promptDataError() { prompt(platform::Strings::localized("Error_Data")); }

void HudExt::promptNoMoreData() { prompt("没有更多的数据了！"); }

bool HudExt::isAlertHoldingPrompts() {
  // One alert with another tag is enough: a friendly alert beside an ordinary one still gives
  // true.
  for (const auto& alert : platform::ui::AlertView::visible()) {
    // The re-login alert holds nothing back either: it comes up for whichever request first found
    // the login expired, and a screen's requests run side by side; held back, the failure of
    // another one would be told to no one.
    if (alert->tag() != kPromptFriendlyAlertTag && alert->tag() != NVXResponseErrorHandler::kReloginAlertTag) {
      return true;
    }
  }
  return false;
}

}  // namespace nvx
