/*
 * Builds a bank's table row in two steps: the constructor makes the logo and name views, create()
 * attaches them, and the setters then fill those same two views.
 */
#include "transfer/BankDescriptionCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace nvx {

BankDescriptionCell::BankDescriptionCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  bankImageView_ = AsynImageView::create(kImageFrame, true);
  bankNameLabel_ = platform::ui::Label::create(kNameFrame);
  setBackgroundColor(platform::ui::Color::white());
}

std::shared_ptr<BankDescriptionCell> BankDescriptionCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<BankDescriptionCell>(std::move(reuseIdentifier));
  // The constructor leaves both views unattached, so a cell made without create() holds them but
  // does not show them.
  cell->contentView()->addSubview(cell->bankImageView_);
  cell->contentView()->addSubview(cell->bankNameLabel_);
  return cell;
}

void BankDescriptionCell::setBankName(std::string_view name) { bankNameLabel_->setText(std::string(name)); }

void BankDescriptionCell::setImageUrl(std::string_view url) { bankImageView_->setImageUrl(url); }

void BankDescriptionCell::setLocoalImage(std::string_view name) {
  // Fills the same view as setImageUrl, so both logo sources share one slot.
  bankImageView_->setImage(platform::ui::Image::named(name));
}

}  // namespace nvx
