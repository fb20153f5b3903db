/*
 * Works out which screens the user has in front by walking down from the window's root controller,
 * one screen at a time. The name functions and the check for a screen sliding away build on that
 * walk, and each call walks afresh. Back buttons are instead gathered once, from the inspector
 * given.
 */
#include "sim/ScreensInFront.h"

#include <algorithm>

#include "lottery/core/TabBarController.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace nvx::sim {

std::vector<std::shared_ptr<platform::ui::ViewController>> screenChainInFront() {
  using platform::ui::ViewController;
  std::vector<std::shared_ptr<ViewController>> chain;
  auto window = platform::ui::Inspector().window();
  if (!window || !window->rootViewController()) return chain;
  std::shared_ptr<ViewController> screen = window->rootViewController();
  // The depth limit ends the walk even if controllers lead back to one another.
  for (int depth = 0; screen && depth < 32; ++depth) {
    chain.push_back(screen);
    // A presented screen covers what its presenter holds, so it is tried first: a navigation
    // controller that presents a screen is followed by that screen, not by the top of its stack.
    if (auto presented = screen->presentedViewController()) {
      screen = presented;
    } else if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen)) {
      screen = nav->stack().empty() ? nullptr : nav->stack().back();
    } else if (auto lottery = std::dynamic_pointer_cast<nvx::lottery::TabBarController>(screen)) {
      const auto& tabs = lottery->itemArray();
      // A negative index turns into a huge one here, fails the range check and ends the chain at
      // the tab bar.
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

bool screenLeaving() {
  auto window = platform::ui::Inspector().window();
  if (!window) return false;
  std::vector<const platform::ui::View*> front;
  for (const auto& screen : screenChainInFront()) {
    if (auto view = screen->viewIfLoaded()) front.push_back(view.get());
  }
  // Later subviews lie over earlier ones, so only a view met after one of the front screens' can
  // count. With the front view first and a visible plain one second the answer is true; the other
  // way round it is false.
  bool overFront = false;
  for (const auto& sub : window->subviews()) {
    const bool ofFront = std::find(front.begin(), front.end(), sub.get()) != front.end();
    // A plain view over the front screens' that is none of theirs: a screen's that left them.
    if (overFront && !ofFront && sub->kind() == "View" && sub->isEffectivelyVisible()) return true;
    overFront = overFront || ofFront;
  }
  return false;
}

BackButtons::BackButtons(const platform::ui::Inspector& inspector) {
  for (const auto& bar : inspector.byKind("NavigationBar")) {
    if (auto left = static_cast<const platform::ui::NavigationBar&>(*bar).leftView()) buttons_.push_back(left);
  }
}

// The view must not be null, as its ancestors are looked through.
bool BackButtons::holds(const std::shared_ptr<platform::ui::View>& view) const {
  return std::any_of(buttons_.begin(), buttons_.end(),
                     [&](const auto& back) { return view == back || view->isDescendantOf(*back); });
}

}  // namespace nvx::sim
