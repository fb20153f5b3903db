/*
 * Runs one group of items to be collected, either just started or reopened from the history;
 * isHistory() picks the limits, the wording and the way out. The server's items are held in
 * entries_, and currentEntry_ keeps the one picked by a tap so that the alerts, sheets and replies
 * that follow act on it. An amount edit changes only the held entry and the group's total; the
 * entries are handed over when an item is ordered or the group is completed or saved. A card
 * payment runs through mode choice, swiper check, amount check, order and payment screen, after
 * which the item is read again. Replies hold the screen weakly, so one that is gone ignores them.
 */
#include "collect/ReceivableViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "collect/CollectOperations.h"
#include "collect/ReceivableInfoViewController.h"
#include "collect/RemarkViewController.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/ServerTextFailure.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "pay/PaymentOrder.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

// Takes both plain keys and the Chinese texts below, which serve as their own keys.
std::string groupText(const char* key) { return Strings::localized(key); }

constexpr const char* kSyncFailedTitle = "收账信息同步失败";
constexpr const char* kSyncFailedMessage = "请选择重试或放弃修改";
constexpr const char* kRetry = "重试";
constexpr const char* kGiveUp = "放弃";
constexpr const char* kAddTitle = "添加";
constexpr const char* kFinishTitle = "完成收账";
constexpr const char* kSetNow = "现在设置";
// The two texts with %0.2f are filled by collect_money::withAmount, so a translation has to keep
// exactly that placeholder.
constexpr const char* kLimitPlaceholder = "输入金额不能超过%0.2f元";
constexpr const char* kTotalTooHigh = "收账总额不得超过%0.2f元";
constexpr const char* kHistorySmsLine = "已发送收账短信";
constexpr const char* kHistoryOpenLine = "未完成收账";

const Color kGrey06{0.6, 0.6, 0.6, 1};
const Color kGrey02{0.2, 0.2, 0.2, 1};
const Color kRed{1, 0, 0, 1};

// A group is completed by "0000" without data, or with the empty text as its data: both are the
// server's "nothing to add".
bool groupCompleted(const Reply<Json>& reply) {
  if (!reply.isOk()) return false;
  const Json& data = reply.data();
  // The string test has to come before get_ref, which needs the value to hold a string. Any other
  // data, such as an object or a text with content, means that the group was not completed even
  // though the reply is Ok.
  return data.is_null() || (data.is_string() && data.get_ref<const std::string&>().empty());
}

std::shared_ptr<platform::ui::ImageView> picture(const char* name, Rect frame) {
  auto view = platform::ui::ImageView::create(platform::ui::Image::named(name));
  view->setFrame(frame);
  return view;
}

}  // namespace

// --- building ----------------------------------------------------------------------------------

void ReceivableGroupViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(item_.name);
  auto self = me();
  std::weak_ptr<ReceivableGroupViewController> weak = self;
  if (!isHistory()) {
    auto add = ButtonCreater::barButtonWithText(groupText(kAddTitle));
    // The button belongs to this screen's navigation item and keeps its handler. A strong pointer
    // in the handler would make screen and button hold each other, so it locks a weak one at each
    // tap.
    add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto me = weak.lock()) me->addButtonPressed();
    });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(add));
  }
  // A null entry asks for the whole list. The request starts before the header label and the table
  // exist, which is why showHeader and reload check their views first.
  getKTWItems(nullptr);

  auto header = platform::ui::View::create(Rect{0, 0, 320, 50});
  header->setBackgroundColor(Color::white());
  header->addSubview(picture("bill-border.png", Rect{0, 30, 320, 40}));
  amountLabel_ = platform::ui::Label::create(Rect{15, 20, 300, 20}, headerText());
  amountLabel_->setTextColor(kGrey02);
  amountLabel_->setBackgroundColor(std::nullopt);
  header->addSubview(amountLabel_);
  view()->addSubview(header);

  const auto& screen = platform::Device::screen().bounds;
  // The table fills what lies between the header and the foot of the screen. With a screen height
  // of 480 this gives 366 for a history group. A new group loses 47 more to the button bar: its
  // table is 319 high, starts at 50 and ends at 369, exactly where the bar begins (480 - 64 - 47).
  double height = screen.height - 20 - 44 - 50;
  if (!isHistory()) {
    height -= 47;
    auto bar = picture("btn-bg.png", Rect{0, screen.height - 64 - 47, 320, 47});
    // The finish button sits inside this picture, so the picture itself must let touches through
    // to it.
    bar->setUserInteractionEnabled(true);
    auto finish = ButtonCreater::bigReceivableBarButtonWithText(groupText(kFinishTitle));
    finish->setCenter({160, 24});
    finish->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto me = weak.lock()) me->doneButtonPressed();
    });
    bar->addSubview(finish);
    view()->addSubview(bar);
  }
  tableView_ = platform::ui::TableView::create(Rect{0, 50, screen.width, height});
  tableView_->setBackgroundColor(std::nullopt);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(tableView_);
  // Only a history group asks the server for its limits. A new group is checked against
  // kNewGroupMinFen and the totalMoneys_ it already has.
  if (isHistory()) getReceiveItemMaxMoneys();
}

