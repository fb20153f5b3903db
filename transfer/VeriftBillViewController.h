// The confirmation page of a card-paid transfer ("确认转账信息"): what the transfer form hands
// over (payee bank, account, name, amount, mode, fee) with the total the card will be charged.
// Its button runs the reader gate, asks the server for the transfer bill and hands the prepared
// commit, with the bill's serial number, to the card pay screen of business type 10.
//
// The hand-off is the form's TransferOrder (amount and fee in fen), with what derived openers add
// (the partner's business codes, channel and customer); the transfer's operations read it once
// for the bill and once for the commit.
//
// The page shows the fee the form worked out by its listed rule; the card is charged the server's
// bill. A bill whose fee or total differs from what the page showed is told, with both figures,
// before the pay screen opens (so before any card is read): the user goes on to pay the bill's
// figure or stays on the page, and nothing is sent.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "pay/ChargeQuestion.h"
#include "pay/PaymentOrder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "transfer/CheckRule.h"
#include "transfer/TransferOperations.h"
#include "transfer/TransferOrder.h"

namespace nvx {

class VeriftBillViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "VeriftBillViewController";
  static constexpr const char* kTitle = "确认转账信息";
  static constexpr const char* kNotice =
      "温馨提示：请仔细核实转入方姓名、卡号与金额，切勿将款项转入假冒公安、电信、银行等工作人员提供的所谓安全账户，以防被骗！";
  static constexpr const char* kTotalCaption = "刷卡金额：";
  static constexpr const char* kPayHeader = "付款借记卡及密码";
  static constexpr const char* kFeeChangedTitle = ConfirmedCharge::kTitle;
  // The fee and total the page showed, then the bill's, each "%@" in yuan with two decimals.
  static constexpr const char* kFeeChangedMessage = "您确认的手续费为%@元，刷卡金额%@元；本次转账实际手续费为%@元，刷卡金额%@元。是否继续转账？";
  static constexpr const char* kFeeChangedCancel = ConfirmedCharge::kCancel;
  static constexpr const char* kFeeChangedGoOn = "继续转账";
  static constexpr int kBusinessType = 10;

  static std::shared_ptr<VeriftBillViewController> initWithInfo(TransferOrder info);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setRuleArray(std::vector<CheckRule> rules) { ruleArray_ = std::move(rules); }
  const std::vector<CheckRule>& ruleArray() const { return ruleArray_; }
  const TransferOrder& initInfo() const { return initInfo_; }
  // The bill of the last inquiry.
  const std::optional<RemitBill>& bill() const { return bill_; }

  // The transfer mode's name by the order's tranType ("" when none is known).
  std::string modeName() const;
  // The total shown: amount plus fee, in yuan with two decimals.
  std::string totalText() const;
  // The confirm button: the reader gate, then the bill query.
  void theNextStep() override;
  // The pay order of a queried bill (what the pay screen is handed).
  PaymentOrder paymentOrder(const RemitBill& bill) const;
  // The alert's text for a bill that charges other than the page showed; nothing when it charges
  // the same.
  std::optional<std::string> feeChangedMessage(const RemitBill& bill) const;
  // The fee and total the page showed, with its question's texts.
  ConfirmedCharge confirmedCharge() const;

  void backButtonPressed() override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) override;

  const std::shared_ptr<platform::ui::Button>& theNextButton() const { return theNextButton_; }
  // The values of the rows "转账金额：" and "手续费：", and the total.
  const std::shared_ptr<platform::ui::Label>& amountLabel() const { return amountLabel_; }
  const std::shared_ptr<platform::ui::Label>& feeLabel() const { return feeLabel_; }
  const std::shared_ptr<platform::ui::Label>& totalLabel() const { return totalLabel_; }

 private:
  void queryBill();
  // The bill's figures against the page's: the pay screen at once when they agree, else after the
  // user accepts the bill's.
  void offerBill();
  void initWithSwiper();

  TransferOrder initInfo_;
  std::vector<CheckRule> ruleArray_;
  std::optional<RemitBill> bill_;
  std::shared_ptr<platform::ui::Button> theNextButton_;
  std::shared_ptr<platform::ui::Label> amountLabel_;
  std::shared_ptr<platform::ui::Label> feeLabel_;
  std::shared_ptr<platform::ui::Label> totalLabel_;
};

}  // namespace nvx
