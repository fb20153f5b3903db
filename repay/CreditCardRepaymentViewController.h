// The card-swipe credit-card repayment ("信用卡还款") that other apps, the business maps and the
// instalment records open: the credit card (typed twice, or once when it comes from the saved
// cards or an instalment record), the amount and an optional SMS notice. Next checks the fields in
// order, then that the card is a credit card ("0002"), then the reader gate, then asks the repay
// date (a failure only drops the date line) and opens the swipe screen with the fee inquiry
// (M50001) and the commit (M90000) of business type 1.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pay/PaymentFormViewController.h"
#include "repay/CCRepayDateEntity.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Switch.h"
#include "repay/ChooseCreditCardViewController.h"

namespace nvx {

struct PaymentOrder;

class CreditCardRepaymentViewController : public PaymentForm<CCRepayDateEntity>,
                                          public ChooseCreditCardViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "CreditCardRepaymentViewController";
  static constexpr const char* kCardPlaceholder = "输入卡号";
  static constexpr const char* kCardAgainPlaceholder = "再次确认卡号";
  static constexpr const char* kDatePrompt = "现在还款,预计%@24点前额度恢复";
  static constexpr int kBusinessType = 1;

  static std::shared_ptr<CreditCardRepaymentViewController> create();
  // An instalment record's card (its "cardno"), in card-list mode when fromCreditCardList.
  static std::shared_ptr<CreditCardRepaymentViewController> initWithInstalmentRecord(bool fromCreditCardList,
                                                                                     platform::Json record);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void cccvd(ChooseCreditCardViewController& chooser, const std::shared_ptr<CreditCard>& card) override;
  // The "History" button: the saved cards.
  void gotoCreditCardNumberListView();

  bool isFromCreditCardList() const { return isFromCreditCardList_; }
  bool isSMSNotificationOn() const { return smsSwitch_ && smsSwitch_->isOn(); }
  const std::shared_ptr<FormField>& creditCardNumberField() const { return card_; }
  const std::shared_ptr<FormField>& reputCreditCardNumberField() const { return cardAgain_; }
  const std::shared_ptr<FormField>& payMoneysField() const { return amount_; }
  const std::shared_ptr<FormField>& phoneNumberField() const { return phone_; }
  const std::shared_ptr<platform::ui::Switch>& smsSwitch() const { return smsSwitch_; }
  // The card number without spaces.
  std::string creditCardNumber() const;

  // Next: a card number that fails its check is prompted and, 2 s later, the card field takes the
  // keyboard again; otherwise the form's road (checks, issuer, gate, repay date, hand-off).
  void theNextStep() override;

  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool needsReaderGate() const override { return false; }
  // The issuer check, the reader gate, the repay date (empty when the lookup found none).
  void sendInquiry(ReplyCallback<CCRepayDateEntity> done) override;
  // The payment order of the swipe screen, with the repay date when there is one.
  PaymentOrder paymentOrder(const CCRepayDateEntity& date) override;
  void fieldEnded(FormField& field) override;

 private:
  // Length 10 to 32 and the check digit.
  bool isCardNumberLegal() const;
  bool isCardField(const platform::ui::TextField& field) const;
  void showCard(FormField& field, const std::string& digits);
  void placeNextButton();
  void toSetSendSMSNotification();
  void afterIssuerCheck(ReplyCallback<CCRepayDateEntity> done);

  bool isFromCreditCardList_ = false;
  platform::Json instalMentRecordDic_;
  // The card number of the saved card or instalment record shown in card-list mode.
  std::string chosenCard_;
  std::shared_ptr<FormField> card_;
  std::shared_ptr<FormField> cardAgain_;
  std::shared_ptr<FormField> amount_;
  std::shared_ptr<FormField> phone_;
  std::shared_ptr<platform::ui::Switch> smsSwitch_;
  // The card fields are typed on the client's own digit keypad.
  std::vector<std::shared_ptr<platform::ui::View>> keypads_;
};

}  // namespace nvx
