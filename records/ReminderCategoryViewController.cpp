/*
 * Lets the user pick a reminder's category from a short table and writes the pick straight into
 * the record it was given. That record is shared with whoever set it, so no result is handed back:
 * a ready-made row sets the category and pops the screen, while the last row passes the same
 * record on to the screen for the user's own text. setReminderEntity has to be called first, since
 * without a record no row is marked and a tap does nothing.
 */
#include "records/ReminderCategoryViewController.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "records/CustomCategoryViewController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<ReminderCategoryViewController> ReminderCategoryViewController::create() {
  return std::make_shared<ReminderCategoryViewController>();
}

// cellForRow and didSelectRow recognise the own-text row by its position, so kCustom has to stay
// last. The text itself is what the record stores and what the rows are compared with later.
std::vector<std::string> ReminderCategoryViewController::categories() {
  return {platform::Strings::localized("CreditCardRepayment"), platform::Strings::localized("TransferRemittance"),
          kCollection, kCustom};
}

void ReminderCategoryViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(kTitle);
  addGroupTableView();
}

int ReminderCategoryViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(categories().size());
}

std::optional<std::string> ReminderCategoryViewController::titleForHeader(platform::ui::TableView&, int) {
  return std::string(kHeader);
}

std::shared_ptr<platform::ui::TableViewCell> ReminderCategoryViewController::cellForRow(platform::ui::TableView&,
                                                                                       platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::white());
  const auto names = categories();
  if (path.row < 0 || static_cast<size_t>(path.row) >= names.size()) return cell;
  const std::string& name = names[static_cast<size_t>(path.row)];
  auto label = platform::ui::Label::create(Rect{15, 7, 240, 30}, name);
  label->setBackgroundColor(Color::clear());
  const bool chosen = reminderEntity_ && reminderEntity_->category == name;
  label->setTextColor(chosen ? Color::rgb255(0, 0, 255) : Color::black());
  cell->contentView()->addSubview(label);
  // The mark goes by equal text, so a category that is not among the rows leaves them all
  // unmarked. The arrow is for an unmarked last row; a category equal to kCustom shows the
  // checkmark there instead.
  if (chosen) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
  } else if (static_cast<size_t>(path.row) == names.size() - 1) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

void ReminderCategoryViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  const auto names = categories();
  if (path.row < 0 || static_cast<size_t>(path.row) >= names.size() || !reminderEntity_) return;
  if (static_cast<size_t>(path.row) == names.size() - 1) {
    auto custom = CustomCategoryViewController::create();
    custom->setReminderEntity(reminderEntity_);
    pushController(custom);
    return;
  }
  // Set before the pop, so the screen returned to finds the new category in the shared record.
  reminderEntity_->category = names[static_cast<size_t>(path.row)];
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
