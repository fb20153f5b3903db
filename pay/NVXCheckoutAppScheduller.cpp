/*
 * Takes a merchant's checkout from its call URL to the screen that pays it, and opens the
 * merchant's result URL at the end. The handler checks the order in isAdapt, then scheduling leads
 * through login to createBill, whose reply gives the coordinator its bill number. From there the
 * coordinator is a chain of asynchronous replies: accepted means of payment, reader gate for
 * cards, bill inquiry, pay screen. Answers run back through redirect and answerServedCheckout to
 * the handler, where isFailed_ picks the URL. Callbacks hold weak references, so a reply that
 * outlives its owner moves nothing on.
 */
#include "pay/NVXCheckoutAppScheduller.h"

#include "core/session/User.h"
#include "app/ui/HudExt.h"
#include "core/shell/AppServices.h"
#include "pay/MultiPayOperations.h"
#include "pay/PaymentOrder.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;

constexpr std::string_view kCheckoutSchedulerTag = "NVXCheckoutAppScheduller";

// The cast gives null both for no handler and for a handler of another kind, and a checkout that
// was not launched by another app counts as not served. Callers therefore need just one null
// check.
std::shared_ptr<NVXCheckoutAppScheduller> servedCheckout() {
  auto handler = std::dynamic_pointer_cast<NVXCheckoutAppScheduller>(AppScheduller::handlerInHand());
  return handler && handler->isOtherAppLaunching() ? handler : nullptr;
}

}  // namespace

// --- the handler ------------------------------------------------------------------------------------

std::string NVXCheckoutAppScheduller::returnUrlOf(const std::string& redirectURL, bool failed) {
  return redirectURL + "://" + (failed ? "Failed" : "Completion");
}

bool NVXCheckoutAppScheduller::answerServedCheckout(bool success) {
  auto handler = servedCheckout();
  if (!handler) return false;
  // The outcome is set before callback, because openReturn reads isFailed_ to build the URL. True
  // means that a served checkout was found, even when callback could not open the merchant's app.
  handler->setIsFailed(!success);
  handler->callback();
  return true;
}

bool NVXCheckoutAppScheduller::isAdapt() {
  // Split first, then decode each key and value: an escaped "&" or "=" stays inside its value.
  auto pairs = callPairs(trimUrlWithSpecailCharset("nvx://"), true);
  auto identifier = pairs.find("callIdentifier");
  if (identifier == pairs.end() || identifier->second != kCallIdentifier) return false;
  checkoutBean_ = CheckoutBean::fromPairs(pairs);
  if (validateCheckoutData()) return true;
  isFailed_ = true;
  std::weak_ptr<AppScheduller> weak = self();
  // A refusal that came while another app's call is served answers its merchant and ends nothing:
  // that call's screens stay. Once a later call began (its start dismisses this alert), it
  // answers nobody.
  std::weak_ptr<AppScheduller> servedThen = servedAppScheduller();
  showCheckoutAlert(Strings::localized("Error_Data"), Strings::localized("Ok"), [weak, servedThen] {
    auto handler = std::static_pointer_cast<NVXCheckoutAppScheduller>(weak.lock());
    if (!handler) return;
    handler->setIsFailed(true);
    // The current call goes through callback, which also returns to the home screen, while a call
    // refused beside it opens just the URL. If nothing was served then and nothing is now, both
    // pointers are null and compare equal, so the merchant still gets its answer. beginAnswer
    // comes last so that no answer is begun in a case that sends none.
    if (handler->isCurrent()) {
      handler->callback();
    } else if (servedThen.lock() == servedAppScheduller() && handler->beginAnswer()) {
      handler->openReturn();
    }
  });
  return false;
}

void NVXCheckoutAppScheduller::scheduling() {
  AppScheduller::scheduling();
  // Nothing is paid until the result page of a successful payment says so.
  isFailed_ = true;
  if (User::currentUser().isLogined()) {
    createBill();
    return;
  }
  std::weak_ptr<AppScheduller> weak = self();
  pushLoginScreen(true, [weak] {
    if (auto handler = std::static_pointer_cast<NVXCheckoutAppScheduller>(weak.lock())) handler->createBill();
  });
}

void NVXCheckoutAppScheduller::createBill() {
  if (!checkoutBean_) return;
  // Retry comes through here as well, so a request still running is cancelled before its handle is
  // replaced, and two bills are not awaited at once.
  if (billRequest_) billRequest_->cancelRequest();
  std::weak_ptr<AppScheduller> weak = self();
  billRequest_ = AppSchedullerOperations::createBill(
      checkoutBean_->checkoutBillPairs(), true, [weak](Reply<AppSchedullerOperations::CheckoutBill> answer) {
        auto handler = std::static_pointer_cast<NVXCheckoutAppScheduller>(weak.lock());
        // A reply for a call that is no longer current is dropped before it can open a screen over
        // the newer one.
        if (!handler || !handler->isCurrent()) return;
        handler->billRequest_.reset();
        if (answer.isOk()) {
          // checkoutCtrl_ keeps the coordinator alive between its requests: its own callbacks hold
          // it weakly, so without this member it would be gone before the first reply.
          handler->checkoutCtrl_ = NVXCheckoutViewController::create(
              *handler->checkoutBean_, answer.data().billno, answer.data().cnSName);
          handler->checkoutCtrl_->theNextStep();
          return;
        }
        if (!answer.shouldPrompt()) return;
        showCheckoutAlert(
            answer.text(), Strings::localized("Cancel"),
            [weak] {
              auto h = std::static_pointer_cast<NVXCheckoutAppScheduller>(weak.lock());
              if (!h || !h->isCurrent()) return;
              h->setIsFailed(true);
              h->callback();
            },
            Strings::localized("Retry"),
            [weak] {
              auto h = std::static_pointer_cast<NVXCheckoutAppScheduller>(weak.lock());
              if (h && h->isCurrent()) h->createBill();
            });
      });
}

