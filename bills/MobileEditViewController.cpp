/*
 * Shows one phone number and its name in a two-row form and sends a rename or a delete of that
 * entry to the server. The number and name must be set before the view loads, because viewDidLoad
 * copies them into the fields. Both requests end in answered(), which prompts and, on success,
 * marks the list screen for a refresh and leaves after the prompt's time. savePhoneInfo compares
 * the fields with the stored values and replaces those only once the server accepted the save, so
 * a later delete still names the entry the server knows.
 */
#include "bills/MobileEditViewController.h"

#include "app/ui/ButtonCreater.h"
#include "bills/BillFormParts.h"
#include "bills/BillsOperations.h"
#include "bills/MobileUsedViewController.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// One delegate serves both fields, and the tag tells its methods which one is calling: the phone
// field gets number formatting, the other the name rules.
constexpr int kPhoneTag = 0;
constexpr int kNameTag = 1;

// Works on a copy and compares single bytes, so chars may hold ASCII only. No byte of a multi-byte
// UTF-8 character equals an ASCII one, so Chinese names stay whole: "小 王" becomes "小王".
std::string without(std::string text, std::string_view chars) {
  std::erase_if(text, [&](char c) { return chars.find(c) != std::string_view::npos; });
  return text;
}

}  // namespace

void MobileEditViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto self = platform::sharedSelf(this);
  // The screen owns the buttons and the buttons own their handlers. A handler holding a strong
  // pointer to the screen would close that circle and keep the screen alive for good.
  std::weak_ptr<MobileEditViewController> weak = self;

  auto makeField = [&](std::string placeholder, int tag) {
    auto field = platform::ui::TextField::create(Rect{100, 8, 190, 30});
    field->setTag(tag);
    field->setPlaceholder(std::move(placeholder));
    field->setFont(Font::system(16));
    field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
    field->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
    return field;
  };
  phoneField_ = makeField(Strings::localized("MobileNumber"), kPhoneTag);
  phoneField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  addDoneButtonForNumberPad(*phoneField_);
  // The number tells the server which entry to rename, so it is shown but not open to editing.
  phoneField_->setEnabled(false);
  nameField_ = makeField("请输入姓名", kNameTag);
  nameField_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  // The shown number may carry separators; savePhoneInfo strips "-" and blanks again before it
  // checks or sends it.
  phoneField_->setText(StringsTool::handlePhoneNumber(phoneNumber_));
  nameField_->setText(phoneUserName_);

  contentTableView_ = billform::formTable(self);

  deleteButton_ = ButtonCreater::barButtonWithText(Strings::localized("删除"));
  deleteButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->deletePhone();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(deleteButton_));

  saveButton_ = ButtonCreater::bigButtonWithText(Strings::localized("确定"));
  saveButton_->setCenter({160, 160});
  saveButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->savePhoneInfo();
  });
  // As a subview of the table the button scrolls with the rows, and its centre is measured in the
  // table's coordinates.
  contentTableView_->addSubview(saveButton_);
}

// The checks run in a fixed order: number, name, any change, save already out. The first that
// fails ends the call, so an empty name is reported as wrong even where the stored name is empty
// too.
void MobileEditViewController::savePhoneInfo() {
  phoneField_->resignFirstResponder();
  nameField_->resignFirstResponder();
  const std::string name = without(nameField_->text(), " ");
  const std::string number = without(phoneField_->text(), "- ");
  if (!StringsTool::isPhoneNumber(number)) return showPrompt(kWrongNumber);
  if (!StringsTool::isChineseOrEnglishName(name)) return showPrompt(kWrongName);
  // Compares the stripped values, the ones that would be sent. With 13912345678 and 小王 stored,
  // typing "小 王" counts as no change.
  if (name == phoneUserName_ && number == phoneNumber_) return showPrompt(kUnchanged);
  // One save at a time: a second tap while the first is out sends nothing.
  if (saving_) return;
  // Set before the request goes out and cleared first thing in the reply, whether it succeeded or
  // not; otherwise one failed save would block all later ones.
  saving_ = true;
  auto weak = platform::weakSelf(this);
  // number and name are captured by value, so the reply stores exactly what was sent, even if the
  // fields were edited in the meantime.
  BillsOperations::confirm("updateRechargeMobileMark",
                           {{"mobile", User::currentUser().loginName()}, {"mobileNo", number}, {"mobileMark", name}},
                           [weak, number, name](Reply<Done> reply) {
                             auto self = weak.lock();
                             if (!self) return;
                             self->saving_ = false;
                             // The entry takes the values only once the server saved them: a save
                             // that failed can be tried again as it stands, and 删除 still names the
                             // number the server holds.
                             if (reply.isOk()) {
                               self->phoneNumber_ = number;
                               self->phoneUserName_ = name;
                             }
                             self->answered(kSaved, reply);
                           });
}

