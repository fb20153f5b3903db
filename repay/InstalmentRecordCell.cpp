/*
 * Lays out the row of one instalment record at fixed positions and starts the loading of its logo.
 * The factory constructs the cell and then builds its views; after that the table's owner fills
 * the labels and hooks the button through the getters, and gives the logo's address last or not at
 * all.
 */
#include "repay/InstalmentRecordCell.h"

#include "app/ui/CachedDownload.h"
#include "platform/ui/Color.h"
#include "platform/ui/MapView.h"

namespace nvx {

using platform::ui::Rect;

InstalmentRecordCell::InstalmentRecordCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {}

// Cells must come from here: the constructor alone creates no views, and the getters would then
// return null pointers.
std::shared_ptr<InstalmentRecordCell> InstalmentRecordCell::initWithReuseIdentifier(std::string reuseIdentifier) {
  auto cell = std::make_shared<InstalmentRecordCell>(std::move(reuseIdentifier));
  cell->build();
  return cell;
}

void InstalmentRecordCell::build() {
  setBackgroundColor(platform::ui::Color::white());
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // The phone's own detail-disclosure button, so the row shows the mark the user taps for its menu.
  detailButton_ = platform::ui::detailDisclosureButton();
  detailButton_->setFrame(Rect{0, 0, 29, 31});
  // The frame only sets the size; the centre places it, so the 29 by 31 button spans x 265.5 to
  // 294.5.
  detailButton_->setCenter({280, 28});
  detailButton_->setExclusiveTouch(true);
  addSubview(detailButton_);
  const auto grey = platform::ui::Color::rgb255(128, 128, 128);
  countLabel_ = platform::ui::Label::create(Rect{70, 10, 170, 20});
  countLabel_->setTextColor(grey);
  contentView()->addSubview(countLabel_);
  bankNameLabel_ = platform::ui::Label::create(Rect{40, 5, 80, 30});
  contentView()->addSubview(bankNameLabel_);
  bankDesc_ = platform::ui::Label::create(Rect{20, 34, 90, 20});
  bankDesc_->setFont(platform::ui::Font::system(12));
  bankDesc_->setTextColor(grey);
  contentView()->addSubview(bankDesc_);
  bankImageView_ = platform::ui::ImageView::create(Rect{10, 2, 36, 40});
  contentView()->addSubview(bankImageView_);
}

void InstalmentRecordCell::setLogoUrl(const std::string& url) {
  // Stored before the empty check, so logoUrl() also reports an empty address.
  logoUrl_ = url;
  if (url.empty()) return;
  // On the download queue: a logo never holds the list up.
  CachedDownload::loadImageWithDownloadUrl(bankImageView_, url, false);
}

}  // namespace nvx
