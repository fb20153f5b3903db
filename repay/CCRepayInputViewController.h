// The credit-card repayment of the home screen ("信用卡还款"): the card to repay (typed twice, or
// picked once from the saved cards), the amount, an optional monthly reminder day and an optional
// SMS notice to a phone. A valid card number asks the server for the card's expected credit date
// and its no-card agreement; "确定" checks the fields in order, asks the date first when it is
// missing and goes on by itself when it arrives, prepares the reminder (stored only when the
// receipt of the payment commits it) and opens the pay screen the agreement chooses: the
// repayment pay screen with its no-card section, or the reader gate and the swipe screen.
//
// What the form holds of the card it pays is one value, replaced whole when the card changes (a
// saved card picked, another number typed), so nothing of an earlier card is left behind. Replies
// for a card the form no longer holds are dropped, and one confirmation runs at a time: repeated
// taps open one pay screen.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "records/ReminderEntity.h"
#include "repay/CCRepayDateEntity.h"
#include "repay/CCRepayRemindPickerView.h"
#include "repay/ChooseCreditCardViewController.h"

namespace nvx {

struct PaymentOrder;

class CCRepayInputViewController : public InquiryForm<CCRepayDateEntity>,
                                   public ChooseCreditCardViewControllerDelegate,
                                   public CCRepayRemindPickerViewDelegate {
 public:
  static constexpr const char* kClassName = "CCRepayInputViewController";
  static constexpr const char* kTitle = "信用卡还款";
  static constexpr const char* kCardPlaceholder = "输入卡号";
  static constexpr const char* kCardAgainPlaceholder = "再次确认卡号";
  static constexpr const char* kAmountPlaceholder = "输入金额";
  static constexpr const char* kPhonePlaceholder = "手机号码";
  static constexpr const char* kCardLabel = "信用卡卡号";
  static constexpr const char* kAmountLabel = "还款金额";
  static constexpr const char* kReminderLabel = "还款提醒";
  static constexpr const char* kSmsLabel = "短信通知持卡人";
  static constexpr const char* kConfirm = "确定";
  static constexpr const char* kHistory = "历史";
  static constexpr const char* kDatePrompt = "现在还款，预计%@到账";
  static constexpr const char* kDayFormat = "每月%d号";
  static constexpr const char* kErrorCard = "请输入信用卡卡号";
  static constexpr const char* kErrorCardAgain = "请再次输入信用卡卡号";
  static constexpr const char* kErrorCardsDiffer = "两次卡号输入不一致";
  static constexpr const char* kErrorAmount = "请输入还款金额";
  static constexpr const char* kErrorSmsPhone = "请输入短信接收的手机号";
  static constexpr const char* kReminderCategory = "信用卡还款";
  static constexpr const char* kReminderContent = "您有信用卡还款提醒";
  static constexpr const char* kNoticePhoneLabel = "通知手机";
  static constexpr int kBusinessType = 1;

  static std::shared_ptr<CCRepayInputViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void theNextStep() override;

  // --- what the screen answers ---
  void cccvd(ChooseCreditCardViewController& chooser, const std::shared_ptr<CreditCard>& card) override;
  void chooseDate(const std::string& day) override;
  void cancelSelect() override;
  void onChooseHistory();
  void onRepayNotifyStatusChange();
  void onSMSNotifyStatusChange();
  void hiddenReminderPicker();

  // --- what the form holds ---
  const std::string& account() const { return state_.account; }
  const std::optional<std::string>& repayDate() const { return state_.repayDate; }
  const std::optional<CCRepayDateEntity>& repayProperties() const { return state_.repayProperties; }
  const std::optional<std::string>& reminderDate() const { return state_.reminderDate; }
  bool isFromHistory() const { return state_.isFromHistory; }
  bool isNoticeSMS() const { return smsNotifySwitch_ && smsNotifySwitch_->isOn(); }
  const std::shared_ptr<platform::ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<platform::ui::Switch>& repayNotifySwitch() const { return repayNotifySwitch_; }
  const std::shared_ptr<platform::ui::Switch>& smsNotifySwitch() const { return smsNotifySwitch_; }
  const std::shared_ptr<CCRepayRemindPickerView>& remindPicker() const { return remindPicker_; }
  const std::shared_ptr<CreadCardReminderEntity>& reminder() const { return state_.reminder; }
  const std::shared_ptr<FormField>& cardField() const { return card_; }
  const std::shared_ptr<FormField>& cardAgainField() const { return cardAgain_; }
  const std::shared_ptr<FormField>& amountField() const { return amount_; }
  const std::shared_ptr<FormField>& phoneField() const { return phone_; }

  // The order the pay screens get (the swipe commit M90000 with its fee inquiry M50001).
  PaymentOrder paymentOrder() const;

  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The pay screen the agreement chooses runs the gate itself.
  bool needsReaderGate() const override { return false; }
  // The repay date when it is missing, the SMS phone, the reminder's bank: the card's repayment
  // properties (its date and whether it has the no-card agreement).
  void sendInquiry(ReplyCallback<CCRepayDateEntity> done) override;
  // The no-card pay screen for a card with the agreement, else the gate and the swipe screen.
  void handOff(const CCRepayDateEntity& properties) override;
  void fieldEnded(FormField& field) override;

 private:
  // What the form holds of the card it pays. Every member has its default here, so that a state
  // written with designated initializers names only what it sets.
  struct CardState {
    // Digits only.
    std::string account{};
    bool isFromHistory = false;
    // The server's expected credit date as the prompt shows it, and the card's properties.
    std::optional<std::string> repayDate{};
    std::optional<CCRepayDateEntity> repayProperties{};
    // The card's reminder as the form shows it: its stored one, or a new empty one.
    std::shared_ptr<CreadCardReminderEntity> reminder = std::make_shared<CreadCardReminderEntity>();
    // The day chosen in the picker ("01" to "28").
    std::optional<std::string> reminderDate{};
    // The reminder the coming payment's receipt stores; none when no new day was chosen.
    std::shared_ptr<CreadCardReminderEntity> prepared{};
  };

  std::shared_ptr<CCRepayInputViewController> self();
  bool isCardField(const platform::ui::TextField& field) const;
  std::string cardOf(const FormField& field) const;
  void showCard(FormField& field, const std::string& digits);
  // The card the form holds from now on: another one replaces the whole card state (its date,
  // agreement and reminder) and the reminder's day shown.
  void setAccount(const std::string& digits);
  // Holds the state of a card from now on, and shows its reminder's day (or none).
  void holdCard(CardState state);
  void updateRepayDateInfos();
  bool isEditing() const;
  void afterRepayDate(ReplyCallback<CCRepayDateEntity> done);
  void prepareReminder(const std::optional<std::string>& day, const std::optional<std::string>& bankName);
  void initSwipeViewController(bool agreement);
  void setDayLabel(std::optional<int> day);
  std::shared_ptr<platform::ui::View> dateHeader() const;

  std::shared_ptr<FormField> card_;
  std::shared_ptr<FormField> cardAgain_;
  std::shared_ptr<FormField> amount_;
  std::shared_ptr<FormField> phone_;
  std::vector<std::shared_ptr<platform::ui::View>> keypads_;
  std::shared_ptr<platform::ui::Switch> repayNotifySwitch_;
  std::shared_ptr<platform::ui::Switch> smsNotifySwitch_;
  std::shared_ptr<platform::ui::Label> dateLabel_;
  std::shared_ptr<CCRepayRemindPickerView> remindPicker_;
  CardState state_;
};

}  // namespace nvx
