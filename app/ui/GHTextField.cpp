/*
 * Wraps a platform text field and turns its delegate calls into events for one action. The text is
 * plain while editing and regrouped afterwards for card and mobile numbers; text() removes the
 * separators of those types either way. Each change first passes the length limit and the type's
 * filter. A font reduced to fit the ended text is temporary: the kept font comes back at the next
 * edit. build must follow construction, because the handlers need a weak reference to the field.
 */
#include "app/ui/GHTextField.h"

#include <chrono>
#include <cstdint>

#include "core/text/StringsTool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toolbar.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::BarButtonItem;
using platform::ui::BarButtonSystemItem;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextField;

namespace {

// The platform's autoresizing flags.
constexpr int kGHTextFlexibleWidth = 1 << 1;
constexpr int kGHTextFlexibleHeight = 1 << 4;

// The platform's field font, which a field without a kept font shows.
constexpr Font kPlatformFieldFont = Font::system(12);

// Works byte by byte, which cannot split a UTF-8 character: every byte of a multi-byte one is
// above 0x7F, so none equals a space or hyphen. "138-0013 8000" gives "13800138000".
std::string withoutSeparators(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '-') out.push_back(c);
  }
  return out;
}

}  // namespace

GHTextField::GHTextField(Rect frame) : View(frame) {}

// The weak reference that build takes exists once make_shared owns the object, so build cannot run
// in the constructor.
std::shared_ptr<GHTextField> GHTextField::create(Rect frame) {
  auto field = std::make_shared<GHTextField>(frame);
  field->build();
  return field;
}

GHTextField::~GHTextField() {
  // The inner field may outlive the wrapper (a screen may hold it through getTextFiled).
  if (internalTextField_) internalTextField_->removeTextObservers(this);
}

void GHTextField::build() {
  auto self = platform::sharedSelf(this);
  std::weak_ptr<GHTextField> weak = self;

  internalTextField_ = TextField::create(bounds());
  internalTextField_->setAutoresizingMask(kGHTextFlexibleWidth | kGHTextFlexibleHeight);
  internalTextField_->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  internalTextField_->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
  internalTextField_->setAutocorrectionType(platform::ui::TextAutocorrection::No);
  // Weak, because this view owns the inner field and a strong reference back would keep both
  // alive.
  internalTextField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));

  auto bar = platform::ui::Toolbar::create(Rect{0, 0, frame().width, platform::ui::Toolbar::kHeight});
  bar->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  bar->setTranslucent(true);
  bar->setAutoresizingMask(kGHTextFlexibleWidth);
  bar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace),
                 BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weak](BarButtonItem&) {
                   if (auto f = weak.lock()) f->done();
                 })});
  internalTextField_->setInputAccessoryView(bar);
  addSubview(internalTextField_);

  // No sender is named, so a post from any picker closes the keyboard;
  // GHPickerViewCore::showInView posts this with itself as the sender.
  resignObservation_ = platform::NotificationCenter::shared().observe(
      kResignFirstResponderNotification, nullptr, [weak](const platform::Notification&) {
        if (auto f = weak.lock()) f->endEditing();
      });
  // Registered under this as its key, which the destructor uses to remove it.
  internalTextField_->addTextObserver(this, [weak](TextField&) {
    auto f = weak.lock();
    if (f && f->action_) f->textChanged();
  });
}

std::string GHTextField::text() const {
  const std::string& t = internalTextField_->text();
  if (inputType_ == kInputCardNumber || inputType_ == kInputCardGrouping || inputType_ == kInputMobileNumber) {
    return withoutSeparators(t);
  }
  return t;
}

// Takes plain or grouped text alike, since handleText strips the separators before it groups.
void GHTextField::setText(const std::string& text) {
  internalTextField_->setText(text);
  handleText();
}

void GHTextField::setFont(Font font) {
  font_ = font;
  internalTextField_->setFont(font);
}

// Text already in the field is not regrouped here; that waits for the next setText or the end of
// editing.
void GHTextField::setInputType(int type) {
  inputType_ = type;
  if (type == kInputCardNumber) internalTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
}

void GHTextField::done() { internalTextField_->resignFirstResponder(); }

void GHTextField::endEditing() { internalTextField_->resignFirstResponder(); }

void GHTextField::handleText() {
  // Grouped from the plain text, so that grouping a text twice keeps it grouped.
  if (inputType_ == kInputCardNumber || inputType_ == kInputCardGrouping) {
    internalTextField_->setText(StringsTool::handleCardNumber(text()));
  } else if (inputType_ == kInputMobileNumber) {
    internalTextField_->setText(StringsTool::handlePhoneNumber(text()));
  } else {
    internalTextField_->setText(internalTextField_->text());
  }
}

