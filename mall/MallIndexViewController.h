// The mall's front page ("便利特惠"): the subject banner over the product list, eight products a
// page and the next page when the list is pulled up past its end. A product row, or a banner
// subject that stands for a product, fetches the product and opens its page; a banner subject
// page opens the subject page. The cart button shows whether the cart holds anything.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/LoadingActivityView.h"
#include "app/ui/NVXViewController.h"
#include "mall/MallScrollView.h"
#include "mall/NVXBadgeItem.h"
#include "mall/ThematicMallEntity.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace nvx {

class MallIndexViewController : public NVXViewController,
                                public MallScrollViewDelegate,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MallIndexViewController";
  static constexpr int kPageSize = 8;
  static constexpr const char* kRowSource = "501";
  static constexpr const char* kBannerSource = "401";

  static std::shared_ptr<MallIndexViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void getSubjectList();
  void getProductList();
  void getDetail(const std::string& productId);
  void toMallCart();
  // A banner tap on page (1-based).
  void fromDidSelectImageView(int page);
  // The list's drag: its start shows what a pull gives; its end loads the next page when pulled
  // past the end.
  void scrollViewWillBeginDragging();
  void scrollViewDidEndDragging();

  const platform::Json& productArray() const { return productArray_; }
  const std::vector<ThematicMallEntity>& adArray() const { return adArray_; }
  const std::shared_ptr<MallScrollView>& banner() const { return scrollView_; }
  const std::shared_ptr<platform::ui::TableView>& mallTableView() const { return mallTableView_; }
  int startPage() const { return startPage_; }
  int refrushCount() const { return refrushCount_; }

  int numberOfRows(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<MallIndexViewController> shared();
  void buildBanner(std::vector<ThematicMallEntity> subjects);

  std::shared_ptr<MallScrollView> scrollView_;
  std::shared_ptr<platform::ui::TableView> mallTableView_;
  std::shared_ptr<NVXBadgeItem> badgeButton_;
  std::shared_ptr<LoadingActivityView> loadingView_;
  int startPage_ = 0;
  int refrushCount_ = 0;
  platform::Json productArray_ = platform::Json::array();
  std::vector<ThematicMallEntity> adArray_;
  // The subject each banner page stands for, by page.
  std::vector<ThematicMallEntity> bannerSubjects_;
  platform::Json detailDic_;
  platform::Json cartDic_ = platform::Json::object();
};

}  // namespace nvx
