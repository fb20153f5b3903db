/*
 * Shows the withdrawal form as a table whose cells are rebuilt around long-lived input widgets,
 * checks the input and leads it to the confirmation screen. A chosen card enters through
 * getUserBankInfo, which fills the labels, asks for the bank's mode flag and has the delegate
 * fetch the fee rules. Next runs firstRefusal, then getFeeRequest; the server's bill is held
 * against the fee shown, a difference is put to the user, and openConfirmation pushes the next
 * screen. Amounts are compared in whole fen, and shownFeeFen_ links the fee label, the balance
 * check and the bill comparison.
 */
#include "wallet/TransferToCardView.h"

#include <algorithm>

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewTool.h"
#include "core/shell/AppServices.h"
#include "core/text/StringsTool.h"
#include "pay/ChargeQuestion.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/ToCardDetailViewController.h"
#include "wallet/TransferAmounts.h"
#include "wallet/TransferPaneParts.h"
#include "wallet/WalletOperations.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// The longest note firstRefusal lets through, measured with u16len: 10 units pass, 11 are refused.
constexpr size_t kCardNoteLimit = 10;

// Holder name, bank name and card number must all match. The same number under another holder name
// counts as a different card, so deleteBank would leave the chosen one in place.
bool sameCard(const GetUserCardRecordEntity& a, const GetUserCardRecordEntity& b) {
  return a.accountName == b.accountName && a.bankName == b.bankName && a.cardNo == b.cardNo;
}

}  // namespace

TransferToCardView::TransferToCardView(Rect frame) : platform::ui::View(frame) {}

// build() stays out of the constructor because it hands out weak pointers to the pane through
// me(), and these need the shared_ptr that make_shared returns. A pane made by the constructor
// alone has no table and no fields, and commission() or nextStep() would dereference null.
std::shared_ptr<TransferToCardView> TransferToCardView::create(Rect frame) {
  auto pane = std::make_shared<TransferToCardView>(frame);
  pane->build();
  return pane;
}

void TransferToCardView::build() {
  tableview_ = walletui::paneTable(*this, std::weak_ptr<platform::ui::TableViewDataSource>(me()),
                                   std::weak_ptr<platform::ui::TableViewDelegate>(me()),
                                   std::weak_ptr<CustomTableViewDelegate>(me()));
  std::weak_ptr<TransferToCardView> weak = me();

  // These widgets are members made once. cellForRow puts the same objects into new cells, so a
  // reload keeps the typed text and the switch's state.
  bankImageView_ = platform::ui::ImageView::create(Rect{95, 15, 35, 35});
  bankLB_ = LabelExt::lableFrame(Rect{135, 15, 150, 30}, "");
  cardLB_ = LabelExt::lableFrame(Rect{135, 50, 150, 30}, "");
  nameLB_ = LabelExt::lableFrame(Rect{135, 80, 150, 25}, "");
  nameLB_->setFont(Font::system(18));

  monenyTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 10, 190, 30}, Strings::localized(kAmountPlaceholder));
  monenyTF_->setInputView(NVXSafeKeyboardView::numberPadWithInputField(monenyTF_, NVXSafeKeyboardView::kAmountStyle));
  hintLb_ = walletui::hintLabel(Rect{10, 40, 280, 36});
  feeLB_ = LabelExt::lableFrame(Rect{100, 78, 100, 30}, "0.00");
  feeLB_->setFont(Font::system(16));
  feeLB_->setTextColor(Color::gray(0.67));
  tipTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 15, 190, 30}, Strings::localized(kNotePlaceholder));
  tipTF_->setKeyboardType(platform::ui::KeyboardType::Default);
  phoneNumTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 15, 150, 30}, "");
  for (const auto& field : {monenyTF_, tipTF_, phoneNumTF_}) {
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(me()));
  }
  smsSwitch_ = platform::ui::Switch::create();
  // The pane owns the switch, so a strong pointer in the switch's handler would keep both alive
  // for good; hence the weak one. The reload adds or removes the number row.
  smsSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->reloadTable();
  });

  tableview_->setTableFooterView(walletui::nextStepFooter(frame().width, this, [weak] {
    if (auto self = weak.lock()) self->nextStep();
  }));
  // Loaded last, because numberOfRows reads the switch and cellForRow uses the fields and labels
  // made above.
  tableview_->reloadData();
}

