/*
 * Builds labels with a common look and fits a label's frame to its text. The plain and underlined
 * factories all go through madeLabel, and the ones with a fixed place or a string key start from
 * lableFrame and then override font or colour. Where a property is set twice, the later call wins,
 * so the overrides have to follow the factory call.
 */
#include "app/ui/LabelExt.h"

#include "app/ui/ColorExt.h"
#include "app/ui/FontExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::TextAlignment;

namespace {

constexpr Color kOrange{1.0, 0.5, 0.0, 1.0};

// L is the concrete label type, so callers get an UnderlineUILabel without a cast. The text is
// copied into a string of its own, so the view passed in need not outlive the call.
template <class L>
std::shared_ptr<L> madeLabel(Rect frame, std::string_view text, Font font) {
  auto label = std::make_shared<L>(frame, std::string(text));
  label->setNumberOfLines(0);
  label->setBackgroundColor(ColorExt::defaultLabelBgColor());
  label->setTextAlignment(TextAlignment::Left);
  label->setFont(font);
  return label;
}

}  // namespace

std::shared_ptr<Label> LabelExt::lableFrame(Rect frame, std::string_view text) {
  return madeLabel<Label>(frame, text, FontExt::defaultLabelFont());
}

std::shared_ptr<Label> LabelExt::lableFrame(Rect frame, std::string_view text, double textSize) {
  return madeLabel<Label>(frame, text, Font::system(textSize));
}

std::shared_ptr<Label> LabelExt::lableFrame(Rect frame, std::string_view text, double textSize, Color textColor) {
  auto label = lableFrame(frame, text, textSize);
  label->setTextColor(textColor);
  return label;
}

std::shared_ptr<UnderlineUILabel> LabelExt::UnderLineFrame(Rect frame, std::string_view text) {
  return madeLabel<UnderlineUILabel>(frame, text, FontExt::defaultLabelFont());
}

std::shared_ptr<UnderlineUILabel> LabelExt::UnderLineFrame(Rect frame, std::string_view text, double textSize) {
  return madeLabel<UnderlineUILabel>(frame, text, Font::system(textSize));
}

std::shared_ptr<UnderlineUILabel> LabelExt::UnderLineFrame(Rect frame, std::string_view text, double textSize,
                                                           Color textColor) {
  auto label = UnderLineFrame(frame, text, textSize);
  label->setTextColor(textColor);
  // Requested after the colour is set, so that the redraw sees the label in its final state.
  label->setNeedsDisplay();
  return label;
}

std::shared_ptr<Label> LabelExt::groupCellLeftLabel(std::string_view key) {
  auto label = lableFrame(Rect{20, 8, 80, 30}, Strings::localized(key));
  label->setFont(FontExt::groupCellLeftLabelFont());
  return label;
}

std::shared_ptr<Label> LabelExt::groupPromptLabelWithFrame(Rect frame, std::string_view key) {
  return lableFrame(frame, Strings::localized(key), 14, Color::gray(0.5));
}

std::shared_ptr<Label> LabelExt::functionCellStrongLabel(std::string_view key) {
  auto label = lableFrame(Rect{120, 12, 170, 20}, Strings::localized(key));
  label->setFont(FontExt::strongLabelFont());
  label->setTextColor(kOrange);
  return label;
}

std::shared_ptr<Label> LabelExt::businessDescTitleLabel(std::string_view key) {
  auto label = lableFrame(Rect{16, 5, 200, 50}, Strings::localized(key));
  label->setFont(FontExt::strongLabelFont());
  return label;
}

std::shared_ptr<Label> LabelExt::creditCardNumberLabel() { return groupCellLeftLabel("CreditCardNumber"); }

std::shared_ptr<Label> LabelExt::telphoneNumberLabel() { return groupCellLeftLabel("MobileNumber"); }

// Grows the frame but never its height downwards: a label that has grown stays tall when it later
// gets a shorter text. Example: 20 characters of 8.8 points in a 100 x 20 label with n = 3 are
// measured within 100 x 60, take two lines of 20, and the frame becomes 97 x 40.
void LabelExt::autoWrapWithMaxLines(Label& label, int n) {
  Rect frame = label.frame();
  if (n > 0) {
    Size fit = platform::ui::TextMetrics::measure(label.text(), label.font(),
                                                  Size{frame.width, n * label.font().lineHeight()});
    // Strictly taller: a text that just fits leaves the width alone too, whereas growing also
    // narrows the label to the measured width.
    if (fit.height > frame.height) {
      frame.width = fit.width;
      frame.height = fit.height;
      label.setFrame(frame);
    }
  }
  // n caps only the frame's height; it is not kept as the label's line limit.
  label.setNumberOfLines(0);
}

}  // namespace nvx
