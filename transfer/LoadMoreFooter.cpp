/*
 * The label is built on the first placement and afterwards just moved, so place can run again
 * after each load without stacking a second footer.
 */
#include "transfer/LoadMoreFooter.h"

#include <algorithm>

#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"

namespace nvx {

void LoadMoreFooter::place(platform::ui::TableView& table) {
  const double width = table.frame().width;
  if (!label_) {
    label_ = platform::ui::Label::create(platform::ui::Rect{0, 0, width, kHeight}, platform::Strings::localized(kText));
    label_->setFont(platform::ui::Font::system(14));
    label_->setTextColor(platform::ui::Color{0.5, 0.5, 0.5, 1});
    label_->setTextAlignment(platform::ui::TextAlignment::Center);
    label_->setBackgroundColor(std::nullopt);
  }
  // For a table 600 high, 450 of content gives y = 600 and 900 of content gives y = 900.
  const double y = std::max(table.frame().height, table.contentSize().height);
  label_->setFrame(platform::ui::Rect{0, y, width, kHeight});
  if (label_->superview().get() != &table) table.addSubview(label_);
}

}  // namespace nvx
