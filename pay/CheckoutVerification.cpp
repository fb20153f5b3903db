#include "pay/CheckoutVerification.h"

#include <string_view>

#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "reader/ReaderHost.h"
#include "pay/AppSchedullerOperations.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Hud.h"
#include "reader/DHSwiperController.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;

constexpr std::string_view kVerificationTag = "CheckoutVerification";
static_assert(std::string_view(AppSchedullerOperations::kOlderCheckoutSender) == CheckoutVerification::kClassName,
              "the older checkout's requests name this coordinator");

}  // namespace

std::shared_ptr<CheckoutVerification> CheckoutVerification::initWithCheckoutData(const CheckoutData& order) {
  auto checkout = std::make_shared<CheckoutVerification>();
  checkout->valid(order);
  return checkout;
}

void CheckoutVerification::valid(const CheckoutData& order) {
  ++orderTaken_;
  checkoutData_ = order;
  answered_ = false;
  payScreenShown_ = false;
  waitingForReader_ = false;
  if (validateCheckoutData()) {
    httpRequest();
    return;
  }
  std::weak_ptr<NVXViewController> weak = weakSelf();
  showCheckoutAlert(Strings::localized("Error_Data"), Strings::localized("Ok"), [weak] {
    if (auto self = std::static_pointer_cast<CheckoutVerification>(weak.lock())) self->redirect(false);
  });
}

void CheckoutVerification::httpRequest() {
  if (request_) request_->cancelRequest();
  std::weak_ptr<NVXViewController> weak = weakSelf();
  // The reply is read with the screen visible as the bill is asked: an expired login brings the
  // login screen over it at once, and the checkout stops there (no alert of its own, no retry:
  // the bill asked again would carry the same lapsed login).
  auto navigation = AppServices::current().navigationController();
  auto visible = navigation ? navigation->topViewController() : nullptr;
  using Bill = AppSchedullerOperations::CheckoutBill;
  request_ = AppSchedullerOperations::createOlderBill(checkoutData_.billPairs(), visible,
                                                      [weak, taken = orderTaken_](Reply<Bill> answer) {
    auto self = std::static_pointer_cast<CheckoutVerification>(weak.lock());
    if (!self || self->orderTaken_ != taken) return;
    self->request_.reset();
    if (answer.wasCancelled()) return;
    if (answer.isExpired()) {
      self->success_ = false;
      return;
    }
    if (!answer.isOk()) {
      showCheckoutAlert(
          answer.text(), Strings::localized("Cancel"),
          [weak] {
            if (auto s = std::static_pointer_cast<CheckoutVerification>(weak.lock())) s->redirect(false);
          },
          Strings::localized("Retry"),
          [weak] {
            if (auto s = std::static_pointer_cast<CheckoutVerification>(weak.lock())) s->httpRequest();
          });
      return;
    }
    self->billno_ = answer.data().billno;
    self->cnSName_ = answer.data().cnSName;
    self->success_ = true;
    // Not logged in: the login screen first, whose success goes on from the bill made here.
    if (self->validateLogin()) self->passGate(&CheckoutVerification::swiperView);
  });
}

bool CheckoutVerification::validateLogin() {
  if (User::currentUser().isLogined()) return true;
  auto login = LoginScreen::create();
  if (!login) return false;
  if (auto* configurable = dynamic_cast<LoginScreen*>(login.get())) {
    configurable->setBoxTitle(kLoginBoxTitle);
    configurable->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(
        std::static_pointer_cast<CheckoutVerification>(self())));
  }
  if (auto navigation = AppServices::current().navigationController()) navigation->push(login, true);
  return false;
}

void CheckoutVerification::gotoViewOfBoxTitle(const std::string&) {
  passGate(success_ ? &CheckoutVerification::swiperView : &CheckoutVerification::httpRequest);
}

void CheckoutVerification::passGate(void (CheckoutVerification::*next)()) {
  waitingForReader_ = true;
  std::weak_ptr<NVXViewController> weak = weakSelf();
  CheckoutReaderGate::run(*this, [weak, next, taken = orderTaken_](bool ready) {
    auto self = std::static_pointer_cast<CheckoutVerification>(weak.lock());
    if (!self || !ready || self->orderTaken_ != taken) return;
    self->waitingForReader_ = false;
    ((*self).*next)();
  });
}

void CheckoutVerification::swiperView() {
  std::weak_ptr<NVXViewController> weak = weakSelf();
  // Read on the synchronous road with this coordinator, which no stack holds: an expired login is
  // shown once, on the screen in front as the reply comes, and ends the checkout here.
  // The inquiry is answered while the user may be elsewhere: an answer for an order that a newer one
  // has replaced meanwhile would pair its serial number with the newer order's bill and amount.
  AppSchedullerOperations::queryOlderBill(billno_, checkoutData_.amountYuan(), self(),
                                          [weak, taken = orderTaken_](Reply<TradeInquiryReturnData> answer) {
    auto self = std::static_pointer_cast<CheckoutVerification>(weak.lock());
    if (!self || self->orderTaken_ != taken) return;
    if (!answer.isOk()) {
      if (answer.isExpired()) return;
      // The checkout stops here; the merchant is not answered.
      self->showErrorMessage(answer.text());
      return;
    }
    self->inquiry_ = std::move(answer).data();
    self->initWithSwiper();
  });
}

void CheckoutVerification::initWithSwiper() {
  CheckoutPayScreen screen{SwipeViewController::kClassName, CheckoutPayScreen::cardTraits(), cnSName_, billno_, inquiry_, std::nullopt};
  if (!screen.open(checkoutData_)) return;
  payScreenShown_ = true;
  leaveReaderEvents();
}

void CheckoutVerification::redirect(bool flag) {
  if (answered_) {
    platform::log::info(kVerificationTag, "the merchant has been answered for this order");
    return;
  }
  answered_ = true;
  waitingForReader_ = false;
  leaveReaderEvents();
  // Opened without asking first: a merchant app that is not installed simply is not opened.
  const std::string url = checkoutData_.redirectURL.value_or("") + (flag ? "://Completion" : "://Failed");
  platform::ui::Application::shared().openURL(url);
}

void CheckoutVerification::showErrorMessage(const std::string& text) {
  auto navigation = AppServices::current().navigationController();
  auto top = navigation ? navigation->topViewController() : nullptr;
  if (!top) return;
  auto hud = platform::ui::Hud::showOn(*top->view(), true);
  hud->setMode(platform::ui::Hud::Mode::Text);
  hud->setLabel(text);
  hud->setYOffset(-32);
  hud->hide(true, kPromptSeconds);
}

void CheckoutVerification::onDevicePlugged() {
  NVXViewController::onDevicePlugged();
  // Only an order that waits for its reader starts again; one whose pay screen is up, or whose
  // merchant has been answered, is left alone, and so is one whose gate is reading the reader the
  // user has chosen: the Wi-Fi box's new driver reports the box it first hears as plugged in, and
  // starting again would drop that read and ask for the reader model once more.
  if (waitingForReader_ && !payScreenShown_ && !answered_ && !isReadingReader()) valid(checkoutData_);
}

void CheckoutVerification::leaveReaderEvents() {
  auto hub = feature<reader::ReaderHost>()->swiper();
  if (hub && hub->checkoutDelegate().lock().get() == static_cast<reader::CSwiperControllerDelegate*>(this)) {
    hub->setCheckoutDelegate({});
  }
}

}  // namespace nvx
