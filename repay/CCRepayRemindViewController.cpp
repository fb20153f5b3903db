/*
 * Shows the stored card reminders as table rows and writes each change of a switch or a day back
 * through CardReminderManager. The list is read once when the view loads; its entities are then
 * edited in place, and the table is reloaded to show them. A row's switch and the button for all
 * reminders open the same day picker, whose answer arrives in chooseDate() or cancelSelect().
 * Which reminders the answer concerns depends on isAllSetting_ and oneChangeIndex_, so these are
 * set before the picker is shown.
 */
#include "repay/CCRepayRemindViewController.h"

#include <cstdio>
#include <cstdlib>

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ButtonExt.h"
#include "core/text/TextExt.h"
#include "platform/device/Device.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "repay/CardReminderManager.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Rect;

// Empty without a time; otherwise the day without a leading zero, so the 5th gives "每月5号".
std::string dayText(const CreadCardReminderEntity& r) {
  if (!r.reminderTime) return {};
  char text[32];
  std::snprintf(text, sizeof text, "每月%d号", platform::calendar::components(*r.reminderTime).day);
  return text;
}

}  // namespace

// --- the row ----------------------------------------------------------------------------------------

std::shared_ptr<CCRepayRemindTableCell> CCRepayRemindTableCell::initWithIcon(const std::optional<std::string>& icon,
                                                                             const std::optional<std::string>& bank,
                                                                             const std::optional<std::string>& account) {
  auto cell = std::make_shared<CCRepayRemindTableCell>();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto content = platform::ui::View::create(Rect{10, 0, 280, 50});
  cell->contentView()->addSubview(content);
  cell->iconImgView = platform::ui::ImageView::create(Rect{10, 5, 30, 30});
  if (icon) cell->iconImgView->setImage(platform::ui::Image::named(*icon));
  // Comes after the icon so that the bank's logo wins; when no logo name is found, the icon set
  // above stays.
  if (auto logo = BankLogoUtil::getImageName(bank); logo && !logo->empty()) {
    cell->iconImgView->setImage(platform::ui::Image::named(*logo));
  }
  content->addSubview(cell->iconImgView);
  auto label = [&](Rect frame, std::string text, double size) {
    auto l = platform::ui::Label::create(frame, std::move(text));
    l->setFont(platform::ui::Font::system(size));
    l->setBackgroundColor(platform::ui::Color::clear());
    content->addSubview(l);
    return l;
  };
  cell->bankNameLb = label(Rect{60, 5, 280, 15}, bank.value_or(""), 14);
  cell->accountLb = label(Rect{60, 25, 280, 15}, text::cardNum44format(account.value_or("")).value_or(""), 14);
  // Left empty here: cellForRow() fills it in and hides it while the reminder is off.
  cell->remindDateLb = label(Rect{165, 15, 80, 20}, "", 14);
  cell->remindDateLb->setTextColor(platform::ui::Color::rgb255(0, 0, 255));
  cell->remindSwitch = platform::ui::Switch::create(Rect{230, 15, 50, 20});
  content->addSubview(cell->remindSwitch);
  return cell;
}

// --- the screen -------------------------------------------------------------------------------------

std::shared_ptr<CCRepayRemindViewController> CCRepayRemindViewController::create() {
  return std::make_shared<CCRepayRemindViewController>();
}

// The table, button and picker are made before the list is checked, because an empty list hides
// the button that addNextButton() has set up.
void CCRepayRemindViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  addGroupTableView();
  const auto& screen = platform::Device::screen().bounds;
  addNextButton({screen.width / 2, screen.height - 124});
  ButtonExt::setNormalTitle(*theNextButton_, kSetAll);
  pickerView_ = CCRepayRemindPickerView::create();
  // The picker holds its delegate weakly, so the screen can own the picker without the two keeping
  // each other alive.
  pickerView_->setDelegate(std::weak_ptr<CCRepayRemindPickerViewDelegate>(
      platform::sharedSelf(this)));
  view()->addSubview(pickerView_);
  // These are shared entities: the handlers change them in place, so a reload shows the new state
  // without reading the store again.
  cardArr_ = CardReminderManager::allReminders();
  if (cardArr_.empty()) {
    auto picture = platform::ui::ImageView::create(Rect{85, 40, 150, 140});
    picture->setImage(platform::ui::Image::named(kNoReminderPicture));
    view()->addSubview(picture);
    theNextButton_->setHidden(true);
  }
}

