/*
 * Fetches the numbers recorded for the logged-in user and shows them as a table, or a label in its
 * place when there are none. viewDidAppear starts the request only while needRefresh_ is set; the
 * reply fills contentArray_, and the table methods read it by row index. A tap on a row passes its
 * number to the recharge screen, which is held weakly, and pops this one. The detail button pushes
 * an edit screen that is given this screen to refer back to.
 */
#include "bills/MobileUsedViewController.h"

#include "bills/BillFormParts.h"
#include "bills/BillsOperations.h"
#include "bills/MobileEditViewController.h"
#include "bills/MobileRechargeViewController.h"
#include "core/session/User.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;

void MobileUsedViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  needRefresh_ = true;
  auto self = platform::sharedSelf(this);
  contentTableView_ = billform::formTable(self);
  contentTableView_->removeFromSuperview();  // placed once the list has come
}

void MobileUsedViewController::viewDidAppear(bool animated) {
  NVXViewController::viewDidAppear(animated);
  if (!needRefresh_) return;
  // Cleared before the request goes out, so coming back to this screen does not fetch again unless
  // setNeedRefresh(true) was called in between. A failed request leaves it cleared as well.
  needRefresh_ = false;
  getPhoneList();
}

void MobileUsedViewController::getPhoneList() {
  // The reply may come after the screen has been closed; the weak pointer then ends the callback
  // without touching anything.
  auto weak = platform::weakSelf(this);
  BillsOperations::getList("getRechargeMobile", {{"mobile", User::currentUser().loginName()}},
                           [weak](Reply<Json> reply) {
                             auto self = weak.lock();
                             if (!self) return;
                             if (auto prompt = BillsOperations::listPrompt(reply)) {
                               return self->showPrompt(historyPrompt(*prompt));
                             }
                             // A failure that carries no prompt ends here silently, and the rows
                             // from an earlier fetch stay as they were.
                             if (!reply.isOk()) return;
                             self->contentArray_ = std::move(reply).data();
                             if (self->contentArray_.empty()) {
                               // The table and the label take turns: each branch removes the
                               // other's view before adding its own. The label is made on the
                               // first empty reply and used again after that.
                               self->contentTableView_->removeFromSuperview();
                               if (!self->emptyLabel_) {
                                 self->emptyLabel_ = platform::ui::Label::create(Rect{0, 0, 320, 80}, kEmptyText);
                                 self->emptyLabel_->setFont(Font::system(16));
                                 self->emptyLabel_->setTextColor(platform::ui::Color::gray(0.5));
                                 self->emptyLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
                               }
                               self->view()->addSubview(self->emptyLabel_);
                             } else {
                               if (self->emptyLabel_) self->emptyLabel_->removeFromSuperview();
                               // On a first load the table is off the view, on a repeat it is
                               // still there; removing it before adding it brings both cases to
                               // the same state.
                               self->contentTableView_->removeFromSuperview();
                               self->view()->addSubview(self->contentTableView_);
                               self->contentTableView_->reloadData();
                             }
                           });
}

std::string MobileUsedViewController::historyPrompt(const std::string& prompt) {
  // Failures arrive here as text only, so the network case is recognised by comparing with the
  // localized prompt; other prompts pass through unchanged.
  return prompt == Strings::localized("NetworkConnectionFailed") ? std::string(kNetworkFailed) : prompt;
}

std::string MobileUsedViewController::entryText(size_t row, const char* key) const {
  // A row past the end gives empty text, as does an entry without the key, so callers need no
  // check of their own.
  if (row >= contentArray_.size()) return {};
  return replyText(contentArray_[row], key).value_or("");
}

int MobileUsedViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(contentArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> MobileUsedViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  // A new cell is built on each call rather than reused, so no label or field from another row can
  // be left in it.
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DetailDisclosureButton);
  const auto row = static_cast<size_t>(path.row);
  auto mark = billform::rowLabel(Rect{20, 8, 90, 30}, entryText(row, "mobileMark"));
  mark->setTag(kMarkTag);
  cell->contentView()->addSubview(mark);
  auto number = platform::ui::TextField::create(Rect{110, 8, 160, 30});
  number->setTag(kNumberTag);
  number->setPlaceholder(Strings::localized("MobileNumber"));
  number->setText(entryText(row, "mobileNo"));
  // The text field only displays the number here; changes are made on the screen behind the detail
  // button.
  number->setEnabled(false);
  cell->contentView()->addSubview(number);
  return cell;
}

std::optional<double> MobileUsedViewController::heightForHeader(platform::ui::TableView&, int) { return 40.0; }

std::shared_ptr<platform::ui::View> MobileUsedViewController::viewForHeader(platform::ui::TableView&, int) {
  return billform::sectionHeader(Strings::localized("选择充值手机号"), 40);
}

void MobileUsedViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  // The number is handed over before the pop, so the recharge form is already back to one row when
  // it reappears. If that screen is gone, the list still closes.
  if (auto recharge = rechargeViewController_.lock()) {
    recharge->resetViewWithPhone(entryText(static_cast<size_t>(path.row), "mobileNo"));
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

void MobileUsedViewController::accessoryButtonTapped(platform::ui::TableView&, platform::ui::IndexPath path) {
  auto edit = std::make_shared<MobileEditViewController>();
  edit->setPhoneNumber(entryText(static_cast<size_t>(path.row), "mobileNo"));
  edit->setPhoneUserName(entryText(static_cast<size_t>(path.row), "mobileMark"));
  // Lets the edit screen reach this list; needRefresh_ must be set again for viewDidAppear to
  // fetch the entries anew.
  edit->setNeedRefreshMe(platform::sharedSelf(this));
  if (auto navigation = navigationController()) navigation->push(edit, true);
}

}  // namespace nvx
