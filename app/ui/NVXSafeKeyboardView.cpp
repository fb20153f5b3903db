/*
 * Builds a keypad of picture buttons and puts it between a text field and the screen's own
 * delegate. A tap goes through buttonPressed to the field's insertion, where
 * textFieldShouldChangeCharacters can refuse the change before it lands. Field events then run
 * valuechange, which repairs text that is out of form however it got there. Other delegate
 * questions pass to the earlier delegate, with yes as the default. The link to the field is weak,
 * so the key actions do nothing once the field is gone.
 */
#include "app/ui/NVXSafeKeyboardView.h"

#include <cstdio>
#include <string_view>

#include "core/text/StringsTool.h"
#include "core/text/TextNumber.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextEditing.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Control;
using platform::ui::ControlState;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Rect;
using platform::ui::TextField;
namespace ControlEvent = platform::ui::ControlEvent;

namespace {

struct SafeKey {
  int tag;
  Rect frame;
  const char* normal;
  const char* highlighted;
  const char* disabled;   // only keys that the card-number style switches off
};

// Cells count from 1, three to a row: k = 11 is column 1, row 3, so x = 79 + 15 = 94 and y = 150 +
// 13 = 163.
Rect gridKey(int k) { return Rect{((k - 1) % 3) * 79.0 + 15, ((k - 1) / 3) * 50.0 + 13, 64, 40}; }

// Buttons are added in this order, and for the digit keys the tag is also the digit that gets
// typed.
const SafeKey kSafeKeys[15] = {
    {1, gridKey(1), "s_keyboard_1.png", "s_keyboard_1_hover.png", nullptr},
    {2, gridKey(2), "s_keyboard_2.png", "s_keyboard_2_hover.png", nullptr},
    {3, gridKey(3), "s_keyboard_3.png", "s_keyboard_3_hover.png", nullptr},
    {4, gridKey(4), "s_keyboard_4.png", "s_keyboard_4_hover.png", nullptr},
    {5, gridKey(5), "s_keyboard_5.png", "s_keyboard_5_hover.png", nullptr},
    {6, gridKey(6), "s_keyboard_6.png", "s_keyboard_6_hover.png", nullptr},
    {7, gridKey(7), "s_keyboard_7.png", "s_keyboard_7_hover.png", nullptr},
    {8, gridKey(8), "s_keyboard_8.png", "s_keyboard_8_hover.png", nullptr},
    {9, gridKey(9), "s_keyboard_9.png", "s_keyboard_9_hover.png", nullptr},
    {NVXSafeKeyboardView::kDotTag, gridKey(10), "s_keyboard_dot.png", "s_keyboard_dot_hover.png",
     "s_keyboard_dot_disable.png"},
    {0, gridKey(11), "s_keyboard_0.png", "s_keyboard_0_hover.png", nullptr},
    {NVXSafeKeyboardView::kDoubleZeroTag, gridKey(12), "s_keyboard_00.png", "s_keyboard_00_hover.png",
     "s_keyboard_00_disable.png"},
    {NVXSafeKeyboardView::kDeleteTag, Rect{252, 13, 64, 40}, "s_keyboard_x.png", "s_keyboard_x_hover.png", nullptr},
    {NVXSafeKeyboardView::kClearTag, Rect{252, 63, 64, 40}, "s_keyboard_c.png", "s_keyboard_c_hover.png", nullptr},
    {NVXSafeKeyboardView::kHideTag, Rect{252, 113, 64, 90}, "s_keyboard_hide.png", "s_keyboard_hide_hover.png",
     nullptr},
};

// The most an amount field may hold, as the integer part of its "%.2f" print.
constexpr std::string_view kMaxAmountYuan = "100000000";

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "%.2f" print of an amount compared with the limit as decimal text (digits, not binary
// floating point): above 100000000.00?
bool printAboveLimit(std::string_view printed) {
  if (printed.empty() || printed.front() == '-') return false;
  size_t point = printed.find('.');
  std::string_view whole = printed.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : printed.substr(point + 1);
  // A print that is not a plain number, such as "inf" or "nan", counts as not above the limit.
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
  }
  // The print has no leading zeros, so a longer whole part is the larger number; at equal length,
  // comparing characters gives the numeric order.
  if (whole.size() != kMaxAmountYuan.size()) return whole.size() > kMaxAmountYuan.size();
  if (whole != kMaxAmountYuan) return whole > kMaxAmountYuan;
  // With exactly 100000000 before the point only the decimals decide: ".00" is still allowed,
  // ".01" is above.
  return fraction.find_first_not_of('0') != std::string_view::npos;
}

std::string amountRules(const std::string& text) {
  std::u16string t = platform::toUtf16(text);
  // 1. At most two decimals.
  size_t point = t.find(u'.');
  // The extra decimals are cut, not rounded: "12.999" has three characters after the point and
  // keeps point + 3 = 5, "12.99".
  if (point != std::u16string::npos && t.size() - point - 1 >= 3) t = t.substr(0, point + 3);
  // 2. A lone point is no amount.
  if (t == u".") t.clear();
  // 3. Leading zeros: every test looks at the same text and the last one that applies wins,
  //    so "005" keeps one zero until the next event.
  std::u16string r = t;
  if (startsWith(t, u"00.") && t.size() >= 3) r = t.substr(1);
  if (startsWith(t, u"00") && t.size() >= 3) r = t.substr(2);
  // "00.5" ends here as "0.5". The "0." test protects an amount below one, and the size test keeps
  // a single "0".
  if (startsWith(t, u"0") && !startsWith(t, u"0.") && t.size() >= 2) r = t.substr(1);
  std::string out = platform::fromUtf16(r);
  // 4. Above the most an amount may be: the first 8 characters of the print.
  char printed[512];
  // The print serves only the limit check, so text within the limit stays as typed, "0." included.
  // 512 bytes hold even the largest double, which has 309 digits before the point.
  std::snprintf(printed, sizeof printed, "%.2f", text::doubleValue(out));
  // "200000000" prints as "200000000.00" and becomes "20000000", one digit shorter and so below
  // the limit again.
  if (printAboveLimit(printed)) out = std::string(printed).substr(0, 8);
  return out;
}

}  // namespace

