#include "sim/ScreensInFront.h"

#include "lottery/core/TabBarController.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::sim {

std::vector<std::shared_ptr<platform::ui::ViewController>> screenChainInFront() {
  using platform::ui::ViewController;
  std::vector<std::shared_ptr<ViewController>> chain;
  auto window = platform::ui::Inspector().window();
  if (!window || !window->rootViewController()) return chain;
  std::shared_ptr<ViewController> screen = window->rootViewController();
  for (int depth = 0; screen && depth < 32; ++depth) {
    chain.push_back(screen);
    if (auto presented = screen->presentedViewController()) {
      screen = presented;
    } else if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen)) {
      screen = nav->stack().empty() ? nullptr : nav->stack().back();
    } else if (auto lottery = std::dynamic_pointer_cast<nvx::lottery::TabBarController>(screen)) {
      const auto& tabs = lottery->itemArray();
      const auto index = static_cast<size_t>(lottery->selectedIndex());
      screen = index < tabs.size() ? std::static_pointer_cast<ViewController>(tabs[index]) : nullptr;
    } else {
      screen = nullptr;
    }
  }
  return chain;
}

std::vector<std::string> screensInFront() {
  std::vector<std::string> names;
  for (const auto& screen : screenChainInFront()) names.push_back(screen->className());
  return names;
}

std::string screenInFront() {
  const auto front = screensInFront();
  return front.empty() ? std::string("(none)") : front.back();
}

}  // namespace nvx::sim
