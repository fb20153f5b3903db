#include "repay/LoanLoadingViewController.h"

#include "app/ui/ButtonCreater.h"
#include "net/ServerTextFailure.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "repay/LoanGroupScreens.h"
#include "repay/LoanOperations.h"
#include "repay/LoanRepayViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Rect;

// The view's resizing with its host: width and height; the top margin.
constexpr int kLoanLoadingFlexibleSize = (1 << 1) | (1 << 4);
constexpr int kLoanLoadingFlexibleTop = 1 << 3;

}  // namespace

std::shared_ptr<LoanLoadingViewController> LoanLoadingViewController::create() {
  auto screen = std::make_shared<LoanLoadingViewController>();
  screen->setTitle(platform::Strings::localized("RepayLoan"));
  return screen;
}

std::shared_ptr<LoanLoadingViewController> LoanLoadingViewController::self() {
  return platform::sharedSelf(this);
}

void LoanLoadingViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const auto& screen = platform::Device::screen().bounds;
  if (auto logo = platform::ui::Image::named("loan_logo")) {
    auto logoView = platform::ui::ImageView::create(Rect{20, 10, logo->size.width, logo->size.height});
    logoView->setImage(logo);
    view()->addSubview(logoView);
  }
  auto heading = platform::ui::Label::create(Rect{50, 5, 200, 50}, "还贷款业务说明");
  heading->setFont(platform::ui::Font::boldSystem(18));
  heading->setBackgroundColor(platform::ui::Color::clear());
  view()->addSubview(heading);
  auto frame = platform::ui::ImageView::create(Rect{10, 50, screen.width - 20, screen.height - kBarsHeight - 106});
  if (auto picture = platform::ui::Image::named("webview_frame_bg")) frame->setImage(picture->resizable({10, 10, 10, 10}));
  view()->addSubview(frame);
  webView_ = platform::ui::WebView::create(Rect{15, 55, screen.width - 30, screen.height - kBarsHeight - 116});
  webView_->setAutoresizingMask(kLoanLoadingFlexibleSize);
  webView_->setBackgroundColor(view()->backgroundColor());
  webView_->setTag(kWebViewTag);
  webView_->loadHTMLString(adContent_.value_or(""));
  view()->addSubview(webView_);
  startButton_ = ButtonCreater::bigButtonWithText(platform::Strings::localized("RepayLoanStart"));
  startButton_->setCenter({160, view()->bounds().height - 30});
  startButton_->setAutoresizingMask(kLoanLoadingFlexibleTop);
  std::weak_ptr<LoanLoadingViewController> weak = self();
  startButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->nextStep();
  });
  view()->addSubview(startButton_);
}

void LoanLoadingViewController::viewDidAppear(bool animated) {
  NVXViewController::viewDidAppear(animated);
  startLoad();
  // Shown again with everything loaded (a login over it has gone): the advance comes now.
  if (requests_ == 0) advanceWhenReady();
}

void LoanLoadingViewController::startLoad() {
  // A request still running is not sent again: its reply is on the way.
  if (requests_ > 0 || left_) return;
  told_ = false;
  auto me = self();
  if (!adContent_) {
    addRequest();
    LoanOperations::queryDescription([me](Reply<std::optional<std::string>> reply) {
      if (reply.isOk() && reply.data()) {
        me->adContent_ = *reply.data();
        if (me->webView_) me->webView_->loadHTMLString(*me->adContent_);
      }
      // The description a failure leaves empty says why, as every page of a server text does.
      if (auto why = ServerTextFailure::why(reply)) me->tellFailure(true, *why);
      me->removeRequest();
    });
  }
  if (!repayInfo_) {
    addRequest();
    LoanOperations::queryGroups(false, [me](Reply<std::vector<LoanGroup>> reply) {
      me->tellFailure(reply.shouldPrompt(), reply.text());
      if (reply.isOk()) me->repayInfo_ = std::move(reply).data();
      me->removeRequest();
    });
  }
  if (!BankCenter::sharedCenter().allBanks()) {
    addRequest();
    LoanOperations::queryBanks(std::string(loan::kBusid), false, [me](Reply<platform::Json> reply) {
      me->tellFailure(reply.shouldPrompt(), reply.text());
      if (reply.isOk()) BankCenter::sharedCenter().setBanks(reply.data());
      me->removeRequest();
    });
  }
  if (!feeRules_) {
    addRequest();
    LoanOperations::queryFeeRules([me](Reply<std::vector<CheckRule>> reply) {
      me->tellFailure(reply.shouldPrompt(), reply.text());
      if (reply.isOk()) me->feeRules_ = std::move(reply).data();
      me->removeRequest();
    });
  }
}

void LoanLoadingViewController::addRequest() {
  ++requests_;
  if (auto nav = navigationController()) {
    // Kept, so that the last reply takes the indicators away even when this screen has left the
    // stack meanwhile: they cover the whole navigation view.
    indicatorsOn_ = nav;
    platform::ui::Hud::showOn(*nav->view(), true);
  }
}

void LoanLoadingViewController::tellFailure(bool shouldPrompt, const std::string& text) {
  if (!shouldPrompt || text.empty() || told_) return;
  told_ = true;
  showPrompt(text);
}

void LoanLoadingViewController::removeRequest() {
  if (requests_ > 0) --requests_;
  if (requests_ > 0) return;
  if (auto nav = indicatorsOn_.lock()) platform::ui::Hud::hideAll(*nav->view(), true);
  indicatorsOn_.reset();
  advanceWhenReady();
}

void LoanLoadingViewController::advanceWhenReady() {
  // The fee rules are not needed to go on: without them the modes have no names and no fee.
  const bool ready = adContent_ && BankCenter::sharedCenter().banks() && repayInfo_ && !repayInfo_->empty();
  if (!ready || left_) return;
  auto me = self();
  platform::dispatchAfter(platform::secs(kAdvanceSeconds), [me] { me->nextStep(); });
}

void LoanLoadingViewController::nextStep() {
  if (left_) return;
  auto nav = navigationController();
  if (!nav) return;
  // A screen over this one (the login an expired session brought) stays in front: the advance
  // waits until this screen shows again.
  if (nav->topViewController().get() != this) return;
  left_ = true;
  auto keep = self();
  // This screen gives its place to the repayment screen: back from there leads home.
  nav->pop(false);
  auto pay = RepayloanViewController::create();
  pay->setRepayGroups(repayInfo_.value_or(std::vector<LoanGroup>{}));
  pay->setFeeRules(feeRules_.value_or(std::vector<CheckRule>{}));
  if (repayInfo_ && !repayInfo_->empty()) {
    pay->setRepayGroup(repayInfo_->front());
    nav->push(pay, true);
    return;
  }
  auto form = NewLoanViewController::create();
  form->setLoanPayController(pay);
  nav->push(pay, false);
  nav->push(form, true);
}

}  // namespace nvx