// paidEntry_ is emptied in the same step that reads it, so one payment leads to one re-read and
// later returns to this screen ask for nothing.
void ReceivableGroupViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // Back from a payment of an item (paid, failed, or of an unknown outcome): the server says how
  // that item stands.
  if (auto paid = std::exchange(paidEntry_, nullptr)) getKTWItems(paid);
}

// The format gets the group's total in yuan first and the number of items second. Both come from
// item_, so code that changes an entry's amount or the list must adjust item_ as well before
// calling showHeader.
std::string ReceivableGroupViewController::headerText() const {
  return collect_money::formatted(groupText("ReceivableDataDisplay"),
                                  {collect_money::yuan(item_.amountFen), std::to_string(item_.count)});
}

void ReceivableGroupViewController::showHeader() {
  if (amountLabel_) amountLabel_->setText(headerText());
}

void ReceivableGroupViewController::reload() {
  if (tableView_) tableView_->reloadData();
}

void ReceivableGroupViewController::push(const std::shared_ptr<platform::ui::ViewController>& screen) {
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

void ReceivableGroupViewController::openSendMessage() {
  // The chosen entry can be gone by the time a reply leads here, for instance after a deletion,
  // and then no screen opens.
  if (!currentEntry_) return;
  auto screen = SendMessageViewController::create();
  screen->setDelegate(me());
  screen->setEntry(currentEntry_);
  screen->setBankAccount(bankAccount_.value_or(BankAccount()));
  screen->setItem(item_);
  push(screen);
}

void ReceivableGroupViewController::openPhoneReceiving() {
  if (!currentEntry_) return;
  auto screen = ReceivableWithMobileViewController::create();
  screen->setEntry(currentEntry_);
  screen->setBankAccount(bankAccount_.value_or(BankAccount()));
  screen->setItem(item_);
  screen->setDelegate(std::weak_ptr<ReceivableWithMobileViewControllerDelegate>(me()));
  push(screen);
}

void ReceivableGroupViewController::openDetail(const std::shared_ptr<ReceivableEntry>& entry) {
  auto screen = ReceivableEntryDetailViewController::create();
  screen->setItem(item_);
  screen->setEntry(entry);
  // The optional is passed on as it is, so the detail screen can tell "no account known" from an
  // account with empty fields. The two screens above get an empty BankAccount instead.
  screen->setBankAccount(bankAccount_);
  push(screen);
}

void ReceivableGroupViewController::openMarkCollected() {
  if (!currentEntry_) return;
  auto screen = ReceivableDoneViewController::create();
  screen->setItem(item_);
  screen->setEntry(currentEntry_);
  screen->setDelegate(std::weak_ptr<ReceivableDoneDelegate>(me()));
  push(screen);
}

void ReceivableGroupViewController::openAccount() {
  auto screen = ReceivableAccountViewController::create();
  // The account screen starts blank, and what the user saves there comes back through
  // receivableAccountSaved.
  screen->setBankAccount(BankAccount());
  screen->setDelegate(std::weak_ptr<ReceivableAccountDelegate>(me()));
  push(screen);
}

// --- queries -----------------------------------------------------------------------------------

void ReceivableGroupViewController::getKTWItems(const std::shared_ptr<ReceivableEntry>& entry) {
  // Works in two ways. A null entry replaces the whole list with new objects, so entries held from
  // before are no longer part of it. A given entry is refreshed in place, so currentEntry_ and the
  // other screens keep pointing at the live object. The lambda holds the entry by value, which
  // keeps it alive until the reply comes.
  auto weak = platform::weakSelf(this);
  CollectOperations::queryItems(item_.iid, [weak, entry](Reply<std::optional<std::vector<ReceivableEntry>>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // A reply that is not a list changes nothing.
    if (!reply.data()) return;
    auto& list = *self->entries_;
    if (!entry) {
      list.clear();
      for (const auto& read : *reply.data()) list.push_back(std::make_shared<ReceivableEntry>(read));
    } else {
      for (const auto& read : *reply.data()) {
        // Items other than the requested one are skipped, although the reply holds the whole
        // group. Overwriting them too would throw away amounts that the user changed here and that
        // have not been saved yet.
        if (read.itemId != entry->itemId) continue;
        for (auto& held : list) {
          if (held->itemId == read.itemId) held->overwrite(read);
        }
      }
    }
    // The account is looked up after the items have arrived, and again after each later read for
    // as long as no bank name is known. A user who cancels the alert about a missing account can
    // therefore meet it again.
    if (!self->bankAccount_ || !self->bankAccount_->bankName) self->getAcount();
    self->reload();
  });
}

// Has three endings: a failure is prompted, an account is stored in bankAccount_, and an Ok reply
// without an account raises the alert whose second button leads to openAccount.
void ReceivableGroupViewController::getAcount() {
  auto weak = platform::weakSelf(this);
  CollectOperations::queryAccount([weak](Reply<std::optional<BankAccount>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    if (reply.data()) {
      self->bankAccount_ = *reply.data();
      return;
    }
    auto alert = platform::ui::AlertView::create(
        "", groupText("SettingAccountTip"), groupText("Cancel"),
        {self->isHistory() ? groupText("NowSetting") : groupText(kSetNow)});
    alert->setTag(kAccountAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self));
    alert->show();
  });
}

