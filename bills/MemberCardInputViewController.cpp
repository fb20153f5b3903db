/*
 * Collects a target account, a points amount and a swiped card with its PIN, asks the server about
 * the transfer and opens the detail screen with the answer. The swipe part comes from
 * SwipeViewController; this class adds its own fields and places the inherited rows in the third
 * section. Typed values reach the members when editing ends, so doneButtonPressed closes the
 * fields, checks the form and then hands over to the base class. submit and next lead to the
 * inquiry, and inquiryRunning_ holds off a second one until the reply is in.
 */
#include "bills/MemberCardInputViewController.h"

#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TextFieldExt.h"
#include "bills/BillFormParts.h"
#include "bills/SwipeVariantOperations.h"
#include "bills/TradeDetailViewController.h"
#include "core/session/User.h"
#include "net/ServerTextFailure.h"
#include "pay/PinBlock.h"
#include "pay/ReceiptRows.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Color.h"
#include "platform/ui/Hud.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::TableViewCell> formCell(const std::string& label, double labelWidth,
                                                      const std::shared_ptr<platform::ui::View>& field) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(platform::ui::Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->contentView()->addSubview(billform::rowLabel(Rect{10, 0, labelWidth, 44}, label));
  // A null field leaves the row with its label alone; the SMS switch row uses this and sets the
  // switch as its accessory view.
  if (field) cell->contentView()->addSubview(field);
  return cell;
}

std::string withoutBlanks(std::string text) {
  // Removes the plain space wherever it stands, so a name of such spaces alone becomes empty; tabs
  // and full-width spaces stay.
  std::erase(text, ' ');
  return text;
}

}  // namespace

MemberCardInputViewController::MemberCardInputViewController() {
  customizeSwipeViewWithNavTitle(Strings::localized("MemberCard"), "付款会员卡", " 请刷积分卡", "请输入积分卡密码", std::nullopt,
                                 Strings::localized("Next"), kBusinessType);
  // A points card without a PIN goes without one, as a credit card does.
  traits_.pin = PaymentTraits::PinRule::DebitCardOnly;
  ReceiptRows::memberPoints(traits_);
}

std::shared_ptr<MemberCardInputViewController> MemberCardInputViewController::create() {
  return std::make_shared<MemberCardInputViewController>();
}

// --- life cycle ----------------------------------------------------------------------------------

void MemberCardInputViewController::viewWillAppear(bool animated) {
  SwipeViewController::viewWillAppear(animated);
  // Runs at each appearance, so also on the way back from the detail screen, but is skipped while
  // the view is not loaded.
  if (isViewLoaded()) clearInfo();
}

void MemberCardInputViewController::viewDidLoad() {
  // The fields first: the swipe screen's table asks for every row as it loads.
  buildFields();
  SwipeViewController::viewDidLoad();
  setTitle(Strings::localized("MemberCard"));
  tableView_->reloadData();
}

void MemberCardInputViewController::buildFields() {
  auto self = selfForm();
  // The screen holds these fields as members, so they get a weak pointer back to it; a strong one
  // would form a cycle.
  auto delegate = std::weak_ptr<platform::ui::TextFieldDelegate>(
      std::static_pointer_cast<platform::ui::TextFieldDelegate>(self));
  auto make = [&](int type, const char* placeholder) {
    auto field = TextFieldExt::groupCellTextFieldWithType(type, placeholder);
    field->setDelegate(delegate);
    return field;
  };
  auto securePad = [&](const std::shared_ptr<platform::ui::TextField>& field, int style) {
    keypads_.push_back(NVXSafeKeyboardView::numberPadWithInputField(field, style));
    field->setInputAccessoryView(nullptr);
  };
  accountTf_ = make(TextFieldType::CardNumber, "请输入归集账号");
  securePad(accountTf_, NVXSafeKeyboardView::kCardNumberStyle);
  reputAccountTf_ = make(TextFieldType::CardNumber, "再次输入归集账号");
  securePad(reputAccountTf_, NVXSafeKeyboardView::kCardNumberStyle);
  accountNameTf_ = make(TextFieldType::RequiredText, "请输入账户姓名");
  chargeMoneyTf_ = make(TextFieldType::Amount, "请输入数量");
  securePad(chargeMoneyTf_, NVXSafeKeyboardView::kAmountStyle);
  smsPhoneTf_ = make(TextFieldType::MobileNoClear, "MobileNumber");

  smsSwitch_ = platform::ui::Switch::create(Rect{0, 0, 79, 27});
  std::weak_ptr<MemberCardInputViewController> weak = self;
  smsSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control& control) {
    auto s = weak.lock();
    if (!s) return;
    s->setNoticeSMS(static_cast<platform::ui::Switch&>(control).isOn());
  });
}