std::shared_ptr<NVXSafeKeyboardView> NVXSafeKeyboardView::numberPadWithInputField(
    const std::shared_ptr<TextField>& field, int keyBoardStly) {
  return create(Rect{0, 0, 320, 216}, field, keyBoardStly);
}

std::shared_ptr<NVXSafeKeyboardView> NVXSafeKeyboardView::create(Rect frame, const std::shared_ptr<TextField>& field,
                                                                 int keyBoardStly) {
  // Building is a separate step because setTextField calls shared_from_this, which needs a
  // shared_ptr that already owns the object. The style must be set first, since build reads it to
  // switch keys off.
  auto keyboard = std::make_shared<NVXSafeKeyboardView>(frame);
  keyboard->skeyStly_ = keyBoardStly;
  keyboard->build(field);
  return keyboard;
}

void NVXSafeKeyboardView::build(const std::shared_ptr<TextField>& field) {
  // The handlers hold the keypad weakly: the keypad owns its buttons, so a strong capture in their
  // actions would be a cycle that keeps it alive for good.
  auto weak = platform::weakSelf(this);
  setTextField(field);
  if (field) {
    field->addTarget(this, ControlEvent::AllEvents, [weak](Control&) {
      if (auto self = weak.lock()) self->valuechange();
    });
    // The earlier delegate must be read before the keypad takes its place; otherwise the keypad
    // would store itself and textFieldShouldReturn would call itself without end.
    delegate_ = field->delegate();
    field->setDelegate(weak);
  }

  // Added before the keys so that they lie in front of it.
  auto background = ImageView::create(frame());
  background->setImage(Image::named("n_keyboard_bg.png"));
  addSubview(background);

  for (const SafeKey& key : kSafeKeys) {
    auto button = Button::create(key.frame, ButtonType::Custom);
    button->setTag(key.tag);
    button->setBackgroundImage(Image::named(key.normal), ControlState::Normal);
    button->setBackgroundImage(Image::named(key.highlighted), ControlState::Highlighted);
    if (key.disabled) {
      button->setBackgroundImage(Image::named(key.disabled), ControlState::Disabled);
      // The style is looked at only once here; a later setSkeyStly changes the text rules but not
      // which keys are enabled.
      if (skeyStly_ == kCardNumberStyle) button->setEnabled(false);
    }
    button->addTarget(this, ControlEvent::TouchUpInside, [weak](Control& sender) {
      if (auto self = weak.lock()) self->buttonPressed(sender);
    });
    addSubview(button);
  }
}

// Sets only the link and the input view. The event listener and the delegate are attached in
// build, so calling this alone for another field does not bring valuechange or the filter with it.
void NVXSafeKeyboardView::setTextField(const std::shared_ptr<TextField>& field) {
  textField_ = field;
  if (field) field->setInputView(shared_from_this());
}

void NVXSafeKeyboardView::buttonPressed(const Control& key) {
  auto field = textField();
  if (!field) return;
  const int tag = key.tag();
  if (tag >= 0 && tag <= 9) {
    insert(std::to_string(tag));
  } else if (tag == kDeleteTag) {
    field->deleteBackward();
  } else if (tag == kHideTag) {
    done();
  } else if (tag == kDoubleZeroTag) {
    // Both zeros are one insertion, so the filter accepts or refuses them together; in an empty
    // amount field it refuses and the text stays empty.
    insert("00");
  } else if (tag == kDotTag) {
    insertDot();
  } else if (tag == kClearTag) {
    field->setText("");
  }
}

