/*
 * Asks the server which transfer modes a payee bank offers and what they cost, and lets the user
 * pick one in a modal box. showView starts a chain of replies: the bank query feeds showBanks,
 * which sets bankInfos_, fetches the fee rules and has drawTableView build the box. bankInfos_
 * decides the rows and checkRuleArray_ their names and fees, so both have to be set before the box
 * is drawn. A tap goes through didSelectRow to setSelectIndexPath, which updates the mode and the
 * fee text; save turns the mode into a code for the delegate.
 */
#include "transfer/ChooseTransferMode.h"

#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;

// The values are consecutive and in the order of the fee rules, because ruleOf uses the distance
// from kModeCommon as the index: 12 gives 2, the third rule. modes and save list the modes one by
// one, so a new one has to be added there as well.
constexpr int kModeCommon = 10;
constexpr int kModeBatch = 11;
constexpr int kModePayment = 12;

std::shared_ptr<platform::ui::Button> boxButton(const std::string& title) {
  auto button = platform::ui::Button::create(platform::ui::Rect{0, 0, 120, 40});
  button->setTitle(title);
  button->setBackgroundImage(platform::ui::Image::named("half-btn-bg2.png"));
  button->setBackgroundImage(platform::ui::Image::named("half-btn-down-bg2.png"), platform::ui::ControlState::Highlighted);
  return button;
}

}  // namespace

// The chooser has to stay owned by a shared_ptr, since the queries, the table and save take weak
// or shared references to it. Nothing is asked of the server until showView.
std::shared_ptr<ChooseTransferMode> ChooseTransferMode::initWithBankCode(std::string bankCode, int64_t moneyFen) {
  auto chooser = std::make_shared<ChooseTransferMode>();
  chooser->bankCode_ = std::move(bankCode);
  chooser->moneyFen_ = moneyFen;
  return chooser;
}

// The position in this list is the table row, so a mode's row depends on the flags: with batch and
// payment only, the list is {11, 12} and payment is row 1.
std::vector<int> ChooseTransferMode::modes() const {
  std::vector<int> m;
  if (!bankInfos_) return m;
  if (bankInfos_->commonflag()) m.push_back(kModeCommon);
  if (bankInfos_->batchflag()) m.push_back(kModeBatch);
  if (bankInfos_->paymentflag()) m.push_back(kModePayment);
  return m;
}

// The rules are taken by position: common the first, batch the second, payment the third.
const CheckRule* ChooseTransferMode::ruleOf(int mode) const {
  // A mode below 10 wraps to a huge position here; the comparison below turns it away, including
  // the 0 that stands for no mode chosen.
  const size_t position = static_cast<size_t>(mode - kModeCommon);
  if (mode < kModeCommon || position >= checkRuleArray_.size()) return nullptr;
  // This points into checkRuleArray_, so it must not be kept across a change of that vector.
  return &checkRuleArray_[position];
}

void ChooseTransferMode::showView() {
  // The reply may come after the opener has let the chooser go; the weak reference then makes it a
  // no-op.
  auto weak = platform::weakSelf(this);
  TransferOperations::queryBank(bankCode_, kBusid, [weak](Reply<std::vector<BankInfos>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text(), NVXViewController::kPromptSeconds);
      return;
    }
    self->showBanks(std::move(reply).data(), 0);
  });
}

// Each bank of the reply in turn becomes the chooser's bank and gets its fee query and its box,
// which closes the box before it; one bank is expected, and with several the last one stands.
void ChooseTransferMode::showBanks(std::vector<BankInfos> banks, size_t index) {
  if (index >= banks.size()) return;
  // The bank is copied out before the list moves into the callback, and set before the rules
  // arrive because drawTableView reads its flags.
  bankInfos_ = std::make_shared<BankInfos>(banks[index]);
  auto weak = platform::weakSelf(this);
  TransferOperations::queryFeeRules([weak, banks = std::move(banks), index](Reply<std::vector<CheckRule>> rules) mutable {
    auto self = weak.lock();
    if (!self) return;
    if (rules.isOk()) {
      self->checkRuleArray_ = std::move(rules).data();
      self->drawTableView();
    } else if (rules.shouldPrompt()) {
      // A failed fee query opens no box for this bank, but the chain still goes on to the next
      // one.
      self->showPrompt(rules.text(), NVXViewController::kPromptSeconds);
    }
    // The next bank starts only after this reply is handled, so the fee queries run one at a time
    // and the boxes open in list order.
    self->showBanks(std::move(banks), index + 1);
  });
}

