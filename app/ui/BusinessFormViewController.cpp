/*
 * Shows a form's sections as a table, turns typing into stored field values and carries a tap on
 * Next through to the hand-off. Table callbacks read sections_, a snapshot taken when the table
 * asks for its section count, so a change in the form shows only after a reload. Text callbacks
 * know only the platform's text field and look up its FormField in fields_, which makeField fills.
 * Values become final when editing ends, which is why Next closes the keyboards before it checks
 * anything. One shared flag, inquiryRunning_, keeps a second inquiry from starting before the
 * first is answered.
 */
#include "app/ui/BusinessFormViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Font;
using platform::ui::Rect;

// --- fields ----------------------------------------------------------------------------------------

void FormField::setValue(std::string value) {
  // Stored as given, then normalised for the kinds that show it differently: a Card set to
  // "12345678" keeps those digits and shows "1234 5678".
  value_ = std::move(value);
  if (kind_ == Kind::Phone) {
    value_ = StringsTool::clearPhoneNumber(value_);
    field_->setText(StringsTool::phoneNumberFieldEndEditing(value_));
  } else if (kind_ == Kind::Card) {
    value_ = StringsTool::clearCardNumber(value_);
    showCardNumber();
  } else {
    // An amount set from code is kept and shown as given, because the two-decimal form is applied
    // in didEndEditing.
    field_->setText(value_);
  }
}

void FormField::showCardNumber() {
  // Back to full size first, or a short number set after a long one would keep the long one's
  // shrunk font.
  field_->setFont(Font::system(kFontSize));
  field_->setText(StringsTool::cardNumberFieldEndEditing(value_));
  TextFieldExt::shrinkFontToFit(*field_);
}

void FormField::choose(std::string name, std::string code) {
  // Only the shown text is cut to kChoiceChars; value_ keeps the whole name. The cut has to come
  // before the name is moved away.
  field_->setText(platform::u16substr(name, 0, kChoiceChars));
  value_ = std::move(name);
  code_ = std::move(code);
}

void FormField::clear() {
  field_->setText("");
  value_.clear();
  code_.clear();
}

void FormChoicePair::chooseFirst(const std::string& name, const std::string& code) {
  // Compared before choose() overwrites the old code. Codes decide, not names: going from "01" to
  // "02" empties the second choice, and picking "01" again keeps it.
  if (code != first->code()) second->clear();
  first->choose(name, code);
}

// --- the form --------------------------------------------------------------------------------------

std::string BusinessFormViewController::localized(const char* key) { return platform::Strings::localized(key); }

// A form's override calls this before it places nextButton(), which does not exist until then.
void BusinessFormViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(formTitle());
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  // The form owns the table, so the table gets weak pointers; strong ones would keep both alive
  // for good.
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
  view()->addSubview(tableView_);

  std::weak_ptr<BusinessFormViewController> weak = self;
  nextButton_ = ButtonCreater::bigButtonWithText(localized("Next"));
  // The form owns the button too, so the handler holds the form weakly and does nothing once it is
  // gone.
  nextButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto form = weak.lock()) form->theNextStep();
  });
  // Inside the table rather than beside it, so the button scrolls with the rows and its centre is
  // a place in the table's content.
  tableView_->addSubview(nextButton_);
}

std::shared_ptr<FormField> BusinessFormViewController::makeField(FormField::Kind kind, Rect frame,
                                                                 std::string placeholder) {
  auto text = platform::ui::TextField::create(frame);
  text->setPlaceholder(std::move(placeholder));
  text->setFont(Font::system(FormField::kFontSize));
  text->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  text->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
  text->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  text->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  text->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(
      platform::sharedSelf(this)));
  // FormField's constructor is private and open to this class as a friend, which std::make_shared
  // could not use.
  auto field = std::shared_ptr<FormField>(new FormField(kind, std::move(text)));
  // A field missing from this list would get no input filter, no stored value and no closing of
  // its keyboard.
  fields_.push_back(field);
  return field;
}

std::shared_ptr<FormField> BusinessFormViewController::makeTextField(Rect frame, std::string placeholder,
                                                                 FormField::Kind kind) {
  auto field = makeField(kind, frame, std::move(placeholder));
  if (kind == FormField::Kind::Digits || kind == FormField::Kind::Card) {
    field->textField()->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    // The number pad has no return key, so the Done key set in makeField cannot close it.
    addDoneButtonForNumberPad(*field->textField());
  }
  return field;
}

