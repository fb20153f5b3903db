/*
 * Keeps one set of hooks for the process and passes the reader layer's screen requests on to it.
 * The set is looked up at each call, so an install takes effect from the next call on. Where the
 * needed hook is empty, the answer is null or an empty string, or nothing happens.
 */
#include "reader/ReaderUiHooks.h"

#include "core/shell/MainThread.h"
#include "platform/foundation/Process.h"

namespace nvx::reader {

namespace {

struct HooksState {
  ReaderUiHooks hooks;
};

ReaderUiHooks& installed() { return platform::Process::current().shared<HooksState>().hooks; }

}  // namespace

const ReaderUiHooks& ReaderUiHooks::current() { return installed(); }

void ReaderUiHooks::install(ReaderUiHooks hooks) {
  assertMainThread("ReaderUiHooks::install");
  // Replaces the whole set: a hook left empty in the new one is gone, even if the old set had it.
  installed() = std::move(hooks);
}

void ReaderUiHooks::showPrompt(const std::string& text) {
  if (const auto& hook = installed().showTextPrompt) hook(text);
}

std::shared_ptr<platform::ui::NavigationController> ReaderUiHooks::navigation(
    const std::shared_ptr<platform::ui::ViewController>& screen) {
  const auto& hook = installed().navigationOf;
  // The screen is tested before it is dereferenced, and the hook before it is called, since an
  // empty std::function throws std::bad_function_call.
  return screen && hook ? hook(*screen) : nullptr;
}

std::string ReaderUiHooks::className(const std::shared_ptr<platform::ui::ViewController>& screen) {
  const auto& hook = installed().classNameOf;
  return screen && hook ? hook(*screen) : std::string();
}

void ReaderUiHooks::pushScreen(platform::ui::NavigationController& navigation,
                               std::shared_ptr<platform::ui::ViewController> screen) {
  if (const auto& hook = installed().push) hook(navigation, std::move(screen));
}

void ReaderUiHooks::popScreen(platform::ui::NavigationController& navigation) {
  if (const auto& hook = installed().pop) hook(navigation);
}

std::shared_ptr<SwiperInvalidScreen> ReaderUiHooks::chooser(const std::shared_ptr<platform::ui::ViewController>& screen) {
  const auto& hook = installed().asChooser;
  return screen && hook ? hook(screen) : nullptr;
}

std::shared_ptr<NextStepTarget> ReaderUiHooks::nextStepTarget(const std::shared_ptr<platform::ui::ViewController>& screen) {
  const auto& hook = installed().asNextStepTarget;
  return screen && hook ? hook(screen) : nullptr;
}

}  // namespace nvx::reader
