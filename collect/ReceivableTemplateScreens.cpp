/*
 * Builds the list and the editor of collection templates and passes their data to and from the
 * server through CollectOperations. The list screen asks for the templates whenever it appears and
 * gives the editor the very vector it shows, not a copy. The editor filters input loosely at each
 * keystroke and checks it strictly on Save. A successful save or delete pops the editor, which
 * brings the list back and so reads it again. Replies reach a screen through weak references, so
 * one that has gone is left alone.
 */
#include "collect/ReceivableTemplateScreens.h"

#include "app/ui/ButtonCreater.h"
#include "collect/CollectOperations.h"
#include "collect/CollectUi.h"
#include "collect/ReceivableInfoViewController.h"
#include "collect/ReceivableRecordsViewController.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::string templateText(const char* key) { return Strings::localized(key); }

// Makes an input field placed to the right of a cell's own label: it starts at x 120 and ends at
// 300 in the 320-wide layout.
std::shared_ptr<platform::ui::TextField> templateField(const std::string& placeholder) {
  auto field = platform::ui::TextField::create(Rect{120, 7, 180, 30});
  field->setFont(Font::system(16));
  field->setPlaceholder(placeholder);
  field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  return field;
}

}  // namespace

// --- the list -------------------------------------------------------------------------------------

std::shared_ptr<ReceivableIndexViewController> ReceivableIndexViewController::create() {
  return std::make_shared<ReceivableIndexViewController>();
}

void ReceivableIndexViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(templateText("Receivale"));
  auto self = me();
  // The screen holds its buttons through its views, so a strong capture in their handlers would
  // form a cycle and keep the screen alive.
  std::weak_ptr<ReceivableIndexViewController> weak = self;
  auto records = ButtonCreater::barButtonWithText(templateText("RecordeOfReceivable"));
  // Exclusive touch on the three buttons keeps two of them from being pressed together, which
  // could push two screens at once.
  records->setExclusiveTouch(true);
  records->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->recordsButtonPressed();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(records));

  table_ = collect_ui::formTable(self);
  auto header = platform::ui::ImageView::create(platform::ui::Image::named("btn-bg.png"));
  header->setFrame(Rect{0, 0, 320, 47});
  // The Add and Edit buttons sit inside this image view, so it has to accept touches for them to
  // be tapped.
  header->setUserInteractionEnabled(true);
  auto choose = platform::ui::Label::create(Rect{15, 14, 150, 20}, templateText("ChooseItemOfReceivable"));
  choose->setBackgroundColor(std::nullopt);
  choose->setFont(Font::system(16));
  header->addSubview(choose);
  auto add = ButtonCreater::receivableBarButtonWithText(templateText("Add"));
  add->setCenter({220, 24});
  add->setExclusiveTouch(true);
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->addButtonPressed();
  });
  header->addSubview(add);
  // Kept as a member because its title is read and changed by editButtonPressed.
  editButton_ = ButtonCreater::receivableBarButtonWithText(templateText("Edit"));
  editButton_->setCenter({280, 24});
  editButton_->setExclusiveTouch(true);
  editButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->editButtonPressed();
  });
  header->addSubview(editButton_);
  table_->setTableHeaderView(header);
}

void ReceivableIndexViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // Each showing reads the list: an editor's save or delete shows here.
  loadReceivableList();
}

// Replaces the contents of the shared vector, never the pointer, so an editor that was given the
// list goes on seeing the same one. A failed or malformed reply leaves the present rows in place.
void ReceivableIndexViewController::loadReceivableList() {
  auto weak = platform::weakSelf(this);
  CollectOperations::queryTemplates([weak](Reply<ReceivableItemList> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // A list of another shape keeps what is shown.
    if (!reply.data().wellFormed) return self->showPrompt(templateText("Error_Data"));
    *self->templates_ = std::move(reply.data().items);
    if (self->table_) self->table_->reloadData();
  });
}

void ReceivableIndexViewController::addButtonPressed() {
  // Counts the templates last read: with 29 held one more may be added, with 30 the limit prompt
  // appears and no editor opens.
  if (templates_->size() >= kMaxTemplates) return showPrompt(templateText(kTooMany));
  auto editor = ReceivableItemDetailViewController::create();
  // No setItem here: an editor without an item creates a new template.
  editor->setItems(templates_);
  if (auto navigation = navigationController()) navigation->push(editor, true);
}

void ReceivableIndexViewController::editButtonPressed() {
  // The button's title decides the new mode: "Edit" turns editing on and changes the title to
  // "Complete", and any other title turns it off. Title and editingList_ must therefore change
  // together, and code that sets the title elsewhere would alter what the next press does.
  editingList_ = editButton_->title(platform::ui::ControlState::Normal).value_or("") == templateText("Edit");
  editButton_->setTitle(templateText(editingList_ ? "Complete" : "Edit"), platform::ui::ControlState::Normal);
  // The accessory of each row depends on the mode, so the rows are built again.
  if (table_) table_->reloadData();
}

