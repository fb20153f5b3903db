/*
 * Lays out and fills one table row for a trade record. initWithStyle makes the cell and then has
 * build create its labels; before that they are null, so updateTradeRecord needs a cell that came
 * from initWithStyle.
 */
#include "records/TradeQueryCell.h"

#include "core/text/StringsTool.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

std::shared_ptr<Label> greyLabel(Rect frame, double size, TextAlignment alignment) {
  auto label = Label::create(frame);
  label->setFont(Font::system(size));
  label->setTextColor(Color::gray(0.5));
  label->setTextAlignment(alignment);
  // The labels' frames overlap: with timeX 90 the time label starts at 90 while the amount runs to
  // 100. A clear background keeps the label on top from covering the text below it.
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

TradeQueryCell::TradeQueryCell() : TableViewCell(platform::ui::TableViewCellStyle::Subtitle) {}

std::shared_ptr<TradeQueryCell> TradeQueryCell::initWithStyle(double timeX) {
  // Built once the cell is owned: views added before have no superview to point back to.
  auto cell = std::make_shared<TradeQueryCell>();
  cell->build(timeX);
  return cell;
}

void TradeQueryCell::build(double timeX) {
  setBackgroundColor(Color::white());
  setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  titleLb_ = Label::create(Rect{10, 6, 200, 21});
  titleLb_->setFont(Font::boldSystem(17));
  titleLb_->setBackgroundColor(Color::clear());
  leftDetailTextLabel_ = greyLabel(Rect{10, 30, 90, 14}, 14, TextAlignment::Left);
  rightDetailTextLabel_ = greyLabel(Rect{timeX, 30, 180, 14}, 14, TextAlignment::Right);
  typeLabel_ = greyLabel(Rect{110, 10, 190, 14}, 12, TextAlignment::Right);
  for (const auto& label : {titleLb_, leftDetailTextLabel_, rightDetailTextLabel_, typeLabel_}) {
    contentView()->addSubview(label);
  }
  // With kHeight 54 the line lies at y 53, the last point of the row.
  auto line = platform::ui::View::create(Rect{0, kHeight - 1, 320, 1});
  line->setBackgroundColor(Color::gray(0.67).withAlpha(0.75));
  contentView()->addSubview(line);
}

void TradeQueryCell::updateTradeRecord(const TradeRecordParseData& record) {
  titleLb_->setText(record.dealTypeName);
  leftDetailTextLabel_->setText(record.dealAmount);
  // A time that yields no converted text leaves the label empty.
  rightDetailTextLabel_->setText(StringsTool::dateTransformation(record.dealStartDateTime, true).value_or(""));
  // The empty text matters when a cell is filled again: it removes the hint of the record shown
  // before.
  typeLabel_->setText(record.showsStatusHint() ? kStatusHint : "");
}

}  // namespace nvx
