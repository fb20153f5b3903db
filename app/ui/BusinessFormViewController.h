// The base of every business form (bills, recharges, transfers, repayments, wallet top-ups...): a
// grouped table of rows, a big Next button, and the one road a form takes when it is tapped:
//
//   Next -> the keyboards close -> the ordered checks (the first that fails shows its prompt)
//        -> the reader gate (when the form pays by card) -> the inquiry behind the spinner (when
//        the form has one; one at a time) -> the hand-off (the form builds its payment order and
//        opens the pay screen, or opens its next step).
//
// A form makes its fields with the factories below in viewDidLoad, lays them out in sections and
// says what differs through the hooks:
//
//   void viewDidLoad() override {
//     BusinessFormViewController::viewDidLoad();
//     amount_ = makeAmountField({111, 8, 200, 30}, localized("EnterRechargeAmount"));
//     phone_ = makePhoneField({111, 8, 200, 30}, localized("PleaseEnterMobileNumber"));
//     nextButton()->setCenter({160, 285});
//   }
//   std::vector<FormSection> formSections() override {
//     return {{.header = "...", .headerHeight = 40, .rows = {{.label = "...", .field = amount_}}},
//             {.rows = {{.label = "...", .field = phone_, .contactPicker = true}}}};
//   }
//   std::vector<FormCheck> formChecks() const override {
//     return {{.prompt = localized("Error_AmountNotNull"), .passes = [this] { return positive(amount_->value()); }}};
//   }
//
// The inquiry's result is typed by the form: a form with an inquiry derives from InquiryForm<Bill>
// (below), whose sendInquiry yields the business's Reply<Bill> and whose handOff gets the Bill; a
// paying form derives from pay/'s PaymentForm<Bill>, which only asks paymentOrder(const Bill&) and
// opens it. A form without an inquiry derives from this class and says what Next ends in with
// handOff().
//
// The fields keep what the form acts on (value()) apart from what they show: a phone number is
// kept as digits and shown grouped, an amount is kept as yuan with two decimals as editing ended.
// A card number loses its spaces while it is edited, so that the 32 digits it may hold are all the
// filter counts and a grouped number can be mended key by key.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

class BusinessFormViewController;

// One input of a form.
class FormField {
 public:
  enum class Kind {
    Text,     // any text, on the numbers-and-punctuation keyboard
    Digits,   // digits only, on the number pad
    Card,     // a card or account number: at most 32 digits, on the number pad; kept as digits,
              // shown grouped in fours (the font shrunk until it fits) and typed without spaces
    Phone,    // a mobile number: digits kept, shown grouped (3-4-4), on the number pad
    Amount,   // yuan: the money input rule, kept with two decimals
    Choice,   // not typed: a tap on its row runs the row's action; shows the chosen name
  };
  // Where an amount is typed: the client's own amount keypad, or the system's decimal pad.
  enum class AmountKeys { Keypad, DecimalPad };

  Kind kind() const { return kind_; }
  const std::shared_ptr<platform::ui::TextField>& textField() const { return field_; }
  // What the form acts on (see the kinds); a Choice's chosen name.
  const std::string& value() const { return value_; }
  // A Choice's chosen code.
  const std::string& code() const { return code_; }
  // Sets the value and shows it as the kind shows it (a phone or card number grouped).
  void setValue(std::string value);
  // A Choice: the name (the field shows its first kChoiceChars characters) and the code.
  void choose(std::string name, std::string code);
  void clear();
  bool isEmpty() const { return value_.empty(); }

  // How a Choice shows a long name.
  static constexpr size_t kChoiceChars = 11;
  // The fields' font size (a card number's before it is shrunk to fit).
  static constexpr double kFontSize = 16;
  // Where the table scrolls to while the field is edited (back to the top when editing ends).
  double editOffset = 0;
  // Set instead of editOffset: the table scrolls so that the field's centre lies this far below
  // the table's top (never above offset 0), wherever the field's row stands at the time.
  std::optional<double> editCentre;
  // A phone field closes its keyboard when the 11th digit is typed.
  bool closesAtEleven = true;

