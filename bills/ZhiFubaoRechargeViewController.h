// The Alipay recharge code bought by card (business type 8): the amount first, then the mobile
// number that receives the code; the road of the bill forms (checks, reader gate, inquiry behind
// the spinner, summary, stored commit, card pay screen); a footer opens the business's description.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "bills/InquiredBill.h"
#include "pay/PaymentFormViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

namespace nvx {

class ZhiFubaoRechargeViewController : public PaymentForm<InquiredBill> {
 public:
  static constexpr const char* kClassName = "ZhiFubaoRechargeViewController";
  static constexpr int kPhoneTag = 100;
  static constexpr int kMoneyTag = 101;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The description page.
  void gotoZhiFubaoInfo();
  // The list of codes bought (no control sends it).
  void chargeCodeButtonPressed();

  const std::string& money() const { return money_->value(); }
  const std::string& phone() const { return phone_->value(); }
  const std::shared_ptr<platform::ui::TextField>& moneyField() const { return money_->textField(); }
  const std::shared_ptr<platform::ui::TextField>& phoneField() const { return phone_->textField(); }
  const std::shared_ptr<platform::ui::Button>& infoButton() const { return infoButton_; }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  void sendInquiry(ReplyCallback<InquiredBill> done) override;
  PaymentOrder paymentOrder(const InquiredBill& bill) override;

 private:
  std::shared_ptr<FormField> money_;
  std::shared_ptr<FormField> phone_;
  std::shared_ptr<platform::ui::Button> infoButton_;
  std::shared_ptr<platform::ui::Label> introductionLabel_;
};

// The description of the Alipay recharge-code business, as the server gives it.
class ZhiFuBaoIntroViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "ZhiFuBaoIntroViewController";
  static constexpr const char* kTitle = "支付宝充值业务说明";

  ZhiFuBaoIntroViewController();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void startLoad();
  const std::shared_ptr<platform::ui::WebView>& webview() const { return webview_; }

 private:
  std::shared_ptr<platform::ui::WebView> webview_;
};

}  // namespace nvx