void ReceivableIndexViewController::recordsButtonPressed() {
  if (auto navigation = navigationController()) navigation->push(ReceivableRecordsViewController::create(), true);
}

std::shared_ptr<platform::ui::TableViewCell> ReceivableIndexViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(Color::white());
  cell->setAccessoryType(editingList_ ? platform::ui::TableViewCellAccessoryType::DetailDisclosureButton
                                      : platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // The vector can shrink when an editor's delete is answered, before the table has reloaded. A
  // row past its end then gets a cell without text, not a read out of bounds.
  if (path.row >= 0 && static_cast<size_t>(path.row) < templates_->size()) {
    cell->textLabel()->setText((*templates_)[static_cast<size_t>(path.row)].name);
  }
  return cell;
}

void ReceivableIndexViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  open(path.row);
}

// Shared by a tap on the row and a tap on its accessory button, so both do the same in either
// mode. A row that no longer exists is ignored.
void ReceivableIndexViewController::open(int row) {
  if (row < 0 || static_cast<size_t>(row) >= templates_->size()) return;
  auto navigation = navigationController();
  if (!navigation) return;
  const ReceivableItem& chosen = (*templates_)[static_cast<size_t>(row)];
  if (editingList_) {
    auto editor = ReceivableItemDetailViewController::create();
    // The editor takes its own copy of the template, so reading the list again does not change
    // what is being edited.
    editor->setItem(chosen);
    editor->setItems(templates_);
    navigation->push(editor, true);
    return;
  }
  auto start = ReceivableInfoViewController::create();
  start->setItem(chosen);
  navigation->push(start, true);
}

// --- the editor -----------------------------------------------------------------------------------

std::shared_ptr<ReceivableItemDetailViewController> ReceivableItemDetailViewController::create() {
  return std::make_shared<ReceivableItemDetailViewController>();
}

// The item must be set before the view loads: the Delete button and the initial texts are decided
// here from item_ and not looked at again.
void ReceivableItemDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(templateText("ItemOfReceivable"));
  auto self = me();
  std::weak_ptr<ReceivableItemDetailViewController> weak = self;
  if (item_) {
    auto remove = ButtonCreater::barButtonWithText(templateText("Delete"));
    remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto me = weak.lock()) me->deleteButtonPressed();
    });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(remove));
  }
  // A new template starts from a default item, so the code below needs no separate path for it.
  const ReceivableItem item = item_.value_or(ReceivableItem());
  nameField_ = templateField(templateText("ItemNameOfReceivable"));
  nameField_->setText(item.name);
  amountField_ = templateField(templateText("NotMust"));
  // The number pads have no return key, so these two fields get a Done button to close them.
  addDoneButtonForDecimalPad(*amountField_);
  // Zero stands for no default total. The field then stays empty and shows its placeholder; the
  // number of payers is treated likewise below.
  if (item.amountFen > 0) amountField_->setText(collect_money::yuan(item.amountFen));
  payersField_ = templateField(templateText("NotMust"));
  addDoneButtonForNumberPad(*payersField_);
  if (item.count != 0) payersField_->setText(std::to_string(item.count));
  for (const auto& field : {nameField_, amountField_, payersField_}) {
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  }

  // Made after the three fields, because cellForRow puts them into the cells.
  table_ = collect_ui::formTable(self);
  auto save = ButtonCreater::bigButtonWithText(templateText("Save"));
  save->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->saveButtonPressed();
  });
  table_->setTableFooterView(collect_ui::footerWithButton(save));
}

std::shared_ptr<platform::ui::TableViewCell> ReceivableItemDetailViewController::cellForRow(
    platform::ui::TableView&, platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setFont(Font::system(16));
  static constexpr const char* kLabels[] = {"ItemNameOfReceivable", "DefaultMoneysOfReceivable",
                                            "DefaultPeoplesOfReceivable"};
  // A row outside 0 to 2 is pulled to the nearest one, so the label array is never read past its
  // ends: row 5 would give the payers row.
  const int row = std::clamp(path.row, 0, 2);
  cell->textLabel()->setText(templateText(kLabels[row]));
  // The fields belong to the screen, not to the cell. A rebuilt cell takes over the same field,
  // and the typed text survives.
  cell->contentView()->addSubview(row == 0 ? nameField_ : row == 1 ? amountField_ : payersField_);
  return cell;
}

void ReceivableItemDetailViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  // Any of the three may have the keyboard, so all are told to give it up.
  for (const auto& field : {nameField_, amountField_, payersField_}) field->resignFirstResponder();
}

