/*
 * Takes a payee's phone number, an amount, a note and a text message switch, and leads them to the
 * confirmation of a wallet transfer. Next closes the keyboards, runs firstRefusal and asks the
 * server about the payee; receiverAnswered turns away a payee without an active wallet and
 * otherwise adds the form's values to the server's answer, which becomes the next screen's data.
 * The table's cells are rebuilt on reload around widgets that live as long as the pane. asking_
 * spans the inquiry, so one runs at a time.
 */
#include "wallet/TransferToWalletView.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewTool.h"
#include "core/shell/AppServices.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/ToWalletDetailViewController.h"
#include "wallet/TransferAmounts.h"
#include "wallet/TransferPaneParts.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// The longest note allowed, measured with u16len: 10 units pass, 11 are refused.
constexpr size_t kWalletNoteLimit = 10;

// The receiver's wallet state as a text: a text, or a whole number written out; nothing else.
std::optional<std::string> statusOf(const Json& receiver) {
  // An integer 1 and the text "1" both give "1", so the caller compares one form. A boolean, a
  // fraction or null gives nothing, which receiverAnswered treats like a missing status.
  const Json* status = platform::json::member(receiver, "status");
  if (!status) return std::nullopt;
  if (status->is_string()) return status->get<std::string>();
  if (status->is_number_integer()) return platform::json::asText(*status);
  return std::nullopt;
}

}  // namespace

TransferToWalletView::TransferToWalletView(Rect frame) : platform::ui::View(frame) {}

// Two steps, because build() needs me(), and that works only once a shared_ptr owns the pane. The
// constructor alone leaves the table and fields null.
std::shared_ptr<TransferToWalletView> TransferToWalletView::create(Rect frame) {
  auto pane = std::make_shared<TransferToWalletView>(frame);
  pane->build();
  return pane;
}

void TransferToWalletView::build() {
  tableview_ = walletui::paneTable(*this, std::weak_ptr<platform::ui::TableViewDataSource>(me()),
                                   std::weak_ptr<platform::ui::TableViewDelegate>(me()),
                                   std::weak_ptr<CustomTableViewDelegate>(me()));

  payeeTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 15, 160, 30}, Strings::localized(kPayeePlaceholder));
  monenyTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 10, 190, 30}, Strings::localized(kAmountPlaceholder));
  monenyTF_->setInputView(NVXSafeKeyboardView::numberPadWithInputField(monenyTF_, NVXSafeKeyboardView::kAmountStyle));
  tipTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 15, 190, 30}, Strings::localized(kNotePlaceholder));
  tipTF_->setKeyboardType(platform::ui::KeyboardType::Default);
  for (const auto& field : {payeeTF_, monenyTF_, tipTF_}) {
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(me()));
  }
  smsSwitch_ = platform::ui::Switch::create();
  // Weak, as the pane owns the switch and a strong pointer in its handler would keep both alive.
  std::weak_ptr<TransferToWalletView> weak = me();
  smsSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->reloadTable();
  });
  hintLb_ = walletui::hintLabel(Rect{10, 42, 280, 36});

  tableview_->setTableFooterView(walletui::nextStepFooter(frame().width, this, [weak] {
    if (auto self = weak.lock()) self->nextStep();
  }));
  // Comes after the widgets are made, since the cells are filled with them.
  tableview_->reloadData();
}

// The first field is the hint shown under the amount; the complete list serves firstRefusal's
// limit check. An empty list clears the hint.
void TransferToWalletView::setMaxArray(std::vector<std::string> fields) {
  maxArray_ = std::move(fields);
  hintLb_->setText(maxArray_.empty() ? std::string() : maxArray_[0]);
}

void TransferToWalletView::reloadTable() {
  if (tableview_) tableview_->reloadData();
}

std::shared_ptr<platform::ui::TableViewCell> TransferToWalletView::cellForRow(platform::ui::TableView&,
                                                                            platform::ui::IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto label = [&](const char* text, double y) {
    auto l = LabelExt::lableFrame(Rect{10, y, 90, 30}, Strings::localized(text));
    l->setFont(Font::system(16));
    cell->contentView()->addSubview(l);
  };
  switch (indexPath.row) {
    case 0: {
      label("收款人", 15);
      cell->contentView()->addSubview(payeeTF_);
      auto contacts = platform::ui::Button::create(Rect{265, 12, 36, 36});
      contacts->setImage(platform::ui::Image::named("icon_address_book.png"));
      std::weak_ptr<TransferToWalletView> weak = me();
      contacts->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        // The pane passes the tap on and doesn't open the contacts itself; without a delegate
        // nothing happens.
        if (auto delegate = self->delegate_.lock()) delegate->getPhoneNumToWallte();
      });
      cell->contentView()->addSubview(contacts);
      break;
    }
    case 1:
      label("转账金额", 10);
      cell->contentView()->addSubview(monenyTF_);
      cell->contentView()->addSubview(hintLb_);
      break;
    case 2:
      label("备注(选填)", 15);
      cell->contentView()->addSubview(tipTF_);
      break;
    default:
      label(kSmsLabel, 15);
      // The helper returns nothing here, so the label is reached as the last subview. This must
      // directly follow the label call: another view added between them would get the wider frame
      // instead.
      cell->contentView()->subviews().back()->setFrame(Rect{10, 15, 160, 30});
      cell->setAccessoryView(smsSwitch_);
      break;
  }
  return cell;
}

std::optional<double> TransferToWalletView::heightForRow(platform::ui::TableView&, platform::ui::IndexPath indexPath) {
  // The amount row also carries the hint, which ends at 42 + 36 = 78 and so needs the 80.
  return indexPath.row == 1 ? 80.0 : 60.0;
}

