/*
 * Turns the general transfer form into one with a fixed bank and payee, where the user only picks
 * which of the caller's accounts receives the money. viewDidLoad copies the accounts out of
 * paramsEntity_, so setParamsEntity has to be called before the view loads. bankAccount_ holds the
 * full number of the chosen account while the fields and the picker show it masked. chooseAccount
 * changes it, and updatePushDic writes it into the order just before the hand-off.
 */
#include "transfer/DYTransferViewController.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/ViewExt.h"
#include "core/text/TextExt.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/ScrollView.h"

namespace nvx {

namespace {

constexpr double kRowHeight = 44;

// A number too short to mask is not shown at all, never whole.
std::string masked(const std::optional<std::string>& account) {
  if (!account) return {};
  return text::cardNum64format(*account).value_or("");
}

// Strips blanks at both ends and keeps those inside: " 12 34 " becomes "12 34". Text of blanks
// alone gives an empty string.
std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::shared_ptr<DYTransferViewController> DYTransferViewController::create() {
  return std::make_shared<DYTransferViewController>();
}

void DYTransferViewController::viewDidLoad() {
  // The base class goes first, because the settings below adjust the form it has set up.
  TransferRemittanceViewController::viewDidLoad();
  requestSpecificBankInfos();
  setTitle(platform::Strings::localized(kTitle));
  setIsSelectHistory(true);
  setAccountFixed(true);
  if (paramsEntity_) {
    for (const auto& card : paramsEntity_->bankcards) {
      // An entry that cannot be read as text is skipped, so positions in accountArr_ may differ
      // from those in bankcards.
      if (auto text = platform::json::asText(card)) accountArr_.push_back(*text);
    }
  }
  // The first account is chosen in advance. Without accounts bankAccount_ stays unset, the account
  // fields are empty and the picker has no rows.
  if (!accountArr_.empty()) bankAccount_ = accountArr_.front();
  bankNameField()->setValue(kBankName);
  nameField()->setValue(paramsEntity_ ? paramsEntity_->accountName.value_or("") : std::string());
  showAccount();
  // The picker's rows are built once from accountArr_, so the list has to be complete by now.
  creatAccountView();
  navigationItem().setRightBarButtonItem(nullptr);
  auto weak = platform::weakSelf(this);
  setBeforePushVerityCtrlExecutor([weak](TransferOrder& order) {
    if (auto me = weak.lock()) me->updatePushDic(order);
  });
  reloadForm();
}

// Both the account field and its repeat get the same masked text, since the user types neither.
void DYTransferViewController::showAccount() {
  accountField()->textField()->setText(masked(bankAccount_));
  reAccountField()->textField()->setText(masked(bankAccount_));
}

void DYTransferViewController::requestSpecificBankInfos() {
  auto weak = platform::weakSelf(this);
  TransferOperations::queryBankOfBusiness(TransferOperations::kTransferInquiryBusid, kBankCode,
                                          [weak](Reply<std::vector<BankInfos>> reply) {
                                            if (auto me = weak.lock()) {
                                              me->fixPartnerBank(reply, kBankCode, platform::Strings::localized(kNoBank));
                                            }
                                          });
}

void DYTransferViewController::creatAccountView() {
  const auto& screen = platform::Device::screen().bounds;
  auto weak = platform::weakSelf(this);
  blackView_ = platform::ui::Button::create(platform::ui::Rect{0, 0, screen.width, screen.height - 20});
  blackView_->setBackgroundColor(platform::ui::Color{0, 0, 0, 1});
  blackView_->setAlpha(0);
  blackView_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->showAccountPicker(false);
  });
  // The dimming layer is added before the panel so that the panel lies above it and its rows
  // receive their own touches.
  view()->addSubview(blackView_);
  accountView_ = platform::ui::View::create(kPanelFrame);
  accountView_->setBackgroundColor(platform::ui::Color{1, 1, 1, 1});
  accountView_->setAlpha(0);
  // The rows scroll inside the panel: a caller may have more accounts than it shows at once.
  auto list = platform::ui::ScrollView::create(platform::ui::Rect{10, 0, 220, kPanelFrame.height});
  // The panel is 220 high and shows five rows of 44; seven accounts give a content height of 308,
  // and the rest is reached by scrolling.
  list->setContentSize({220, kRowHeight * static_cast<double>(accountArr_.size())});
  for (size_t i = 0; i < accountArr_.size(); ++i) {
    auto row = ButtonExt::buttonWithFrame(platform::ui::Rect{0, kRowHeight * static_cast<double>(i), 220, kRowHeight},
                                          masked(accountArr_[i]), platform::ui::Color{0, 0, 0, 1}, 16, this,
                                          [weak, i](platform::ui::Control&) {
                                            // The row passes its index and not its masked text,
                                            // from which the full number could not be recovered.
                                            if (auto me = weak.lock()) me->chooseAccount(i);
                                          });
    list->addSubview(row);
  }
  accountView_->addSubview(list);
  view()->addSubview(accountView_);
}

// Both views stay in the hierarchy and only their alpha changes, which is also what isPickerShown
// reads. creatAccountView must have run before.
void DYTransferViewController::showAccountPicker(bool show) {
  ViewExt::animateQuickCurveEaseIn([this, show] {
    accountView_->setAlpha(show ? 1 : 0);
    blackView_->setAlpha(show ? 0.7 : 0);
  });
}

// The picker closes even for an index out of range, which leaves the account as it was.
void DYTransferViewController::chooseAccount(size_t index) {
  showAccountPicker(false);
  if (index >= accountArr_.size()) return;
  bankAccount_ = accountArr_[index];
  showAccount();
}

// Starts from the base class's sections and narrows them: the section holding the account field
// gets three rows of its own, and the others lose their tap handlers and footers.
std::vector<FormSection> DYTransferViewController::formSections() {
  auto sections = TransferRemittanceViewController::formSections();
  // Four sections: the bank's modes, once they have come, stand where the note stood.
  if (isSelectBank()) {
    std::erase_if(sections, [this](const FormSection& section) { return holds(section, noteField()); });
  }
  auto weak = platform::weakSelf(this);
  for (auto& section : sections) {
    if (!holds(section, accountField())) {
      // The bank is fixed and the mode the form picked first stays: only the account row answers a tap.
      for (auto& row : section.rows) row.onSelect = nullptr;
      section.footer = nullptr;
      continue;
    }
    section.rows = {{.label = "开户银行", .labelFrame = {20, 7, 90, 30}, .field = bankNameField()},
                    {.label = localized("PayeeAccount2"), .labelFrame = {20, 7, 120, 30}, .field = accountField(),
                     .onSelect = [weak] {
                       if (auto me = weak.lock()) me->showAccountPicker(true);
                     }},
                    {.label = localized("PayeeName2"), .labelFrame = {20, 7, 120, 30}, .field = nameField()}};
  }
  return sections;
}

void DYTransferViewController::updatePushDic(TransferOrder& order) const {
  // The order takes the full number from bankAccount_, because the form's fields hold only the
  // masked one. With no account chosen billno is empty.
  order.billno = trimmed(bankAccount_.value_or(""));
  // Without a verified call, chncode and bkcustid stay as the base form left them.
  if (paramsEntity_) {
    order.chncode = paramsEntity_->channelNo.value_or("");
    order.bkcustid = paramsEntity_->userId.value_or("");
  }
}

}  // namespace nvx
