// One bank's instalment offer: its name over the description the server keeps under the bank's
// code ("getBusiDesc" with busId = the code).
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"
#include "repay/BankForBillStage.h"

namespace nvx {

class BankBusiIntroViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "BankBusiIntroViewController";

  static std::shared_ptr<BankBusiIntroViewController> initWithBankInfo(BankForBillStage bank);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }

 private:
  BankForBillStage bank_;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Label> label_;
};

}  // namespace nvx