// The first field doubles as the hint under the amount, while the whole list is kept for the limit
// check in firstRefusal. hasMaxArray_ turns true even for an empty list, which tells "set but
// empty" from "not set yet".
void TransferToCardView::setMaxArray(std::vector<std::string> fields) {
  maxArray_ = std::move(fields);
  hasMaxArray_ = true;
  hintLb_->setText(maxArray_.empty() ? std::string() : maxArray_[0]);
}

void TransferToCardView::reloadTable() {
  if (tableview_) tableview_->reloadData();
}

// Maps a table index to its meaning, since the optional mode row shifts what follows. With one
// mode row, index 3 becomes 1 after the first subtraction and 0 after the second, which is Note;
// with none, Note is already index 2. Whatever lies beyond Switch is Number.
TransferToCardView::Row TransferToCardView::rowAt(int row) const {
  if (row == 0) return Row::Card;
  if (row == 1) return Row::Amount;
  row -= 2;
  if (row < modeCount()) return Row::Mode;
  row -= modeCount();
  if (row == 0) return Row::Note;
  if (row == 1) return Row::Switch;
  return Row::Number;
}

// The four fixed rows are Card, Amount, Note and Switch. The sum has to agree with rowAt: a mode
// row and the switch on give 6 rows, and the last index, 5, maps to Number.
int TransferToCardView::numberOfRows(platform::ui::TableView&, int) {
  return 4 + (smsSwitch_->isOn() ? 1 : 0) + modeCount();
}

std::shared_ptr<platform::ui::TableViewCell> TransferToCardView::cellForRow(platform::ui::TableView&,
                                                                          platform::ui::IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // Returns the label so that a caller can replace the default 90-wide frame, as the fee, mode and
  // switch texts do.
  auto label = [&](const std::string& text, double y) {
    auto l = LabelExt::lableFrame(Rect{10, y, 90, 30}, text);
    l->setFont(Font::system(16));
    cell->contentView()->addSubview(l);
    return l;
  };
  std::weak_ptr<TransferToCardView> weak = me();
  switch (rowAt(indexPath.row)) {
    case Row::Card:
      label(Strings::localized("银行卡"), 40);
      // The list's type is spelled out because an image view and labels have no common type a bare
      // braced list could deduce.
      for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{bankImageView_, bankLB_, cardLB_,
                                                                                       nameLB_}) {
        cell->contentView()->addSubview(v);
      }
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Gray);
      break;
    case Row::Amount: {
      label(Strings::localized("提现金额"), 10);
      cell->contentView()->addSubview(monenyTF_);
      cell->contentView()->addSubview(hintLb_);
      label(Strings::localized("手续费"), 78)->setFrame(Rect{10, 78, 80, 30});
      cell->contentView()->addSubview(feeLB_);
      auto rules = platform::ui::Button::create(Rect{210, 78, 80, 30});
      rules->setTitle(Strings::localized(kFeeRules));
      rules->setTitleColor(Color::rgb255(0, 0, 255));
      rules->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate_.lock()) delegate->toCheckRules();
      });
      cell->contentView()->addSubview(rules);
      break;
    }
    case Row::Mode: {
      const bool selected = true;  // the one mode row offered is always the selected one
      auto picture = platform::ui::ImageView::create(platform::ui::Image::named(selected ? "selected.png" : "unselected.png"));
      picture->setFrame(Rect{15, 20, 20, 20});
      cell->contentView()->addSubview(picture);
      // A missing rule leaves the mode's name blank; the row itself still appears, since it
      // depends on modeCount_ and not on the rules.
      const CheckRule* rule = CheckRule::getFeeRule(rules_, "1");
      label(rule ? rule->transName() : std::string(), 15)->setFrame(Rect{45, 15, 200, 30});
      cell->setTag(kCommonModeTag);
      // Drawing the row for the first time is what selects the mode. Until then transferMode_ is 0
      // and commission() returns without touching the fee. Later redraws leave the choice alone.
      if (!modeSelected_) {
        modeSelected_ = true;
        transferMode_ = kCommonMode;
      }
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Gray);
      break;
    }
    case Row::Note:
      label(Strings::localized("备注(选填)"), 15);
      cell->contentView()->addSubview(tipTF_);
      break;
    case Row::Switch:
      label(Strings::localized(kSmsLabel), 15)->setFrame(Rect{10, 15, 160, 30});
      cell->setAccessoryView(smsSwitch_);
      break;
    case Row::Number: {
      label(Strings::localized("MobileNumber"), 15);
      cell->contentView()->addSubview(phoneNumTF_);
      cell->setAccessoryView(ButtonCreater::addPhoneNumberFrame(
          Rect{0, 0, 36, 36},
          [weak](platform::ui::Control&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto delegate = self->delegate_.lock()) delegate->getPhoneNumToCard();
          },
          this));
      break;
    }
  }
  return cell;
}

