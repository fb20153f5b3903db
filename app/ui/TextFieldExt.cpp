/*
 * Builds text fields that carry an integer input type, and gives each type its keystroke filter,
 * formatting, clean value and validity test. The factories lay down a common look, add a Done bar,
 * store the type and then apply what differs for it; the editing functions read the type back from
 * the field and branch on it. A screen calls them from its delegate in editing order: begin strips
 * the display separators, the filter judges keystrokes, and end returns the clean value while the
 * field shows the formatted one. The field's own text and font are the only state, so what one
 * step leaves there is what the next one starts from.
 */
#include "app/ui/TextFieldExt.h"

#include <cstdio>

#include "app/ui/FontExt.h"
#include "core/text/MoneyFormat.h"
#include "core/text/StringsTool.h"
#include "core/text/TextExt.h"
#include "core/text/TextNumber.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toolbar.h"

namespace nvx {

using platform::ui::BarButtonItem;
using platform::ui::BarButtonSystemItem;
using platform::ui::BarStyle;
using platform::ui::Font;
using platform::ui::KeyboardType;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::TextFieldViewMode;
using platform::ui::Toolbar;

namespace {

// The platform's autoresizing flag for a flexible width.
constexpr int kTextFieldExtFlexibleWidth = 1 << 1;

// Both mobile types share one filter, one format and one validity rule; only their look differs.
bool isMobileType(int type) { return type == TextFieldType::Mobile || type == TextFieldType::MobileNoClear; }

// "%.2f" of the text's value. An amount typed through the amount filter has at most two decimals
// and is at most 100,000,000, so the double holds it closely enough that the printed cents are
// exactly the typed ones.
std::string amountText(std::string_view text) {
  // The largest filtered amount, 100000000.00, takes 12 characters. For a longer value snprintf
  // cuts the text at the buffer's end instead of writing past it. A text of "12.5" gives "12.50".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", text::doubleValue(text));
  return buf;
}

// Puts a Done bar above the keyboard whose Done item runs done.
void installDoneBar(TextField& field, std::function<void()> done) {
  auto bar = Toolbar::create(Rect{0, 0, 320, Toolbar::kHeight});
  bar->setBarStyle(BarStyle::BlackTranslucent);
  bar->setTranslucent(true);
  bar->setAutoresizingMask(kTextFieldExtFlexibleWidth);
  auto doneItem = BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [done = std::move(done)](BarButtonItem&) {
    // Calling an empty std::function would throw, so without an action the Done item does nothing.
    if (done) done();
  });
  // The flexible space takes up the free width and so pushes Done to the right end.
  bar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), doneItem});
  field.setInputAccessoryView(bar);
  field.setInputView(nullptr);
}

// The field the bar belongs to, known weakly: the bar is the field's own accessory.
std::weak_ptr<TextField> weakField(TextField& field) {
  // The field must already be owned by a shared_ptr. Otherwise the lock yields null, the weak
  // pointer stays empty and the Done item silently does nothing.
  return std::static_pointer_cast<TextField>(field.weak_from_this().lock());
}

// The look every typed field shares, for the type.
void applyTypeLook(TextField& field, int type) {
  // Types not listed keep the number pad and the clear button of the base look. Amount is not
  // handled here: typedField sets its decimal pad itself, which is why an Amount field from
  // groupField stays on the number pad.
  switch (type) {
    case TextFieldType::MobileNoClear:
      field.setClearButtonMode(TextFieldViewMode::Never);
      break;
    case TextFieldType::RequiredText:
      field.setKeyboardType(KeyboardType::Default);
      break;
    case TextFieldType::Password:
    case TextFieldType::AnyPassword:
      field.setKeyboardType(KeyboardType::Default);
      field.setSecureTextEntry(true);
      break;
    default:
      break;
  }
}

std::shared_ptr<TextField> typedField(Rect frame, int type, std::string_view placeholder, bool actionReturn) {
  // This must be the overload without a type. The one with a type calls typedField, so using it
  // here would recurse without end.
  auto field = TextFieldExt::textFieldWithFrame(frame, placeholder);
  if (actionReturn) {
    TextFieldExt::addDoneButtonToolBarActionReturn(*field);
  } else {
    TextFieldExt::addDoneButtonToolBar(*field);
  }
  TextFieldExt::setType(*field, type);
  if (type == TextFieldType::Amount) field->setKeyboardType(KeyboardType::DecimalPad);
  applyTypeLook(*field, type);
  return field;
}

