/*
 * Builds and runs an identity form that stands before a withdrawal. viewDidLoad fixes the mode
 * once from the length of the stored ID, and submit and requestFinishedNew read the same flag
 * later to choose the request and to word the result codes. stub_ marks a request in flight from
 * submit until its reply is judged. A reply with result 1 opens the next form, which is handed a
 * shared pointer to this screen. Alerts tagged kBackToFirstAlertTag come back through the delegate
 * and unwind the stack.
 */
#include "lottery/core/AccountGetMoneyTwoController.h"

#include "lottery/core/AccountGetMoneyThreeController.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

using platform::Strings;
using platform::ui::Rect;

AccountGetMoneyTwoController::~AccountGetMoneyTwoController() {
  // The screen can go while its request still runs. Cancelling ends the request, and the callback
  // holds just a weak pointer.
  if (stub_) stub_->cancel();
}

std::string AccountGetMoneyTwoController::maskedId(const std::string& id) {
  const size_t length = platform::u16len(id);
  // Lengths count UTF-16 units. The test keeps the unsigned length - 4 from wrapping, and a number
  // of four units or fewer becomes "****" alone.
  return (length > 4 ? platform::u16substr(id, 0, length - 4) : std::string()) + "****";
}

void AccountGetMoneyTwoController::viewDidLoad() {
  addLotteryBackground(*view());
  const std::weak_ptr<AccountGetMoneyTwoController> weak = platform::weakSelf(this);
  setBackAndSubmitButtons(
      *this, [weak] { if (auto self = weak.lock()) self->cancelOne(); },
      [weak] { if (auto self = weak.lock()) self->submit(); });

  personID_ = StaticVariable::shared().personID().value_or(std::string());
  // A 15-digit or an 18-digit number passes this test. An absent one was turned into an empty
  // string and gives binding mode.
  verifyMode_ = platform::u16len(personID_) > 14;
  setTitle(Strings::localized(verifyMode_ ? "提款人信息核实" : "用户身份信息绑定"));
  view()->addSubview(clearCaption(Rect{15, 20, 80, 30}, Strings::localized("真实姓名")));
  view()->addSubview(clearCaption(Rect{15, 60, 80, 30}, Strings::localized("身份证号")));
  nameField_ = accountFormField(*view(), 20, "请填写真实姓名", platform::weakSelf(this));
  // One of idLabel_ and idField_ is created, not both. submit reads idField_ in binding mode, so
  // verifyMode_ must not change after this point.
  if (verifyMode_) {
    idLabel_ = clearCaption(Rect{100, 60, 200, 30}, maskedId(personID_));
    view()->addSubview(idLabel_);
  } else {
    idField_ = accountFormField(*view(), 60, "请填写真实身份证号码", platform::weakSelf(this));
  }
  auto note = clearCaption(Rect{15, 105, 290, 90},
                               Strings::localized("说明：请务必填写个人真实姓名和身份证号，用于提款时核实身份，确保您的账户安全。"
                                                  "该信息一旦填写，不可更改。因用户真实个人信息填写不正确，造成无法提款的后果，应由用户自行承担。"));
  note->setNumberOfLines(0);
  view()->addSubview(note);
}

void AccountGetMoneyTwoController::cancelOne() {
  if (auto nav = navigationController()) nav->pop(true);
}

void AccountGetMoneyTwoController::submit() {
  // A tap while a request is in flight is dropped.
  if (stub_) return;
  auto& state = StaticVariable::shared();
  // An absent amount is read as "null" and stops here just as "0.00" does.
  const std::string withdrawable = state.keTiMoney().value_or("null");
  if (withdrawable == "0.00" || withdrawable == "null") {
    state.setShuaxin(true);
    showLotteryAlert("可提金额为零", kBackToFirstAlertTag, platform::weakSelf(this));
    return;
  }
  const std::string name = nameField_->text();
  if (name.empty()) {
    showLotteryAlert("请填写真实姓名");
    return;
  }
  loadingView_ = LoadingView::loadingViewInView(*view(), "身份验证中...");
  const std::string uid = state.uid().value_or(std::string());
  const std::weak_ptr<AccountGetMoneyTwoController> weak = platform::weakSelf(this);
  // The name travels with the callback, so the name stored on success is the one that was sent,
  // even if the field was edited meanwhile.
  auto done = [weak, name](Reply<LotteryIdentityResult> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply), name);
  };
  // A stored number of 14 characters or fewer is not shown: the screen asks for the ID, and what
  // the user typed is what goes (a binding). Verifying the hidden stored number instead would drop
  // the typed one and judge the user against a number they never saw.
  stub_ = verifyMode_ ? LotteryOperations::verifyIdentity(uid, name, personID_, std::move(done))
                      : LotteryOperations::bindIdentity(uid, name, idField_->text(), std::move(done));
}

void AccountGetMoneyTwoController::requestFinishedNew(Reply<LotteryIdentityResult> reply, const std::string& typedName) {
  if (reply.wasCancelled()) return;
  stub_.reset();
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  // A failed or refused request ends the flow, as this alert's button unwinds the stack. The
  // result-code alert further down leaves the user on the form to try again.
  if (!reply.isOk()) {
    showLotteryAlert(reply.isRefused() ? LotteryOperations::kRefusedText : LotteryOperations::kTimeoutText,
                     kBackToFirstAlertTag, platform::weakSelf(this));
    return;
  }
  const LotteryIdentityResult& result = reply.data();
  // Must happen before the form below is created, since that form reads the card through this
  // screen. A binding reply leaves card_ alone.
  if (verifyMode_) card_ = result;
  if (result.result == 1) {
    StaticVariable::shared().setTrueName(typedName);
    nameField_->setText("");
    auto form = std::make_shared<AccountGetMoneyThreeController>(platform::sharedSelf(this));
    if (auto nav = navigationController()) nav->push(form, true);
    return;
  }
  // Codes without a text for the current mode keep this one, for example 3 in verify mode.
  const char* text = "请重试";
  if (verifyMode_ && result.result == 2) text = "真实姓名不正确";
  if (!verifyMode_ && result.result == 2) text = "绑定失败";
  if (!verifyMode_ && result.result == 3) text = "真实姓名为空";
  if (!verifyMode_ && result.result == 4) text = "身份证号不合法";
  showLotteryAlert(text);
}

std::optional<bool> AccountGetMoneyTwoController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void AccountGetMoneyTwoController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  if (alert.tag() != kBackToFirstAlertTag) return;
  if (auto nav = navigationController()) nav->popToRoot(true);
}

}  // namespace nvx::lottery
