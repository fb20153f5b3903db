/*
 * Shows a help page whose text arrives later: viewDidLoad builds the web view first and then sends
 * the query, so the reply has a view to load into.
 */
#include "app/reader/SwiperCardHelpViewController.h"

#include "app/ui/BusiDescOperations.h"
#include "app/ui/ServerTextPage.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::reader {

std::shared_ptr<SwiperCardHelpViewController> SwiperCardHelpViewController::create() {
  return std::make_shared<SwiperCardHelpViewController>();
}

void SwiperCardHelpViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  const auto bounds = root->bounds();
  webView_ = platform::ui::WebView::create(bounds);
  webView_->setScalesPageToFit(true);
  webView_->setOpaque(false);
  webView_->setDataDetectorTypes(platform::ui::WebDataDetector::None);
  // Reaches 50 past each side: a width of 320 gives a stretch from -50 to 370.
  webView_->setContentStretch(platform::ui::Rect{-50, 0, bounds.width + 100, bounds.height});
  root->addSubview(webView_);

  // The reply may come after the screen has closed; a weak reference does not keep the screen
  // alive, and the callback then returns early.
  auto weak = platform::weakSelf(this);
  BusiDescOperations::queryBusiDesc(kBusinessId, [weak](Reply<std::optional<std::string>> reply) {
    auto screen = weak.lock();
    if (!screen || !screen->webView_) return;
    // A failure leaves the page empty: the user reads why rather than a blank help page.
    auto text = ServerTextPage::textOrTell(*screen, reply);
    screen->webView_->loadHTMLString(text ? *text : "");
  });
}

}  // namespace nvx::reader
