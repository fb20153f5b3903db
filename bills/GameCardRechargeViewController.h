// A prepaid game card bought for a mobile number, which receives it by text message (business
// type 4): the card type and denomination chosen from the server's lists, the number; the inquiry
// then the multi-pay screen, or, while another app is served, the reader gate, the inquiry without
// the wallet marker and the swipe screen.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "bills/InquiredBill.h"
#include "pay/PaymentFormViewController.h"
#include "bills/GameCardItemViewController.h"

namespace nvx {

class GameCardRechargeViewController : public PaymentForm<InquiredBill>,
                                       public GameCardItemItemViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "GameCardRechargeViewController";
  static constexpr const char* kChooseTypeFirst = "请先选择充值点卡名称";
  static constexpr const char* kChooseType = "请选择充值点卡名称";
  static constexpr const char* kChooseDenomination = "请选择充值点卡面额";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void gameCardItemViewController(GameCardItemViewController& picker, const std::string& itemName,
                                  const std::string& itemType) override;

  const std::string& rechargeCardName() const { return choices_.first->value(); }
  const std::string& rechargeCardNameType() const { return choices_.first->code(); }
  const std::string& rechargeMoney() const { return choices_.second->value(); }
  const std::string& rechargeCardCode() const { return choices_.second->code(); }
  const std::string& phoneNumber() const { return phone_->value(); }
  const std::shared_ptr<platform::ui::TextField>& rechargeCardNameField() const { return choices_.first->textField(); }
  const std::shared_ptr<platform::ui::TextField>& rechargeMoneyField() const { return choices_.second->textField(); }
  const std::shared_ptr<platform::ui::TextField>& phoneNumberField() const { return phone_->textField(); }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The multi-pay screen runs the gate itself; while another app is served the card pays here.
  bool needsReaderGate() const override;
  void sendInquiry(ReplyCallback<InquiredBill> done) override;
  PaymentOrder paymentOrder(const InquiredBill& bill) override;

 private:
  // Opens the card-type (row 0) or denomination (row 1) chooser.
  void choose(int row);

  // The card type and its denomination.
  FormChoicePair choices_;
  std::shared_ptr<FormField> phone_;
};

}  // namespace nvx