void ReceivableGroupViewController::getReceiveItemMaxMoneys() {
  auto weak = platform::weakSelf(this);
  CollectOperations::queryLimits([weak](Reply<BusinessLimits> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // Each limit is taken only if the reply has it. One that is absent leaves its member as it
    // was, and editPayAmount puts the default in place of a zero.
    if (reply.data().maxFen) self->totalMoneys_ = *reply.data().maxFen;
    if (reply.data().minFen) self->minAmount_ = *reply.data().minFen;
  });
}

// --- rows --------------------------------------------------------------------------------------

std::string ReceivableGroupViewController::stateLine(const ReceivableEntry& entry) const {
  // The wording depends on state, way of payment and kind of group together. For example, an item
  // sent by text message and collected reads "HaveSendSMSOfReceivable" in the history but
  // "HaveCompleteReceivable" in a new group. A state that is neither collected nor open gives an
  // empty line.
  if (entry.state == ReceivableEntry::kCollected) {
    if (entry.payType == ReceivableEntry::kPaidByCard) return groupText("HaveCompleteSwipeReceivable");
    if (entry.payType == ReceivableEntry::kTextMessage && isHistory()) return groupText("HaveSendSMSOfReceivable");
    return groupText("HaveCompleteReceivable");
  }
  if (entry.state == ReceivableEntry::kOpen) {
    if (entry.payType == ReceivableEntry::kTextMessage) {
      return isHistory() ? groupText(kHistorySmsLine) : groupText("HaveSendSMSOfReceivable");
    }
    return isHistory() ? groupText(kHistoryOpenLine) : groupText("HaveNotCompleteReceivable2");
  }
  return {};
}

std::shared_ptr<platform::ui::TableViewCell> ReceivableGroupViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "Entry");
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // A row outside the list gets a bare cell instead of an index past the end of entries_.
  if (path.row < 0 || static_cast<size_t>(path.row) >= entries_->size()) return cell;
  const ReceivableEntry& entry = *(*entries_)[static_cast<size_t>(path.row)];
  cell->textLabel()->setText(std::to_string(path.row + 1));
  cell->textLabel()->setTextColor(kGrey02);
  auto bar = picture("bar-bg.png", Rect{25, 5, 300, 80});
  bar->setCenter({175, 45});
  bar->setUserInteractionEnabled(true);
  auto amount = platform::ui::Label::create(
      Rect{20, 20, 240, 15}, collect_money::withAmount(groupText("MoneysOfReceivableTip"), entry.amountFen));
  amount->setTextColor(kGrey06);
  amount->setFont(Font::system(14));
  amount->setBackgroundColor(std::nullopt);
  bar->addSubview(amount);
  auto state = platform::ui::Label::create(Rect{20, 50, 240, 15}, stateLine(entry));
  state->setFont(Font::system(13));
  state->setBackgroundColor(std::nullopt);
  const bool open = entry.state == ReceivableEntry::kOpen;
  // Grey marks an open item for which no text message was sent. Everything else is red, including
  // collected items and states that stateLine does not know.
  state->setTextColor(open && entry.payType != ReceivableEntry::kTextMessage ? kGrey06 : kRed);
  bar->addSubview(state);
  if (entry.state == ReceivableEntry::kCollected) {
    auto arrow = picture("arror.png", Rect{0, 0, 11, 16});
    arrow->setCenter({260, 38});
    bar->addSubview(arrow);
  } else if (open) {
    // The detail-disclosure button.
    auto detail = platform::ui::Button::create(Rect{0, 0, 29, 31});
    detail->setImage(platform::ui::Image::named("detail-disclosure.png"), platform::ui::ControlState::Normal);
    detail->setCenter({260, 38});
    detail->setTag(kDetailButtonTag + path.row);
    std::weak_ptr<ReceivableGroupViewController> weak = me();
    // The row number is fixed when the cell is built, but the entry is looked up at the tap.
    // Whoever removes or adds entries has to call reload afterwards, or a button would act on its
    // neighbour's entry.
    const int row = path.row;
    detail->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, row](platform::ui::Control&) {
      if (auto me = weak.lock()) me->detailButtonPressed(row);
    });
    bar->addSubview(detail);
  }
  cell->contentView()->addSubview(bar);
  return cell;
}

void ReceivableGroupViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= entries_->size()) return;
  const auto& entry = (*entries_)[static_cast<size_t>(path.row)];
  // A collected item can only be looked at. Every other one goes on to the amount alert.
  if (entry->state == ReceivableEntry::kCollected) return openDetail(entry);
  enterPayAmount(path.row);
}

// --- amounts -----------------------------------------------------------------------------------

void ReceivableGroupViewController::enterPayAmount(int row) {
  if (row < 0 || static_cast<size_t>(row) >= entries_->size()) return;
  // Chosen before the alert shows, because editPayAmount later reads currentEntry_ and not the
  // row.
  currentEntry_ = (*entries_)[static_cast<size_t>(row)];
  auto alert = platform::ui::AlertView::create(groupText("InputMoneysOfReceivable"), "\n", groupText("Cancel"),
                                               {groupText("Ok")});
  alert->setTag(kAmountAlertTag);
  alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me()));
  amountField_ = platform::ui::TextField::create(Rect{15, 45, 255, 25});
  amountField_->setBackgroundColor(Color::white());
  amountField_->setTextAlignment(platform::ui::TextAlignment::Center);
  amountField_->setKeyboardType(platform::ui::KeyboardType::DecimalPad);
  // Only a new group gets the app's own number pad. A history group stays with the decimal pad set
  // above.
  if (!isHistory()) NVXSafeKeyboardView::numberPadWithInputField(amountField_, NVXSafeKeyboardView::kAmountStyle);
  amountField_->setPlaceholder(collect_money::withAmount(
      groupText(kLimitPlaceholder), totalMoneys_ - item_.amountFen + currentEntry_->amountFen));
  amountField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(me()));
  // The alert lays its own views out as it shows: the field goes on afterwards.
  alert->show();
  alert->addSubview(amountField_);
  amountField_->becomeFirstResponder();
}

std::optional<bool> ReceivableGroupViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                          platform::Range16 range,
                                                                          const std::string& replacement) {
  // The range counts UTF-16 units, so the edit is tried out on a UTF-16 copy. A UTF-8 string would
  // be cut at the wrong place as soon as it held a character outside ASCII.
  std::u16string text = platform::toUtf16(field.text());
  // Refused before the replace below, which throws if the start lies beyond the end of the text.
  if (range.location > text.size()) return false;
  text.replace(range.location, std::min<size_t>(range.length, text.size() - range.location),
               platform::toUtf16(replacement));
  // Judges the text as it would be after the edit. Something that does not read as an amount
  // passes this test and is left to isMoneyField, which gets the old text together with the
  // change.
  if (auto fen = collect_money::fenOfYuanText(platform::fromUtf16(text));
      fen && *fen > ReceivableInfoViewController::kMaxTypedFen) {
    return false;
  }
  return StringsTool::isMoneyField(field.text(), range, replacement);
}

void ReceivableGroupViewController::didEndEditing(platform::ui::TextField& field) {
  // An empty field stays empty, so that editPayAmount can still tell "nothing entered" from an
  // amount.
  if (!field.text().empty()) field.setText(StringsTool::handleInputMoneysEndEditField(field.text()));
}

void ReceivableGroupViewController::editPayAmount() {
  // Nothing is changed until every check has passed: a refusal returns with the entry, the total
  // and the header as they were. A text that cannot be read as an amount gets the same prompt as
  // an empty one.
  if (!currentEntry_ || !amountField_) return;
  const std::string text = amountField_->text();
  if (text.empty()) return showPrompt(groupText("InputMoneysOfReceivable1"));
  const auto fen = collect_money::fenOfYuanText(text);
  if (!fen) return showPrompt(groupText("InputMoneysOfReceivable1"));
  if (isHistory()) {
    // The limits the server gave, or these until it has.
    if (minAmount_ == 0) minAmount_ = kDefaultMinFen;
    // Zero stands for "no limit received yet".
    if (totalMoneys_ == 0) totalMoneys_ = kDefaultMaxFen;
    // In the history the minimum itself is refused and the amount has to exceed it. In a new
    // group, below, an amount equal to kNewGroupMinFen is accepted.
    if (*fen <= minAmount_) return showPrompt(groupText("Error_ReceivableAmountRule4"));
  } else if (*fen < kNewGroupMinFen) {
    return showPrompt(groupText("Error_ReceivableAmountRule4"));
  }
  // The limit applies to the group's total, so the item's old amount is first taken out of it.
  // With a limit of 5000000 fen, a total of 30000 and an old amount of 10000, the item may rise to
  // 4980000.
  if (*fen > totalMoneys_ - item_.amountFen + currentEntry_->amountFen) {
    return showPrompt(collect_money::withAmount(groupText(kTotalTooHigh), totalMoneys_));
  }
  // Must run before the entry is overwritten, since it still needs the old amount. Changing an
  // item from 10000 to 25000 fen in a total of 30000 gives 45000.
  item_.amountFen = item_.amountFen - currentEntry_->amountFen + *fen;
  currentEntry_->amountFen = *fen;
  showHeader();
  // Makes leave() report the changed group to the delegate.
  if (isHistory()) isRefresh_ = true;
  reload();
}

