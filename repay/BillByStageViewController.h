// The application of a bill instalment: the bank (from the instalment banks), the credit card
// typed twice and an optional text-message notice. Next checks them in order, passes the reader
// gate and sends the application (16L); its options go to the option choice. Choosing a bank
// empties both card numbers; the link to the bank's offer shows only once a bank is chosen.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "platform/ui/Switch.h"
#include "repay/BankForBillStage.h"
#include "repay/BankSelectForBillViewController.h"
#include "repay/InstalmentOperations.h"

namespace nvx {

class BillByStageViewController : public InquiryForm<InstalmentApplication>, public BankSelectSucceedDelegate {
 public:
  static constexpr const char* kClassName = "BillByStageViewController";
  static constexpr size_t kMaxCardDigits = 32;
  static constexpr size_t kMinCardDigits = 10;

  static std::shared_ptr<BillByStageViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void backSelectSucceed(const BankForBillStage& bank) override;
  // The bank row: the chooser.
  void chooseBank();
  // The footer link: the chosen bank's offer.
  void goToBusiIntroduction();
  void toSetSendSMSNotification();
  // Empties both card numbers.
  void textClear();

  const std::optional<BankForBillStage>& selectedBank() const { return selectedBank_; }
  bool isSMSNotificationOn() const { return smsSwitch_ && smsSwitch_->isOn(); }
  const std::shared_ptr<FormField>& creditCardNumberField() const { return card_; }
  const std::shared_ptr<FormField>& reputCreditCardNumberField() const { return cardAgain_; }
  const std::shared_ptr<FormField>& phoneNumberField() const { return phone_; }
  const std::shared_ptr<platform::ui::Switch>& smsSwitch() const { return smsSwitch_; }
  const std::shared_ptr<platform::ui::Button>& introductionLink() const { return introLink_; }
  // The card numbers as digits.
  std::string creditCardNumber() const;
  std::string reputCreditCardNumber() const;

  // While a field is edited the table (and the Next button on it) stands higher, by how low the
  // field lies: the first card number not at all, the second 40 points, the notice phone 160; it
  // goes back down when editing ends. Each move takes kTableMoveSeconds.
  static constexpr double kTableMoveSeconds = 0.2;
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  // Where the table stands while no field is edited.
  platform::ui::Point tableViewCenter() const { return tableViewCenter_; }

  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The application: the plans the bank offers for the card.
  void sendInquiry(ReplyCallback<InstalmentApplication> done) override;
  // The plan choice.
  void handOff(const InstalmentApplication& application) override;
  void fieldEnded(FormField& field) override;
  // An application without a connection is told in the instalment's own words.
  void promptUser(const std::string& text) override;

 private:
  bool isCardField(const platform::ui::TextField& field) const;
  double tableRise(const platform::ui::TextField& field) const;
  void moveTable(double rise);
  void animationButton();
  std::optional<std::string> noticePhone() const;

  std::optional<BankForBillStage> selectedBank_;
  std::shared_ptr<FormField> bank_;
  std::shared_ptr<FormField> card_;
  std::shared_ptr<FormField> cardAgain_;
  std::shared_ptr<FormField> phone_;
  std::shared_ptr<platform::ui::Switch> smsSwitch_;
  std::shared_ptr<platform::ui::View> footer_;
  std::shared_ptr<platform::ui::Button> introLink_;
  std::vector<std::shared_ptr<platform::ui::View>> keypads_;
  platform::ui::Point tableViewCenter_;
  // A first card number of the wrong length: its prompt, then the field takes the focus.
  std::function<void()> refuseCardNumber_;
};

}  // namespace nvx
