// The base of the mall's picture lists (the weekly specials, the member zone, a subject's
// content list): one table of one section that grows a page of eight at a time, the paging
// footer, and the opening of a product's page with the cart entry of the row tapped. Its
// subclasses ask for the pages and say what a row shows and what a tap opens.
#pragma once
#include <memory>
#include <string>

#include "app/ui/LoadingActivityView.h"
#include "app/ui/NVXViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace nvx {

class MallListViewController : public NVXViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  static constexpr int kPageSize = 8;
  // The temporary sub-folder the lists keep their pictures in.
  static constexpr const char* kPictureDir = "mall_area_image";
  static constexpr const char* kMoreText = "上拉加载更多";
  static constexpr const char* kAllShownText = "商品已全部显示";
  // A pull this far past the list's end asks for the next page.
  static constexpr double kMorePull = 50;

  const std::shared_ptr<platform::ui::TableView>& tableview() const { return tableview_; }
  // The cart entry of the row tapped last, and the product reply of the last product opened.
  const platform::Json& cartDic() const { return cartDic_; }
  const platform::Json& detailDic() const { return detailDic_; }
  int pageNumber() const { return pageNumber_; }
  int lastPageSize() const { return lastPageSize_; }

  void scrollViewWillBeginDragging();
  void scrollViewDidEndDragging();

  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return rowHeight_; }

 protected:
  // The list over the page's width and the screen's height less heightCut (at most the page's
  // height), rows rowHeight high.
  void makeTable(double heightCut, double rowHeight);
  // Asks for the next page (the loading footer spins meanwhile).
  virtual void requestNextPage() = 0;
  // The footer label when the last page was short; the member zone's wording differs.
  virtual std::string allShownText() const { return kAllShownText; }
  // Whether a full last page shows "上拉加载更多" (the member zone leaves its footer then).
  virtual bool labelsFullPage() const { return true; }
  // The loading footer stops and leaves the list.
  void stopLoadingFooter();
  // Keeps the product reply, adds its prices, title and sales to the cart entry and opens the
  // product's page with both.
  void openProduct(const platform::Json& detail);
  // A plain row showing the picture at the address across the whole row (320 x rowHeight),
  // downloaded into the pictures' sub-folder on the main run loop.
  std::shared_ptr<platform::ui::TableViewCell> pictureCell(const std::string& address);

  platform::Json cartDic_ = platform::Json::object();
  platform::Json detailDic_ = platform::Json::object();
  int pageNumber_ = 1;
  int lastPageSize_ = 0;

 private:
  std::shared_ptr<platform::ui::TableView> tableview_;
  std::shared_ptr<LoadingActivityView> loadingView_;
  double rowHeight_ = 100;
};

}  // namespace nvx