void NVXSafeKeyboardView::insert(const std::string& text) {
  if (auto field = textField()) field->insertText(text);
}

bool NVXSafeKeyboardView::isExistDot() const {
  auto field = textField();
  return field && field->text().find('.') != std::string::npos;
}

void NVXSafeKeyboardView::insertDot() {
  auto field = textField();
  if (!field || isExistDot()) return;
  field->insertText(".");
  // The money filter may refuse the point (it would leave three decimals): then nothing changes.
  if (!isExistDot()) return;
  const std::string& text = field->text();
  // A point at the end stays bare so that decimals can follow: "12." is left alone, while "12.34"
  // is already complete. The text cannot be empty here, because it was just found to hold a point.
  if (text.back() != '.') field->setText(StringsTool::handleInputMoneysEndEditField(text));
}

void NVXSafeKeyboardView::deleteBack() {
  auto field = textField();
  if (!field) return;
  const std::string text = field->text();
  // The range is in UTF-16 units and covers a whole character, so an emoji before the caret loses
  // both its units. With the caret at 0 there is no range and the text stays the same.
  auto before = platform::ui::TextEditing::characterBefore(text, field->caret16());
  if (!before) {
    field->setText(text);
    return;
  }
  field->setText(platform::u16replace(text, *before, "").value_or(text));
}

void NVXSafeKeyboardView::done() {
  auto field = textField();
  // Giving up the focus ends editing, so in the amount style hiding the keypad also turns "12"
  // into "12.00" through textFieldDidEndEditing.
  if (field && textFieldShouldReturn(*field)) field->resignFirstResponder();
}

namespace {

// At most 32 characters of a card number, its grouping spaces not counted: a number the screen
// grouped in fours when editing ended (39 characters for 32 digits) keeps every digit.
std::string cutToCardLength(const std::string& text) {
  constexpr size_t kMaxCharacters = 32;
  const std::u16string units = platform::toUtf16(text);
  size_t counted = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u' ') continue;
    // The cut falls right after the 32nd counted character. With 36 digits in groups of four that
    // is index 38, so 39 units remain: 32 digits and 7 spaces.
    if (++counted == kMaxCharacters) return i + 1 < units.size() ? platform::u16substr(text, 0, i + 1) : text;
  }
  return text;
}

}  // namespace

void NVXSafeKeyboardView::valuechange() {
  auto field = textField();
  if (!field) return;
  const std::string text = field->text();
  std::string out;
  // Any style other than kAmountStyle gets the card-number rules, here and in
  // textFieldShouldChangeCharacters.
  if (skeyStly_ != kAmountStyle) {
    out = cutToCardLength(text);
  } else {
    out = amountRules(text);
  }
  // This runs on touches as well as edits, so text already in form is not written back.
  if (out != text) field->setText(out);
}

bool NVXSafeKeyboardView::textFieldShouldBeginEditing(TextField& field) {
  auto earlier = delegate();
  return earlier ? earlier->shouldBeginEditing(field).value_or(true) : true;
}

void NVXSafeKeyboardView::textFieldDidBeginEditing(TextField& field) {
  if (auto earlier = delegate()) earlier->didBeginEditing(field);
}

bool NVXSafeKeyboardView::textFieldShouldEndEditing(TextField& field) {
  auto earlier = delegate();
  return earlier ? earlier->shouldEndEditing(field).value_or(true) : true;
}

void NVXSafeKeyboardView::textFieldDidEndEditing(TextField& field) {
  // The text is completed before the earlier delegate is told, so a screen that reads the field in
  // didEndEditing sees "12.00", not "12".
  if (skeyStly_ == kAmountStyle) field.setText(StringsTool::handleInputMoneysEndEditField(field.text()));
  if (auto earlier = delegate()) earlier->didEndEditing(field);
}

bool NVXSafeKeyboardView::textFieldShouldReturn(TextField& field) {
  auto earlier = delegate();
  return earlier ? earlier->shouldReturn(field).value_or(true) : true;
}

bool NVXSafeKeyboardView::textFieldShouldClear(TextField& field) {
  auto earlier = delegate();
  return earlier ? earlier->shouldClear(field).value_or(true) : true;
}

// Judges a change before it is made, while valuechange corrects text already in the field. In the
// amount style, typing 5 after "0" is refused and leaves "0", but "05" set by a program becomes
// "5" at the next event.
bool NVXSafeKeyboardView::textFieldShouldChangeCharacters(TextField& field, platform::Range16 range,
                                                          const std::string& replacement) {
  if (skeyStly_ != kAmountStyle) return StringsTool::isCardNumberField(field.text(), range, replacement);
  return StringsTool::isMoneyField(field.text(), range, replacement);
}

}  // namespace nvx
