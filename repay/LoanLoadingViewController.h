// The entry of personal-loan repayment (home box "还贷款", business "168"): the business's
// description and the start button, while the four things the repayment screens need are preloaded
// (the user's groups, the loan banks into BankCenter, the fee rules, the description itself). Each
// appearance asks only for what is still missing, with one indicator per request. When everything
// has arrived and the user has a group, the screen gives way to the repayment screen 2 seconds after
// the last reply; the start button does so at any time, with the new-loan form above the repayment
// screen for a user without a group. The first of the two advances wins; the other does nothing.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/WebView.h"
#include "repay/LoanModels.h"
#include "transfer/CheckRule.h"

namespace platform::ui {
class NavigationController;
}  // namespace platform::ui

namespace nvx {

class LoanLoadingViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "LoanLoadingViewController";
  static constexpr int kWebViewTag = 101;
  static constexpr double kAdvanceSeconds = 2.0;

  static std::shared_ptr<LoanLoadingViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // Sends the requests whose data is still missing.
  void startLoad();
  // Leaves for the repayment screens (once).
  void nextStep();

  const std::optional<std::string>& adContent() const { return adContent_; }
  const std::optional<std::vector<LoanGroup>>& repayInfo() const { return repayInfo_; }
  const std::optional<std::vector<CheckRule>>& feeRules() const { return feeRules_; }
  size_t requestsRunning() const { return requests_; }
  const std::shared_ptr<platform::ui::Button>& startButton() const { return startButton_; }

 private:
  // One request more in flight, with its indicator over the navigation view.
  void addRequest();
  // One request done: the indicators go with the last, and the timer starts when all is there.
  void removeRequest();
  // Two seconds after everything needed has come, the repayment screen takes this one's place.
  void advanceWhenReady();
  // A preload the service refused, or that failed, says why (once a round of preloads): the user
  // waited under its indicator, and the page would otherwise go on as if all had come.
  void tellFailure(bool shouldPrompt, const std::string& text);
  std::shared_ptr<LoanLoadingViewController> self();

  std::optional<std::string> adContent_;
  std::optional<std::vector<LoanGroup>> repayInfo_;
  std::optional<std::vector<CheckRule>> feeRules_;
  size_t requests_ = 0;
  // The navigation whose view shows this screen's indicators.
  std::weak_ptr<platform::ui::NavigationController> indicatorsOn_;
  bool left_ = false;
  bool told_ = false;   // a failure of this round of preloads was told
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Button> startButton_;
};

}  // namespace nvx
