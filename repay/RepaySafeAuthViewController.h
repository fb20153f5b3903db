// The last step of signing a debit card for repayment without a card ("安全验证"): sends the
// collected data once, in order: the real-name check (18Q), the real-name state of the debit card
// (18J), and, only when the holder's verification has passed ("1"), the signing (18I). The screen
// has no way back; its only exit is the Next button, usable once the sequence has ended, which
// returns to the screen the road started from (the no-card pay screen when it is on the stack,
// "继续还款"; else the signed-card list, "前往查看").
//
// RepaySafeAuthViewController ends a road from the pay screen, DCSafeAuthViewController one from
// the signed-card list, CCRepaySafeAuthViewController one from the credit-card management.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/NVXBaseViewController.h"
#include "platform/ui/Button.h"
#include "repay/InquiryEntity.h"
#include "repay/SigningParams.h"

namespace nvx {

class RepaySafeAuthViewController : public NVXBaseViewController {
 public:
  static constexpr const char* kClassName = "RepaySafeAuthViewController";
  static constexpr const char* kTitle = "安全验证";
  static constexpr const char* kSubmitted = "已提交安全验证";
  static constexpr const char* kSeeResult = "请在还款管理中查看验证结果";
  static constexpr const char* kSigned = "验证中，稍后短信通知签约结果";
  static constexpr const char* kContinuePay = "继续还款";
  static constexpr const char* kGoSee = "前往查看";
  // The no-card pay screen, reached by name.
  static constexpr const char* kNoCardPayScreen = "NVXNoCardPayViewController";
  // What the user is told when the holder's verification has not passed: still in progress, or
  // failed (the signing is then not sent).
  static constexpr const char* kStillVerifying = "实名验证中，请稍后在还款管理中查看";
  static constexpr const char* kNotPassed = "实名验证未通过，请核对信息后重新添加";

  static std::shared_ptr<RepaySafeAuthViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const SigningParams& signParams() const { return signParams_; }
  void setSignParams(SigningParams params) { signParams_ = std::move(params); }
  const std::shared_ptr<platform::ui::Button>& nextButton() const { return next_; }

  // The three requests, each started by the reply of the one before.
  void realnameAuthCommitTransaction();
  void realnameAuthQueryTrans();
  void signingCommitTransaction();

  // The Next button's first action: where this screen's road returns.
  void theNextStep() override;
  // The further action, chosen at load.
  void continueNoCardPay();
  void gotoCardManage();

 protected:
  // Pops to the first screen of the class name on the stack; false when there is none.
  bool popToScreenNamed(const std::string& className);
  // Pops to the signed-card list, or pushes a new one when there is none.
  void popToOrPushSignedCards();

 private:
  void ended(const std::string& message);

  SigningParams signParams_;
  std::shared_ptr<platform::ui::Button> next_;
  std::function<void()> furtherAction_;
};

class DCSafeAuthViewController : public RepaySafeAuthViewController {
 public:
  static constexpr const char* kClassName = "DCSafeAuthViewController";
  static std::shared_ptr<DCSafeAuthViewController> create();
  std::string className() const override { return kClassName; }
  void theNextStep() override;
};

class CCRepaySafeAuthViewController : public RepaySafeAuthViewController {
 public:
  static constexpr const char* kClassName = "CCRepaySafeAuthViewController";
  static std::shared_ptr<CCRepaySafeAuthViewController> create();
  std::string className() const override { return kClassName; }
  void theNextStep() override;
};

// The no-card repayment agreement, from the service's download server over HTTPS.
class NCCRepayProtocolViewController : public NVXBaseProtocolViewController {
 public:
  static constexpr const char* kClassName = "NCCRepayProtocolViewController";
  static constexpr const char* kTitle = "诺维萨无卡还款协议";
  static constexpr const char* kPath = "/nvxmbl/html/no_card_service.html";
  static std::shared_ptr<NCCRepayProtocolViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
};

}  // namespace nvx
