#include "home/HomeMapViewController.h"

#include "home/HomeTabBarViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

void HomeMapViewController::viewDidLoad() {
  NVXMapViewController::viewDidLoad();
  showWaiting();
  bottomBar_ = HomeTabBarViewController::showHomeTabBarAddedTo(*view(), HomeBottomTabBar::kLifeTag);
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setTitleView(nullptr);
}

void HomeMapViewController::viewWillAppear(bool animated) {
  NVXMapViewController::viewWillAppear(animated);
  if (cityTitleView_) cityTitleView_->removeFromSuperview();
  cityTitleView_ = buildNavTitleView();
  if (auto nav = navigationController()) {
    auto bar = nav->navigationBar();
    platform::ui::Rect f = cityTitleView_->frame();
    f.x = (bar->frame().width - f.width) / 2;
    cityTitleView_->setFrame(f);
    bar->addSubview(cityTitleView_);
  }
}

void HomeMapViewController::viewWillDisappear(bool animated) {
  NVXMapViewController::viewWillDisappear(animated);
  if (cityTitleView_) cityTitleView_->removeFromSuperview();
}

}  // namespace nvx