std::optional<double> TransferToCardView::heightForRow(platform::ui::TableView&, platform::ui::IndexPath indexPath) {
  // Rows 0 and 1 hold stacked content: the card's name label ends at 80 + 25 = 105 and the fee
  // line at 78 + 30 = 108, so both fit in 110. These two indexes are fixed, which is why rowAt
  // isn't needed here.
  return indexPath.row == 1 ? 110.0 : indexPath.row == 0 ? 110.0 : 60.0;
}

void TransferToCardView::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  closeKeyboards();
  // The index has to go through rowAt: 2 is the mode row for one card and the note for another.
  // Rows other than Card and Mode just close the keyboards.
  const Row row = rowAt(indexPath.row);
  if (row == Row::Card) cardRowTapped();
  if (row == Row::Mode) modeRowTapped();
}

void TransferToCardView::cardRowTapped() {
  auto navigation = AppServices::current().navigationController();
  if (!navigation) return;
  // Both screens report back through the delegate methods, and selectBank and addBank each end in
  // getUserBankInfo, so a picked card and a new one are handled alike.
  if (card_) {
    auto list = BankCardListViewController::create();
    list->setDelegate(std::weak_ptr<BankCardListViewControllerDelegate>(me()));
    navigation->push(list, true);
    return;
  }
  auto add = AddBankViewController::create();
  add->setDelegate(std::weak_ptr<AddBankViewControllerDelegate>(me()));
  navigation->push(add, true);
}

void TransferToCardView::modeRowTapped() {
  // Without a card the table shows no mode row, but the method is public and can be called
  // directly.
  if (!card_) return;
  transferMode_ = kCommonMode;
  modeSelected_ = true;
  commission();
}

void TransferToCardView::getBankListRequest() {
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getUserCard(std::nullopt, kWithdrawalCardUsage,
                                       [weak](Reply<std::vector<GetUserCardRecordEntity>> reply) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         if (!reply.isOk()) {
                                           if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                           return;
                                         }
                                         // An empty list is no error: nothing is prompted and the
                                         // pane keeps the card it has, if any.
                                         if (reply.data().empty()) return;
                                         self->getUserBankInfo(reply.data().front());
                                       });
}

