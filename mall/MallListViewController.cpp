/*
 * Carries a list from a drag to its next page. The start of a drag picks the footer from
 * lastPageSize_; its end, when pulled far enough, puts the loading view there and calls
 * requestNextPage. The subclass keeps lastPageSize_ current and calls stopLoadingFooter when the
 * request is over. makeTable must run before any of these, as it creates the table and the loading
 * view they use.
 */
#include "mall/MallListViewController.h"

#include <algorithm>

#include "platform/foundation/Strings.h"
#include "app/ui/CachedDownload.h"
#include "mall/MallProductFetch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

std::shared_ptr<platform::ui::Label> listFooterLabel(std::string text) {
  auto label = platform::ui::Label::create({0, 0, 320, 40}, std::move(text));
  label->setFont(platform::ui::Font::system(18));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

}  // namespace

void MallListViewController::makeTable(double heightCut, double rowHeight) {
  rowHeight_ = rowHeight;
  const auto bounds = view()->bounds();
  // The screen less the bars above the page, never past the page's own bottom edge, where its
  // last rows could not be scrolled into view.
  const double height = std::min(platform::ui::Screen::bounds().height - heightCut, bounds.height);
  tableview_ = platform::ui::TableView::create({0, 0, bounds.width, height});
  auto self = platform::sharedSelf(this);
  tableview_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableview_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  // The controller owns the table and the table owns these callbacks, so a strong capture would
  // form a cycle that keeps both alive.
  std::weak_ptr<MallListViewController> weak = self;
  tableview_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    if (auto me = weak.lock()) me->scrollViewWillBeginDragging();
  };
  tableview_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto me = weak.lock()) me->scrollViewDidEndDragging();
  };
  view()->addSubview(tableview_);
  loadingView_ = LoadingActivityView::create({0, 0, 320, 20});
  loadingView_->setLoading(false);
}

void MallListViewController::scrollViewWillBeginDragging() {
  if (const auto& footer = tableview_->tableFooterView()) footer->setHidden(false);
  // A page of exactly eight may have another after it, while a shorter one ends the list.
  if (lastPageSize_ == kPageSize) {
    if (labelsFullPage()) tableview_->setTableFooterView(listFooterLabel(platform::Strings::localized(kMoreText)));
  } else if (lastPageSize_ < kPageSize) {
    tableview_->setTableFooterView(listFooterLabel(platform::Strings::localized(allShownText())));
  }
}

void MallListViewController::scrollViewDidEndDragging() {
  const double y = tableview_->contentOffset().y;
  const double beyond = tableview_->contentSize().height - tableview_->frame().height;
  // With 900 points of content in a table 400 high, the list ends at offset 500, so the offset
  // must pass 550 before a page is requested.
  if (y - kMorePull > beyond && lastPageSize_ >= kPageSize) {
    tableview_->setTableFooterView(loadingView_);
    loadingView_->setLoading(true);
    requestNextPage();
  }
}

void MallListViewController::stopLoadingFooter() {
  loadingView_->setLoading(false);
  // Another drag may have replaced the loading view with a label meanwhile; that label stays.
  if (tableview_->tableFooterView() == loadingView_) tableview_->setTableFooterView(nullptr);
}

// The cart entry must already be the tapped row's, since the reply is laid over it: a field that
// is missing or null in the reply keeps the row's value. Without a navigation controller both
// objects are still updated, but no page opens.
void MallListViewController::openProduct(const platform::Json& detail) {
  detailDic_ = detail;
  for (const char* key : {"salePrice", "costPrice", "title", "saleCount"}) {
    if (const platform::Json* value = platform::json::member(detail, key); value && !value->is_null()) {
      cartDic_[key] = *value;
    }
  }
  if (auto navigation = navigationController()) mall::openProductPage(*navigation, detailDic_, cartDic_);
}

std::shared_ptr<platform::ui::TableViewCell> MallListViewController::pictureCell(const std::string& address) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default);
  // The image view is new on each call, so a download that finishes late cannot overwrite another
  // row's picture.
  auto picture = platform::ui::ImageView::create();
  picture->setFrame({0, 0, 320, rowHeight_});
  cell->contentView()->addSubview(picture);
  if (!address.empty()) CachedDownload::loadImageWithDownloadUrl(picture, address, kPictureDir, true);
  return cell;
}

}  // namespace nvx