std::shared_ptr<TextField> groupField(int type, std::string_view placeholderKey, bool actionReturn) {
  std::string placeholder = placeholderKey.empty() ? std::string() : platform::Strings::localized(placeholderKey);
  auto field = TextFieldExt::textFieldWithFrame(TextFieldExt::kGroupCellFieldFrame, placeholder);
  if (actionReturn) {
    TextFieldExt::addDoneButtonToolBarActionReturn(*field);
  } else {
    TextFieldExt::addDoneButtonToolBar(*field);
  }
  TextFieldExt::setType(*field, type);
  if (isMobileType(type)) {
    Rect f = field->frame();
    // Only the width changes: the field still starts at x 111 but now ends at 271 instead of 305.
    f.width = 160;
    field->setFrame(f);
  }
  applyTypeLook(*field, type);
  return field;
}

}  // namespace

// --- factories ---

std::shared_ptr<TextField> TextFieldExt::textFieldWithFrame(Rect frame, std::string_view placeholder) {
  auto field = TextField::create(frame);
  field->setPlaceholder(std::string(placeholder));
  field->setFont(FontExt::defaultTextFieldFont());
  field->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  field->setTextAlignment(platform::ui::TextAlignment::Left);
  // The number pad is only the starting point. applyTypeLook replaces it for required text and
  // passwords, so it has to run after this function.
  field->setKeyboardType(KeyboardType::NumberPad);
  field->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
  field->setClearButtonMode(TextFieldViewMode::WhileEditing);
  return field;
}

std::shared_ptr<TextField> TextFieldExt::textFieldWithFrame(Rect frame, int type, std::string_view placeholder) {
  return typedField(frame, type, placeholder, false);
}

std::shared_ptr<TextField> TextFieldExt::textFieldActionReturnWithFrame(Rect frame, int type,
                                                                        std::string_view placeholder) {
  return typedField(frame, type, placeholder, true);
}

std::shared_ptr<TextField> TextFieldExt::groupCellTextFieldWithType(int type, std::string_view placeholderKey) {
  return groupField(type, placeholderKey, false);
}

std::shared_ptr<TextField> TextFieldExt::groupCellTextFieldActionReturnWithType(int type,
                                                                                std::string_view placeholderKey) {
  return groupField(type, placeholderKey, true);
}

std::shared_ptr<TextField> TextFieldExt::chineseNameTextField() { return TextField::create(); }

// --- Done bars ---

void TextFieldExt::addDoneButtonToolBar(TextField& field) {
  installDoneBar(field, [weak = weakField(field)] {
    if (auto f = weak.lock()) f->resignFirstResponder();
  });
}

void TextFieldExt::addDoneButtonToolBarActionReturn(TextField& field) {
  // The delegate is asked about the field itself, as the return key would ask it, not about the
  // Done item: a delegate treats its argument as a text field (resigns it, compares it with its
  // own fields), which the item is not.
  installDoneBar(field, [weak = weakField(field)] {
    // The answer is dropped, and nothing here closes the keyboard; that is left to the delegate.
    // Without a delegate, Done has no effect.
    if (auto f = weak.lock()) (void)textFieldShouldReturn(*f);
  });
}

void TextFieldExt::addDoneButtonToolBar(TextField& field, std::function<void()> action) {
  // The Done item keeps the action, and the field's bar holds the item. An action that needs the
  // field should capture it weakly, as the two overloads above do, or the field would keep itself
  // alive.
  installDoneBar(field, std::move(action));
}

std::optional<bool> TextFieldExt::textFieldShouldReturn(TextField& field) {
  auto delegate = field.delegate();
  if (!delegate) return std::nullopt;
  return delegate->shouldReturn(field);
}

// --- editing ---

bool TextFieldExt::shouldChangeCharactersInRange(TextField& field, platform::Range16 range,
                                                 std::string_view replacementString) {
  const int t = type(field);
  // For card numbers and amounts the rule only gives a verdict on the text as it stands before the
  // keystroke; the field is not changed here.
  if (t == TextFieldType::CardNumber) return StringsTool::isCardNumberField(field.text(), range, replacementString);
  if (t == TextFieldType::Amount) return StringsTool::isMoneyField(field.text(), range, replacementString);
  if (isMobileType(t)) {
    auto edit = StringsTool::isPhoneNumberField(field.text(), range, replacementString, true);
    // The text goes in before the keyboard closes, so that formatting at the end of editing sees
    // the complete number.
    if (edit.setText) field.setText(*edit.setText);
    if (edit.closeKeyboard) field.resignFirstResponder();
    return edit.shouldChange;
  }
  return true;
}