std::shared_ptr<FormField> BusinessFormViewController::makePhoneField(Rect frame, std::string placeholder,
                                                                  bool startsWithLoginName) {
  auto field = makeField(FormField::Kind::Phone, frame, std::move(placeholder));
  field->textField()->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  addDoneButtonForNumberPad(*field->textField());
  // Through setValue, because no editing takes place here that would store the digits and group
  // the text.
  if (startsWithLoginName) field->setValue(User::currentUser().loginName());
  return field;
}

std::shared_ptr<FormField> BusinessFormViewController::makeAmountField(Rect frame, std::string placeholder,
                                                                   FormField::AmountKeys keys) {
  auto field = makeField(FormField::Kind::Amount, frame, std::move(placeholder));
  if (keys == FormField::AmountKeys::Keypad) {
    field->keypad_ =
        NVXSafeKeyboardView::numberPadWithInputField(field->textField(), NVXSafeKeyboardView::kAmountStyle);
  } else {
    addDoneButtonForDecimalPad(*field->textField());
  }
  return field;
}

std::shared_ptr<FormField> BusinessFormViewController::makeChoiceField(Rect frame) {
  auto field = makeField(FormField::Kind::Choice, frame, {});
  field->textField()->setTextAlignment(platform::ui::TextAlignment::Right);
  // With its own touches off, the text field lets a tap through to the row, where didSelectRow
  // runs the row's action.
  field->textField()->setUserInteractionEnabled(false);
  return field;
}

// Matches by address. Null means a text field that no factory here made, and the callbacks then
// let its input through unfiltered.
std::shared_ptr<FormField> BusinessFormViewController::fieldOf(const platform::ui::TextField& text) const {
  for (const auto& field : fields_) {
    if (field->textField().get() == &text) return field;
  }
  return nullptr;
}

void BusinessFormViewController::closeKeyboards() {
  for (const auto& field : fields_) field->textField()->resignFirstResponder();
}

void BusinessFormViewController::reloadForm() {
  if (tableView_) tableView_->reloadData();
}

void BusinessFormViewController::scrollTo(double y) {
  if (tableView_) tableView_->setContentOffset({tableView_->contentOffset().x, y}, true);
}

// --- the road --------------------------------------------------------------------------------------

void BusinessFormViewController::theNextStep() {
  // Ending the edit runs didEndEditing, which writes the value the checks read; without it they
  // would judge the value from before this edit.
  closeKeyboards();
  if (*inquiryRunning_) return;
  for (const FormCheck& check : formChecks()) {
    // The first failure ends the walk, so a later check may rely on the earlier ones having
    // passed. A check without a passes function counts as passed.
    if (check.passes && !check.passes()) return refuse(check);
  }
  if (!needsReaderGate()) return queryTrans();
  auto weak = platform::weakSelf(this);
  // The answer may come after the user has left, hence the weak pointer. A gate that is not ready
  // ends the road without a prompt from here.
  swiperValid([weak](bool ready) {
    if (!ready) return;
    if (auto form = weak.lock()) form->queryTrans();
  });
}

void BusinessFormViewController::refuse(const FormCheck& check) {
  if (check.refused) return check.refused();
  promptUser(check.prompt);
}

void BusinessFormViewController::queryTrans() {
  // Asked again although theNextStep asked already: the gate can answer later, so two taps may
  // both get past the first test before either inquiry starts.
  if (*inquiryRunning_) return;
  *inquiryRunning_ = true;
  // An override has to reach inquiryReplied on every outcome; until then the flag stays set and
  // Next does nothing.
  inquire();
}

void BusinessFormViewController::inquire() {
  *inquiryRunning_ = false;
  // The flag is down before the hand-off, so Next works again when the user returns from the
  // screen it opened.
  handOff();
}

// Frees the road on success and failure alike, so a failed inquiry can be sent again. A failure
// that prompts with an empty text shows "Error_Unknown".
void BusinessFormViewController::inquiryEnded(bool prompts, const std::string& text) {
  *inquiryRunning_ = false;
  if (prompts) promptUser(text.empty() ? localized("Error_Unknown") : text);
}

void BusinessFormViewController::promptUser(const std::string& text) { showPrompt(text); }

void BusinessFormViewController::getPhoneNumberSuccess(const std::string& phoneNumber) {
  // Without a target, or when its field is gone, the number goes to the first phone field in the
  // order they were made. A form with no phone field drops it.
  auto field = contactTarget_.lock();
  if (!field) {
    for (const auto& f : fields_) {
      if (f->kind() == FormField::Kind::Phone) {
        field = f;
        break;
      }
    }
  }
  if (!field) return;
  field->setValue(phoneNumber);
  // After setValue, so the hook sees the new value. fieldEnded is not called, since nothing was
  // edited.
  phonePicked(*field);
}