void MemberCardInputViewController::setNoticeSMS(bool on) {
  isNoticeSMS_ = on;
  // The switch is moved only when it differs, so a call from its own handler does not set it
  // again, while a call from elsewhere brings it into line.
  if (smsSwitch_ && smsSwitch_->isOn() != on) smsSwitch_->setOn(on);
  if (tableView_) tableView_->reloadData();
}

// --- table ---------------------------------------------------------------------------------------

std::optional<int> MemberCardInputViewController::numberOfSections(platform::ui::TableView&) { return 4; }

int MemberCardInputViewController::numberOfRows(platform::ui::TableView&, int section) {
  // cellForRow relies on these counts: in section 0 a row after 1 becomes the name row, and in
  // section 3 a row after 0 becomes the phone row.
  switch (section) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 2;
    default: return isNoticeSMS_ ? 2 : 1;
  }
}

std::shared_ptr<platform::ui::TableViewCell> MemberCardInputViewController::cellForRow(platform::ui::TableView& table,
                                                                                       platform::ui::IndexPath path) {
  switch (path.section) {
    case 0:
      if (path.row == 0) return formCell("归集账号", 100, accountTf_);
      if (path.row == 1) return formCell("归集账号", 100, reputAccountTf_);
      return formCell("账户姓名", 100, accountNameTf_);
    case 1:
      return formCell("归集数量", 100, chargeMoneyTf_);
    case 2:
      // The base class is asked for its rows under section 0, so row 1 of section 2 here becomes
      // {0, 1} there.
      return SwipeViewController::cellForRow(table, {0, path.row});
    default:
      break;
  }
  if (path.row == 0) {
    auto cell = formCell("免费短信通知", 200, nullptr);
    cell->setAccessoryView(smsSwitch_);
    return cell;
  }
  auto cell = formCell(Strings::localized("MobileNumber"), 100, smsPhoneTf_);
  cell->setAccessoryView(billform::addressBookButton(*this));
  return cell;
}

// --- fields --------------------------------------------------------------------------------------

std::optional<bool> MemberCardInputViewController::shouldBeginEditing(platform::ui::TextField& field) {
  // The offsets grow with the field's place in the table, so a lower field is scrolled further up.
  // The first account field matches no branch and scrolls the table to the top.
  double offset = 0;
  if (&field == reputAccountTf_.get()) offset = 40;
  else if (&field == accountNameTf_.get()) offset = 90;
  else if (&field == chargeMoneyTf_.get()) offset = 140;
  else if (&field == passwordTextField_.get()) offset = 200;
  else if (&field == smsPhoneTf_.get()) offset = 280;
  if (tableView_) tableView_->setContentOffset({0, offset}, true);
  // The PIN field bypasses TextFieldExt here, in didEndEditing and in shouldChangeCharacters; its
  // text goes into pwd_ unchanged.
  if (&field != passwordTextField_.get()) TextFieldExt::textFieldShouldBeginEditing(field);
  return true;
}

void MemberCardInputViewController::didEndEditing(platform::ui::TextField& field) {
  if (&field == passwordTextField_.get()) {
    pwd_ = field.text();
    return;
  }
  std::string value = TextFieldExt::textFieldDidEndEditing(field);
  if (&field == accountTf_.get()) account_ = std::move(value);
  else if (&field == accountNameTf_.get()) accountName_ = std::move(value);
  else if (&field == chargeMoneyTf_.get()) chargeMoney_ = std::move(value);
  else if (&field == smsPhoneTf_.get()) smsPhone_ = std::move(value);
  // The repetition is read at Done.
}

std::optional<bool> MemberCardInputViewController::shouldReturn(platform::ui::TextField&) {
  closeFields();
  if (tableView_) tableView_->setContentOffset({0, 0}, true);
  return true;
}

std::optional<bool> MemberCardInputViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                          platform::Range16 range,
                                                                          const std::string& replacement) {
  // The PIN keeps the swipe screen's six-digit rule.
  if (&field == passwordTextField_.get()) return swipe::pinFieldMayChange(field);
  return TextFieldExt::shouldChangeCharactersInRange(field, range, replacement);
}

void MemberCardInputViewController::closeFields() {
  for (const auto& field : {accountTf_, reputAccountTf_, accountNameTf_, chargeMoneyTf_, passwordTextField_, smsPhoneTf_}) {
    // Giving up the focus ends the editing, and didEndEditing then stores the text. The null check
    // covers a call made before the fields are built.
    if (field) field->resignFirstResponder();
  }
}

void MemberCardInputViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { closeFields(); }

