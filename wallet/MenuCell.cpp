/*
 * Builds and updates a menu row with an icon, a title and a count badge. initWithStyle creates the
 * fixed views and hides the badge; showMessageNumber reveals it and hideMessage hides it again.
 */
#include "wallet/MenuCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace nvx {

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Rect;

// Leaves the icon, title and badge pointers null. Create cells through initWithStyle, as
// updateIcon and the badge methods use those pointers unchecked.
MenuCell::MenuCell(std::string reuseIdentifier)
    : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<MenuCell> MenuCell::initWithStyle(std::string reuseIdentifier) {
  auto cell = std::make_shared<MenuCell>(std::move(reuseIdentifier));
  cell->setBackgroundView(ImageView::create(Image::named("w_left_item_normal.png")));
  cell->setSelectedBackgroundView(ImageView::create(Image::named("w_left_item_pressed")));
  cell->iconView_ = ImageView::create(Rect{15, 10, 20, 20});
  cell->titleLb_ = platform::ui::Label::create(Rect{45, 5, 150, 30});
  cell->titleLb_->setFont(platform::ui::Font::system(14));
  cell->titleLb_->setBackgroundColor(platform::ui::Color::clear());
  cell->messageNum_ = ImageView::create(Rect{220, 10, 20, 20});
  cell->messageNum_->setImage(Image::named(kBadgePicture));
  cell->messageNum_->setHidden(true);
  cell->contentView()->addSubview(cell->iconView_);
  cell->contentView()->addSubview(cell->titleLb_);
  cell->contentView()->addSubview(cell->messageNum_);
  return cell;
}

void MenuCell::updateIcon(const std::string& imageName, const std::string& title) {
  // An empty name clears the picture, so a reused cell does not keep its former icon.
  iconView_->setImage(imageName.empty() ? std::nullopt : Image::named(imageName));
  titleLb_->setText(title);
}

void MenuCell::showMessageNumber(int64_t n) {
  // Returns without hiding anything: after a 3, a call with 0 leaves the 3 showing. Use
  // hideMessage to remove the badge.
  if (n <= 0) return;
  messageNum_->setHidden(false);
  // One number on the badge: a newer count replaces the one shown.
  if (!numberLb_) {
    numberLb_ = platform::ui::Label::create(Rect{0, 0, 20, 20});
    numberLb_->setFont(platform::ui::Font::system(14));
    numberLb_->setBackgroundColor(platform::ui::Color::clear());
    numberLb_->setTextAlignment(platform::ui::TextAlignment::Center);
    // Placed inside the badge, so hiding the badge hides its number too.
    messageNum_->addSubview(numberLb_);
  }
  numberLb_->setText(std::to_string(n));
}

void MenuCell::hideMessage() { messageNum_->setHidden(true); }

// Gives the last number set, even while the badge is hidden, since hideMessage does not clear the
// text.
std::string MenuCell::badgeText() const { return numberLb_ ? numberLb_->text() : std::string(); }

}  // namespace nvx
