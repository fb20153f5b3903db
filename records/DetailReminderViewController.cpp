/*
 * Edits one reminder record in memory and hands it to ReminderManager on saving. The switches, the
 * text view and the pushed chooser screens all write into the same shared record, and the table is
 * rebuilt from it after a switch changes and each time the screen appears. Whether a record was
 * set before the view loads decides between editing and adding. The text view and the footer are
 * single views kept by the screen and moved into whatever cell or section the table asks for, so
 * they survive reloads.
 */
#include "records/DetailReminderViewController.h"

#include <cctype>
#include <set>

#include "app/ui/ButtonCreater.h"
#include "app/ui/KeyboardAvoidingTableView.h"
#include "app/ui/ViewTool.h"
#include "core/text/DateFormats.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "records/ChooseReminderTimeViewController.h"
#include "records/ReminderCategoryViewController.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

constexpr double kDetailWidth = 320;
constexpr double kKeyboardBarHeight = 44;

// An id read as a whole number as the phone's text does: its leading digits after an optional
// sign, 0 when it starts with none; far too many digits stay a large number.
long long wholeNumberOf(std::string_view id) {
  // Leading spaces are skipped, then one sign, then digits are read: " 12ab" gives 12, "-7" gives
  // -7 and "abc" gives 0. The casts to unsigned char are needed because the character tests are
  // undefined for negative char values, such as the bytes of Chinese text.
  size_t i = 0;
  while (i < id.size() && std::isspace(static_cast<unsigned char>(id[i]))) ++i;
  bool negative = false;
  // Either sign is stepped over, but only "-" sets the flag.
  if (i < id.size() && (id[i] == '+' || id[i] == '-')) negative = id[i++] == '-';
  long long value = 0;
  for (; i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])); ++i) {
    // Stops before the number can overflow: a value of at most 10^12 takes one more digit, so the
    // result stays at or below 10,000,000,000,009. Longer ids therefore lose their last digits.
    if (value > 1'000'000'000'000LL) break;
    value = value * 10 + (id[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::shared_ptr<DetailReminderViewController> DetailReminderViewController::create() {
  return std::make_shared<DetailReminderViewController>();
}

// Call this before the view loads: viewDidLoad makes a new record only when isEdit_ is false, and
// the same flag later picks the save call and the texts. A null pointer means add mode.
void DetailReminderViewController::setReminderEntity(std::shared_ptr<ReminderEntity> reminder) {
  reminderEntity_ = std::move(reminder);
  isEdit_ = static_cast<bool>(reminderEntity_);
}

std::string DetailReminderViewController::newReminderID(const ReminderList& stored) {
  // Ids are compared as numbers, so "3" and "03" block the same one. Null records and records
  // without an id are skipped.
  std::set<long long> taken;
  for (const auto& r : stored) {
    if (r && r->reminderID) taken.insert(wholeNumberOf(*r->reminderID));
  }
  // With 1, 2 and 4 taken the result is "3"; with nothing stored it is "1". A number freed by a
  // deletion can be given out again.
  long long id = 1;
  while (taken.count(id)) ++id;
  return std::to_string(id);
}

// Only the first "%@" is replaced, and the inserted text is not searched again, so a category that
// contains "%@" stays as it is. A format without the mark comes back unchanged.
std::string DetailReminderViewController::filled(std::string_view format, std::string_view text) {
  std::string out(format);
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, text);
  return out;
}

void DetailReminderViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  if (isEdit_) {
    initNavRightBarItem("Delete", &DetailReminderViewController::deleteReminder);
  } else {
    // isEdit_ stays false although a record now exists, so "Ok" still adds it. The record must be
    // there before the text view and the table below, which read it without a null check.
    reminderEntity_ = std::make_shared<ReminderEntity>();
    // An empty category and the unset time mark what the user still has to choose; saveReminder
    // refuses both.
    reminderEntity_->category = std::string();
    reminderEntity_->isRepeat = false;
    reminderEntity_->isOpenReminder = true;
    reminderEntity_->isOpenCustomInput = false;
    reminderEntity_->reminderID = newReminderID(ReminderManager::reminders());
  }

  auto self = detailSelf();
  // The actions below are held by views this screen owns, so they keep it weakly; strong pointers
  // would form cycles and the screen would not be freed.
  std::weak_ptr<DetailReminderViewController> weak = self;
  const double height = view()->bounds().height;
  auto table = std::make_shared<KeyboardAvoidingTableView>(Rect{0, 0, kDetailWidth, height},
                                                           platform::ui::TableViewStyle::Grouped);
  ViewTool::applyTableLook(*table);
  tableView_ = table;
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  textView_ = ReminderTextView::create(Rect{10, 5, 280, 80}, kCustomPlaceholder);
  textView_->setTag(kCustomTextTag);
  textView_->setShownText(reminderEntity_->customContent.value_or(""));
  textView_->onEndEditing = [weak] {
    if (auto screen = weak.lock()) screen->keyboardGone();
  };

  // "Complete" rides on the keyboard's top edge while the text is edited.
  keyboardBar_ = platform::ui::Toolbar::create(Rect{0, 0, kDetailWidth, kKeyboardBarHeight});
  keyboardBar_->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  // The flexible space takes up the free width and so pushes "Complete" to the right end.
  keyboardBar_->setItems({platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                          platform::ui::BarButtonItem::withTitle(Strings::localized("Complete"), [weak](auto&) {
                            if (auto screen = weak.lock()) screen->completeInput();
                          })});
  textView_->setInputAccessoryView(keyboardBar_);

  // The height of 74 is also what heightForFooter reports for the second section, so the button
  // has to fit inside it.
  footer_ = platform::ui::View::create(Rect{0, 0, kDetailWidth, 74});
  auto ok = ButtonCreater::bigButtonWithText(Strings::localized("Ok"));
  ok->setFrame(Rect{9, 15, ok->frame().width, ok->frame().height});
  ok->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->saveReminder();
  });
  footer_->addSubview(ok);
}

