// The outlet map with the home screen's bottom bar (the life-services tab, 10233): the map, the
// list and the paging toolbar end 58 points higher, above the bar; no back item; the city title
// joins the navigation bar itself while the screen is shown.
#pragma once
#include <memory>
#include <string>

#include "home/HomeBottomTabBar.h"
#include "records/NVXMapViewController.h"

namespace nvx {

class HomeMapViewController : public NVXMapViewController {
 public:
  static constexpr const char* kClassName = "HomeMapViewController";

  HomeMapViewController() { setTabBarHeight(static_cast<int>(HomeBottomTabBar::kHeight)); }
  static std::shared_ptr<HomeMapViewController> create() { return std::make_shared<HomeMapViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::shared_ptr<HomeBottomTabBar>& bottomBar() const { return bottomBar_; }
  const std::shared_ptr<platform::ui::View>& cityTitleView() const { return cityTitleView_; }

 private:
  std::shared_ptr<HomeBottomTabBar> bottomBar_;
  std::shared_ptr<platform::ui::View> cityTitleView_;
};

}  // namespace nvx