// Each reminder is a section of its own with a single row, so path.section, not the row, is the
// index into cardArr_.
std::optional<int> CCRepayRemindViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(cardArr_.size());
}

int CCRepayRemindViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> CCRepayRemindViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 50.0;
}

std::shared_ptr<platform::ui::TableViewCell> CCRepayRemindViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  auto reminder = reminderAt(path.section);
  if (!reminder) return platform::ui::TableViewCell::create();
  auto cell = CCRepayRemindTableCell::initWithIcon(reminder->bankImage, reminder->bankName, reminder->cardNum);
  cell->remindDateLb->setText(dayText(*reminder));
  cell->remindDateLb->setHidden(!reminder->isOpenReminder);
  cell->remindSwitch->setOn(reminder->isOpenReminder);
  // The tag is how onSwitchChange() learns which reminder the switch belongs to.
  cell->remindSwitch->setTag(path.section);
  // The handler lives in a switch inside the screen's own table; a strong pointer here would form
  // a cycle and keep the screen alive.
  auto weak = platform::weakSelf(this);
  cell->remindSwitch->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control& c) {
    if (auto s = weak.lock()) s->onSwitchChange(static_cast<platform::ui::Switch&>(c));
  });
  return cell;
}

// Null outside the list, which covers the initial oneChangeIndex_ of -1. The negative check must
// come before the cast, which would turn -1 into a huge index.
std::shared_ptr<CreadCardReminderEntity> CCRepayRemindViewController::reminderAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= cardArr_.size()) return nullptr;
  return cardArr_[static_cast<size_t>(index)];
}

void CCRepayRemindViewController::onSwitchChange(platform::ui::Switch& remindSwitch) {
  // While the day of every reminder is being chosen, a row's switch changes nothing, and it is
  // put back so that it never shows a state the reminder does not have.
  if (isAllSetting_) {
    tableView()->reloadData();
    return;
  }
  // Kept after this call: chooseDate() and cancelSelect() use it to find the row the picker was
  // opened for.
  oneChangeIndex_ = remindSwitch.tag();
  if (auto reminder = reminderAt(oneChangeIndex_)) {
    // Switching on is stored at once with the old day; chooseDate() then replaces the day, or
    // cancelSelect() switches the reminder off again.
    reminder->isOpenReminder = remindSwitch.isOn();
    CardReminderManager::editReminderEntity(reminder);
  }
  // No reload when switching on: the row's day stays hidden until the picker's answer reloads the
  // table.
  if (remindSwitch.isOn()) {
    pickerView_->setHidden(false);
  } else {
    tableView()->reloadData();
  }
}

// Puts the chosen day into the current month at 09:00:00. With "05" chosen on 17 March at 14:23,
// the time becomes 5 March, 09:00:00. The picker ends at "28", so the day exists in every month.
void CCRepayRemindViewController::chooseDate(const std::string& day) {
  auto at = platform::calendar::components(platform::clock().wallNow());
  at.day = std::atoi(day.c_str());
  at.hour = 9;
  at.minute = 0;
  at.second = 0;
  const auto time = platform::calendar::date(at);
  // Also switches the reminder on, which matters when setting all, where some may be off.
  auto set = [&](const std::shared_ptr<CreadCardReminderEntity>& r) {
    r->reminderTime = time;
    r->isOpenReminder = true;
    CardReminderManager::editReminderEntity(r);
  };
  if (isAllSetting_) {
    for (const auto& r : cardArr_) set(r);
  } else if (auto r = reminderAt(oneChangeIndex_)) {
    set(r);
  }
  // Ends the mode for all reminders; while it lasts, onSwitchChange() ignores the row switches.
  isAllSetting_ = false;
  tableView()->reloadData();
}

// For a single row this undoes the "on" that onSwitchChange() has already stored; the reminder's
// time stays as it was. When setting all, nothing was stored yet, so only the flag is cleared.
void CCRepayRemindViewController::cancelSelect() {
  if (!isAllSetting_) {
    if (auto r = reminderAt(oneChangeIndex_)) {
      r->isOpenReminder = false;
      CardReminderManager::editReminderEntity(r);
    }
    tableView()->reloadData();
  }
  isAllSetting_ = false;
}

// The flag makes the picker's answer apply to every reminder, whatever row oneChangeIndex_ still
// names from an earlier switch.
void CCRepayRemindViewController::theNextStep() {
  isAllSetting_ = true;
  pickerView_->setHidden(false);
}

}  // namespace nvx
