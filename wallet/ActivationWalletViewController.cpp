/*
 * Builds a one-row form for an optional pay password and turns a tap on the confirm button into a
 * request that activates the wallet. activationUser() checks the agreement, then the password: one
 * of full length goes straight to activate(), an empty one gets there through the alert's second
 * button. activate() lets a single request run at a time, updates the shared User on success and
 * after a delay calls popBack(), which picks the way back from ctrTitle_. The table row, the
 * keyboard callbacks and the checks share payTextFiled_, so viewDidLoad() has to run before them.
 */
#include "wallet/ActivationWalletViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/ViewExt.h"
#include "app/ui/WalletProtocolViewController.h"
#include "core/session/User.h"
#include "net/DataStatistics.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/WalletOperations.h"
#include "wallet/WalletPasswordField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::Rect;

namespace {

// popBack() runs this long after the success prompt is raised, which leaves the prompt a second
// before the screen changes.
constexpr auto kBackDelay = std::chrono::milliseconds(1000);

// The button keeps no checked state of its own, just a picture. The state lives in isShowPW_ and
// isAgree_, so `on` has to match the flag's value at that moment.
std::shared_ptr<Button> checkButton(Rect frame, int tag, bool on) {
  auto button = Button::create(frame);
  button->setTag(tag);
  button->setImage(Image::named(on ? "check-on.png" : "check-off.png"));
  return button;
}

}  // namespace

std::shared_ptr<ActivationWalletViewController> ActivationWalletViewController::create() {
  return std::make_shared<ActivationWalletViewController>();
}

void ActivationWalletViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  // Created before the table, because cellForRow() hands this field to the row's cell. The
  // keyboard delegate goes in as a weak pointer, so the field does not own the controller that
  // owns it.
  payTextFiled_ = walletui::makePayPasswordField(Rect{100, 10, 190, 30}, std::weak_ptr<NVXKeyboardViewDelegate>(me()));
  tableView_ = walletui::payPasswordTable(me(), me(), me());
  view()->addSubview(tableView_);

  auto footer = platform::ui::View::create(Rect{0, 0, 320, 200});
  auto hint = LabelExt::lableFrame(Rect{20, 0, 280, 24}, kPasswordFormat);
  hint->setFont(Font::system(14));
  hint->setTextColor(Color::gray(0.67));
  footer->addSubview(hint);

  std::weak_ptr<ActivationWalletViewController> weak = me();
  // One handler serves both check buttons; showPassWord() tells them apart by tag. It captures a
  // weak pointer because the controller holds the table and its footer, and a shared one would
  // keep the screen alive in a circle.
  auto onCheck = [weak](platform::ui::Control& control) {
    if (auto s = weak.lock()) s->showPassWord(static_cast<Button&>(control));
  };
  // Drawn unchecked because isShowPW_ starts false, while the agreement button below is drawn
  // checked because isAgree_ starts true. A changed default needs the matching change here.
  auto show = checkButton(Rect{20, 30, 24, 24}, kShowPasswordTag, false);
  show->addTarget(this, platform::ui::ControlEvent::TouchUpInside, onCheck);
  footer->addSubview(show);
  footer->addSubview(LabelExt::lableFrame(Rect{50, 30, 100, 24}, "密码可见"));
  auto agree = checkButton(Rect{20, 64, 24, 24}, kAgreementTag, true);
  agree->addTarget(this, platform::ui::ControlEvent::TouchUpInside, onCheck);
  footer->addSubview(agree);
  footer->addSubview(LabelExt::lableFrame(Rect{50, 64, 40, 24}, "同意"));
  auto link = Button::create(Rect{90, 64, 200, 24});
  link->setTitle("《诺维萨钱包服务协议》");
  link->setTitleColor(Color::rgb255(0, 0, 255));
  link->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->pushToAgreementView();
  });
  footer->addSubview(link);
  auto ok = ButtonCreater::bigButtonWithText("确定");
  ok->setFrame(Rect{10, 110, 300, 44});
  ok->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->activationUser();
  });
  footer->addSubview(ok);
  tableView_->setTableFooterView(footer);
}

// payTextFiled_ is not reset here, just the table, so code that can run afterwards has to test
// tableView_ for null.
void ActivationWalletViewController::releaseSomething() {
  tableView_.reset();
  NVXBaseViewController::releaseSomething();
}

int ActivationWalletViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::shared_ptr<platform::ui::TableViewCell> ActivationWalletViewController::cellForRow(platform::ui::TableView&,
                                                                                       platform::ui::IndexPath) {
  return walletui::payPasswordCell(payTextFiled_);
}

// A tag other than kShowPasswordTag counts as the agreement: 4321 flips the password's visibility,
// 4322 falls through to isAgree_. A third check button would need its own branch.
void ActivationWalletViewController::showPassWord(Button& sender) {
  if (sender.tag() == kShowPasswordTag) {
    isShowPW_ = !isShowPW_;
    sender.setImage(Image::named(isShowPW_ ? "check-on.png" : "check-off.png"));
    // Secure entry is the inverse of the flag: a checked button means the digits are readable.
    payTextFiled_->setSecureTextEntry(!isShowPW_);
    return;
  }
  isAgree_ = !isAgree_;
  sender.setImage(Image::named(isAgree_ ? "check-on.png" : "check-off.png"));
}

void ActivationWalletViewController::pushToAgreementView() {
  if (auto navigation = navigationController()) navigation->push(WalletProtocolViewController::create(), true);
}