// Makes the card the chosen one at once, before the bank has answered, so the labels and
// isCardNoNull() change immediately. The table is reloaded when the reply arrives, because that
// settles whether the mode row exists.
void TransferToCardView::getUserBankInfo(const GetUserCardRecordEntity& card) {
  card_ = card;
  bankLB_->setText(card.bankName);
  nameLB_->setText(card.accountName);
  cardLB_->setText(StringsTool::hideDetailNum(card.cardNo));
  auto picture = BankLogoUtil::getImageName(card.bankName);
  // A bank without a known picture clears the image, so the logo of the card chosen before doesn't
  // remain.
  bankImageView_->setImage(picture && !picture->empty() ? platform::ui::Image::named(*picture) : std::nullopt);
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getBankListForPay(card.bankCode, kModesBusid,
                                             [weak](Reply<std::vector<BankListEntity>> reply) {
                                               auto self = weak.lock();
                                               if (!self) return;
                                               // Cleared ahead of the branches, so a failed reply,
                                               // an empty list and a bank without the flag all end
                                               // with no mode row.
                                               self->modeCount_ = 0;
                                               if (!reply.isOk() || reply.data().empty()) {
                                                 // A reply that succeeds but lists no bank gets its
                                                 // own message; a failed one is shown only if it asks
                                                 // to be prompted.
                                                 if (reply.isOk()) {
                                                   HudExt::prompt(Strings::localized("ReturnDataIsNil"));
                                                 } else if (reply.shouldPrompt()) {
                                                   HudExt::prompt(reply.text());
                                                 }
                                                 self->reloadTable();
                                                 return;
                                               }
                                               self->bankEntity_ = reply.data().front();
                                               if (walletjson::isTrue(std::string_view(self->bankEntity_->commonflag))) self->modeCount_ = 1;
                                               self->reloadTable();
                                             });
  // Sent without waiting for the bank's answer. The rules come in through setRules, which doesn't
  // recompute the fee; the next commission() picks them up.
  if (auto delegate = delegate_.lock()) delegate->FeeRequest();
}

void TransferToCardView::deleteBank(const GetUserCardRecordEntity& card) {
  // Deleting some other card leaves the form as it is. modeCount_ needs no reset below, since
  // modeCount() answers 0 while no card is chosen.
  if (!card_ || !sameCard(*card_, card)) return;
  card_.reset();
  bankEntity_.reset();
  for (const auto& label : {bankLB_, nameLB_, cardLB_}) label->setText("");
  bankImageView_->setImage(std::nullopt);
  reloadTable();
}

// Keeps the fee label and shownFeeFen_ in step, as firstRefusal and getFeeRequest read the number
// and the user reads the label. It returns early with both unchanged while no mode is selected.
void TransferToCardView::commission() {
  if (transferMode_ == 0) return;
  const auto fen = transferamounts::typedFen(monenyTF_->text());
  // Text that isn't an amount and an amount of zero both show a zero fee, so a fee from an earlier
  // amount doesn't linger.
  if (!fen || *fen <= 0) {
    shownFeeFen_ = 0;
    feeLB_->setText(transferamounts::yuan(fen.value_or(0)));
    return;
  }
  const CheckRule* rule = CheckRule::getFeeRule(rules_, "1");
  // With no matching rule the shown fee is 0; a bill that differs from it is then caught in the
  // reply of getFeeRequest.
  shownFeeFen_ = rule ? transferamounts::displayedFeeFen(*fen, *rule) : 0;
  feeLB_->setText(transferamounts::yuan(shownFeeFen_));
}

std::optional<bool> TransferToCardView::shouldBeginEditing(platform::ui::TextField& field) {
  field.setFont(Font::system(16));
  // The number is reshaped for typing here and again in didEndEditing. Code that uses it passes it
  // through clearPhoneNumber first and so doesn't depend on which form the field holds.
  if (&field == phoneNumTF_.get()) field.setText(StringsTool::phoneNumberFieldBeginEditing(field.text()));
  return true;
}

void TransferToCardView::didBeginEditing(platform::ui::TextField& field) {
  // The edited row comes up near the top, clear of the keyboard: the note, low on the form, has
  // the form stretched so that it can come up that far.
  auto rowTop = [&](Row wanted) {
    // Searched by meaning instead of a fixed index, because the mode row moves the rows below it.
    // A row that isn't in the table gives 0.
    for (int row = 0, rows = numberOfRows(*tableview_, 0); row < rows; ++row) {
      if (rowAt(row) == wanted) return tableview_->rectForRow({0, row}).y;
    }
    return 0.0;
  };
  if (&field == monenyTF_.get()) {
    // The margin of 70 keeps part of the row above in view. A row top at 110 scrolls to 40; one at
    // 50 would give -20 and is held at 0.
    scrollTo(std::max(0.0, rowTop(Row::Amount) - 70));
  } else if (&field == tipTF_.get()) {
    if (card_) {
      // Saved only if nothing is saved yet. Otherwise a second start without an end between would
      // record the stretched 750 as the form's own size.
      if (!stretchedFrom_) stretchedFrom_ = tableview_->contentSize();
      tableview_->setContentSize(platform::ui::Size{320, 750});
    }
    scrollTo(card_ ? 250 : 170);
  } else if (&field == phoneNumTF_.get()) {
    scrollTo(std::max(0.0, rowTop(Row::Number) - 50));
  }
}

