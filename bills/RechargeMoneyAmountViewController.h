// The mobile recharge's amount screen: the denominations the server offers, five to a row as
// segmented controls, "100" chosen at first (else the first), one choice across all rows; Next
// prepares the commit (no inquiry: the denomination's code names the amount) and opens the
// multi-pay screen, or, while another app is served, runs the reader gate and opens the swipe
// screen.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "bills/GameCardAmountParse.h"
#include "platform/ui/SegmentedControl.h"

namespace nvx {

class RechargeMoneyAmountViewController : public BusinessFormViewController {
 public:
  static constexpr const char* kClassName = "RechargeMoneyAmountViewController";
  static constexpr int kPerRow = 5;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // Loads the denominations (once, when the view loads).
  virtual void httpRequestGetCharge();
  // A row's value-changed action.
  void moneyAmount(platform::ui::SegmentedControl& control);
  // Builds, configures and pushes the pay screen of that class with the prepared commit.
  void initPayViewControllerWithClass(const std::string& className);

  const std::string& phone() const { return phone_; }
  void setPhone(std::string phone) { phone_ = std::move(phone); }
  const std::vector<GameCardAmountParse>& moneyInfos() const { return moneyInfos_; }
  const std::optional<GameCardAmountParse>& cardInfo() const { return cardInfo_; }
  const std::vector<std::shared_ptr<platform::ui::SegmentedControl>>& amountRows() const { return amountRows_; }

 protected:
  std::string formTitle() const override;
  // The number recharged, shown.
  std::vector<FormSection> formSections() override;
  // A denomination is chosen.
  std::vector<FormCheck> formChecks() const override;
  // Paid here by card only while another app is served.
  bool needsReaderGate() const override;
  // The multi-pay screen, or the swipe screen while another app is served.
  void handOff() override;
  // Lays out the denominations the server answered.
  void answered(const std::vector<GameCardAmountParse>& amounts);

 private:
  void layoutAmounts(size_t defaultPosition);

  std::string phone_;
  std::vector<GameCardAmountParse> moneyInfos_;
  std::optional<GameCardAmountParse> cardInfo_;
  std::vector<std::shared_ptr<platform::ui::SegmentedControl>> amountRows_;
  std::shared_ptr<platform::ui::Label> messageLabel_;
};

}  // namespace nvx
