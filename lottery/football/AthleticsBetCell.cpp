/*
 * Builds all of a row's views once, at fixed places, when the cell is made. Filling a row
 * afterwards changes only the two texts, so a reused cell still has the mark and the button action
 * of its last row until its user sets them again.
 */
#include "lottery/football/AthleticsBetCell.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"

namespace nvx::lottery::football {

namespace {

using platform::ui::Rect;

// The clear background lets the row's picture show through behind the text.
std::shared_ptr<platform::ui::Label> athleticsCellLabel(Rect frame, const std::string& text) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(12));
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

}  // namespace

AthleticsBetCell::AthleticsBetCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto picture = platform::ui::Image::named("Buy0.png");
  // A missing picture is passed on as an empty optional, so the row is still built, only without
  // its background.
  auto background = platform::ui::ImageView::create(picture ? std::optional(picture->stretchable(10, 10)) : picture);
  background->setFrame(Rect{0, 1, 300, 60});
  contentView()->addSubview(background);
  againstInfoLabel_ = athleticsCellLabel(Rect{15, 10, 220, 20}, "");
  againstInfoLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  contentView()->addSubview(againstInfoLabel_);
  auto line = platform::ui::ImageView::create(platform::ui::Image::named("content_line.png"));
  line->setFrame(Rect{10, 33, 250, 1});
  contentView()->addSubview(line);
  betStrLabel_ = athleticsCellLabel(Rect{15, 40, 50, 20}, platform::Strings::localized("投注："));
  contentView()->addSubview(betStrLabel_);
  betInfoLabel_ = athleticsCellLabel(Rect{55, 40, 150, 20}, "");
  contentView()->addSubview(betInfoLabel_);
  danImageView_ = platform::ui::ImageView::create(platform::ui::Image::named(kOrdinaryMark));
  danImageView_->setFrame(Rect{265, 20, 25, 25});
  contentView()->addSubview(danImageView_);
  // Added after the mark so that it lies on top and takes the touch. At 40 by 40 points it is
  // larger than the 25-point mark, which makes the mark easier to hit.
  danBtn_ = platform::ui::Button::create(Rect{265, 12, 40, 40});
  danBtn_->setBackgroundColor(platform::ui::Color::clear());
  contentView()->addSubview(danBtn_);
}

void AthleticsBetCell::layoutWithAthleticsBetModel(const AthleticsBetModel& model) {
  // The row keeps its own copy, so athleticsBetModel() does not depend on the list's rows.
  athleticsBetModel_ = model;
  againstInfoLabel_->setText(model.againstInfo());
  betInfoLabel_->setText(model.betInfo);
}

}  // namespace nvx::lottery::football