void TextFieldExt::shrinkFontToFit(TextField& field) {
  // The search starts at the field's current size and only goes down, so a field that was shrunk
  // once does not grow back here.
  double size = StringsTool::handleCardNumberEndedEditField(
      field.text(), field.font().size, field.frame().width, [](std::string_view text, double fontSize) {
        return platform::ui::TextMetrics::measure(text, Font::system(fontSize)).width;
      });
  if (size != field.font().size) field.setFont(Font::system(size));
}

void TextFieldExt::textFieldShouldBeginEditing(TextField& field) {
  // Undoes an earlier shrinkFontToFit. Without this reset the font would stay small for a shorter
  // number typed later.
  field.setFont(FontExt::defaultTextFieldFont());
  const int t = type(field);
  if (t == TextFieldType::CardNumber) {
    field.setText(StringsTool::cardNumberFieldBeginEditing(field.text()));
  } else if (t == TextFieldType::Amount) {
    fixMoneyInputEditingBegin(field);
  } else if (isMobileType(t)) {
    field.setText(StringsTool::phoneNumberFieldBeginEditing(field.text()));
  }
}

std::string TextFieldExt::textFieldDidEndEditing(TextField& field) {
  const int t = type(field);
  if (t == TextFieldType::CardNumber) {
    std::string clean = StringsTool::clearCardNumber(field.text());
    // Grouped from the clean digits, so a text that still holds spaces comes out grouped too.
    field.setText(StringsTool::handleCardNumber(clean));
    // Runs after grouping because the added spaces widen the text that has to fit.
    shrinkFontToFit(field);
    return clean;
  }
  if (t == TextFieldType::Amount) {
    field.setText(StringsTool::handleInputMoneysEndEditField(field.text()));
    return field.text();
  }
  if (isMobileType(t)) {
    std::string clean = StringsTool::clearPhoneNumber(field.text());
    // For "11122223333" the field shows "111-2222-3333", while the caller gets the digits alone.
    field.setText(StringsTool::handlePhoneNumber(clean));
    return clean;
  }
  return field.text();
}

std::string TextFieldExt::realText(TextField& field) {
  const int t = type(field);
  if (t == TextFieldType::CardNumber) return StringsTool::clearCardNumber(field.text());
  if (t == TextFieldType::Amount) {
    // Reading an amount also rewrites the field: "12.5" becomes "12.50" on screen.
    field.setText(amountText(field.text()));
    return field.text();
  }
  if (isMobileType(t)) return StringsTool::clearPhoneNumber(field.text());
  return field.text();
}

bool TextFieldExt::isNotValid(TextField& field) {
  switch (type(field)) {
    case TextFieldType::CardNumber:
      return !text::isCardNumValid(realText(field));
    case TextFieldType::Amount:
      // Because realText writes the amount back, even this validity test changes the text shown.
      return !text::isMoneyValid(realText(field));
    case TextFieldType::Mobile:
    case TextFieldType::MobileNoClear:
      return !StringsTool::isPhoneNumber(realText(field));
    case TextFieldType::RequiredNumber:
    case TextFieldType::RequiredText:
      return text::isEmpty(field.text());
    case TextFieldType::Password:
      return !StringsTool::isPassword(field.text());
    case TextFieldType::AnyPassword:
      return !StringsTool::string(field.text(), 6, 20);
    // Free text and unknown type values have no rule and so count as valid.
    default:
      return false;
  }
}

void TextFieldExt::fixMoneyInputEditingBegin(TextField& field) {
  const std::string& t = field.text();
  // "100.00" becomes "100", "100.50" stays, and ".00" alone leaves an empty field. The suffix is
  // plain ASCII, so cutting three bytes removes exactly three characters. substr makes its own
  // copy, so the new text does not depend on the reference t while the field is being changed.
  if (platform::u16len(t) >= 3 && t.ends_with(".00")) field.setText(t.substr(0, t.size() - 3));
}

// Only stores the number. Changing the type of an existing field leaves its keyboard, clear
// button, hidden entry and text as they were; the factories set the look separately.
void TextFieldExt::setType(TextField& field, int type) { field.setInputType(type); }

int TextFieldExt::type(const TextField& field) { return field.inputType(); }

}  // namespace nvx
