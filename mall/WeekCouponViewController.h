// The weekly specials ("每周特惠", the home box B00015): the offers of the mall's home list of
// type 1, eight a page, each a dated row (CoupouCell). A tap records the banner step and a mall
// visit with source "501", then opens what the entry stands for, unless the offer is still to
// come. The cart button opens My mall.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mall/MallHomeListViewController.h"
#include "mall/NVXBadgeItem.h"

namespace nvx {

class WeekCouponViewController : public MallHomeListViewController {
 public:
  static constexpr const char* kClassName = "WeekCouponViewController";
  static constexpr int kPageType = 1;
  // The mall source id of the weekly specials.
  static constexpr const char* kMallSource = "501";

  static std::shared_ptr<WeekCouponViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Asks for the next page.
  void request();
  void getDetail(const std::string& productId) override;
  // Pushes My mall.
  void toMallCart();

  const std::vector<HomeListEntity>& homelistArr() const { return entries_; }
  const std::shared_ptr<NVXBadgeItem>& cartButton() const { return cartButton_; }

  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void requestNextPage() override { request(); }
  bool lotteryWithTerminal() const override { return true; }

 private:
  std::shared_ptr<NVXBadgeItem> cartButton_;
};

}  // namespace nvx
