// What the reader layer does with screens goes through these hooks, which the screens' module
// installs (app/ui's installReaderUiHooks): the brief text prompt over the window, the navigation
// stack a screen is on, pushing and popping the model chooser, and the interfaces the reader knows
// a screen handle by (the registered model chooser, the screen that carries on after the choice).
// Without installed hooks the prompt is not shown, a screen is on no stack and answers neither
// interface, so the chooser is not shown (logged). Main thread.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "reader/ScreenHandles.h"

namespace nvx::reader {

class NextStepTarget;
class SwiperInvalidScreen;

struct ReaderUiHooks {
  // A brief text prompt over the window: text only, a little above its centre, gone after two
  // seconds.
  std::function<void(const std::string& text)> showTextPrompt;
  // The navigation stack the screen is on, or nothing.
  std::function<std::shared_ptr<platform::ui::NavigationController>(const platform::ui::ViewController& screen)>
      navigationOf;
  std::function<std::string(const platform::ui::ViewController& screen)> classNameOf;
  // Pushes / pops, animated.
  std::function<void(platform::ui::NavigationController& navigation,
                     std::shared_ptr<platform::ui::ViewController> screen)>
      push;
  std::function<void(platform::ui::NavigationController& navigation)> pop;
  // The screen as the chooser / as a screen that carries on, or nothing when it is not one.
  std::function<std::shared_ptr<SwiperInvalidScreen>(const std::shared_ptr<platform::ui::ViewController>& screen)>
      asChooser;
  std::function<std::shared_ptr<NextStepTarget>(const std::shared_ptr<platform::ui::ViewController>& screen)>
      asNextStepTarget;

  static const ReaderUiHooks& current();
  static void install(ReaderUiHooks hooks);

  // Calls of the installed hooks; the answers above without them.
  static void showPrompt(const std::string& text);
  static std::shared_ptr<platform::ui::NavigationController> navigation(const std::shared_ptr<platform::ui::ViewController>& screen);
  static std::string className(const std::shared_ptr<platform::ui::ViewController>& screen);
  static void pushScreen(platform::ui::NavigationController& navigation, std::shared_ptr<platform::ui::ViewController> screen);
  static void popScreen(platform::ui::NavigationController& navigation);
  static std::shared_ptr<SwiperInvalidScreen> chooser(const std::shared_ptr<platform::ui::ViewController>& screen);
  static std::shared_ptr<NextStepTarget> nextStepTarget(const std::shared_ptr<platform::ui::ViewController>& screen);
};

}  // namespace nvx::reader