// Decides on each edit before it takes effect. The name is judged by the length and characters of
// the insertion, the amount and payers by the text that would result.
std::optional<bool> ReceivableItemDetailViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                              platform::Range16 range,
                                                                              const std::string& replacement) {
  if (&field == nameField_.get()) {
    // Lengths are in UTF-16 units, so an emoji outside the basic plane counts as two. With 14
    // units present, inserting 2 is accepted and inserting 3 refused. The limit here binds pure
    // insertions only; Save applies its own, lower one.
    const bool fits = platform::u16len(field.text()) + platform::u16len(replacement) <= kMaxTypedName;
    if (!fits && range.length == 0) return false;
    // An empty replacement is a deletion and needs no character check.
    return replacement.empty() || StringsTool::isAllowInputlCharacters(replacement);
  }
  // Falls back to the present text when the change cannot be applied.
  const std::string result = collect_ui::changedText(field.text(), range, replacement).value_or(field.text());
  if (&field == amountField_.get()) {
    // The bound is 10,000,000,000 fen, or 100,000,000.00 yuan; exactly that much still passes.
    // Text that does not parse as an amount is left for isMoneyField to judge.
    if (auto fen = collect_money::fenOfYuanText(result); fen && *fen > kMaxTypedFen) return false;
    return StringsTool::isMoneyField(field.text(), range, replacement);
  }
  if (&field == payersField_.get()) {
    // Lets the field be cleared, since the number of payers is optional.
    if (result.empty()) return true;
    // The length is tested before the conversion, so atoi sees two digits at most. "10" is
    // accepted, "11" is over the limit and "100" is too long.
    return StringsTool::isInt(result) && result.size() <= 2 && std::atoi(result.c_str()) <= kMaxPayers;
  }
  return true;
}

void ReceivableItemDetailViewController::didEndEditing(platform::ui::TextField& field) {
  // An empty amount stays empty, which Save takes as no default total.
  if (&field == amountField_.get() && !field.text().empty()) {
    field.setText(StringsTool::handleInputMoneysEndEditField(field.text()));
  }
}

std::optional<bool> ReceivableItemDetailViewController::shouldReturn(platform::ui::TextField& field) {
  if (&field == nameField_.get()) field.resignFirstResponder();
  return true;
}

// Checks run in order and the first failure prompts and stops, so nothing is sent until all pass.
// The payers text goes out as it stands, having been limited during typing.
void ReceivableItemDetailViewController::saveButtonPressed() {
  const std::string name = nameField_->text();
  const std::string amount = amountField_->text();
  if (name.empty()) return showPrompt(templateText("Error_InputItemName"));
  // Typing allows 16 units but saving only 10, so a name of 11 to 16 units can be entered and is
  // refused here.
  if (platform::u16len(name) > kMaxName) return showPrompt(templateText("Error_ItemNameNumberLen"));
  if (!amount.empty()) {
    // Compared in fen: 1.00 is refused and 1.01 passes, exactly.
    auto fen = collect_money::fenOfYuanText(amount);
    if (!fen || *fen <= kSmallestRefusedFen) return showPrompt(templateText("Error_ReceivableAmountRule1"));
  }
  // An empty id marks a new template and selects the add request below.
  const std::string id = item_ ? item_->iid : std::string();
  auto weak = platform::weakSelf(this);
  // One handler serves both adding and updating. After a failure the editor stays open with its
  // input, so the user can try again.
  auto saved = [weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      if (auto navigation = self->navigationController()) navigation->pop(true);
      return;
    }
    if (reply.shouldPrompt()) self->showPrompt(reply.text());
  };
  // The return matters: without it a new template would also be sent as an update, with a handler
  // already moved from.
  if (id.empty()) return CollectOperations::addTemplate(name, amount, payersField_->text(), std::move(saved));
  CollectOperations::updateTemplate(id, name, amount, payersField_->text(), std::move(saved));
}

void ReceivableItemDetailViewController::deleteButtonPressed() {
  // Kept in a member so that the click handler can tell this alert from others on the screen.
  deleteAlert_ = platform::ui::AlertView::create("", templateText("ItemDeleateTip"), templateText("Cancel"),
                                                 {templateText("Delete")});
  deleteAlert_->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me()));
  deleteAlert_->show();
}

void ReceivableItemDetailViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // The base class sees each click first; then only button 1 of this screen's own alert, Delete,
  // goes on to the request.
  NVXViewController::alertViewClickedButtonAtIndex(alert, index);
  if (&alert == deleteAlert_.get() && index == 1) deleteTemplate();
}

void ReceivableItemDetailViewController::deleteTemplate() {
  // Only a saved template can be deleted; a new one has no id to send.
  if (!item_) return;
  auto weak = platform::weakSelf(this);
  const std::string id = item_->iid;
  // The list the screen shares loses the deleted template even when the screen has gone meanwhile.
  CollectOperations::deleteTemplate(id, [weak, id, items = items_](Reply<Json> reply) {
    // Runs before the check that the screen still exists. The captured pointer keeps the vector
    // alive by itself, and the id was copied for the same reason. A failed delete leaves the list
    // as it was.
    if (reply.isOk()) std::erase_if(*items, [&](const ReceivableItem& t) { return t.iid == id; });
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      // Popping shows the list screen again, which reads the templates afresh.
      if (auto navigation = self->navigationController()) navigation->pop(true);
      return;
    }
    if (reply.shouldPrompt()) self->showPrompt(reply.text());
  });
}

}  // namespace nvx