void GHTextField::textChanged() { report(kEventTextChanged); }

void GHTextField::setFrame(Rect frame) {
  View::setFrame(frame);
  // The inner field is missing until build has run. It gets the bounds, not the frame, because it
  // lies in this view's coordinates.
  if (internalTextField_) internalTextField_->setFrame(bounds());
}

// The action may release the field or set another action while it runs. keep holds the field, and
// the local copy holds the function being run. Locking a weak reference gives null for an object
// without a shared owner, where shared_from_this would throw.
void GHTextField::report(int event) {
  auto keep = weak_from_this().lock();
  if (auto action = action_) action(*this, event);
}

void GHTextField::applyFont() { internalTextField_->setFont(font_.value_or(kPlatformFieldFont)); }

// --- the inner field's delegate ---

std::optional<bool> GHTextField::shouldBeginEditing(TextField&) {
  // Undoes a size that didEndEditing set for the previous text.
  applyFont();
  // Shows the plain text for editing, so the filters and the length limit start without the
  // grouping separators.
  internalTextField_->setText(text());
  report(kEventWillBeginEditing);
  return true;
}

void GHTextField::didBeginEditing(TextField&) { report(kEventDidBeginEditing); }

std::optional<bool> GHTextField::shouldEndEditing(TextField&) {
  report(kEventWillEndEditing);
  return true;
}

// The order matters: the text is grouped first, then the kept font is restored, so the fitting
// measures the final text from the full size and not from an earlier reduced one.
void GHTextField::didEndEditing(TextField&) {
  auto keep = weak_from_this().lock();
  handleText();
  applyFont();
  TextField& f = *internalTextField_;
  // The text helper gets the measuring as a function and so needs no view code of its own. The box
  // is 1000 wide, which gives long text room on one line.
  double size = StringsTool::handleCardNumberEndedEditField(
      f.text(), f.font().size, f.frame().width, [](std::string_view text, double fontSize) {
        return platform::ui::TextMetrics::measure(text, Font::system(fontSize), platform::ui::Size{1000, 20}).width;
      });
  // Goes to the inner field alone; font_ keeps the size that the next edit starts from.
  if (size != f.font().size) f.setFont(Font::system(size));
  report(kEventDidEndEditing);
}

std::optional<bool> GHTextField::shouldChangeCharacters(TextField& field, platform::Range16 range,
                                                        const std::string& replacement) {
  auto keep = weak_from_this().lock();
  // The limit holds for every change, a paste included, and also for a text that a filter
  // would write into the field itself.
  const auto current = static_cast<int64_t>(platform::u16len(field.text()));
  // Counts UTF-16 units, as the range does, and is signed so that the subtraction cannot wrap.
  // With a limit of 11 and 11 units present, replacing 2 by 2 gives 11 and passes; inserting one
  // more gives 12 and is refused.
  const int64_t newLength =
      current - static_cast<int64_t>(range.length) + static_cast<int64_t>(platform::u16len(replacement));
  if (newLength > maxLength_) return false;

  switch (inputType_) {
    case kInputCardNumber:
      if (!StringsTool::isCardNumberField(field.text(), range, replacement)) return false;
      break;
    case kInputAmount:
      if (!StringsTool::isMoneyField(field.text(), range, replacement)) return false;
      break;
    case kInputMobileNumber: {
      auto edit = StringsTool::isPhoneNumberField(field.text(), range, replacement, true);
      // The filter may write the text itself, close the keyboard and refuse the platform's own
      // change. The text is written before the keyboard closes, because the end of editing
      // regroups whatever the field holds by then.
      if (edit.setText) field.setText(*edit.setText);
      if (edit.closeKeyboard) field.resignFirstResponder();
      if (!edit.shouldChange) return false;
      break;
    }
    default:
      break;
  }

  // Reached by accepted changes; a refused one reports nothing here.
  if (action_) {
    report(kEventWillChange);
    auto weak = platform::weakSelf(this);
    // The field applies the change after this method returns, so the report is put off until
    // text() gives the new value. The weak reference lets a field that has gone by then be
    // skipped.
    platform::dispatchAfter(std::chrono::milliseconds(1), [weak] {
      if (auto f = weak.lock()) f->textChanged();
    });
  }
  return true;
}

std::optional<bool> GHTextField::shouldClear(TextField&) {
  report(kEventWillChange);
  return true;
}

std::optional<bool> GHTextField::shouldReturn(TextField& field) {
  // The action may release the field during the report, and the inner field is still needed on the
  // next line.
  auto keep = weak_from_this().lock();
  report(kEventWillChange);
  // Ending the edit leads to didEndEditing, which regroups the text and reports the end.
  field.resignFirstResponder();
  return true;
}

}  // namespace nvx