// The agreement is tested before the password, so when both are missing the user sees the
// agreement prompt alone. After that, "123456" goes to activate(), "123" gets the format prompt
// and an empty field raises the alert.
void ActivationWalletViewController::activationUser() {
  payTextFiled_->resignFirstResponder();
  if (!isAgree_) {
    HudExt::prompt(kReadAgreement);
    return;
  }
  const std::string password = payTextFiled_->text();
  if (password.empty()) {
    // The message also identifies this alert: alertViewClickedButtonAtIndex() compares it with
    // kNoPasswordMessage. Continuing is index 1 there, so the order of the buttons matters.
    auto alert = platform::ui::AlertView::create("", kNoPasswordMessage, "取消", {kContinue});
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(me()));
    alert->show();
    return;
  }
  if (password.size() != walletui::kPayPasswordLength) {
    HudExt::prompt(kPasswordFormat);
    return;
  }
  activate(password, false);
}

// Alerts with another message belong to the base class and are passed on to it unchanged.
void ActivationWalletViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  if (alertView.message() != kNoPasswordMessage) {
    NVXBaseViewController::alertViewClickedButtonAtIndex(alertView, index);
    return;
  }
  if (index != 1) return;
  // The session may already hold an active wallet by the time the alert is answered; then the user
  // is told so and no request is sent.
  if (User::currentUser().status()) {
    HudExt::prompt(kAlreadyActive);
    return;
  }
  activate("", true);
}

// An empty password means activation without one. fromAlert has no effect on the request; it
// decides whether the outcome is recorded in the statistics.
void ActivationWalletViewController::activate(std::string password, bool fromAlert) {
  if (sending_) return;  // one activation per tap, whatever the user taps meanwhile
  sending_ = true;
  // Read before the call below, which moves the password away and leaves nothing dependable to
  // test.
  const bool withPassword = !password.empty();
  auto weak = platform::weakSelf(this);
  WalletOperations::activeEWallet(std::move(password), [weak, withPassword, fromAlert](Reply<Done> reply) {
    // The session and the statistics take the server's answer even when the screen has gone
    // meanwhile; only a screen still there shows it.
    if (fromAlert) DataStatistics::sharedDataStatistics().stepRecord(reply.isOk() ? "QBJH_4" : "QBJH_5");
    if (reply.isOk()) {
      User& user = User::currentUser();
      user.setStatus(true);
      // Without a password the flag keeps its former value; it is not set to false.
      if (withPassword) user.setHasPwd(true);
    }
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the outcome is examined, so that a failed activation can be tried again.
    self->sending_ = false;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    HudExt::prompt(kActivated);
    // The weak capture lets the screen be destroyed during the delay; the callback then does
    // nothing.
    platform::dispatchAfter(kBackDelay, [weak] {
      if (auto s = weak.lock()) s->popBack();
    });
  });
}

// Looks the screen up by class name. The return straight after popTo() matters, because popping
// may change the stack that the loop is walking.
void ActivationWalletViewController::backWhenPasswordSet() {
  auto navigation = navigationController();
  if (!navigation) return;
  for (const auto& screen : navigation->stack()) {
    if (screen->className() == kPasswordManage) {
      navigation->popTo(*screen, true);
      return;
    }
  }
}

// ctrTitle_ selects one of three ways back: to the password management screen, one screen down, or
// through the delegate, which receives the tag. If the delegate has gone, the last way does
// nothing.
void ActivationWalletViewController::popBack() {
  auto navigation = navigationController();
  if (ctrTitle_ == kPasswordManage) {
    backWhenPasswordSet();
    return;
  }
  if (ctrTitle_ == "ChargeView" || ctrTitle_ == "NVXMultPayViewController") {
    // The call comes after a delay, in which another screen may have been pushed or this one left.
    // Popping without this test could remove the wrong screen.
    if (navigation && navigation->topViewController().get() == this) navigation->pop(true);
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->popToView(ctrTitle_);
}

void ActivationWalletViewController::keyboadView(NVXKeyboardView&, int numberPressed) {
  // Read before typeDigit() changes the text. On the sixth digit five are held, so wasFull is
  // false and the view may rise; on a seventh press it is true and the method stops.
  const bool wasFull = payTextFiled_->text().size() >= walletui::kPayPasswordLength;
  if (!walletui::typeDigit(*payTextFiled_, numberPressed) || wasFull) return;
  // The sixth digit closed the pad: the view rises a little above its place.
  if (!startCenter_) startCenter_ = view()->center();
  // Measured from the stored centre and not from the current one, so filling the field again does
  // not lift the view further: a centre at y 240 goes to 220 both times.
  const platform::ui::Point to{startCenter_->x, startCenter_->y - kRaiseWhenFull};
  ViewExt::animateQuickCurveEaseIn([root = view(), to] { root->setCenter(to); });
}

void ActivationWalletViewController::keyboadViewdoneButtonPressed(NVXKeyboardView&) {
  payTextFiled_->resignFirstResponder();
}

void ActivationWalletViewController::keyboadViewdeleteButtonPressed(NVXKeyboardView&) {
  walletui::deleteDigit(*payTextFiled_);
}

void ActivationWalletViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  payTextFiled_->resignFirstResponder();
  // The lambda holds its own reference, so the table outlives a releaseSomething() that comes
  // before the animation runs. The pointer is null if the table had already been let go.
  ViewExt::animateQuickCurveEaseIn([table = tableView_] {
    if (table) table->setContentOffset({0, 0});
  });
}

}  // namespace nvx