// Uses the stored number, not the field's text, so none of the form's checks apply. "mobile" is
// the account that owns the history, "mobileNo" the entry in it.
void MobileEditViewController::deletePhone() {
  auto weak = platform::weakSelf(this);
  BillsOperations::confirm("deleteRechargeMobileHis",
                           {{"mobile", User::currentUser().loginName()}, {"mobileNo", phoneNumber_}},
                           [weak](Reply<Done> reply) {
                             if (auto self = weak.lock()) self->answered(kDeleted, reply);
                           });
}

// A failed request leaves the screen open for another try and prompts only if the reply asks for
// it.
void MobileEditViewController::answered(const char* done, const Reply<Done>& reply) {
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) showPrompt(MobileUsedViewController::historyPrompt(reply.text()));
    return;
  }
  // The list is marked before this screen leaves, so the mark is in place when the list shows
  // again. A list that is gone or was never set is skipped.
  if (auto list = needRefreshMe_.lock()) list->setNeedRefresh(true);
  auto weak = platform::weakSelf(this);
  showPrompt(done);
  // Leaving waits until the prompt has had its time. If the screen is gone by then, the weak
  // pointer is empty and nothing happens.
  platform::dispatchAfter(platform::secs(kPromptSeconds), [weak] {
    if (auto screen = weak.lock()) screen->backButtonPressed();
  });
}

// --- table ---------------------------------------------------------------------------------------

int MobileEditViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

// Each call builds a new cell but puts the same field object into it, so typed text outlives a
// reload of the table.
std::shared_ptr<platform::ui::TableViewCell> MobileEditViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto label = platform::ui::Label::create(Rect{20, 8, 80, 30}, path.row == 0 ? "手机号码" : "姓名");
  label->setFont(Font::system(16));
  cell->contentView()->addSubview(label);
  cell->contentView()->addSubview(path.row == 0 ? phoneField_ : nameField_);
  return cell;
}

void MobileEditViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  // Which field is being edited is not tracked, so both are asked to give up the keyboard.
  phoneField_->resignFirstResponder();
  nameField_->resignFirstResponder();
}

// --- fields --------------------------------------------------------------------------------------

void MobileEditViewController::didBeginEditing(platform::ui::TextField& field) {
  if (field.tag() == kPhoneTag) field.setText(StringsTool::phoneNumberFieldBeginEditing(field.text()));
}

// Counterpart of didBeginEditing: the number has one form while edited and another while shown.
// The name is left as typed.
void MobileEditViewController::didEndEditing(platform::ui::TextField& field) {
  if (field.tag() == kPhoneTag) field.setText(StringsTool::phoneNumberFieldEndEditing(field.text()));
}

// Judges the inserted piece, not the text that results from it. A single "A" can therefore be
// typed although savePhoneInfo refuses it as a name; the whole text is checked there.
std::optional<bool> MobileEditViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                     platform::Range16 range,
                                                                     const std::string& replacement) {
  if (field.tag() == kPhoneTag) {
    return billform::phoneFieldChange(field, range, replacement, true);
  }
  // The name: deletions, or text wholly of letters or wholly of Chinese characters.
  return replacement.empty() || StringsTool::isLetter(replacement) || StringsTool::isChineseCharacter(replacement);
}

// Return ends editing just as a tap on the table does; it does not save.
std::optional<bool> MobileEditViewController::shouldReturn(platform::ui::TextField&) {
  touchUpInsideEndedCustomTableView(*contentTableView_);
  return true;
}

}  // namespace nvx
