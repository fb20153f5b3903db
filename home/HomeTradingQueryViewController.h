// The trade history with the home screen's bottom bar (the trade tab, 10232): no title and no
// back item but "  交易查询" at the left, the list ending above the bar; "筛选" first closes the
// bar's "more" pop-up.
#pragma once
#include <memory>
#include <string>

#include "home/HomeBottomTabBar.h"
#include "records/TradingQueryViewController.h"

namespace nvx {

class HomeTradingQueryViewController : public TradingQueryViewController {
 public:
  static constexpr const char* kClassName = "HomeTradingQueryViewController";
  static constexpr const char* kLeftTitle = "  交易查询";

  static std::shared_ptr<HomeTradingQueryViewController> create() {
    return std::make_shared<HomeTradingQueryViewController>();
  }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void gotoSearchTradingRecordView() override;

  const std::shared_ptr<HomeBottomTabBar>& bottomBar() const { return bottomBar_; }

 private:
  std::shared_ptr<HomeBottomTabBar> bottomBar_;
};

}  // namespace nvx