// --- adding, the item's sheet, deleting -------------------------------------------------------

void ReceivableGroupViewController::addButtonPressed() {
  // The limit is checked against the entries held here, before a request is made.
  if (entries_->size() >= kMaxItems) return showPrompt(groupText("Error_PeopleCouts"));
  auto weak = platform::weakSelf(this);
  CollectOperations::addItem(item_.iid, [weak](Reply<ReceivableEntry> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // Count, header and list change only after the server has made the item, so a failed request
    // leaves the screen as it was.
    self->item_.count += 1;
    self->showHeader();
    self->entries_->push_back(std::make_shared<ReceivableEntry>(reply.data()));
    self->reload();
    // The new item is the last row: the list shows its end.
    if (auto& table = self->tableView_) {
      const double visible = table->frame().height;
      // Scrolls only if something lies below the visible part. With content 900 high and 319
      // visible the offset becomes 581. A short list is left alone, as the same sum would give a
      // negative offset. The table has to be reloaded first, because the content height must
      // include the new row.
      if (table->contentOffset().y + visible < table->contentSize().height) {
        table->setContentOffset({0, table->contentSize().height - visible});
      }
    }
  });
}

void ReceivableGroupViewController::detailButtonPressed(int row) {
  if (row < 0 || static_cast<size_t>(row) >= entries_->size()) return;
  currentEntry_ = (*entries_)[static_cast<size_t>(row)];
  std::vector<std::string> buttons;
  // An item without an amount has nothing to collect yet, so its sheet offers only Delete.
  if (currentEntry_->amountFen > 0) {
    buttons = {groupText("SwipeReceivable"), groupText("SendSMSReceivable"), groupText("HaveCompleteReceivable"),
               groupText("Delete")};
  } else {
    buttons = {groupText("Delete")};
  }
  auto sheet = platform::ui::ActionSheet::create("", groupText("Cancel"), std::nullopt, buttons);
  sheet->setDelegate(std::weak_ptr<platform::ui::ActionSheetDelegate>(me()));
  auto navigation = navigationController();
  // Shown in the navigation controller's view when there is one, and otherwise in the screen's
  // own.
  sheet->showIn(navigation ? *navigation->view() : *view());
}

void ReceivableGroupViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) {
  // The choice is read by title, not by index, because Delete is the fourth button on one sheet
  // and the first on the other. Cancel matches none of the titles and so does nothing.
  const std::string title = sheet.buttonTitleAtIndex(index);
  if (!currentEntry_) return;
  if (title == groupText("Delete")) {
    auto alert = platform::ui::AlertView::create(groupText("SureDelete"), "", groupText("Cancel"), {groupText("Ok")});
    alert->setTag(kDeleteAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me()));
    alert->show();
  } else if (title == groupText("SwipeReceivable")) {
    if (isHistory()) currentEntry_->payType = ReceivableEntry::kPaidByCard;
    chooseTransferMode();
  } else if (title == groupText("SendSMSReceivable")) {
    checkMobilePayAcct();
  } else if (title == groupText("HaveCompleteReceivable")) {
    openMarkCollected();
  }
}

void ReceivableGroupViewController::checkMobilePayAcct() {
  auto weak = platform::weakSelf(this);
  CollectOperations::checkMobilePayAcct([weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    // An expired login has been told by the login handling: nothing more here.
    if (reply.isExpired() || reply.wasCancelled()) return;
    // The branches below compare texts: the reply's message is matched against the localized
    // UserNotExistence and UserExistence. Changing either string in the language files changes
    // which screen opens.
    const std::string message = reply.isOk() ? groupText(reply.data().is_null() ? "ReturnDataIsNil" : "OK") : reply.text();
    if (message == groupText("UserNotExistence")) {
      auto alert = platform::ui::AlertView::create("", groupText("PhoneReceivableTip"), groupText("Cancel"),
                                                   {groupText("On")});
      alert->setTag(kPhoneAlertTag);
      alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self));
      alert->show();
    } else if (message == groupText("UserExistence")) {
      self->openSendMessage();
    } else {
      // A failure without any text still tells the user something, namely the general data error.
      self->showPrompt(message.empty() ? groupText("Error_Data") : message);
    }
  });
}

