/*
 * Shows one web page behind a white cover view that carries an error picture. The page address is
 * worked out once, when the view loads, from the stored coupon address and the current login, so
 * both the address and the title must be set before then. From that point the web view's load
 * callbacks move the cover by reordering the root's subviews: a starting load sends it to the
 * back, a failed one brings it to the front. The title alone decides how the back button behaves
 * and whether a refresh button exists.
 */
#include "home/WalletCouponViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "core/session/User.h"
#include "core/text/TextExt.h"
#include "home/HomeIdentityShapes.h"
#include "net/MainApiRequest.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Control;
using platform::ui::Rect;

constexpr const char* kCouponTag = "WalletCouponViewController";

}  // namespace

std::shared_ptr<WalletCouponViewController> WalletCouponViewController::create() {
  return std::make_shared<WalletCouponViewController>();
}

// The login state is read at the time of the call, so a login made after the view has loaded does
// not change an address already handed to the browser.
std::optional<std::string> WalletCouponViewController::addressFor(const std::string& couponUrl) {
  // No address (a login reply without one): nothing to load, the error picture stays up; the
  // user's parameters alone are no page.
  if (text::isEmpty(couponUrl)) {
    platform::log::warning(kCouponTag, "the page has no address; nothing is loaded");
    return std::nullopt;
  }
  if (!User::currentUser().isLogined()) return couponUrl;
  // For a page "p" the result is "p?encryptParams=" followed by the hexadecimal digits; if
  // encryption fails, nothing follows the "=", which the check below detects.
  std::string address = MainApiRequest::get("", HomeIdentityShapes::couponPage()).atBase(couponUrl).ending("").url();
  // The sealed login is never empty: a page address that ends at its parameter's name carries
  // nothing the page could read, so the page is not loaded.
  if (address.ends_with(kParamsQuery)) {
    platform::log::warning(kCouponTag, "the user's parameters could not be encrypted; the page is not loaded");
    return std::nullopt;
  }
  return address;
}

void WalletCouponViewController::viewDidLoad() {
  NVXBaseWebViewController::viewDidLoad();
  auto root = view();
  // The button actions capture a weak reference because the screen's own navigation item holds the
  // buttons; a strong one would keep the screen alive through them.
  auto weak = platform::weakSelf(this);

  auto back = ButtonCreater::backBarButtonWithText(kBackTitle);
  back->setExclusiveTouch(true);
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto screen = weak.lock()) screen->backButtonPressed();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  // Added after the base class has set up the browser, so it covers the page until the first load
  // starts.
  errorView_ = platform::ui::View::create(root->bounds());
  errorView_->setBackgroundColor(platform::ui::Color::white());
  // Fixed coordinates: 85 + 150 + 85 = 320, so the picture is centred only in a view 320 wide.
  auto picture = platform::ui::ImageView::create(Rect{85, 70, 150, 140});
  picture->setImage(platform::ui::Image::named(kErrorPicture));
  errorView_->addSubview(picture);
  root->addSubview(errorView_);

  if (auto web = webView()) {
    web->setBackgroundColor(platform::ui::Color::white());
    web->setScalesPageToFit(true);
  }
  creatRightButton();

  // The address comes escaped where it needs to be (the home screen escapes an advert's for a
  // user not logged in; the server's and the sealed login are addresses already): its escapes are
  // kept.
  if (auto address = addressFor(couponUrl_)) setUrlAsGiven(*address);
}

void WalletCouponViewController::creatRightButton() {
  if (title() == kCouponTitle) return;
  auto refresh = ButtonCreater::barButtonWithText(kRefreshTitle);
  refresh->setTitleColor(platform::ui::Color::white());
  auto weak = platform::weakSelf(this);
  refresh->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto screen = weak.lock()) screen->reloadweb();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(refresh));
}

// The cover goes back at once, without waiting for the start callback.
void WalletCouponViewController::reloadweb() {
  if (errorView_ && isViewLoaded()) view()->sendSubviewToBack(*errorView_);
  if (auto web = webView()) web->reload();
}

// Only the coupons consult the web history; an advert page is popped even when it has pages to go
// back to.
void WalletCouponViewController::backButtonPressed() {
  auto web = webView();
  if (title() == kCouponTitle && web && web->canGoBack()) {
    web->goBack();
    return;
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

void WalletCouponViewController::webViewDidStartLoad(platform::ui::WebView& webView) {
  if (errorView_ && isViewLoaded()) view()->sendSubviewToBack(*errorView_);
  NVXBaseWebViewController::webViewDidStartLoad(webView);
}

void WalletCouponViewController::webViewDidFinishLoad(platform::ui::WebView& webView) {
  NVXBaseWebViewController::webViewDidFinishLoad(webView);
}

void WalletCouponViewController::webViewDidFailLoad(platform::ui::WebView& webView,
                                                    const platform::ui::WebError& error) {
  NVXBaseWebViewController::webViewDidFailLoad(webView, error);
  // An interrupted load leaves the cover where it is, though the base class has already handled
  // the failure.
  if (error.code == platform::ui::WebErrorCode::FrameLoadInterrupted) return;
  if (errorView_ && isViewLoaded()) view()->bringSubviewToFront(*errorView_);
}

// Later subviews lie in front: [web, cover] gives true, [cover, web] false. A web view missing
// from the list also gives false, since its position is then the end.
bool WalletCouponViewController::isErrorViewShown() const {
  auto root = viewIfLoaded();
  auto web = webView();
  if (!root || !errorView_ || !web) return false;
  const auto& views = root->subviews();
  auto at = [&](const std::shared_ptr<platform::ui::View>& v) { return std::find(views.begin(), views.end(), v); };
  return at(errorView_) != views.end() && at(errorView_) > at(web);
}

}  // namespace nvx
