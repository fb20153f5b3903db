#include "pay/ThirdPartyAppScheduller.h"

#include "core/session/User.h"
#include "app/ui/HudExt.h"
#include "core/shell/AppServices.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

using platform::Json;

// A progress indicator over the window with a text; nothing without a window.
std::shared_ptr<platform::ui::Hud> labelledSpinner(const std::string& label) {
  auto window = AppServices::current().window();
  if (!window) return nullptr;
  platform::ui::Hud::hideAll(*window, false);
  auto hud = platform::ui::Hud::showOn(*window, true);
  hud->setLabel(label);
  return hud;
}

// What the partner's call shows when it fails: the refusal's or the client's own text.
template <class T>
std::string failureText(const Reply<T>& reply) {
  return reply.text().empty() ? platform::Strings::localized("Error_Data") : reply.text();
}

}  // namespace

ThirdPartyAppScheduller::ThirdPartyAppScheduller() { sourceAppClientName_ = kCallerName; }

bool ThirdPartyAppScheduller::isAdapt() { return isAdaptScheme("callIdentifier=" + sourceAppIdentifier_); }

std::optional<AppScheduller::FuncNoClassMap> ThirdPartyAppScheduller::funcNoClassMap() const {
  return FuncNoClassMap{
      {"1", "CreditCardRepaymentViewController"},   {"2", "DYTransferRemittanceViewController"},
      {"3", "TransferRemittanceViewController"},    {"4", "BalanceSwiperViewController"},
      {"5", "MobileRechargeViewController"},        {"8", "GameCardRechargeViewController"},
      {"9", "TaobaoPaymentViewController"},         {"10", "BuyNuvexaViewController"},
      {"11", "CMBUnbinderViewController"},          {"12", "TradingQueryViewController"},
  };
}

void ThirdPartyAppScheduller::scheduling() {
  AppScheduller::scheduling();
  auto pairs = callPairs(url_.value_or(""), false);
  auto message = pairs.find("message");
  msgEntity_ = message != pairs.end() ? TPMessageEntity::fromUrlValue(message->second) : TPMessageEntity{};
  std::weak_ptr<AppScheduller> weak = self();
  AppSchedullerOperations::paramsVerify(msgEntity_, [weak](Reply<Json> answer) {
    auto handler = std::static_pointer_cast<ThirdPartyAppScheduller>(weak.lock());
    if (handler && handler->isCurrent()) handler->verified(std::move(answer));
  });
}

void ThirdPartyAppScheduller::verified(Reply<Json> answer) {
  // An expired login is the request layer's to tell (its one re-login alert): the call ends here,
  // with no give-up alert of its own beside it.
  if (answer.isExpired()) return;
  // Only the server's approval counts: a refused message (unsigned, tampered, replayed) runs
  // nothing, whatever data the refusal carries.
  if (!answer.isOk()) {
    alertSchedullingRequestError(failureText(answer));
    return;
  }
  decryptEntity_ = TPVerifyDecryptEntity::fromJson(answer.data());
  callbackMsg_ = callbackMsgOf(decryptEntity_->callbackUrl.value_or(""));
  freeLogin();
}

void ThirdPartyAppScheduller::freeLogin() {
  if (!decryptEntity_) return;
  std::weak_ptr<AppScheduller> weak = self();
  AppSchedullerOperations::userVerifyBind(
      decryptEntity_->phoneNumber.value_or(""), decryptEntity_->userId.value_or(""),
      [weak](Reply<BindSearch> answer) {
        auto handler = std::static_pointer_cast<ThirdPartyAppScheduller>(weak.lock());
        if (handler && handler->isCurrent()) handler->bound(std::move(answer));
      });
}

void ThirdPartyAppScheduller::bound(Reply<BindSearch> answer) {
  if (answer.isExpired()) return;  // told once, by the request layer, as above
  if (answer.isOk()) {
    // The account's id and token come from the binding; the login name is the phone number the
    // bank verified for its user, whatever login name the binding reply carries.
    const BindSearch& bind = answer.data();
    const std::string loginName = decryptEntity_->phoneNumber.value_or("");
    User& user = User::currentUser();
    user.setUserId(bind.userId.value_or(""));
    user.setUserToken(bind.userToken.value_or(""));
    user.setLoginName(loginName);
    user.setPreLoginName(loginName);
    dispatchFunction(msgEntity_.funcNo.value_or(""));
    return;
  }
  if (answer.isRefused() && answer.code() == kNotBoundCode) {
    HudExt::prompt(kNotBoundPrompt);
    std::weak_ptr<AppScheduller> weak = self();
    pushLoginScreen(false, [weak] {
      if (auto handler = std::static_pointer_cast<ThirdPartyAppScheduller>(weak.lock())) handler->applyBind();
    });
    return;
  }
  if (answer.isRefused() && answer.code() == kNoUserCode) {
    // The user is told and the client stays where the call brought it: on the home screen, still
    // serving the bank, whoever was logged in before the call still logged in.
    HudExt::prompt(kNoUserPrompt);
    return;
  }
  alertSchedullingRequestError(failureText(answer));
}

void ThirdPartyAppScheduller::applyBind() {
  if (!decryptEntity_) return;
  auto hud = labelledSpinner(kBindingLabel);
  std::weak_ptr<AppScheduller> weak = self();
  AppSchedullerOperations::rediectRegiste(
      decryptEntity_->phoneNumber.value_or(""), decryptEntity_->userId.value_or(""),
      [weak, hud](Reply<Json> answer) {
        if (hud) hud->hide(true);
        auto handler = std::static_pointer_cast<ThirdPartyAppScheduller>(weak.lock());
        if (!handler || !handler->isCurrent() || answer.isExpired()) return;
        if (!answer.isOk()) {
          handler->alertSchedullingRequestError(failureText(answer));
          return;
        }
        handler->dispatchFunction(handler->msgEntity_.funcNo.value_or(""));
      });
}

// --- the regional bank ----------------------------------------------------------------------------

DYAppScheduller::DYAppScheduller() {
  sourceAppIdentifier_ = kCallIdentifier;
  callAppScheme_ = kCallAppScheme;
  sourceAppClientName_ = kCallerName;
  beforeEnterBussinessViewController_ = [this](platform::ui::ViewController& screen) {
    const std::string name = screen.className();
    if (name != "DYTransferViewController" && name != "DYTransferRemittanceViewController") return;
    auto* partnerScreen = dynamic_cast<PartnerParamsScreen*>(&screen);
    if (partnerScreen && decryptEntity()) partnerScreen->setParamsEntity(*decryptEntity());
  };
}

std::optional<AppScheduller::FuncNoClassMap> DYAppScheduller::funcNoClassMap() const {
  auto table = ThirdPartyAppScheduller::funcNoClassMap();
  (*table)["2"] = "DYTransferRemittanceViewController";
  (*table)["3"] = "DYTransferViewController";
  return table;
}

}  // namespace nvx