void ReceivableGroupViewController::deleteItem(const std::shared_ptr<ReceivableEntry>& entry) {
  if (!entry) return;
  auto weak = platform::weakSelf(this);
  // The entry is captured itself, so the reply is applied to the item that was asked for even if
  // the user has picked another one meanwhile.
  CollectOperations::deleteItem(item_.iid, entry->itemId, [weak, entry](Reply<Json> reply) {
                            auto self = weak.lock();
                            if (!self) return;
                            if (!reply.isOk()) {
                              if (reply.shouldPrompt()) self->showPrompt(reply.text());
                              return;
                            }
                            // Success carries no data; a "0000" with data is not taken.
                            if (!reply.data().is_null()) return self->showPrompt(groupText("OK"));
                            // The total and the count follow the server's success, never the tap,
                            // so a refused deletion leaves them correct.
                            self->item_.amountFen -= entry->amountFen;
                            self->item_.count -= 1;
                            self->showHeader();
                            // Compares shared pointers, so exactly this object goes and not
                            // another entry with equal contents.
                            std::erase(*self->entries_, entry);
                            // Otherwise the follow-up actions, which test currentEntry_ for null,
                            // would go on working with a deleted item.
                            if (self->currentEntry_ == entry) self->currentEntry_.reset();
                            if (self->isHistory()) self->isRefresh_ = true;
                            self->reload();
                          });
}

// --- ending and leaving ------------------------------------------------------------------------

void ReceivableGroupViewController::doneButtonPressed() {
  // An empty list counts as all collected, since all_of is true when there is nothing to test.
  // Such a group is completed without the question.
  const bool allCollected = std::all_of(entries_->begin(), entries_->end(),
                                        [](const auto& e) { return e->state == ReceivableEntry::kCollected; });
  if (allCollected) return completeCollection();
  auto alert = platform::ui::AlertView::create("", groupText("CompleteReceivableTip"), groupText("Cancel"),
                                               {groupText("Ok")});
  alert->setTag(kFinishAlertTag);
  alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me()));
  alert->show();
}

void ReceivableGroupViewController::completeCollection() {
  auto weak = platform::weakSelf(this);
  CollectOperations::completeGroup(item_.iid, *entries_, [weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (groupCompleted(reply)) {
      auto navigation = self->navigationController();
      if (!navigation) return;
      // Looks for the screen on which the collection was started and goes back to it past anything
      // in between. The return right after popTo matters, as the loop must not go on over a stack
      // that has just changed. Without such a screen, one step back is taken.
      for (const auto& screen : navigation->stack()) {
        if (screen->className() == ReceivableInfoViewController::kClassName) {
          navigation->popTo(*screen, true);
          return;
        }
      }
      navigation->pop(true);
      return;
    }
    if (reply.isOk()) return self->showPrompt(groupText("OK"));
    if (reply.shouldPrompt()) self->showPrompt(reply.text());
  });
}

// Deletes the group on the server and leaves only once that has worked. After a failure the screen
// stays, so the user can try again.
void ReceivableGroupViewController::giveupCollection() {
  auto weak = platform::weakSelf(this);
  CollectOperations::deleteGroup(item_.iid, [weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      if (auto navigation = self->navigationController()) navigation->pop(true);
      return;
    }
    if (reply.shouldPrompt()) self->showPrompt(reply.text());
  });
}

// Saves a history group on the way out. It makes the same completeGroup call as
// completeCollection, but success goes through leave(), so the delegate hears of changes, and a
// failure offers a retry instead of a plain prompt.
void ReceivableGroupViewController::synchroItems() {
  auto weak = platform::weakSelf(this);
  CollectOperations::completeGroup(item_.iid, *entries_, [weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (groupCompleted(reply)) return self->leave();
    // An expired login has been told by the login handling, once; offering to save again with the
    // lapsed login would only meet it again.
    if (reply.isExpired()) return;
    auto alert = platform::ui::AlertView::create(groupText(kSyncFailedTitle), groupText(kSyncFailedMessage),
                                                 groupText(kGiveUp), {groupText(kRetry)});
    // Shares its tag with the question of doneButtonPressed. The click handler tells the two apart
    // by isHistory(), so this alert must only be raised for a history group.
    alert->setTag(kFinishAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self));
    alert->show();
  });
}

