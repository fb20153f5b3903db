// The choice of an instalment option and its proof: the options of the application (the first
// chosen), the card's PIN (a bank whose "mustpay" is "1", sent as a PIN block) or a verification
// code (sent as typed), then the reader gate and the choice (16M). Its answer leads on: the bank
// "03060000" to the plan confirmation, "mustpay" "1" to the payment of the current period by card
// (business type 15), "0" to the result page; any other answer to nothing.
//
// Next is the form's road: the code's check, the reader gate, the choice as the inquiry and its
// answer as the hand-off. The page keeps its own layout (the option list, the code's row) over
// the form's table, which stays hidden.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXKeyboardView.h"
#include "app/ui/BusinessFormViewController.h"
#include "app/ui/ViewLift.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "repay/BankForBillStage.h"
#include "repay/InstalmentOperations.h"
#include "repay/LimitTableView.h"

namespace nvx {

struct PaymentOrder;

class BillChooseViewController : public InquiryForm<InstalmentPlan>,
                                 public LimitTableViewDataSource,
                                 public NVXKeyboardViewDelegate {
 public:
  static constexpr const char* kClassName = "BillChooseViewController";
  static constexpr int kBusinessType = 15;
  static constexpr size_t kMaxCode = 6;
  static constexpr size_t kMinCode = 4;

  // phone: the notice's number, or nothing; mustPay: the bank's "mustpay"; sid: the application's.
  static std::shared_ptr<BillChooseViewController> initWithPhoneNumber(std::optional<std::string> phone,
                                                                       BankForBillStage bank, std::string creditCardNumber,
                                                                       std::string mustPay,
                                                                       std::vector<InstalmentOption> contentArray,
                                                                       std::string sid);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The current period paid by card: the gate, then the pay screen.
  void goToSwipeAndPay();
  // The payment of the current period from the kept answer; nothing when its amounts are unusable.
  std::optional<PaymentOrder> payRequest() const;

  // --- the list ---
  int numberOfRowsInLimitTableView(LimitTableView& list) override;
  std::shared_ptr<platform::ui::View> itemInLimitTableView(LimitTableView& list, int index) override;

  // --- the keypad and the field ---
  void keyboadView(NVXKeyboardView& keyboard, int numberPressed) override;
  void keyboadViewdoneButtonPressed(NVXKeyboardView& keyboard) override;
  void keyboadViewdeleteButtonPressed(NVXKeyboardView& keyboard) override;
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

  bool willUseSMS() const { return SMSReceiverPhoneNumber_.has_value(); }
  const std::shared_ptr<LimitTableView>& contentTableView() const { return contentTableView_; }
  const std::shared_ptr<platform::ui::TextField>& passWordTextField() const { return code_->textField(); }
  const std::shared_ptr<platform::ui::Label>& captionLabel() const { return caption_; }
  const std::shared_ptr<platform::ui::Label>& limitNote() const { return note_; }
  const platform::Json& swipeValueDictionary() const { return swipeValueDictionary_; }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override { return {}; }
  // The code's length (a card PIN takes digits only).
  std::vector<FormCheck> formChecks() const override;
  // The choice of the option selected, with the code as the bank takes it.
  void sendInquiry(ReplyCallback<InstalmentPlan> done) override;
  void handOff(const InstalmentPlan& plan) override;
  // A choice without a connection is told in the instalment's own words.
  void promptUser(const std::string& text) override;

 private:
  void afterChoice(const platform::Json& plan, const std::string& code, const InstalmentOption& option);
  std::optional<std::string> pinBlockOf(const std::string& code) const;
  void closeKeypad();

  std::optional<std::string> SMSReceiverPhoneNumber_;
  BankForBillStage bank_;
  std::string creditCardNumber_;
  std::string mustPay_;
  std::vector<InstalmentOption> transArray_;
  std::string sid_;
  platform::Json swipeValueDictionary_ = platform::Json::object();
  // While the code is typed the view stands kCodeLift above where its stack put it, and back
  // exactly there when the typing ends.
  static constexpr double kCodeLift = 200;
  ViewLift lift_{0.3};
  std::shared_ptr<LimitTableView> contentTableView_;
  std::shared_ptr<FormField> code_;
  // What the last choice was sent with: its answer leads on with them.
  std::string sentCode_;
  InstalmentOption sentOption_;
  std::shared_ptr<platform::ui::Label> caption_;
  std::shared_ptr<platform::ui::Label> note_;
};

}  // namespace nvx