void DetailReminderViewController::viewWillAppear(bool animated) {
  NVXBaseViewController::viewWillAppear(animated);
  // What the category, date and time screens chose shows at once.
  tableView_->reloadData();
}

// --- saving and deleting -------------------------------------------------------------------------

void DetailReminderViewController::saveReminder() {
  // The own text as typed, whether or not "Complete" closed the keyboard first: a save that
  // dropped what the user typed because the keyboard was still up would lose it without a word.
  if (reminderEntity_->isOpenCustomInput) reminderEntity_->customContent = textView_->text();
  const std::string failedTitle = isEdit_ ? kEditFailedTitle : kAddFailedTitle;
  const std::string know = Strings::localized("Know");
  // An absent category counts like an empty one. Past this check the category can be dereferenced,
  // which the success text below relies on.
  if (!reminderEntity_->category || reminderEntity_->category->empty()) {
    platform::ui::AlertView::create(failedTitle, kNoCategory, know)->show();
    return;
  }
  if (!reminderEntity_->reminderTime) {
    platform::ui::AlertView::create(failedTitle, kNoTime, know)->show();
    return;
  }
  // Reached only with both a category and a time set, in either mode.
  if (isEdit_) {
    ReminderManager::editReminderEntity(reminderEntity_);
  } else {
    ReminderManager::addReminderEntity(reminderEntity_);
  }
  auto done = platform::ui::AlertView::create("", filled(isEdit_ ? kEditedFormat : kAddedFormat, *reminderEntity_->category),
                                              know);
  // The screen is left when the user dismisses the message, not at once. The weak pointer lets the
  // screen go away earlier; the callback then does nothing.
  std::weak_ptr<DetailReminderViewController> weak = detailSelf();
  done->setOnDismissed([weak](platform::ui::AlertView&, int) {
    if (auto screen = weak.lock()) screen->backToList();
  });
  done->show();
}

void DetailReminderViewController::deleteReminder() {
  auto ask = platform::ui::AlertView::create("", filled(kDeleteFormat, reminderEntity_->category.value_or("")),
                                             Strings::localized("Cancel"), {Strings::localized("Ok")});
  std::weak_ptr<DetailReminderViewController> weak = detailSelf();
  ask->setOnClicked([weak](platform::ui::AlertView& alert, int index) {
    auto screen = weak.lock();
    // Cancelling ends here, before the step is recorded or anything is deleted.
    if (!screen || index == alert.cancelButtonIndex()) return;
    DataStatistics::sharedDataStatistics().stepRecord(std::string(kDeleteStep));
    ReminderManager::deleteReminderEntity(*screen->reminderEntity_);
    screen->backToList();
  });
  ask->show();
}

void DetailReminderViewController::backToList() {
  auto navigation = navigationController();
  // Pops only while this screen is on top, so a late alert callback cannot remove a different
  // screen. Without a navigation controller nothing happens.
  if (navigation && navigation->topViewController().get() == this) navigation->pop(true);
}

// --- the own text and the keyboard ---------------------------------------------------------------

void DetailReminderViewController::completeInput() {
  // The text is read after editing has ended, so the record gets its final state.
  textView_->resignFirstResponder();
  reminderEntity_->customContent = textView_->text();
}

void DetailReminderViewController::keyboardGone() {
  // The table (which kept the text above the keyboard) comes back to its top.
  tableView_->setContentOffset(platform::ui::Point{0, 0}, true);
}

// --- table ---------------------------------------------------------------------------------------

int DetailReminderViewController::numberOfRows(platform::ui::TableView&, int section) {
  // Category, date, time and the repeat switch. The second section has its switch and, while that
  // is on, the text row; switchCell reloads the table so that the row comes and goes.
  if (section == 0) return 4;
  return reminderEntity_->isOpenCustomInput ? 2 : 1;
}

