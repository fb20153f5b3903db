/*
 * Builds table cells in layers: a bare platform cell, then colours and selection style, then
 * labels, pictures or fields placed at fixed positions. The finders at the end read such cells
 * back, by tag for the left, middle and right views and by type for a text field. The two halves
 * depend on each other, because a view is found only if it was given the expected tag or added at
 * the expected level. Nothing is kept between calls, so each call returns a new cell that the
 * caller may change freely.
 */
#include "app/ui/TableCellExt.h"

#include "app/ui/ColorExt.h"
#include "app/ui/FontExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/TextFieldExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ImageView.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellAccessoryType;
using platform::ui::TableViewCellSelectionStyle;
using platform::ui::View;

namespace {

std::shared_ptr<TableViewCell> plainCell() { return TableViewCell::create(); }

// Shared by the two public group factories, so a change here alters both of them and
// baseGroupTableCell, which builds on one.
std::shared_ptr<TableViewCell> groupCell() {
  auto cell = plainCell();
  cell->setBackgroundColor(ColorExt::defaultGroupCellBgColor());
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  return cell;
}

}  // namespace

std::shared_ptr<TableViewCell> TableCellExt::defaultSimpleTableCell() {
  auto cell = plainCell();
  cell->setBackgroundView(View::create());
  cell->setBackgroundColor(ColorExt::defaultSimpleCellBgColor());
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

std::shared_ptr<TableViewCell> TableCellExt::simpleFunctionTableCell(std::string_view imageName,
                                                                     std::string_view titleKey,
                                                                     std::string_view descKey) {
  auto cell = defaultSimpleTableCell();
  // The layout is fixed: the picture ends at x = 100 and the texts begin at 120. The title ends at
  // y = 32, three points above the description, which ends at 91. The picture needs a row 100
  // points high, and nothing here sets the row's height.
  auto picture = platform::ui::ImageView::create(Rect{10, 0, 90, 100});
  picture->setImage(platform::ui::Image::named(imageName));
  cell->addSubview(picture);

  auto title = LabelExt::lableFrame(Rect{120, 12, 170, 20}, Strings::localized(titleKey));
  title->setBackgroundColor(Color::white());
  title->setFont(FontExt::strongLabelFont());
  title->setTextColor(Color{1, 0.5, 0, 1});
  cell->addSubview(title);

  auto desc = LabelExt::lableFrame(Rect{120, 35, 160, 56}, Strings::localized(descKey));
  desc->setFont(FontExt::defaultDescFont());
  desc->setTextColor(ColorExt::functionDescColor());
  cell->addSubview(desc);
  return cell;
}

// The content keeps the frame it arrives with, since neither it nor the cell is sized here. It
// goes into the content view, so textField() would not find a field passed this way.
std::shared_ptr<TableViewCell> TableCellExt::rulesPageTableCell(int row, std::shared_ptr<platform::ui::View> content) {
  auto cell = TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(row == 0 ? Color::rgb255(222, 244, 253) : Color::white());
  cell->contentView()->addSubview(std::move(content));
  return cell;
}

std::shared_ptr<TableViewCell> TableCellExt::defaultGroupTableCell() { return groupCell(); }

std::shared_ptr<TableViewCell> TableCellExt::simpleGroupTableCell() { return groupCell(); }

std::shared_ptr<TableViewCell> TableCellExt::baseGroupTableCell(std::string_view key) {
  auto cell = defaultGroupTableCell();
  auto left = LabelExt::groupCellLeftLabel(key);
  // Without this tag leftView() could not find the label. The value lies at the very top of the
  // int range, far from small tags such as row numbers.
  left->setTag(kLeftViewTag);
  cell->addSubview(left);
  return cell;
}

std::shared_ptr<TableViewCell> TableCellExt::groupTextFieldTableCell(int type) {
  auto cell = plainCell();
  // The field is added to the cell itself because textField() looks no deeper than direct
  // subviews; inside the content view it would be missed.
  cell->addSubview(TextFieldExt::groupCellTextFieldWithType(type, ""));
  return cell;
}

// Unlike the cells from groupCell(), these eight keep the platform's own background and selection
// style, so a caller wanting the group look must set it.
std::shared_ptr<TableViewCell> TableCellExt::groupSwitchTableCell() { return plainCell(); }
std::shared_ptr<TableViewCell> TableCellExt::groupBankSelectTableCell() { return plainCell(); }
std::shared_ptr<TableViewCell> TableCellExt::groupShowFeeTableCell() { return plainCell(); }
std::shared_ptr<TableViewCell> TableCellExt::groupActionTableCell() { return plainCell(); }
std::shared_ptr<TableViewCell> TableCellExt::groupActionPickerTableCell() { return plainCell(); }
std::shared_ptr<TableViewCell> TableCellExt::groupPrefixSelectableTableCell() { return plainCell(); }
std::shared_ptr<TableViewCell> TableCellExt::groupSuffixSelectableTableCell() { return plainCell(); }
std::shared_ptr<TableViewCell> TableCellExt::groupTextAreaTableCell() { return plainCell(); }

// The three finders return a plain View, so a caller that needs the label of baseGroupTableCell
// has to cast the result.
std::shared_ptr<View> TableCellExt::leftView(TableViewCell& cell) { return cell.viewWithTag(kLeftViewTag); }
std::shared_ptr<View> TableCellExt::middleView(TableViewCell& cell) { return cell.viewWithTag(kMiddleViewTag); }
std::shared_ptr<View> TableCellExt::rightView(TableViewCell& cell) { return cell.viewWithTag(kRightViewTag); }

std::shared_ptr<platform::ui::TextField> TableCellExt::textField(const TableViewCell& cell) {
  // Subviews are tried in the order they are held, and the cast also accepts classes derived from
  // TextField. A cell's own content view fails the cast and is passed over.
  for (const auto& sub : cell.subviews()) {
    if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(sub)) return field;
  }
  return nullptr;
}

}  // namespace nvx