std::optional<bool> TransferToWalletView::shouldBeginEditing(platform::ui::TextField& field) {
  field.setFont(Font::system(16));
  // Reshapes the number for typing; didEndEditing reshapes it again, and clearPhoneNumber is
  // applied wherever the number is used.
  if (&field == payeeTF_.get()) field.setText(StringsTool::phoneNumberFieldBeginEditing(field.text()));
  return true;
}

void TransferToWalletView::didBeginEditing(platform::ui::TextField& field) {
  // The edited row comes up near the top, so that the rows below it and "下一步" stay clear of the
  // keyboard while it is typed into (the amount row leaves the payee in view above it). Done once
  // the field left before has ended editing: its end lets the table settle back.
  struct Lift {
    const platform::ui::TextField* field;
    int row;
    double above;
  };
  // The margin is subtracted from the row's top: an amount row at 140 scrolls to 50, while one at
  // 60 would give -30 and is held at 0. The 90 exceeds the payee row's height of 60, which keeps
  // that row visible.
  for (const Lift& lift : {Lift{payeeTF_.get(), 0, 10}, Lift{monenyTF_.get(), 1, 90}, Lift{tipTF_.get(), 2, 40}}) {
    if (lift.field == &field) scrollTo(std::max(0.0, tableview_->rectForRow({0, lift.row}).y - lift.above));
  }
}

void TransferToWalletView::didEndEditing(platform::ui::TextField& field) {
  if (&field == payeeTF_.get()) field.setText(StringsTool::phoneNumberFieldEndEditing(field.text()));
}

std::optional<bool> TransferToWalletView::shouldReturn(platform::ui::TextField& field) {
  // Return ends the input from the note field alone; the other fields get true with no further
  // action.
  if (&field == tipTF_.get()) finishEditing();
  return true;
}

void TransferToWalletView::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) {
  table.deselectRow(indexPath, false);
  finishEditing();
}

void TransferToWalletView::touchUpInsideEndedCustomTableView(CustomTableView&) { finishEditing(); }

void TransferToWalletView::closeKeyboards() {
  for (const auto& field : {payeeTF_, monenyTF_, tipTF_}) field->resignFirstResponder();
}

void TransferToWalletView::finishEditing() {
  closeKeyboards();
  scrollTo(0);
}

void TransferToWalletView::scrollTo(double y) {
  tableview_->setContentOffset({tableview_->contentOffset().x, y}, true);
}

// Empties the form for another transfer; the limit, the hint and the balance stay.
void TransferToWalletView::clearFields() {
  for (const auto& field : {payeeTF_, monenyTF_, tipTF_}) field->setText("");
  smsSwitch_->setOn(false);
  reloadTable();
}

// Gives the message key of the first failed check, in the order of the form, or nothing when all
// pass. It changes nothing, so it can be called at any time.
std::optional<std::string> TransferToWalletView::firstRefusal() const {
  const std::string number = StringsTool::clearPhoneNumber(payeeTF_->text());
  if (payeeTF_->text().empty() || !StringsTool::isPhoneNumber(number)) return kEnterPayee;
  // Whole fen throughout: the typed text, the limit and the balance.
  const auto fen = transferamounts::typedFen(monenyTF_->text());
  if (!fen || *fen <= 0) return kEnterAmount;
  if (*fen < 100) return kBelowMinimum;
  if (*fen > transferamounts::maxFen(maxArray_)) return kOverLimit;
  // The amount alone is held against the balance, with no fee added. A balance not yet set counts
  // as 0 and refuses any amount that got this far.
  if (*fen > (winfo_ ? winfo_->tamountFen() : 0)) return kOverBalance;
  if (platform::u16len(tipTF_->text()) > kWalletNoteLimit) return kNoteTooLong;
  return std::nullopt;
}

void TransferToWalletView::nextStep() {
  closeKeyboards();
  if (auto refusal = firstRefusal()) {
    HudExt::prompt(Strings::localized(*refusal));
    return;
  }
  // Placed after the checks, so faulty input is still reported while an inquiry is under way, but
  // no second inquiry starts.
  if (asking_) return;
  asking_ = true;
  // Kept as a copy for the reply, because the payee field can be edited before the answer arrives.
  const std::string mobileno = StringsTool::clearPhoneNumber(payeeTF_->text());
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getUserInfo(mobileno, [weak, mobileno](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared ahead of both outcomes, so that Next works again after a failure too.
    self->asking_ = false;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    self->receiverAnswered(std::move(reply).data(), mobileno);
  });
}

void TransferToWalletView::receiverAnswered(Json receiver, const std::string& mobileno) {
  const auto status = statusOf(receiver);
  // An answer that is no object, one without a usable status and status 0 all get the same
  // message. A numeric 0 is caught as well, as statusOf has made it "0".
  if (!receiver.is_object() || !status || *status == "0") {
    HudExt::prompt(Strings::localized(kNotActive));
    return;
  }
  // Written into the server's answer, so a key of the same name in it is replaced by the form's
  // value. Nothing may be added before the check above, which makes sure the answer is an object.
  receiver["tip"] = tipTF_->text();
  receiver["amount"] = monenyTF_->text();
  receiver["issms"] = smsSwitch_->isOn() ? "1" : "0";
  // The number the inquiry was made with, not the field's present text, so payee data and number
  // belong together.
  receiver["mobileno"] = mobileno;
  auto detail = ToWalletDetailViewController::create();
  detail->setUserDic(std::move(receiver));
  detail->setWinfo(winfo_);
  if (auto navigation = AppServices::current().navigationController()) navigation->push(detail, true);
}

}  // namespace nvx
