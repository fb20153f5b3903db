// Test-only: a start of the client as far as its payment journal goes. The pages a run left
// behind are pushed on a navigation stack that is on screen, as the client's own is at start, so
// that they appear (and the user can leave them by their own ways, which takes their records away).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Inspector.h"

#include "platform/foundation/RunLoop.h"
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
  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }

  // The user leaves every page above the root by its own way, one at a time, each after it has
  // been up: 返回首页 of a time-out page (which shows the page under it, if any, or goes home).
  void leavePages() const {
    platform::ui::Inspector inspector(window_);
    while (navigation_->stack().size() > 1) {
      platform::RunLoop::main().runUntilIdle();
      ASSERT_TRUE(std::dynamic_pointer_cast<SwipeTimeOutViewController>(navigation_->topViewController()))
          << "not a page of the journal: " << inspector.render();
      const auto left = inspector.tap(platform::Strings::localized("PO_Back"));
      ASSERT_TRUE(left.isOk()) << left.message() << "\n" << inspector.render();
      platform::RunLoop::main().advance(1);
    }
  }

 private:
  class Root : public platform::ui::ViewController {
   public:
    std::string className() const override { return "JournalStartRoot"; }
  };

  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<platform::ui::NavigationController> navigation_;
};

// The next start after a run that ended with one payment's record left, marked paid: its page
// shows the payment as made (never as timed out), with its amount, its query number and the
// serial the paid reply carried (each shown when there is one). The run's record stays as it was.
inline void expectMadeAtNextStart(const std::string& amount, const std::optional<std::string>& queryNumber,
                                  const std::optional<std::string>& serial) {
  auto left = CommitJournal::leftBehind();
  ASSERT_EQ(left.size(), 1u) << "nobody has seen the payment's page";
  EXPECT_TRUE(left[0].record.paid);
  JournalStartStack nextStart;
  ASSERT_TRUE(CommitJournal::showLeftBehind(*nextStart));
  auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nextStart->topViewController());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->paymentMade());
  EXPECT_EQ(page->billNumber(), queryNumber);
  EXPECT_EQ(page->serialNumber(), serial);
  EXPECT_EQ(page->amount(), amount);
  const std::string shown = platform::ui::Inspector(nextStart.window()).render();
  for (const auto& number : {queryNumber, serial}) {
    if (number) {
      EXPECT_NE(shown.find(*number), std::string::npos) << *number << " is not shown:\n" << shown;
    }
  }
  EXPECT_TRUE(queryNumber || serial) << "the page gives the user no number to ask with";
  EXPECT_EQ(shown.find(SwipeTimeOutViewController::kTitle), std::string::npos) << shown;
  EXPECT_NE(shown.find(platform::Strings::localized(SwipeTimeOutViewController::kMadeTitleKey)), std::string::npos)
      << shown;
}

}  // namespace nvx::testing
