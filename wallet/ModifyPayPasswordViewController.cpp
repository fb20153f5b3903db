/*
 * Builds a two-section table, password rows above and one confirm button below, and turns a tap on
 * that button into a single wallet request. Keypad events go to whichever field is first
 * responder, since the fields share the screen as their keypad delegate. nextStep checks the
 * fields and sends, and on success raises an alert whose button pops the screen. viewDidLoad must
 * come first: it fixes changeMode_ and makes the fields that the rows and checks use.
 */
#include "wallet/ModifyPayPasswordViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "wallet/PayPasswordFailure.h"
#include "wallet/WalletOperations.h"
#include "wallet/WalletPasswordField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

std::shared_ptr<ModifyPayPasswordViewController> ModifyPayPasswordViewController::create() {
  return std::make_shared<ModifyPayPasswordViewController>();
}

std::shared_ptr<platform::ui::TextField> ModifyPayPasswordViewController::makeField(const char* placeholder) {
  // The keypad delegate is a weak pointer: the screen owns the field, so a strong one back would
  // keep both alive for ever.
  auto field = walletui::makePayPasswordField(Rect{130, 7, 170, 30}, std::weak_ptr<NVXKeyboardViewDelegate>(me()));
  field->setPlaceholder(placeholder);
  return field;
}

void ModifyPayPasswordViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // The row count, the created fields and the checks must agree on this one reading. Asking the
  // session afresh in nextStep could lead to nowPasswordTF_ when it was never made.
  changeMode_ = User::currentUser().hasPwd();
  setTitle(changeMode_ ? kChangeTitle : kSetTitle);
  if (changeMode_) nowPasswordTF_ = makeField("支付密码");
  modifyPasswordTF_ = makeField("新支付密码");
  surePasswordTF_ = makeField(changeMode_ ? "确认支付密码" : "确认新支付密码");

  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, 320, view()->bounds().height - kBarsHeight});
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me()));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me()));
  view()->addSubview(tableView_);
}

std::optional<int> ModifyPayPasswordViewController::numberOfSections(TableView&) { return 2; }

int ModifyPayPasswordViewController::numberOfRows(TableView&, int section) {
  // Section 1 is the button's; the count for section 0 must match the rows cellForRow assembles, 3
  // in change mode and 2 in set mode.
  if (section == 1) return 1;
  return changeMode_ ? 3 : 2;
}

std::shared_ptr<platform::ui::TableViewCell> ModifyPayPasswordViewController::cellForRow(TableView&, IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (indexPath.section == 1) {
    auto button = ButtonCreater::bigButtonWithText(kOk);
    button->setFrame(Rect{0, 0, 300, 44});
    std::weak_ptr<ModifyPayPasswordViewController> weak = me();
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto screen = weak.lock()) screen->nextStep();
    });
    cell->contentView()->addSubview(button);
    return cell;
  }
  struct Row {
    const char* label;
    std::shared_ptr<platform::ui::TextField> field;
  };
  std::vector<Row> rows;
  if (changeMode_) rows.push_back({"当前支付密码", nowPasswordTF_});
  rows.push_back({changeMode_ ? "新支付密码" : "支付密码", modifyPasswordTF_});
  rows.push_back({changeMode_ ? "确认新支付密码" : "确认支付密码", surePasswordTF_});
  // The row is clamped into the list, which has at least two entries: with three rows, 5 gives
  // index 2 and -1 gives 0.
  const auto& row = rows[static_cast<size_t>(std::clamp(indexPath.row, 0, static_cast<int>(rows.size()) - 1))];
  cell->contentView()->addSubview(LabelExt::lableFrame(Rect{15, 7, 115, 30}, row.label, 16));
  // The field belongs to the screen, not to the cell, so what was typed outlives a rebuilt cell.
  cell->contentView()->addSubview(row.field);
  return cell;
}

std::optional<double> ModifyPayPasswordViewController::heightForHeader(TableView&, int section) {
  return section == 1 ? std::optional<double>(30) : std::nullopt;
}

