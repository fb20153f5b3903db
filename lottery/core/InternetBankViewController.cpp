/*
 * Both screens are put together when their views load. The bank-card screen lays the indicator
 * over the web view, starts it and only then asks for the page; the web view reports back to the
 * screen as its delegate, and either ending of the load stops the indicator. The phone-card screen
 * builds only its scroll view.
 */
#include "lottery/core/InternetBankViewController.h"

#include "lottery/core/LotteryServerConfig.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::lottery {

namespace {
constexpr platform::ui::Color kTopUpPaper = platform::ui::Color::rgb255(255, 234, 178);
}

void InternetBankViewController::viewDidLoad() {
  setTitle(platform::Strings::localized("银行卡充值"));
  view()->setBackgroundColor(kTopUpPaper);
  // A payment page never travels unencrypted: it comes from the older interface's configured
  // base, over HTTPS, never over plain HTTP.
  url_ = LotteryServerConfig::current().olderBase() + kPagePath;
  theWebView_ = platform::ui::WebView::create(platform::ui::Rect{0, 0, 320, 367});
  theWebView_->setBackgroundColor(kTopUpPaper);
  // A weak pointer: the screen owns the web view, so a strong one back would keep both alive.
  theWebView_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(platform::sharedSelf(this)));
  view()->addSubview(theWebView_);
  loadingIndicator_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::Gray);
  // Centred over the page: 150 + 10 is half of 320, and 174 + 10 about half of 367.
  loadingIndicator_->setFrame(platform::ui::Rect{150, 174, 20, 20});
  view()->addSubview(loadingIndicator_);
  loadingIndicator_->startAnimating();
  theWebView_->loadRequest({url_});
}

void InternetBankViewController::webViewDidFinishLoad(platform::ui::WebView&) { loadingIndicator_->stopAnimating(); }

void InternetBankViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) {
  loadingIndicator_->stopAnimating();
}

void PhoneCardViewController::viewDidLoad() {
  setTitle(platform::Strings::localized("手机卡充值"));
  view()->setBackgroundColor(kTopUpPaper);
  scrollView_ = platform::ui::ScrollView::create(platform::ui::Rect{0, 0, 320, 300});
  scrollView_->setBackgroundColor(platform::ui::Color::clear());
  // 535 of content in a height of 300 leaves 235 to scroll.
  scrollView_->setContentSize({320, 535});
  view()->addSubview(scrollView_);
}

}  // namespace nvx::lottery