std::shared_ptr<platform::ui::Button> BusinessFormViewController::addressBookButton(
    const std::shared_ptr<FormField>& field) {
  auto weak = platform::weakSelf(this);
  std::weak_ptr<FormField> target = field;
  return ButtonExt::buttonWithFrame(Rect{0, 0, 30, 30}, "add.png", "add.png", this, [weak, target](platform::ui::Control&) {
    auto form = weak.lock();
    if (!form) return;
    // Noted before the picker opens, because getPhoneNumberSuccess receives only the number and
    // not the row it was asked for.
    form->contactTarget_ = target;
    form->getPhoneNumberFromAddressBook();
  });
}

// --- table -----------------------------------------------------------------------------------------

std::optional<int> BusinessFormViewController::numberOfSections(platform::ui::TableView&) {
  // The other callbacks index this copy, so row counts, cells and heights agree with each other
  // even if the form's state changes before the next reload.
  sections_ = formSections();
  return static_cast<int>(sections_.size());
}

int BusinessFormViewController::numberOfRows(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return static_cast<int>(sections_[section].rows.size());
}

std::shared_ptr<platform::ui::TableViewCell> BusinessFormViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  // An index outside the snapshot gets an empty cell instead of a read past the vector's end.
  if (path.section < 0 || path.section >= static_cast<int>(sections_.size())) return cell;
  const auto& rows = sections_[path.section].rows;
  if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return cell;
  const FormRow& row = rows[path.row];
  if (!row.label.empty()) {
    auto label = platform::ui::Label::create(row.labelFrame, row.label);
    label->setFont(Font::system(16));
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setTextAlignment(row.labelAlignment);
    cell->contentView()->addSubview(label);
  }
  // The text field belongs to its FormField and moves from the former cell into this new one, so
  // typed text survives a reload.
  if (row.field) cell->contentView()->addSubview(row.field->textField());
  for (const auto& view : row.views) cell->contentView()->addSubview(view);
  if (row.plain) cell->setBackgroundView(platform::ui::View::create());
  if (row.onSelect) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else {
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  // An accessory view of the form's own wins over the address-book button, and either one takes
  // the place of the disclosure indicator.
  if (row.accessory) {
    cell->setAccessoryView(row.accessory);
  } else if (row.contactPicker && row.field) {
    cell->setAccessoryView(addressBookButton(row.field));
  }
  return cell;
}

std::optional<double> BusinessFormViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.section < 0 || path.section >= static_cast<int>(sections_.size())) return std::nullopt;
  const auto& rows = sections_[path.section].rows;
  // A height of 0 or less is no answer, which leaves the row at the table's own height.
  if (path.row < 0 || path.row >= static_cast<int>(rows.size()) || rows[path.row].height <= 0) return std::nullopt;
  return rows[path.row].height;
}

// Unlike a row's height, 0 is taken literally here: a section that sets no headerHeight gets no
// room for its header.
std::optional<double> BusinessFormViewController::heightForHeader(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0.0;
  return sections_[section].headerHeight;
}

std::shared_ptr<platform::ui::View> BusinessFormViewController::viewForHeader(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return nullptr;
  const FormSection& s = sections_[section];
  // The form's own view goes before the header text, which is then not shown.
  if (s.headerView) return s.headerView;
  if (s.header.empty()) return nullptr;
  auto header = platform::ui::View::create(Rect{0, 0, 320, s.headerHeight});
  auto label = platform::ui::Label::create(Rect{20, 0, 290, s.headerHeight}, s.header);
  label->setFont(Font::system(16));
  label->setBackgroundColor(platform::ui::Color::clear());
  header->addSubview(label);
  return header;
}

std::optional<double> BusinessFormViewController::heightForFooter(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0.0;
  return sections_[section].footerHeight;
}

std::shared_ptr<platform::ui::View> BusinessFormViewController::viewForFooter(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return nullptr;
  return sections_[section].footer;
}

void BusinessFormViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  // Deselected before the action runs, so the row is not still highlighted when the user comes
  // back from a screen the action pushed.
  table.deselectRow(path, false);
  if (path.section < 0 || path.section >= static_cast<int>(sections_.size())) return;
  const auto& rows = sections_[path.section].rows;
  if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return;
  // A copy: the action may lay the form out again.
  auto action = rows[path.row].onSelect;
  if (action) action();
}

void BusinessFormViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { closeKeyboards(); }

// --- field input -----------------------------------------------------------------------------------

std::optional<bool> BusinessFormViewController::shouldBeginEditing(platform::ui::TextField& text) {
  auto field = fieldOf(text);
  if (!field) return true;
  if (field->kind() == FormField::Kind::Phone) text.setText(StringsTool::phoneNumberFieldBeginEditing(text.text()));
  if (field->kind() == FormField::Kind::Card) {
    // Undoes the shrinking by showCardNumber, so the number is edited at full size.
    text.setFont(Font::system(FormField::kFontSize));
    text.setText(StringsTool::cardNumberFieldBeginEditing(text.text()));
  }
  return true;
}

void BusinessFormViewController::didBeginEditing(platform::ui::TextField& text) {
  // Here rather than when the field is asked: a field tapped while another is edited is asked
  // first, and the other's end, which follows, takes the table back to the top.
  auto field = fieldOf(text);
  if (!field || !tableView_) return;
  // editCentre, when set, takes precedence over editOffset.
  if (!field->editCentre) return scrollTo(field->editOffset);
  // The field's centre in the table's content: its place in the window less where the content's
  // top stands in the window now.
  const auto bounds = text.bounds();
  // Both points are in window coordinates, so the current scroll cancels out: scrolled 100
  // further, each is 100 less and the difference stays the same.
  const double centre = text.convertToWindow({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2}).y -
                        tableView_->convertToWindow(platform::ui::Point{0, 0}).y;
  // With the centre at 336 and editCentre 120 the table scrolls to 216. With the centre at 80 the
  // result would be -40, which is held at 0.
  scrollTo(std::max(0.0, centre - *field->editCentre));
}

void BusinessFormViewController::didEndEditing(platform::ui::TextField& text) {
  auto field = fieldOf(text);
  if (!field) return;
  switch (field->kind()) {
    case FormField::Kind::Phone:
      field->value_ = StringsTool::clearPhoneNumber(text.text());
      text.setText(StringsTool::phoneNumberFieldEndEditing(field->value_));
      break;
    case FormField::Kind::Amount:
      // An empty amount stays empty, so a check can tell nothing entered from an entered zero.
      if (!text.text().empty()) text.setText(StringsTool::handleInputMoneysEndEditField(text.text()));
      // Read back after the rewrite, so the kept amount is exactly the one shown.
      field->value_ = text.text();
      break;
    case FormField::Kind::Card:
      field->value_ = StringsTool::clearCardNumber(text.text());
      field->showCardNumber();
      break;
    case FormField::Kind::Text:
    case FormField::Kind::Digits:
      field->value_ = text.text();
      break;
    case FormField::Kind::Choice:
      // The text may be a name cut to kChoiceChars, so copying it would lose the rest of value_.
      // The scroll and the hook are skipped as well.
      return;
  }
  scrollTo(0);
  // Last, so that the form's hook finds the final value.
  fieldEnded(*field);
}

std::optional<bool> BusinessFormViewController::shouldChangeCharacters(platform::ui::TextField& text,
                                                                       platform::Range16 range,
                                                                       const std::string& replacement) {
  auto field = fieldOf(text);
  if (!field) return true;
  switch (field->kind()) {
    case FormField::Kind::Phone: {
      auto edit = StringsTool::isPhoneNumberField(text.text(), range, replacement, field->closesAtEleven);
      // Written before the keyboard closes, because closing ends the edit and didEndEditing takes
      // the value from this text.
      if (edit.setText) text.setText(*edit.setText);
      if (edit.closeKeyboard) text.resignFirstResponder();
      return edit.shouldChange;
    }
    case FormField::Kind::Amount:
      return StringsTool::isMoneyField(text.text(), range, replacement);
    case FormField::Kind::Digits:
      // An empty replacement is a deletion and always allowed. The rest of the text need not be
      // looked at, since digits put among digits remain digits.
      return replacement.empty() || StringsTool::isNumber(replacement);
    case FormField::Kind::Card:
      return StringsTool::isCardNumberField(text.text(), range, replacement);
    case FormField::Kind::Text:
    case FormField::Kind::Choice:
      return true;
  }
  return true;
}

std::optional<bool> BusinessFormViewController::shouldReturn(platform::ui::TextField&) {
  // Ending the edit this way also stores the field's value, through didEndEditing.
  closeKeyboards();
  return true;
}

}  // namespace nvx
