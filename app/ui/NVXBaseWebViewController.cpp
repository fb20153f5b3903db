/*
 * Builds a browser screen in code and keeps its controls in step with one web view. viewDidLoad
 * creates the views and makes this object the receiver of the web view, the buttons and the More
 * sheet. An address then runs from setUrl or setUrlAsGiven through setUrlMadeSafeBy to the web
 * view, whose start, finish and fail callbacks all return through updateLoadingStatus. The raw
 * address stays in url_ for copying and opening; only the escaped form is loaded.
 */
#include "app/ui/NVXBaseWebViewController.h"

#include "core/text/TextExt.h"
#include "core/text/UrlEscaping.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/HudExt.h"
#include "app/ui/ServerTextPage.h"
#include "app/ui/ViewExt.h"
#include "platform/device/Pasteboard.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Button;
using platform::ui::Control;
using platform::ui::Rect;

constexpr const char* kBaseWebViewTag = "NVXBaseWebViewController";

// The bottom bar's buttons: 22 x 24 at y 10.
constexpr double kButtonWidth = 22;
constexpr double kButtonHeight = 24;
// 10 above, 24 of button and 10 below fill the bar's height of 44.
constexpr double kButtonY = 10;

}  // namespace

NVXBaseWebViewController::~NVXBaseWebViewController() = default;

std::shared_ptr<NVXBaseWebViewController> NVXBaseWebViewController::create() {
  return std::make_shared<NVXBaseWebViewController>();
}

// The screen owns the web view, so the web view gets only a weak pointer back; a strong one would
// close an ownership cycle.
std::weak_ptr<platform::ui::WebViewDelegate> NVXBaseWebViewController::weakWebDelegate() {
  return platform::sharedSelf(this);
}

void NVXBaseWebViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  auto root = view();
  // Button handlers capture this and lock it on each tap. The screen owns the buttons and the
  // buttons hold the handlers, so a strong capture would keep the screen alive.
  auto weak = platform::weakSelf(this);

  auto close = ButtonCreater::backBarButtonWithText(kCloseTitle);
  close->setExclusiveTouch(true);
  close->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto screen = weak.lock()) screen->backButtonPressed();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(close));

  activityView_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::White);
  activityView_->setFrame(Rect{0, 0, 25, 25});
  // The spinner sits in the bar but does not turn yet; the first updateLoadingStatus either starts
  // it or takes it out.
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(activityView_));

  const Rect bounds = root->bounds();
  webView_ = platform::ui::WebView::create(Rect{0, 0, bounds.width, bounds.height - kBottomBarHeight});
  webView_->setBackgroundColor(platform::ui::Color::white());
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(weakWebDelegate());
  root->addSubview(webView_);

  // One handler shape serves all four buttons: the member pointer says which method to call once
  // the weak pointer has been locked.
  auto button = [&](double x, const char* normal, const char* selected, void (NVXBaseWebViewController::*action)()) {
    return ButtonExt::buttonWithFrame(Rect{x, kButtonY, kButtonWidth, kButtonHeight}, normal, selected, this,
                                      [weak, action](Control&) {
                                        if (auto screen = weak.lock()) ((*screen).*action)();
                                      });
  };
  previousBtn_ = button(35, "wv_left_normal.png", "wv_left_selected.png", &NVXBaseWebViewController::onWebNavigatorPrevious);
  forwardBtn_ = button(115, "wv_right_normal.png", "wv_right_selected.png", &NVXBaseWebViewController::onWebNavigatorForward);
  refreshBtn_ = button(195, "wv_renovate_normal.png", "wv_renovate_selected.png",
                       &NVXBaseWebViewController::onWebNavigatorRefresh);
  moreBtn_ = button(265, "wv_more_normal.png", "wv_more_selected.png", &NVXBaseWebViewController::onWebNavigatorMore);
  // Only webViewDidFinishLoad changes these two afterwards, from the web view's history.
  previousBtn_->setEnabled(false);
  forwardBtn_->setEnabled(false);

  // The order of the two titles must match kOpenInBrowserIndex (0) and kCopyLinkIndex (1), which
  // the dismiss handler compares with.
  moreSheet_ = platform::ui::ActionSheet::create("", std::string(kCancelTitle), std::nullopt,
                                                 {kOpenInBrowserTitle, kCopyLinkTitle});
  moreSheet_->setDelegate(weakSelf());

  // The bar begins where the web view ends: with a root view 504 high, both meet at 504 - 44 =
  // 460.
  bottomBar_ = ViewExt::colorViewWithFrame(Rect{0, bounds.height - kBottomBarHeight, bounds.width, kBottomBarHeight},
                                           platform::ui::Color::gray(0.5), 0.8);
  for (const auto& b : {previousBtn_, forwardBtn_, refreshBtn_, moreBtn_}) bottomBar_->addSubview(b);
  root->addSubview(bottomBar_);
}