std::shared_ptr<platform::ui::View> ModifyPayPasswordViewController::viewForHeader(TableView&, int section) {
  if (section != 1) return nullptr;
  auto box = platform::ui::View::create(Rect{0, 0, 320, 30});
  box->addSubview(LabelExt::lableFrame(Rect{20, 5, 280, 20}, kHint, 14));
  return box;
}

void ModifyPayPasswordViewController::nextStep() {
  auto sixDigits = [](const platform::ui::TextField& field) {
    return field.text().size() == walletui::kPayPasswordLength;
  };
  if (changeMode_) {
    if (nowPasswordTF_->text().empty()) return HudExt::prompt(kEnterCurrent);
    if (!sixDigits(*nowPasswordTF_)) return HudExt::prompt(kSixDigits);
  }
  if (modifyPasswordTF_->text().empty()) return HudExt::prompt(kEnterNew);
  if (!sixDigits(*modifyPasswordTF_)) return HudExt::prompt(kSixDigits);
  if (surePasswordTF_->text().empty()) return HudExt::prompt(kEnterConfirmation);
  if (!sixDigits(*surePasswordTF_)) return HudExt::prompt(kSixDigits);
  // Compared last, so a missing or short entry gets its own prompt rather than the mismatch one.
  if (modifyPasswordTF_->text() != surePasswordTF_->text()) return HudExt::prompt(kDiffer);
  // Further taps are dropped while a request is out. The flag is set only after the checks, so a
  // failed check never blocks the next try.
  if (sending_) return;
  sending_ = true;
  std::optional<std::string> current;
  // Stays empty in set mode, so the request carries no current password.
  if (changeMode_) current = nowPasswordTF_->text();
  auto weak = platform::weakSelf(this);
  WalletOperations::resetWalletPassword(modifyPasswordTF_->text(), std::move(current),
                                        [weak](Reply<ModifyPasswordEntity> reply) {
                                          // The session takes the new password even when the
                                          // screen has gone meanwhile.
                                          const bool had = User::currentUser().hasPwd();
                                          // had has to be read before this write: afterwards
                                          // hasPwd() is true in either case, and a first password
                                          // would be announced with kChanged instead of kSet.
                                          if (reply.isOk()) User::currentUser().setHasPwd(true);
                                          auto self = weak.lock();
                                          if (!self) return;
                                          // Cleared for success and failure alike, so that after a
                                          // refusal the user can try again.
                                          self->sending_ = false;
                                          if (!reply.isOk()) return walletui::showPasswordFailure(reply);
                                          auto alert = platform::ui::AlertView::create("", had ? kChanged : kSet,
                                                                                       std::nullopt, {kOk});
                                          alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self));
                                          alert->show();
                                        });
}

void ModifyPayPasswordViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  // The alert is known by its message, so the texts compared here must be the ones nextStep shows;
  // other alerts go to the base class.
  if (alertView.message() != kChanged && alertView.message() != kSet) {
    NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
    return;
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

platform::ui::TextField* ModifyPayPasswordViewController::editedField() const {
  // In set mode nowPasswordTF_ is null, hence the test on each. The raw pointer stays valid after
  // the loop's copies are gone because the members still own the field.
  for (const auto& field : {nowPasswordTF_, modifyPasswordTF_, surePasswordTF_}) {
    if (field && field->isFirstResponder()) return field.get();
  }
  return nullptr;
}

void ModifyPayPasswordViewController::keyboadView(NVXKeyboardView&, int numberPressed) {
  if (auto* field = editedField()) walletui::typeDigit(*field, numberPressed);
}

void ModifyPayPasswordViewController::keyboadViewdoneButtonPressed(NVXKeyboardView&) { closeKeypads(); }

void ModifyPayPasswordViewController::closeKeypads() {
  for (const auto& field : {nowPasswordTF_, modifyPasswordTF_, surePasswordTF_}) {
    if (field) field->resignFirstResponder();
  }
  if (!tableView_) return;
  tableView_->setContentOffset({0, 0}, true);
}

void ModifyPayPasswordViewController::keyboadViewdeleteButtonPressed(NVXKeyboardView&) {
  if (auto* field = editedField()) walletui::deleteDigit(*field);
}

}  // namespace nvx