void TransferToCardView::didEndEditing(platform::ui::TextField& field) {
  if (&field == phoneNumTF_.get()) field.setText(StringsTool::phoneNumberFieldEndEditing(field.text()));
  // The fee follows the amount when editing ends, not at each keystroke.
  if (&field == monenyTF_.get()) commission();
  // Done for whichever field ends, and the saved size is dropped afterwards so that the next
  // stretch records a fresh one.
  if (stretchedFrom_) tableview_->setContentSize(*stretchedFrom_);
  stretchedFrom_.reset();
}

std::optional<bool> TransferToCardView::shouldReturn(platform::ui::TextField& field) {
  if (&field == tipTF_.get()) finishEditing();
  return true;
}

void TransferToCardView::touchUpInsideEndedCustomTableView(CustomTableView&) { finishEditing(); }

void TransferToCardView::finishEditing() {
  // Keyboards go first, so that the end of editing has put the content size back before the scroll
  // to the top.
  closeKeyboards();
  scrollTo(0);
}

void TransferToCardView::scrollTo(double y) {
  tableview_->setContentOffset({tableview_->contentOffset().x, y}, true);
}

void TransferToCardView::closeKeyboards() {
  for (const auto& field : {monenyTF_, tipTF_, phoneNumTF_}) field->resignFirstResponder();
}

// Returns the message key of the first failed check, or nothing if the input may go on; nextStep
// localizes it. It can't be const, because it refreshes the shown fee on the way.
std::optional<std::string> TransferToCardView::firstRefusal() {
  if (!card_) return kChooseCard;
  const auto fen = transferamounts::typedFen(monenyTF_->text());
  if (!fen || *fen <= 0) return kEnterAmount;
  // 100 fen is 1.00 yuan: 99 is refused and 100 passes.
  if (*fen < 100) return kBelowMinimum;
  if (*fen > transferamounts::maxFen(maxArray_)) return kOverLimit;
  if (smsSwitch_->isOn()) {
    const std::string number = StringsTool::clearPhoneNumber(phoneNumTF_->text());
    if (number.empty() || !StringsTool::isPhoneNumber(number)) return kEnterNumber;
  }
  // The fee shown for this amount counts against the balance, in whole fen.
  commission();
  // With a balance of 5050 fen, an amount of 5000 and a fee of 100 make 5100 and are refused,
  // though the amount alone would fit. A balance not yet set counts as 0, so no amount passes.
  if (*fen + shownFeeFen_ > (winfo_ ? winfo_->tamountFen() : 0)) return kOverBalance;
  if (platform::u16len(tipTF_->text()) > kCardNoteLimit) return kNoteTooLong;
  return std::nullopt;
}

void TransferToCardView::nextStep() {
  closeKeyboards();
  if (auto refusal = firstRefusal()) {
    HudExt::prompt(Strings::localized(*refusal));
    return;
  }
  getFeeRequest(transferMode_);
}