void ChooseTransferMode::drawTableView() {
  auto self = platform::sharedSelf(this);
  std::weak_ptr<ChooseTransferMode> weak = self;
  tableView_ = platform::ui::TableView::create(platform::ui::Rect{0, 0, 280, 100});
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  // What an earlier box left is cleared first, so a bank without modes ends with mode 0, no
  // checked row and an empty fee text.
  transferMode_ = 0;
  selectIndexPath_.reset();
  feeText_.clear();
  if (!modes().empty()) setSelectIndexPath(0);
  commission();
  tableView_->reloadData();
  auto cancelButton = boxButton(Strings::localized("Cancel"));
  cancelButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->cancel();
  });
  auto saveButton = boxButton(Strings::localized("Save"));
  saveButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->save();
  });
  // The old box is dismissed before alert_ is replaced, as afterwards nothing here would still
  // refer to it.
  if (alert_) alert_->dismiss();
  alert_.reset();
  // The height given at creation is provisional; at 44 a row, two modes and the fee row make 132.
  tableView_->setFrame(platform::ui::Rect{0, 0, 280, 44.0 * static_cast<double>(numberOfRows(*tableView_, 0))});
  alert_ = AlertTableViewController::initWithView(tableView_, Strings::localized("SelectTransferMode"), cancelButton,
                                                  saveButton);
  alert_->showAlert();
}

// The delegate hears nothing of a cancel. alert_ stays set, so a non-null alert() does not mean
// that the box is open.
void ChooseTransferMode::cancel() {
  if (alert_) alert_->dismiss();
}

void ChooseTransferMode::save() {
  // The delegate may drop the last outside reference to the chooser in its callback; this one
  // keeps alert_ usable for the dismissal that follows.
  auto keep = shared_from_this();
  std::optional<std::string> code;
  if (transferMode_ == kModeCommon) code = "1";
  if (transferMode_ == kModeBatch) code = "2";
  if (transferMode_ == kModePayment) code = "3";
  if (auto delegate = delegate_.lock()) delegate->chooseTransferMode(*this, code);
  if (alert_) alert_->dismiss();
}

// A row outside the modes leaves the choice as it was. The mode is set before commission, which
// looks up its rule, and the reload comes last so that the cells show the new check mark and fee.
void ChooseTransferMode::setSelectIndexPath(int row) {
  const auto m = modes();
  if (row < 0 || static_cast<size_t>(row) >= m.size()) return;
  selectIndexPath_ = row;
  transferMode_ = m[static_cast<size_t>(row)];
  commission();
  if (tableView_) tableView_->reloadData();
}

void ChooseTransferMode::commission() {
  // Without a mode (a bank offering none) the fee row keeps its text.
  const CheckRule* rule = ruleOf(transferMode_);
  if (!rule) return;
  // An amount of zero or less does not go through the rule. For 200000 fen, a rule of 0.001 with a
  // minimum of 200 fen gives 200, shown as 2.00.
  const int64_t fee = moneyFen_ <= 0 ? moneyFen_ : rule->feeFen(moneyFen_);
  feeText_ = Strings::localized("Fee") + " : " + PayMoney::yuanFromFen(std::max<int64_t>(fee, 0));
  if (moneyFen_ < 0) feeText_ = Strings::localized("Fee") + " : -" + PayMoney::yuanFromFen(-moneyFen_);
}

int ChooseTransferMode::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(modes().size()) + 1; }

std::shared_ptr<platform::ui::TableViewCell> ChooseTransferMode::cellForRow(platform::ui::TableView&,
                                                                           platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "cellId");
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto m = modes();
  if (path.row < 0) return cell;
  // A bank without a mode has one row, built as the first mode row: checked, with no text.
  if (m.empty() && path.row == 0) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
    return cell;
  }
  // The fee row follows the last mode: with modes {11, 12} it is row 2.
  if (static_cast<size_t>(path.row) >= m.size()) {
    cell->textLabel()->setText(feeText_);
    return cell;
  }
  const int mode = m[static_cast<size_t>(path.row)];
  const CheckRule* rule = ruleOf(mode);
  cell->textLabel()->setText(rule ? rule->transName() : std::string());
  // The tag follows the mode and not the row: batch is 1001 whether it stands first or second.
  cell->setTag(1000 + mode - kModeCommon);
  if (selectIndexPath_ && *selectIndexPath_ == path.row) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
  }
  return cell;
}

void ChooseTransferMode::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  // The fee row does nothing.
  if (path.row < 0 || static_cast<size_t>(path.row) >= modes().size()) return;
  setSelectIndexPath(path.row);
}

}  // namespace nvx