std::optional<double> DetailReminderViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // The text view starts at 5 and is 80 high, so it ends at 85 within the 90 of its row.
  return path.section == 1 && path.row == 1 ? kTextRowHeight : kRowHeight;
}

std::optional<std::string> DetailReminderViewController::titleForHeader(platform::ui::TableView&, int section) {
  if (section == 0) return std::string(kSectionHeader);
  return std::nullopt;
}

std::optional<double> DetailReminderViewController::heightForFooter(platform::ui::TableView&, int section) {
  return section == 1 ? footer_->frame().height : 10.0;
}

std::shared_ptr<platform::ui::View> DetailReminderViewController::viewForFooter(platform::ui::TableView&, int section) {
  if (section != 1) return nullptr;
  // The same view is handed out on each request, so it is first taken out of the place it had
  // before.
  footer_->removeFromSuperview();
  return footer_;
}

// Makes a row whose switch writes straight into the record. change is a plain function pointer, so
// the lambdas passed in cannot capture; they get the record as it is when the switch moves.
std::shared_ptr<platform::ui::TableViewCell> DetailReminderViewController::switchCell(std::string label, bool on,
                                                                                     void (*change)(ReminderEntity&, bool)) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto text = Label::create(Rect{15, 7, 180, 30}, std::move(label));
  text->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(text);
  auto toggle = platform::ui::Switch::create(Rect{205, 8, platform::ui::Switch::kWidth, platform::ui::Switch::kHeight});
  toggle->setOn(on);
  std::weak_ptr<DetailReminderViewController> weak = detailSelf();
  toggle->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak, change](platform::ui::Control& control) {
    auto screen = weak.lock();
    if (!screen) return;
    change(*screen->reminderEntity_, static_cast<platform::ui::Switch&>(control).isOn());
    // Other rows depend on the switches: the repeat switch alters the date's format, the custom
    // switch the number of rows.
    screen->tableView_->reloadData();
  });
  cell->contentView()->addSubview(toggle);
  return cell;
}

std::shared_ptr<platform::ui::TableViewCell> DetailReminderViewController::cellForRow(platform::ui::TableView&,
                                                                                     platform::ui::IndexPath path) {
  const ReminderEntity& r = *reminderEntity_;
  // Both switch rows are dealt with first, so what remains of the second section below is the text
  // row.
  if (path.section == 0 && path.row == 3) {
    return switchCell(kRepeatRow, r.isRepeat, [](ReminderEntity& e, bool on) { e.isRepeat = on; });
  }
  if (path.section == 1 && path.row == 0) {
    return switchCell(kCustomRow, r.isOpenCustomInput, [](ReminderEntity& e, bool on) { e.isOpenCustomInput = on; });
  }
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::white());
  if (path.section == 1) {
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    // The one text view moves from the old cell to the new one, so text typed but not yet stored
    // in the record is kept across a reload.
    textView_->removeFromSuperview();
    cell->contentView()->addSubview(textView_);
    return cell;
  }
  static constexpr const char* kLabels[] = {kCategoryRow, kDateRow, kTimeRow};
  // Guards the index into the three labels; other rows get a plain white cell.
  if (path.row < 0 || path.row > 2) return cell;
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto label = Label::create(Rect{15, 7, 110, 30}, kLabels[path.row]);
  label->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(label);
  std::string value;
  if (path.row == 0) {
    value = r.category.value_or("");
  } else if (r.reminderTime) {
    // Date and time of day are two views of the one reminderTime. For 5 March, 09:30, the date row
    // shows "03月05日", or "每月05日" when repeating, and the time row "09:30". Without a time both
    // stay blank.
    value = formatDate(*r.reminderTime, path.row == 1 ? (r.isRepeat ? "每月dd日" : "MM月dd日") : "HH:mm");
  }
  auto shown = Label::create(Rect{125, 7, 150, 30}, value);
  shown->setTextAlignment(platform::ui::TextAlignment::Right);
  shown->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(shown);
  return cell;
}

void DetailReminderViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // The switch rows and the text row do nothing when tapped.
  if (path.section != 0 || path.row < 0 || path.row > 2) return;
  if (path.row == 0) {
    auto categories = ReminderCategoryViewController::create();
    // The pushed screen gets the shared record itself, not a result to hand back; viewWillAppear
    // then shows the choice on return.
    categories->setReminderEntity(reminderEntity_);
    pushController(categories);
    return;
  }
  auto chooser = ChooseReminderTimeViewController::create();
  // One chooser serves both rows, and the format tells it which part is being chosen.
  chooser->setTimeFormat(path.row == 1 ? ChooseReminderTimeViewController::kDateFormat
                                       : ChooseReminderTimeViewController::kTimeFormat);
  chooser->setReminderEntity(reminderEntity_);
  pushController(chooser);
}

}  // namespace nvx
