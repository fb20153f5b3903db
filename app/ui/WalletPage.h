// What the home screen needs of the wallet's page, a screen of a higher module that it hosts as
// its wallet tab: made once by class name through ScreenRegistry ("WalletViewController"), its
// view laid inside the home screen, refreshed each time the tab is shown (and the home screen
// shows again with it), and cleared at logout. Until the wallet registers it, the tab is empty.
//
// And what the wallet's page needs of the home screen's coupon page ("WalletCouponViewController"):
// the address of the user's coupons.
#pragma once
#include <memory>
#include <string>

namespace nvx {

// What the wallet page may ask of the screen hosting it.
class WalletViewControllerDelegate {
 public:
  virtual ~WalletViewControllerDelegate() = default;
  // Bring the wallet page up in the host's content.
  virtual void showWalletView() = 0;
  // The wallet page went away: the host's login-dependent rows are brought up to date.
  virtual void hidderWalletView() = 0;
};

class WalletPage {
 public:
  static constexpr const char* kClassName = "WalletViewController";
  virtual ~WalletPage() = default;
  // Balance and red packets again (nothing without a logged-in user).
  virtual void getRequest() = 0;
  // The user logged out: the red packets go.
  virtual void clearRedPager() = 0;
  // The host; not kept alive by the page.
  virtual void setDelegate(std::weak_ptr<WalletViewControllerDelegate> delegate) = 0;
};

class CouponPage {
 public:
  static constexpr const char* kClassName = "WalletCouponViewController";
  virtual ~CouponPage() = default;
  virtual void setCouponUrl(std::string url) = 0;
};

}  // namespace nvx
