// "我要付款" into a scanned receiving card: the arrival time the card's bank offers, the payer's
// name, the amount (above 1.00, at most 20000.00) with its fee, and a message to the payee. Next
// runs the reader gate, the bill ("queryRemitTrans" 17L) and the pay screen (business type 33; a
// card without a PIN may pay), whose commit is "17M" with "savMark" "1".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "collect/OwnCardOperations.h"
#include "pay/PaymentFormViewController.h"
#include "platform/foundation/Json.h"
#include "transfer/BankInfos.h"
#include "transfer/CheckRule.h"

namespace nvx {

class QRCodeGoPayViewController : public PaymentForm<RemitBill> {
 public:
  static constexpr const char* kClassName = "QRCodeGoPayViewController";
  static constexpr const char* kTitle = "我要付款";
  static constexpr const char* kNamePlaceholder = "请输入姓名";
  static constexpr const char* kAmountPlaceholder = "请输入付款金额";
  static constexpr const char* kMessagePlaceholder = "请输入您对收款人的留言";
  static constexpr const char* kFeeRules = "收费规则";
  static constexpr const char* kNoAmount = "请输入金额";
  static constexpr const char* kSwipeHeader = "付款借记卡及密码";
  static constexpr int64_t kMinFen = 100;
  static constexpr int64_t kMaxFen = 2000000;
  static constexpr size_t kNameMax = 32;
  static constexpr int kBusinessType = 33;

  static std::shared_ptr<QRCodeGoPayViewController> create() { return std::make_shared<QRCodeGoPayViewController>(); }
  static std::shared_ptr<QRCodeGoPayViewController> create(std::vector<CheckRule> rules, BankInfos bank,
                                                           platform::Json cardDic);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The modes the bank offers, in the order 10, 11, 12; the chosen one (0: none).
  std::vector<int> offeredModes() const;
  int transferMode() const { return transferMode_; }
  void selectMode(int mode);
  std::string feeText() const { return commissionLabel_ ? commissionLabel_->textField()->text() : std::string(); }
  void check();

  const std::shared_ptr<FormField>& nameField() const { return name_; }
  const std::shared_ptr<FormField>& amountField() const { return amount_; }
  const std::shared_ptr<FormField>& msgView() const { return msgView_; }
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  // The amount's clear button: the fee of nothing.
  std::optional<bool> shouldClear(platform::ui::TextField& field) override;

 protected:
  std::string formTitle() const override { return localized(kTitle); }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  void sendInquiry(ReplyCallback<RemitBill> done) override;
  PaymentOrder paymentOrder(const RemitBill& bill) override;
  // The fee shown beside the amount and their sum: a bill charging otherwise is asked about first.
  std::optional<ConfirmedCharge> confirmedCharge() const override;
  void fieldEnded(FormField& field) override;

 private:
  std::string card(const char* key) const;
  std::string modeName() const;
  void commission(const std::string& amountYuan);
  OwnCardOperations::Receipt receipt() const;

  std::vector<CheckRule> rules_;
  BankInfos bankInfo_;
  platform::Json cardDic_ = platform::Json::object();
  int transferMode_ = 0;
  std::shared_ptr<FormField> name_;
  std::shared_ptr<FormField> amount_;
  std::shared_ptr<FormField> commissionLabel_;
  std::shared_ptr<FormField> msgView_;
};

}  // namespace nvx
