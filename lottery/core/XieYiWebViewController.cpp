/*
 * Builds the agreement page and handles its modal opening and closing. present() wraps a new page
 * in its own navigation over the list's; loading the view then fills a web view from the bundled
 * file, and the back button ends in popTo(), which dismisses that navigation.
 */
#include "lottery/core/XieYiWebViewController.h"

#include "lottery/core/HelpsView.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryWidgets.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {

constexpr double kAgreementPageHeight = 436;
constexpr double kAgreementTallPageHeight = 524;

}  // namespace

void XieYiWebViewController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  // The page owns the button and the button owns this handler, so a strong capture would form a
  // cycle and keep the page alive.
  const std::weak_ptr<XieYiWebViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->popTo();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  setTitle(platform::Strings::localized(kTitle));

  myWebView_ = platform::ui::WebView::create(
      platform::ui::Rect{0, 0, 320, isTallScreen() ? kAgreementTallPageHeight : kAgreementPageHeight});
  myWebView_->setBackgroundColor(platform::ui::Color::white());
  const auto path = platform::Bundle::main().resource(kPageFile, "");
  const auto html = path ? platform::fs::read(path->string()) : std::nullopt;
  // The bundle folder, with its closing slash, is the base address against which relative links in
  // the page resolve.
  myWebView_->loadHTMLString(html.value_or(""), "file://" + platform::Bundle::main().root().string() + "/");
  root->addSubview(myWebView_);
  HelpsView::hideGradientBackground(*myWebView_);
}

void XieYiWebViewController::popTo() {
  if (auto navigation = navigationController()) navigation->dismissModal(true);
}

std::shared_ptr<XieYiWebViewController> XieYiWebViewController::present(platform::ui::ViewController& list) {
  auto page = create();
  auto navigation = list.navigationController();
  // Without a navigation on the list nothing is shown, yet the caller still receives the page.
  if (navigation) navigation->presentModal(lotteryNavigation(page), true);
  return page;
}

}  // namespace nvx::lottery
