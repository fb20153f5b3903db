/*
 * Carries a call from the bank app from its opening URL to the business screen. scheduling() puts
 * up the waiting screen, schedulForNetWork() sends the URL's message to be verified, and
 * verified() ends the call, asks for a login that leads on to applyBind(), or dispatches the
 * function number. body_ is filled in verified(), so applyBind(), the hook run before a business
 * screen and the limit alert all depend on that step. Callbacks hold the handler weakly and go
 * through current(), so an answer to a call that is no longer current is dropped.
 */
#include "transfer/CMBAppScheduller.h"

#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "pay/AppSchedullerOperations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "transfer/CMBLimitApplyServiceViewController.h"
#include "transfer/CMBRoot.h"
#include "transfer/CMBWaitViewControler.h"

namespace nvx {

namespace {

using platform::Json;

constexpr std::string_view kLogTag = "CMBAppScheduller";

template <class T>
std::string reasonOf(const Reply<T>& reply) {
  // An empty reply text is replaced by the general data error, so the alert has a reason to show.
  return reply.text().empty() ? platform::Strings::localized("Error_Data") : reply.text();
}

// Yields the handler only while it exists, has this class and still reports itself current. The
// returned pointer keeps it alive for the rest of the callback; callers must test it for null.
std::shared_ptr<CMBAppScheduller> current(const std::weak_ptr<AppScheduller>& weak) {
  auto handler = std::dynamic_pointer_cast<CMBAppScheduller>(weak.lock());
  if (!handler || !handler->isCurrent()) return nullptr;
  return handler;
}

}  // namespace

CMBAppScheduller::CMBAppScheduller() {
  callAppScheme_ = kCallAppScheme;
  sourceAppClientName_ = kCallerName;
  // No shared pointer to the handler exists during construction, so the hook captures the bare
  // this and must not outlive the handler.
  beforeEnterBussinessViewController_ = [this](platform::ui::ViewController& screen) {
    if (!complexFuncNos().count(dispatchFuncNo())) return;
    // A screen that does not implement CMBBusinessScreen fails the cast and is opened without the
    // body.
    if (auto* business = dynamic_cast<CMBBusinessScreen*>(&screen)) business->setBusinessBody(body_);
  };
}

void CMBAppScheduller::registerHandler() {
  AppSchedullerManager::registerHandlerClass(
      kClassName, {[] { return std::static_pointer_cast<AppScheduller>(std::make_shared<CMBAppScheduller>()); }});
}

// The marker may stand anywhere in the URL; without a URL the handler does not adapt.
bool CMBAppScheduller::isAdapt() { return url_ && url_->find(kAdaptText) != std::string::npos; }

void CMBAppScheduller::scheduling() {
  AppScheduller::scheduling();
  if (auto navigation = AppServices::current().navigationController()) {
    navigation->push(CMBWaitViewControler::create(), true);
  }
}

std::optional<AppScheduller::FuncNoClassMap> CMBAppScheduller::funcNoClassMap() const {
  return FuncNoClassMap{{"2", "CMBTransferViewController"},  {"3", "CMBSwipeTransferViewController"},
                        {"4", "BalanceSwiperViewController"}, {"10", "BuyNuvexaViewController"},
                        {"11", "CMBUnbinderViewController"},  {"12", "TradingQueryViewController"}};
}

const std::set<std::string>& CMBAppScheduller::complexFuncNos() {
  // A function added here also needs an entry in funcNoClassMap() and a screen that implements
  // CMBBusinessScreen, or its body is not delivered.
  static const std::set<std::string> kComplex{"2", "3", "11"};
  return kComplex;
}

void CMBAppScheduller::schedulForNetWork() {
  auto message = CMBRoot::launchMessageOfUrl(url_.value_or(""));
  if (!message) {
    // A message that cannot be read is no call to serve: the bank app hears of it.
    giveUp(platform::Strings::localized("Error_Data"));
    return;
  }
  const CMBRoot root = CMBRoot::parse(*message);
  std::weak_ptr<AppScheduller> weak = self();
  // A missing body or crypt type goes out as empty text, which leaves the verdict to the
  // verification.
  AppSchedullerOperations::zhaoHangVerify(root.response.body.value_or(""),
                                          root.response.head.cryptType.value_or(""),
                                          [weak](Reply<AppSchedullerOperations::BankAppVerification> answer) {
                                            if (auto handler = current(weak)) handler->verified(std::move(answer));
                                          });
}

void CMBAppScheduller::verified(Reply<AppSchedullerOperations::BankAppVerification> answer) {
  // An expired login is the request layer's to tell (its one re-login alert): the call ends here,
  // with no give-up alert of its own beside it, and its waiting screen (which has no back button)
  // goes, so that the user is never left on it.
  if (answer.isExpired()) {
    endServedCall();
    popHome(false);
    return;
  }
  // Expired replies have already left above; tested in the other order, one that is also not ok
  // would raise the give-up alert.
  if (!answer.isOk()) {
    giveUp(reasonOf(answer));
    return;
  }
  const AppSchedullerOperations::BankAppVerification& data = answer.data();
  // Stored before the code is looked at, because the binding after a login reads corpNo, userID
  // and funcNo from it much later.
  body_ = CMBBodyBody::parseParam(data.param);
  const std::string& code = data.retCode;
  if (code == kNotBoundCode) {
    HudExt::prompt(kNotBoundPrompt);
    std::weak_ptr<AppScheduller> weak = self();
    pushLoginScreen(false, [weak] {
      if (auto handler = current(weak)) handler->applyBind();
    });
    return;
  }
  if (code == kNoUserCode) {
    HudExt::prompt(kNoUserPrompt);
    giveUp(kNoUserReason);
    return;
  }
  // Every other code names the bound account: the server's success code is not the client's to
  // know. An answer that does not name it (no token or login name) takes no login over.
  const std::string funcNo = body_.funcNo.value_or("");
  // Function "10" goes straight to dispatch and leaves the current user untouched. For "2", a
  // token without a login name gives up, and since the test precedes the setters, the user is
  // never half overwritten.
  if (funcNo != kNoUserFuncNo) {
    const std::string& token = data.userToken;
    const std::string& loginName = data.loginName;
    if (token.empty() || loginName.empty()) {
      platform::log::info(kLogTag, "verification answered " + code + " without the account");
      giveUp(platform::Strings::localized("Error_Data"));
      return;
    }
    User& user = User::currentUser();
    user.setUserId(data.userId);
    user.setUserToken(token);
    user.setLoginName(loginName);
    user.setPreLoginName(loginName);
  }
  dispatchFunction(funcNo);
}

void CMBAppScheduller::applyBind() {
  std::shared_ptr<platform::ui::Hud> hud;
  if (auto window = AppServices::current().window()) {
    platform::ui::Hud::hideAll(*window, false);
    hud = platform::ui::Hud::showOn(*window, true);
    hud->setLabel(kBindingLabel);
  }
  std::weak_ptr<AppScheduller> weak = self();
  AppSchedullerOperations::rediectRegiste(body_.corpNo.value_or(""), body_.userID.value_or(""),
                                          [weak, hud](Reply<Json> answer) {
                                            if (hud) hud->hide(true);
                                            auto handler = current(weak);
                                            if (!handler || answer.isExpired()) return;
                                            if (!answer.isOk()) {
                                              handler->giveUp(reasonOf(answer));
                                              return;
                                            }
                                            handler->dispatchFunction(handler->body_.funcNo.value_or(""));
                                          });
}

bool CMBAppScheduller::alertOpenLimitWithCancelAction(std::function<void()> cancelAction) {
  auto alert = platform::ui::AlertView::create(kLimitTitle, kLimitMessage, std::string("取消"), {"确定"});
  // Button 0 is the cancel title and button 1 the confirming one. The method returns true
  // whichever is pressed later.
  alert->setButtonCallback(0, [cancelAction = std::move(cancelAction)] {
    if (cancelAction) cancelAction();
  });
  std::weak_ptr<AppScheduller> weak = self();
  alert->setButtonCallback(1, [weak] {
    auto handler = current(weak);
    if (!handler) return;
    auto open = CMBLimitApplyServiceViewController::create();
    // Set before the push, since the screen's first list request takes the customer's id and level
    // from the body.
    open->setBusinessBody(handler->body_);
    if (auto navigation = AppServices::current().navigationController()) navigation->push(open, true);
  });
  alert->show();
  return true;
}

}  // namespace nvx
