/*
 * Fills in the callbacks through which the reader layer reaches the application's prompt,
 * navigation stacks and screens. They capture nothing and work only on the arguments they are
 * handed, so installing them ties them to no particular screen or window.
 */
#include "app/ui/ReaderUiBridge.h"

#include "app/ui/HudExt.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "reader/NextStepTarget.h"
#include "reader/ReaderUiHooks.h"
#include "reader/SwiperInvalidScreen.h"

namespace nvx {

void installReaderUiHooks() {
  using platform::ui::NavigationController;
  using platform::ui::ViewController;
  reader::ReaderUiHooks hooks;
  hooks.showTextPrompt = [](const std::string& text) { HudExt::prompt(text); };
  hooks.navigationOf = [](const ViewController& screen) { return screen.navigationController(); };
  hooks.classNameOf = [](const ViewController& screen) { return screen.className(); };
  hooks.push = [](NavigationController& navigation, std::shared_ptr<ViewController> screen) {
    navigation.push(std::move(screen), true);
  };
  hooks.pop = [](NavigationController& navigation) { navigation.pop(true); };
  // The cast gives null for a screen without the interface; otherwise the result shares ownership
  // with the screen's handle.
  hooks.asChooser = [](const std::shared_ptr<ViewController>& screen) {
    return std::dynamic_pointer_cast<reader::SwiperInvalidScreen>(screen);
  };
  hooks.asNextStepTarget = [](const std::shared_ptr<ViewController>& screen) {
    return std::dynamic_pointer_cast<reader::NextStepTarget>(screen);
  };
  reader::ReaderUiHooks::install(std::move(hooks));
}

}  // namespace nvx