// The delegate is told first and gets item_ with its current total and count, and only then does
// the screen go. Without isRefresh_ it leaves silently.
void ReceivableGroupViewController::leave() {
  if (isRefresh_) {
    if (auto delegate = delegate_.lock()) delegate->ReceivableRecordEdit(*this, item_);
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

void ReceivableGroupViewController::backButtonPressed() {
  // A new group is never left without a question, because leaving it means deleting it on the
  // server.
  if (!isHistory()) {
    auto alert = platform::ui::AlertView::create(groupText("GiveUpCurrentReceivableRecord"), "", groupText("Cancel"),
                                                 {groupText("Ok")});
    alert->setTag(kGiveUpAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me()));
    alert->show();
    return;
  }
  // A finished group is left at once, with nothing sent to the server.
  if (isFinish_) {
    if (auto navigation = navigationController()) navigation->pop(true);
    return;
  }
  synchroItems();
}

void ReceivableGroupViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  NVXViewController::alertViewClickedButtonAtIndex(alert, index);
  // All alerts of this screen answer here and are told apart only by their tag, so a new alert
  // needs a tag of its own. Index 1 is the confirming button and index 0 is Cancel or giving up.
  switch (alert.tag()) {
    case kAmountAlertTag:
      if (index == 1) {
        // Ending the editing comes first so that didEndEditing can tidy the text before
        // editPayAmount reads it.
        if (amountField_) amountField_->resignFirstResponder();
        editPayAmount();
      }
      break;
    case kFinishAlertTag:
      if (!isHistory()) {
        if (index == 1) completeCollection();
      } else if (index == 1) {
        synchroItems();
      } else {
        // Giving up the retry still leaves the screen, with the changes unsaved on the server.
        leave();
      }
      break;
    case kDeleteAlertTag:
      if (index == 1) deleteItem(currentEntry_);
      break;
    case kPhoneAlertTag:
      if (index == 1) openPhoneReceiving();
      break;
    case kAccountAlertTag:
      if (index == 1) openAccount();
      break;
    case kGiveUpAlertTag:
      if (index == 1 && !isHistory()) giveupCollection();
      break;
    default:
      break;
  }
}

// --- paying an item by card --------------------------------------------------------------------

void ReceivableGroupViewController::chooseTransferMode() {
  // First step of a card payment: offers the modes for the account's bank and the item's amount,
  // with an empty bank code when no account is known. The answer arrives in the overload below,
  // through the delegate.
  if (!currentEntry_) return;
  chooser_ = ChooseTransferMode::initWithBankCode(bankAccount_ ? bankAccount_->bankCode.value_or("") : "",
                                                  currentEntry_->amountFen);
  chooser_->setDelegate(std::weak_ptr<ChooseTransferModeDelegate>(me()));
  chooser_->showView();
}

void ReceivableGroupViewController::chooseTransferMode(ChooseTransferMode&,
                                                       const std::optional<std::string>& transferModeCode) {
  // No code means that no mode was chosen, and the payment ends here.
  if (!transferModeCode) return;
  // Kept in a member because updateItem needs it only after the swiper check and the amount check,
  // both of which answer later.
  transType_ = transferModeCode;
  requestUpdateKTWItemData(*transferModeCode);
}

void ReceivableGroupViewController::requestUpdateKTWItemData(const std::string&) {
  std::weak_ptr<ReceivableGroupViewController> weak = me();
  swiperValid([weak](bool ready) {
    auto self = weak.lock();
    // Everything is tested again here, since the screen or the chosen item may have gone while the
    // swiper was being checked.
    if (!self || !ready || !self->currentEntry_) return;
    // The day's amount check, then the item's update.
    CollectOperations::checkAmount(self->currentEntry_->amountFen, [weak](Reply<Done> reply) {
      if (auto screen = weak.lock()) screen->amountChecked(reply);
    });
  });
}

// The gate before the order: only Ok leads on to updateItem, and every other kind ends the
// payment.
void ReceivableGroupViewController::amountChecked(const Reply<Done>& reply) {
  switch (reply.kind()) {
    case ReplyKind::Ok:
      return updateItem();
    case ReplyKind::NotSent:
      return showPrompt(groupText("NetworkConnectionFailed"));
    case ReplyKind::Refused:
      // With this code the reply's text is only the second half of the message and needs the
      // localized beginning in front of it.
      if (reply.code() == "1008") return showPrompt(groupText("ReceivableBalance") + reply.text());
      if (!reply.text().empty()) showPrompt(reply.text());
      return;
    case ReplyKind::Expired:
      // The expired-login handling has taken over, or the user is told that nobody could.
      if (reply.shouldPrompt()) showPrompt(reply.text());
      return;
    case ReplyKind::OutcomeUnknown:
      // A check whose answer never came or cannot be read moves no money: the payment stops, and
      // the user is told so rather than left with a tap that did nothing: a lost connection as
      // such, a reply that came unreadable (a gateway's page) in the request layer's words for it.
      return showPrompt(ServerTextFailure::isConnectionFailure(reply) ? groupText("NetworkConnectionFailed")
                                                                      : reply.text());
  }
}

void ReceivableGroupViewController::updateItem() {
  if (!currentEntry_) return;
  // The chosen mode is sent only for a new group. An item of a history group is ordered without
  // one.
  const std::optional<std::string> tranType = isHistory() ? std::nullopt : transType_;
  auto weak = platform::weakSelf(this);
  CollectOperations::orderItem(item_.iid, *currentEntry_, tranType, bankAccount_ ? bankAccount_->cardNo.value_or("") : "",
                               [weak](Reply<ItemBill> reply) {
                                 auto self = weak.lock();
                                 if (!self) return;
                                 // The order's answer is the bill, and payItem needs its numbers
                                 // and prices to open the payment.
                                 if (reply.isOk()) return self->payItem(reply.data());
                                 if (reply.shouldPrompt()) self->showPrompt(reply.text());
                               });
}