// Asks the server for the fee bill and decides from the reply whether to open the confirmation.
// The guards repeat some of nextStep's checks because the method is public; asking_ turns away a
// second tap while a request is under way.
void TransferToCardView::getFeeRequest(int mode) {
  if (!card_ || asking_) return;
  const auto fen = transferamounts::typedFen(monenyTF_->text());
  if (!fen) return;
  const CheckRule* rule = mode == kCommonMode ? CheckRule::getFeeRule(rules_, "1") : nullptr;
  WithdrawalRecord infoDic;
  // Copied now, so the confirmation describes the card this request was made for even if another
  // is chosen while the reply is awaited.
  infoDic.card = *card_;
  infoDic.amount = monenyTF_->text();
  infoDic.tip = tipTF_->text();
  // A number left in the field doesn't travel once the switch is off.
  infoDic.mobileno = smsSwitch_->isOn() && !phoneNumTF_->text().empty()
                        ? StringsTool::handlePhoneNumber(StringsTool::clearPhoneNumber(phoneNumTF_->text()))
                        : std::string();
  infoDic.tranTypeName = rule ? rule->transName() : std::string();
  infoDic.tranType = "1";
  const auto& card = *card_;
  // The amount as the value the checks passed, not the field's text: the request layer sends it as
  // fen either way, and a text with grouping commas would reach it as no amount at all.
  std::map<std::string, std::string> info = {{"tranType", "1"},
                                             {"amount", transferamounts::yuan(*fen)},
                                             {"ebkcode", card.bankCode},
                                             {"qscode", card.bankCode},
                                             {"ebkname", card.bankName},
                                             {"billno", card.cardNo},
                                             {"blname", card.accountName},
                                             {"bankname", card.bankName}};
  // The amount and the fee the pane showed when Next was tapped: a fee bill charging otherwise is
  // asked about before the confirmation opens.
  commission();
  const ConfirmedCharge shown{.amountFen = *fen, .feeFen = shownFeeFen_, .messageKey = kFeeChangedMessage,
                              .goOnKey = kFeeChangedGoOn};
  // Set after the last early return. Set sooner, a return would leave it true and block later
  // requests.
  asking_ = true;
  auto weak = platform::weakSelf(this);
  WalletOperations::checkTakeFee(info, [weak, shown, infoDic = std::move(infoDic)](Reply<TakeCashFeeEntity> reply) mutable {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the outcome is looked at, so a failed request can be tried again.
    self->asking_ = false;
    if (!reply.isOk()) {
      // Drops an earlier bill, since openConfirmation would otherwise still find one to show.
      self->fee_.reset();
      // The inquiry's serial is the withdrawal's first file: one that cannot be written (a full
      // disk) stops it with the alert every payment shows.
      if (reply.wasNotStarted()) {
        platform::ui::AlertView::create("", reply.text(), "确定")->show();
      } else if (reply.shouldPrompt()) {
        HudExt::prompt(reply.text());
      }
      return;
    }
    self->fee_ = reply.data();
    // Numbers this bill. The question stays open while the pane lives on, and the number tells
    // whether a newer bill has come since.
    const uint64_t bill = ++self->feeBills_;
    // The wallet pays the amount and the bill's fee.
    const int64_t billFeeFen = transferamounts::typedFen(reply.data().fee).value_or(0);
    // With 10000 fen and a shown fee of 200, the user expected 10200 to leave the wallet; a bill
    // of 300 makes it 10300, and both pairs go into the question.
    auto question = chargeChangedMessage(shown, billFeeFen, shown.amountFen + billFeeFen);
    // No question means there is nothing to ask, and the confirmation opens directly.
    if (!question) return self->openConfirmation(std::move(infoDic));
    auto navigation = AppServices::current().navigationController();
    // Remembered before asking, to be compared with the top screen when the answer comes.
    auto asked = navigation ? navigation->topViewController() : nullptr;
    askChargeChange(shown, *question, [weak, bill, asked, infoDic = std::move(infoDic)]() mutable {
      auto self = weak.lock();
      // The bill the user accepted, still the pane's last, on the screen the user accepted it on.
      if (!self || self->feeBills_ != bill || !self->fee_) return;
      auto navigation = AppServices::current().navigationController();
      if (!navigation || navigation->topViewController() != asked) return;
      self->openConfirmation(std::move(infoDic));
    });
  });
}

// Hands over the server's bill, the input record and the balance, so the next screen shows the
// billed fee and not the pane's own estimate. Without a bill nothing opens.
void TransferToCardView::openConfirmation(WithdrawalRecord infoDic) {
  if (!fee_) return;
  auto detail = ToCardDetailViewController::create();
  detail->setFeeEntity(*fee_);
  detail->setUserDic(std::move(infoDic));
  detail->setWinfo(winfo_);
  if (auto navigation = AppServices::current().navigationController()) navigation->push(detail, true);
}

}  // namespace nvx