 private:
  friend class BusinessFormViewController;
  FormField(Kind kind, std::shared_ptr<platform::ui::TextField> field) : kind_(kind), field_(std::move(field)) {}
  // A Card: the value grouped in fours, at the fields' font shrunk until it fits.
  void showCardNumber();
  Kind kind_;
  std::shared_ptr<platform::ui::TextField> field_;
  std::shared_ptr<platform::ui::View> keypad_;
  std::string value_;
  std::string code_;
};

// Two choices where the second belongs to the first (an agency's project, a card type's
// denomination): choosing another first entry clears the second, choosing the same one keeps it.
struct FormChoicePair {
  std::shared_ptr<FormField> first;
  std::shared_ptr<FormField> second;
  void chooseFirst(const std::string& name, const std::string& code);
  void chooseSecond(const std::string& name, const std::string& code) { second->choose(name, code); }
};

// One row: a label, and a field, an accessory or both.
struct FormRow {
  std::string label;
  platform::ui::Rect labelFrame{20, 8, 90, 30};
  platform::ui::TextAlignment labelAlignment = platform::ui::TextAlignment::Left;
  std::shared_ptr<FormField> field;
  // Phone: the address-book button beside the field; the number picked fills this field.
  bool contactPicker = false;
  // A view at the row's end (a switch).
  std::shared_ptr<platform::ui::View> accessory;
  // Choice: what a tap on the row does (push the chooser); the row shows a disclosure indicator.
  std::function<void()> onSelect;
  // Views of the form's own in the row, after the label and the field (photo buttons, a framed box).
  std::vector<std::shared_ptr<platform::ui::View>> views;
  // The row's height (0: the table's), and a row shown on the page's colour rather than as a cell.
  double height = 0;
  bool plain = false;
};

struct FormSection {
  // A 16-point label 20 points from the left over the section, or a view of the form's own.
  std::string header;
  double headerHeight = 0;
  std::shared_ptr<platform::ui::View> headerView;
  std::vector<FormRow> rows;
  std::shared_ptr<platform::ui::View> footer;
  double footerHeight = 0;
};

// One check of the form, in the order the form lists them: the prompt shown when it fails.
struct FormCheck {
  std::string prompt;
  std::function<bool()> passes;
  // What a failure shows instead of the prompt, when the form says it otherwise (an alert).
  std::function<void()> refused;
};