void MemberCardInputViewController::getPhoneNumberSuccess(const std::string& phoneNumber) {
  smsPhone_ = phoneNumber;
  smsPhoneTf_->setText(phoneNumber);
  // The number was set from code and not typed, so the end-of-editing step is called by hand. It
  // stores in smsPhone_ the value TextFieldExt returns for the field, as it does for a typed
  // number.
  didEndEditing(*smsPhoneTf_);
}

// --- Done, inquiry -------------------------------------------------------------------------------

std::optional<std::string> MemberCardInputViewController::formError() {
  // The checks follow the order of the form and the first failure is the one shown. Several read
  // the stored members, so closeFields must have run before; otherwise the field still being
  // edited would be judged by its old value.
  if (account_.empty()) return Strings::localized("Error_BeneficiaryAccount3");
  const std::string again = TextFieldExt::realText(*reputAccountTf_);
  if (again.empty() || again != account_) return Strings::localized("Error_BeneficiaryAccount4");
  const std::string name = withoutBlanks(accountName_);
  if (name.empty()) return Strings::localized("Error_TrueName");
  // Counts UTF-16 units, not bytes: three common Chinese characters count as 3 here, though they
  // take 9 bytes in UTF-8. Plain spaces are already out and do not count.
  if (platform::u16len(name) > kMaxNameLength) return Strings::localized("Error_NameLength");
  if (TextFieldExt::isNotValid(*chargeMoneyTf_)) return Strings::localized("Error_TransferAmountRule1");
  if (isNoticeSMS_ && TextFieldExt::isNotValid(*smsPhoneTf_)) return Strings::localized("Error_EnterMobileNumber");
  return std::nullopt;
}

void MemberCardInputViewController::doneButtonPressed() {
  // A press while an inquiry is out is dropped. submit and next repeat the test, so neither relies
  // on having been reached through here.
  if (inquiryRunning_) return;
  // Closing the fields stores what is being typed.
  closeFields();
  if (auto error = formError()) {
    showPrompt(*error);
    return;
  }
  SwipeViewController::doneButtonPressed();
}

void MemberCardInputViewController::submit() {
  if (inquiryRunning_) return;
  if (!PinBlock::readerPik(User::currentUser())) {
    wantToDisappear_ = true;
    showReaderAlert();
    return;
  }
  next();
}

void MemberCardInputViewController::next() {
  if (inquiryRunning_) return;
  auto card = cardFields();
  if (!card) {
    wantToDisappear_ = true;
    showReaderAlert();
    return;
  }
  SwipeVariantOperations::PointsForm form{isNoticeSMS_, smsPhone_, account_, accountName_, chargeMoney_, *card};
  auto request = SwipeVariantOperations::pointsInquiry(form);
  // Taken from the same request that is sent, so the detail screen later receives the fields of
  // this very inquiry.
  postDatas_ = SwipeVariantOperations::fieldsOf(request);
  // Set before the call, so that even a reply delivered at once would clear it afterwards and not
  // leave the form blocked.
  inquiryRunning_ = true;
  auto weak = platform::weakSelf(this);
  SwipeVariantOperations::queryPoints(request, [weak](Reply<platform::Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared ahead of the branches, so each outcome, the silent return included, lets the user
    // ask again.
    self->inquiryRunning_ = false;
    if (reply.isOk()) {
      auto detail = TradeDetailViewController::create();
      detail->setRetData(reply.data());
      detail->setAccount(self->account_);
      detail->setAccountName(self->accountName_);
      detail->setChargeMoney(self->chargeMoney_);
      detail->setPostDatas(self->postDatas_);
      if (auto navigation = self->navigationController()) navigation->push(detail, true);
    } else if (!reply.shouldPrompt()) {
      return;
    } else if (reply.isRefused()) {
      self->showPrompt(reply.text().empty() ? Strings::localized("Error_Unknown") : reply.text());
    } else if (ServerTextFailure::isConnectionFailure(reply)) {
      // No answer came: the inquiry moved nothing and is asked again with a new swipe.
      self->inquiryFailed();
    } else {
      // An answer came that cannot be read (a gateway's page): its own words, not a failed
      // connection; the swipe stays.
      self->showPrompt(reply.text());
    }
  });
}

void MemberCardInputViewController::inquiryFailed() {
  // A new swipe and a new PIN: the card fields of the lost inquiry are not sent again.
  clearSwipe();
  cardSwiperStatusViewAfreshSwipeButtonPressed(*cardSwipeStatusView_);
  // The field and pwd_ are separate copies; emptying just the field would leave the old PIN stored
  // in pwd_.
  passwordTextField_->setText("");
  pwd_.clear();
  stopSwipeAndClearup();
  showPrompt(Strings::localized("NetWord_Failed"));
}

}  // namespace nvx
