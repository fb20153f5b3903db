/*
 * Builds the table row of a signed card and turns a verification code into the text and colour
 * shown at its right. A caller first maps the code with the debit or the credit variant, then
 * hands the resulting state to the cell builder, which keeps nothing between calls.
 */
#include "repay/SignedCardCell.h"

#include "app/ui/AsynImageView.h"
#include "core/text/TextExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

constexpr platform::ui::Color kRowGrey{0.5, 0.5, 0.5, 1};
constexpr platform::ui::Color kRed{1, 0, 0, 1};

std::shared_ptr<platform::ui::Label> rowLabel(Rect frame, std::string text, double size) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(kRowGrey);
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

SignedCardState debitCardState(const std::string& status) {
  if (status == "1") return {Strings::localized("管理"), false};
  if (status == "2") return {Strings::localized("验证中"), true};
  if (status == "0" || status == "9") return {Strings::localized("未通过"), true};
  // Any other code, the empty one included, gives an empty text, and signedCardCell then adds no
  // state label.
  return {};
}

// Only "1" differs from the debit card; "2", for example, falls through and gives the same red
// "验证中".
SignedCardState creditCardState(const std::string& status) {
  if (status == "1") return {};
  return debitCardState(status);
}

std::shared_ptr<platform::ui::TableViewCell> signedCardCell(const std::string& iconUrl, const std::string& bankName,
                                                            const std::string& cardNo, const std::string& holder,
                                                            const SignedCardState& state) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto content = cell->contentView();
  auto logo = AsynImageView::create(Rect{10, 0, 50, 50});
  if (!iconUrl.empty()) logo->setImageUrl(iconUrl);
  content->addSubview(logo);
  content->addSubview(rowLabel(Rect{60, 5, 100, 20}, bankName, 16));
  // When the formatter returns nothing the label is still added, just blank, so the rest of the
  // row is unaffected.
  content->addSubview(rowLabel(Rect{60, 25, 200, 20}, text::cardNum64format(cardNo).value_or(""), 14));
  content->addSubview(rowLabel(Rect{190, 15, 100, 20}, holder, 16));
  if (!state.text.empty()) {
    auto label = platform::ui::Label::create(Rect{250, 8, 64, 33}, state.text);
    label->setBackgroundColor(std::nullopt);
    if (state.red) label->setTextColor(kRed);
    content->addSubview(label);
  }
  return cell;
}

}  // namespace nvx