class BusinessFormViewController : public NVXViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::TextFieldDelegate,
                                   public CustomTableViewDelegate {
 public:
  // The title, the table and the Next button (placed by the form: setCenter).
  void viewDidLoad() override;

  // The Next button: closes the keyboards, then checks, gate, inquiry, hand-off (above).
  void theNextStep() override;
  // The inquiry and then the hand-off (what the gate's YES runs).
  void queryTrans();
  bool isInquiryRunning() const { return *inquiryRunning_; }

  const std::shared_ptr<CustomTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Button>& nextButton() const { return nextButton_; }
  // Closes every field's keyboard.
  void closeKeyboards();
  // Lays the sections out again (after a row came or went).
  void reloadForm();

  // The contact picker's number fills the phone field whose button was tapped.
  void getPhoneNumberSuccess(const std::string& phoneNumber) override;

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, int section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

  // --- fields ---
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  // The table goes to the field's editOffset.
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

 protected:
  // --- what a form says ---
  // The navigation title.
  virtual std::string formTitle() const = 0;
  // The sections as they stand now (asked again at every layout).
  virtual std::vector<FormSection> formSections() = 0;
  // The checks, in order.
  virtual std::vector<FormCheck> formChecks() const = 0;
  // How a failed check is shown: its own refusal, else its prompt (promptUser).
  virtual void refuse(const FormCheck& check);
  // Whether Next passes the reader gate before the inquiry (a form paid by card here).
  virtual bool needsReaderGate() const { return true; }
  // The last step of a form without an inquiry (InquiryForm<Bill> hands its Bill on instead).
  virtual void handOff() {}
  // The inquiry and its hand-off, which InquiryForm<Bill> types; this class's own: no inquiry,
  // straight to handOff(). Whoever overrides it calls inquiryReplied when the reply arrived.
  virtual void inquire();
  // The inquiry's reply arrived: the road is free again, a failure shows its prompt (promptUser
  // with the reply's text; nothing after an expiry or a cancellation). Whether the reply is good
  // to hand on.
  template <class Bill>
  bool inquiryReplied(const Reply<Bill>& reply) {
    inquiryEnded(reply.shouldPrompt(), reply.text());
    return reply.isOk();
  }
  // How the form shows a prompt of its road (a failed check's; a failed inquiry's text, or
  // "Error_Unknown" without one): the hud's prompt. A form whose prompts stay longer overrides it.
  virtual void promptUser(const std::string& text);
  // A field's editing ended (its value is final).
  virtual void fieldEnded(FormField& /*field*/) {}
  // A number from the contact picker filled the field.
  virtual void phonePicked(FormField& /*field*/) {}

  // --- field factories (the field's delegate is the form) ---
  std::shared_ptr<FormField> makeTextField(platform::ui::Rect frame, std::string placeholder,
                                       FormField::Kind kind = FormField::Kind::Text);
  // Starts as the login name when startsWithLoginName.
  std::shared_ptr<FormField> makePhoneField(platform::ui::Rect frame, std::string placeholder,
                                        bool startsWithLoginName = true);
  std::shared_ptr<FormField> makeAmountField(platform::ui::Rect frame, std::string placeholder,
                                         FormField::AmountKeys keys = FormField::AmountKeys::Keypad);
  // Right-aligned, not typed into.
  std::shared_ptr<FormField> makeChoiceField(platform::ui::Rect frame = {80, 7, 205, 30});

  static std::string localized(const char* key);

 private:
  void inquiryEnded(bool prompts, const std::string& text);
  std::shared_ptr<FormField> fieldOf(const platform::ui::TextField& field) const;
  std::shared_ptr<FormField> makeField(FormField::Kind kind, platform::ui::Rect frame, std::string placeholder);
  void scrollTo(double y);
  std::shared_ptr<platform::ui::Button> addressBookButton(const std::shared_ptr<FormField>& field);

  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::Button> nextButton_;
  std::vector<std::shared_ptr<FormField>> fields_;
  std::vector<FormSection> sections_;
  std::weak_ptr<FormField> contactTarget_;
  std::shared_ptr<bool> inquiryRunning_ = std::make_shared<bool>(false);
};

// A form whose Next asks the business first: sendInquiry sends the business's inquiry through its
// operations (behind the spinner), and its typed Bill, amounts in fen, reaches handOff. The reply
// holds the form: its hand-off runs even when the user went back meanwhile, and a screen it opens
// then simply does not open (there is no stack to push it on). Base is the form base or a layer on
// it that lays out fields (pay/'s PaymentBaseViewController).
template <class Bill, class Base = BusinessFormViewController>
class InquiryForm : public Base {
  static_assert(std::is_base_of_v<BusinessFormViewController, Base>);

 public:
  // The bill of the last inquiry that reached the hand-off.
  const std::optional<Bill>& bill() const { return bill_; }

 protected:
  virtual void sendInquiry(ReplyCallback<Bill> done) = 0;
  virtual void handOff(const Bill& bill) = 0;
  using Base::handOff;

 private:
  void inquire() final {
    auto self = platform::sharedSelf(this);
    sendInquiry([self](Reply<Bill> reply) {
      if (!self->inquiryReplied(reply)) return;
      self->bill_ = std::move(reply).data();
      self->handOff(*self->bill_);
    });
  }

  std::optional<Bill> bill_;
};

}  // namespace nvx