void ReceivableGroupViewController::payItem(const ItemBill& bill) {
  if (!currentEntry_) return;
  auto pay = paymentOrder(bill).open(*this);
  // Only a swipe screen reports back through swipeView. With any other payment screen the item is
  // refreshed by viewWillAppear, from paidEntry_.
  if (auto swipe = std::dynamic_pointer_cast<SwipeViewController>(pay)) {
    swipe->setDelegate(std::weak_ptr<SwipeViewDelegate>(me()));
    swipe->setEntry(currentEntry_);
  }
  // Set only if a payment screen really opened. Otherwise the next showing would re-read an item
  // for which nothing happened.
  if (pay) paidEntry_ = currentEntry_;
}

PaymentOrder ReceivableGroupViewController::paymentOrder(const ItemBill& bill) {
  // Reads currentEntry_ without a check, so the caller has to make sure that it is set, as payItem
  // does. A missing account gives empty fields instead of stopping the order.
  const BankAccount account = bankAccount_.value_or(BankAccount());
  const std::string cardNo = account.cardNo.value_or("");
  PaymentOrder order(
      CollectOperations::itemCommitRequest(bill.billno, bill.sid, currentEntry_->amountFen, *currentEntry_, bill.orderId));
  // The amount to pay is the bill's price, while the commit request above and the display below
  // carry the item's own amount. The summary lists both, with the fee between them.
  order.amountFen = bill.priceFen;
  using Row = TransactionInfoLabelSource;
  order.summary = {
      Row::sourceWithLeftValue(groupText("AccountOfReceivable"),
                               StringsTool::xNULL(account.accountName) + "-" + StringsTool::xNULL(account.bankName),
                               StringsTool::handleCardNumber(cardNo)),
      Row::sourceWithLeftValue(groupText("ItemOfReceivable2"), item_.name),
      Row::sourceWithLeftValue(groupText("MoneysOfReceivable"), currentEntry_->amountFen),
      Row::sourceWithLeftValue(groupText("Fee"), bill.feeFen),
      Row::sourceWithLeftValue(groupText("PayCardAmount"), bill.priceFen, true),
  };
  order.texts = PaymentTexts::card(std::nullopt, /*debitCard=*/true);
  order.traits.businessType = kBusinessType;
  ReceiptRows::collection(order.traits);
  // A refused payment's page leads back to this group, by either of its buttons.
  result_pages::collectionItem(order.traits);
  // Done of the receipt comes back to this group.
  std::weak_ptr<ReceivableGroupViewController> weak = me();
  order.traits.wayBack = [weak](platform::ui::ViewController& receipt) {
    auto navigation = receipt.navigationController();
    if (!navigation) return;
    // The group may have been closed, or may no longer be in this navigation controller, when the
    // receipt is done. Popping to it would then have no target, so the way back goes to the root.
    if (auto group = weak.lock(); group && group->navigationController() == navigation) {
      navigation->popTo(*group, true);
    } else {
      navigation->popToRoot(true);
    }
  };
  order.display = Json::object({{"K_TRANSACTION_TARGET", cardNo},
                                {"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(currentEntry_->amountFen, 6)}});
  return order;
}

void ReceivableGroupViewController::swipeView(SwipeViewController&, const std::shared_ptr<void>& entry) {
  // The cast is unchecked, so the entry given to the swipe screen must be a ReceivableEntry.
  // payItem hands over currentEntry_, which is one.
  auto paid = std::static_pointer_cast<ReceivableEntry>(entry);
  if (!paid) return;
  if (isHistory()) isRefresh_ = true;
  // Read once now that the payment is taken; the re-read on showing again is not needed.
  if (paidEntry_ == paid) paidEntry_.reset();
  getKTWItems(paid);
}

// --- the item's follow-ups -------------------------------------------------------------------------

void ReceivableGroupViewController::SendMessageSure(SendMessageViewController&,
                                                    const std::shared_ptr<ReceivableEntry>& entry) {
  // Sending the message may change how the item stands, so the item alone is read again, and a
  // history group is marked for leave() to report.
  if (isHistory()) isRefresh_ = true;
  getKTWItems(entry);
}

void ReceivableGroupViewController::ReceivableDoneSure(ReceivableDoneViewController&,
                                                       const std::shared_ptr<ReceivableEntry>& entry) {
  if (isHistory()) isRefresh_ = true;
  getKTWItems(entry);
}

void ReceivableGroupViewController::fromSendMessageSure(ReceivableWithMobileViewController&,
                                                        const std::shared_ptr<ReceivableEntry>& entry) {
  getKTWItems(entry);
}

// Later payments and screens use this account straight away, and once it has a bank name
// getKTWItems stops asking the server for one.
void ReceivableGroupViewController::receivableAccountSaved(const BankAccount& account) { bankAccount_ = account; }

void ReceivableGroupViewController::gotoRemarkViewController() { push(RemarkViewController::create()); }

}  // namespace nvx