bool NVXCheckoutAppScheduller::callback() {
  // An answer that beginAnswer refuses goes no further, neither popping screens nor opening the
  // URL. The screens go first, since opening the URL hands the display to the merchant's app.
  if (!beginAnswer()) return false;
  popHome(true);
  return openReturn();
}

bool NVXCheckoutAppScheduller::openReturn() {
  const std::string url = returnUrlOf(checkoutBean_ ? checkoutBean_->redirectURL.value_or("") : "", isFailed_);
  auto& app = platform::ui::Application::shared();
  if (app.canOpenURL(url) && app.openURL(url)) return true;
  platform::log::info(kCheckoutSchedulerTag, "the merchant's app cannot be opened");
  return false;
}

// --- the coordinator -----------------------------------------------------------------------------------

std::shared_ptr<NVXCheckoutViewController> NVXCheckoutViewController::create(CheckoutBean bean, std::string billno,
                                                                             std::string cnSName) {
  auto ctrl = std::make_shared<NVXCheckoutViewController>();
  ctrl->checkoutBean_ = std::move(bean);
  ctrl->billno_ = std::move(billno);
  ctrl->cnSName_ = std::move(cnSName);
  return ctrl;
}

void NVXCheckoutViewController::walletPayValid(std::function<void(bool)> answer) {
  MultiPayOperations::queryPayTypeWithBusid(
      "M20013", checkoutBean_.lpmercd.value_or(""),
      [answer = std::move(answer)](Reply<std::vector<PaySupportTypeEntity>> reply) {
        // Failed and empty replies both count as no wallet, so theNextStep goes on to the card
        // road instead of ending the checkout; a prompt is shown for a failed reply with text, not
        // for an empty list.
        if (!reply.isOk() || reply.data().empty()) {
          if (reply.shouldPrompt() && !reply.isOk() && !reply.text().empty()) {
            HudExt::prompt(reply.text());
          }
          answer(false);
          return;
        }
        // The first entry alone decides; balance or gift pay is enough.
        const PaySupportTypeEntity& first = reply.data().front();
        answer(first.balancePay || first.giftPay);
      });
}

void NVXCheckoutViewController::theNextStep() {
  std::weak_ptr<NVXViewController> weak = weakSelf();
  walletPayValid([weak](bool wallet) {
    auto self = std::static_pointer_cast<NVXCheckoutViewController>(weak.lock());
    if (!self) return;
    if (wallet) {
      self->swiperViewWithClass(PaymentOrder::kMultiPayScreen);
      return;
    }
    CheckoutReaderGate::run(*self, [weak](bool ready) {
      auto s = std::static_pointer_cast<NVXCheckoutViewController>(weak.lock());
      if (s && ready) s->swiperViewWithClass(SwipeViewController::kClassName);
    });
  });
}

void NVXCheckoutViewController::swiperViewWithClass(const std::string& payScreenClass) {
  const bool wallet = payScreenClass == PaymentOrder::kMultiPayScreen;
  std::shared_ptr<platform::ui::Hud> hud;
  if (auto window = AppServices::current().window()) {
    hud = platform::ui::Hud::showOn(*window, true);
    hud->setLabel(kInquiryLabel);
  }
  std::weak_ptr<NVXViewController> weak = weakSelf();
  AppSchedullerOperations::queryBill(
      billno_, checkoutBean_.amountYuan(), wallet, [weak, hud, payScreenClass](Reply<TradeInquiryReturnData> answer) {
        // The hud is captured by value and hidden before the owner check, so the spinner goes away
        // even when the coordinator no longer exists.
        if (hud) hud->hide(true);
        auto self = std::static_pointer_cast<NVXCheckoutViewController>(weak.lock());
        if (!self) return;
        if (!answer.isOk()) {
          // An expired login has been told by the login handling, once: it ends the checkout here.
          if (answer.isExpired()) return;
          HudExt::prompt(answer.text());
          // The merchant hears that this checkout has ended.
          self->redirect(false);
          return;
        }
        self->inquiry_ = std::move(answer).data();
        self->initWithSwiperWithClass(payScreenClass);
      });
}

void NVXCheckoutViewController::initWithSwiperWithClass(const std::string& payScreenClass) {
  const bool wallet = payScreenClass == PaymentOrder::kMultiPayScreen;
  CheckoutPayScreen screen{payScreenClass,
                           wallet ? CheckoutPayScreen::walletTraits(checkoutBean_.lpmercd) : CheckoutPayScreen::cardTraits(),
                           cnSName_, billno_, inquiry_, checkoutBean_.lpmercd};
  screen.open(checkoutBean_);
}

void NVXCheckoutViewController::redirect(bool flag) {
  if (!NVXCheckoutAppScheduller::answerServedCheckout(flag)) {
    platform::log::info(kCheckoutSchedulerTag, "no checkout is served to answer");
  }
}

}  // namespace nvx
