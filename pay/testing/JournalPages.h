// Test-only: a start of the client as far as its payment journal goes. The pages a run left
// behind are pushed on a navigation stack that is on screen, as the client's own is at start, so
// that they appear (and the user can leave them, which takes their records away).
#pragma once
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace nvx::testing {

class JournalStartStack {
 public:
  JournalStartStack() : window_(platform::ui::Window::create()), navigation_(platform::ui::NavigationController::create(std::make_shared<Root>())) {
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  platform::ui::NavigationController& operator*() const { return *navigation_; }
  platform::ui::NavigationController* operator->() const { return navigation_.get(); }
  const std::shared_ptr<platform::ui::NavigationController>& navigation() const { return navigation_; }

  // The user backs out of every page above the root, one at a time.
  void leavePages() const {
    while (navigation_->stack().size() > 1) navigation_->pop(false);
  }

 private:
  class Root : public platform::ui::ViewController {
   public:
    std::string className() const override { return "JournalStartRoot"; }
  };

  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<platform::ui::NavigationController> navigation_;
};

}  // namespace nvx::testing