void NVXBaseWebViewController::setUrl(std::string url) { setUrlMadeSafeBy(std::move(url), text::escapesUTF8Url); }

void NVXBaseWebViewController::setUrlAsGiven(std::string url) {
  setUrlMadeSafeBy(std::move(url), text::escapesUTF8UrlKeepingEscapes);
}

void NVXBaseWebViewController::setUrlMadeSafeBy(std::string url,
                                                std::optional<std::string> (*madeSafe)(std::string_view)) {
  // Stored before any check, so url(), copy and open use the new address even when nothing is
  // loaded.
  url_ = std::move(url);
  if (text::isEmpty(url_) || !webView_) return;
  auto address = madeSafe(url_);
  if (!address) {
    platform::log::warning(kBaseWebViewTag, "the address is not UTF-8 text; nothing is loaded");
    return;
  }
  webView_->loadRequest(platform::ui::WebRequest{*address});
}

// Does nothing before viewDidLoad. Both branches replace the right bar item, so one that a derived
// screen puts there does not outlast the next loading update.
void NVXBaseWebViewController::setActivityViewHidden(bool hidden) {
  if (!activityView_) return;
  if (hidden) {
    activityView_->stopAnimating();
    navigationItem().setRightBarButtonItem(nullptr);
  } else {
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(activityView_));
    activityView_->startAnimating();
  }
}

// Reads the state from the web view instead of taking it as an argument, so repeated calls do no
// harm; having no web view counts as idle.
void NVXBaseWebViewController::updateLoadingStatus() {
  const bool loading = webView_ && webView_->isLoading();
  setActivityViewHidden(!loading);
  if (!refreshBtn_) return;
  if (loading) {
    ButtonExt::setNormalImage(*refreshBtn_, "wv_stop_renovate_normal.png", "wv_stop_renovate_selected.png");
  } else {
    ButtonExt::setNormalImage(*refreshBtn_, "wv_renovate_normal.png", "wv_renovate_selected.png");
  }
}

void NVXBaseWebViewController::onWebNavigatorPrevious() {
  if (webView_) webView_->goBack();
}

void NVXBaseWebViewController::onWebNavigatorForward() {
  if (webView_) webView_->goForward();
}

void NVXBaseWebViewController::onWebNavigatorRefresh() {
  if (webView_) {
    if (webView_->isLoading()) {
      webView_->stopLoading();
    } else {
      webView_->reload();
    }
  }
  // Shows the result of the tap at once instead of waiting for a web view callback.
  updateLoadingStatus();
}

void NVXBaseWebViewController::onWebNavigatorMore() {
  if (moreSheet_) moreSheet_->showIn(*view());
}

void NVXBaseWebViewController::onOpenUrlInSafari() {
  if (text::isEmpty(url_)) return;
  platform::UrlOpener::shared().open(url_);
}

void NVXBaseWebViewController::onCopyUrlToPasteboard() {
  if (text::isEmpty(url_)) {
    HudExt::prompt(kCannotCopyPrompt);
    return;
  }
  HudExt::prompt(kCopiedPrompt);
  platform::Pasteboard::general().setString(url_);
}

bool NVXBaseWebViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest&,
                                                      platform::ui::WebNavigationType) {
  return true;
}

void NVXBaseWebViewController::webViewDidStartLoad(platform::ui::WebView&) { updateLoadingStatus(); }

// Back and forward are updated only here, so during a load or after a failed one they keep the
// state of the last finished page.
void NVXBaseWebViewController::webViewDidFinishLoad(platform::ui::WebView& webView) {
  updateLoadingStatus();
  if (previousBtn_) previousBtn_->setEnabled(webView.canGoBack());
  if (forwardBtn_) forwardBtn_->setEnabled(webView.canGoForward());
}

void NVXBaseWebViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError& error) {
  updateLoadingStatus();
  // An agreement or help page left blank would pass for one with nothing to say.
  if (!showsItsOwnLoadFailure()) ServerTextPage::tellLoadFailed(*this, error);
}

void NVXBaseWebViewController::actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& actionSheet, int index) {
  // Only the More sheet: the screen also receives the sheets of the base screen's contact picker.
  if (&actionSheet != moreSheet_.get()) return;
  // Other indexes, Cancel's among them, fall through and do nothing.
  if (index == kOpenInBrowserIndex) {
    onOpenUrlInSafari();
  } else if (index == kCopyLinkIndex) {
    onCopyUrlToPasteboard();
  }
}

}  // namespace nvx
