/*
 * Lays out the binding form in code and runs its three requests along one path. A button handler
 * checks the length of its field, startRequest notes the kind in jieXi_ and puts up the overlay,
 * and the operation that is started is kept in stub_. The reply comes back through answerHere to
 * requestFinishedNew, which frees stub_, picks a text by jieXi_ and shows it as an alert. A set
 * stub_ therefore means "busy" and keeps a second request from starting, so whatever ends a
 * request has to clear it. Leaving the screen cancels the request and takes the overlay down.
 */
#include "lottery/core/GetPhoneNumBerController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {

namespace {

using platform::Strings;
using platform::ui::Rect;

// The text is its own localization key. Two lines at 13 points let the long notices wrap inside
// their 44-point frames.
std::shared_ptr<platform::ui::Label> phoneBindNotice(Rect frame, const char* text) {
  auto label = clearCaption(frame, Strings::localized(text));
  label->setFont(platform::ui::Font::system(13));
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setNumberOfLines(2);
  return label;
}

std::shared_ptr<platform::ui::Label> phoneBindCaption(Rect frame, const char* text) {
  auto label = clearCaption(frame, Strings::localized(text));
  label->setFont(platform::ui::Font::system(14));
  return label;
}

}  // namespace

GetPhoneNumBerController::~GetPhoneNumBerController() {
  // A screen that goes takes its request and the overlay on the window with it.
  if (stub_) stub_->cancel();
  removeOverlay();
}

void GetPhoneNumBerController::viewDidLoad() {
  setTitle(Strings::localized("绑定手机"));
  jieXi_ = kNone;
  const std::weak_ptr<GetPhoneNumBerController> weak = platform::weakSelf(this);
  // Turns a member function into a tap handler that holds the screen weakly. The buttons sit in
  // the screen's own view, so a strong capture would form a cycle and keep the screen alive.
  auto on = [weak](void (GetPhoneNumBerController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&GetPhoneNumBerController::popToRoot));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
  auto root = view();
  addLotteryBackground(*root);

  // Captures by reference, which holds only because the helper is used inside this method. The
  // delegate set here is what brings editing and return events to shouldBeginEditing and
  // shouldReturn.
  auto field = [&](Rect frame, const char* placeholder, platform::ui::KeyboardType keyboard) {
    auto f = platform::ui::TextField::create(frame);
    f->setPlaceholder(Strings::localized(placeholder));
    f->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    f->setKeyboardType(keyboard);
    f->setDelegate(weak);
    return f;
  };
  auto button = [&](Rect frame, const char* title, void (GetPhoneNumBerController::*action)()) {
    auto b = platform::ui::Button::create(frame, platform::ui::ButtonType::RoundedRect);
    b->setTitle(Strings::localized(title));
    b->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(action));
    return b;
  };
  root->addSubview(phoneBindNotice(Rect{10, 5, 290, 44},
                                   "请绑定手机号,如果不绑定，您的密码无法找回,绑定后可以使用该手机号登录"));
  nameLabel_ = phoneBindCaption(Rect{10, 56, 55, 25}, "手机号");
  root->addSubview(nameLabel_);
  nameField_ = field(Rect{65, 54, 150, 30}, "11位手机号", platform::ui::KeyboardType::NumberPad);
  root->addSubview(nameField_);
  root->addSubview(button(Rect{220, 54, 90, 30}, "获取验证码", &GetPhoneNumBerController::getNum));
  passWordLabel_ = phoneBindCaption(Rect{10, 93, 55, 25}, "验证码");
  root->addSubview(passWordLabel_);
  passWordField_ = field(Rect{65, 91, 245, 30}, "输入6位手机验证码", platform::ui::KeyboardType::Default);
  passWordField_->setSecureTextEntry(true);
  root->addSubview(passWordField_);
  root->addSubview(button(Rect{210, 125, 100, 30}, "绑定", &GetPhoneNumBerController::finishSuccess));
  root->addSubview(phoneBindNotice(
      Rect{10, 155, 295, 44}, "请绑定您的真实姓名和身份证号码,绑定以后可以作为找回密码，提款的相关资料，必须真实。"));
  root->addSubview(phoneBindCaption(Rect{10, 206, 65, 25}, "您的姓名"));
  realName_ = field(Rect{75, 204, 235, 30}, "输入您的真实姓名", platform::ui::KeyboardType::NamePhonePad);
  // The tag is what shouldBeginEditing looks for. The two upper fields go without it, so editing
  // them does not lift the form.
  realName_->setTag(kIdentityTag);
  root->addSubview(realName_);
  root->addSubview(phoneBindCaption(Rect{10, 243, 65, 25}, "身份证号"));
  idNumber_ = field(Rect{75, 241, 235, 30}, "输入您的真实身份证号码", platform::ui::KeyboardType::NamePhonePad);
  idNumber_->setTag(kIdentityTag);
  root->addSubview(idNumber_);
  root->addSubview(button(Rect{210, 275, 100, 30}, "完成", &GetPhoneNumBerController::finishOK));
}

void GetPhoneNumBerController::popToRoot() {
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

void GetPhoneNumBerController::getNum() {
  // Counts UTF-16 units and does not look for digits: "1391234567" (10) is stopped here, while
  // "1391234567a" (11) goes to the server.
  if (platform::u16len(nameField_->text()) != 11) {
    showLotteryAlert("请填写正确的手机号码");
    return;
  }
  if (!startRequest(kCode, "请稍后...")) return;
  // Without a uid an empty string is sent, and judging it is left to the server.
  stub_ = LotteryOperations::phoneCode(StaticVariable::shared().uid().value_or(""), nameField_->text(), answerHere());
}

void GetPhoneNumBerController::finishSuccess() {
  // Again a count of UTF-16 units. Only the code is checked; the number is read afresh from its
  // field, not remembered from getNum.
  if (platform::u16len(passWordField_->text()) != 6) {
    showLotteryAlert("请输入正确验证码");
    return;
  }
  if (!startRequest(kPhone, "正在验证...")) return;
  stub_ = LotteryOperations::bindPhone(StaticVariable::shared().uid().value_or(""), nameField_->text(),
                                       passWordField_->text(), answerHere());
}

void GetPhoneNumBerController::finishOK() {
  // Only the ID's length is checked here, so 17 characters are refused and 18 pass, whatever they
  // are. An empty name is sent too and comes back as result 3, which has its own text.
  const size_t length = platform::u16len(idNumber_->text());
  if (length != 15 && length != 18) {
    showLotteryAlert("身份证长度不符合");
    return;
  }
  if (!startRequest(kIdentity, "正在验证...")) return;
  stub_ = LotteryOperations::bindIdentity(StaticVariable::shared().uid().value_or(""), realName_->text(),
                                          idNumber_->text(), answerHere());
}

// Builds the message from the same inputs as getNum but sends nothing and leaves stub_, jieXi_ and
// the overlay alone. The two methods below do the same for finishSuccess and finishOK.
platform::Result<Bytes> GetPhoneNumBerController::getData() const {
  return LotteryOperations::phoneCodeRequest(StaticVariable::shared().uid().value_or(""), nameField_->text());
}

platform::Result<Bytes> GetPhoneNumBerController::yanZhengData() const {
  return LotteryOperations::bindPhoneRequest(StaticVariable::shared().uid().value_or(""), nameField_->text(),
                                             passWordField_->text());
}

platform::Result<Bytes> GetPhoneNumBerController::yangZhengOK() const {
  return LotteryOperations::bindIdentityRequest(StaticVariable::shared().uid().value_or(""), realName_->text(),
                                                idNumber_->text());
}

bool GetPhoneNumBerController::startRequest(int kind, const char* overlayText) {
  // A tap during a running request is dropped without an alert. The test must come before jieXi_
  // is written, or the running request's answer would be read as the wrong kind.
  if (stub_) return false;
  jieXi_ = kind;
  auto window = view()->window();
  platform::ui::View* host = view().get();
  // The window's first subview is preferred so that the overlay covers more than this form, and
  // the screen's own view serves when there is no window. This is why the overlay does not vanish
  // with the screen and must be removed by hand.
  if (window && !window->subviews().empty()) host = window->subviews().front().get();
  loadingView_ = LoadingView::loadingViewInView(*host, overlayText);
  return true;
}

ReplyCallback<LotteryIdentityResult> GetPhoneNumBerController::answerHere() {
  return [weak = platform::weakSelf(this)](Reply<LotteryIdentityResult> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  };
}

// May be called repeatedly: the reply, the disappearance and the destructor all come here, and
// once the pointer is reset further calls do nothing.
void GetPhoneNumBerController::removeOverlay() {
  if (!loadingView_) return;
  loadingView_->removeView();
  loadingView_.reset();
}

// Success is 0 for a code request but 1 for both bindings, so the kind has to be tested first.
// Result 3 reads "用户不存在" for kCode, "绑定失败" for kPhone and "真是姓名为空" for kIdentity. The range check
// keeps values such as -1 or 200 out of the table and gives them the general text.
std::string GetPhoneNumBerController::resultText(int jieXi, int result) {
  if (jieXi == kCode) {
    static constexpr const char* kCodeTexts[] = {"获取成功", "尝试次数过多", "获取失败", "用户不存在", "手机号码为空"};
    return result >= 0 && result < 5 ? kCodeTexts[result] : "手机已注册或绑定";
  }
  if (result == 1) return "绑定成功";
  if (jieXi == kIdentity && result == 3) return "真是姓名为空";
  if (jieXi == kIdentity && result == 4) return "身份证不合法";
  return "绑定失败";
}

void GetPhoneNumBerController::requestFinishedNew(Reply<LotteryIdentityResult> reply) {
  // Whoever cancelled has already dealt with stub_ and the overlay. Going on would show an alert
  // for a request the user left.
  if (reply.wasCancelled()) return;
  // Cleared ahead of every outcome, so that the user can try again after a failure as well.
  stub_.reset();
  if (!reply.isOk()) {
    // A refused request (status 3000) carries no result: read as an answer, whatever byte stood
    // in the result's place could show "获取成功" or "绑定成功" for a refusal.
    showLotteryAlert(reply.isRefused() ? LotteryOperations::kRefusedText : LotteryOperations::kTimeoutText, 0,
                     platform::weakSelf(this));
    removeOverlay();
    return;
  }
  const int result = reply.data().result;
  // The decision to leave travels in the alert's tag, and alertViewClickedButtonAtIndex acts on it
  // once the user has answered.
  const bool leaves = jieXi_ == kIdentity && result == 1;
  showLotteryAlert(resultText(jieXi_, result), leaves ? kIdentityTag : 0, platform::weakSelf(this));
  removeOverlay();
}

void GetPhoneNumBerController::slideForm(bool lifted) {
  // The form moves from where its stack placed it, so that lowering it again never leaves its
  // top under the navigation bar.
  // Raised, the form is 320 x 460 whatever its stack made it; lowered, exactly as it rested.
  if (!restingFrame_) restingFrame_ = view()->frame();
  // Both directions start from the frame saved on the first call, so lifts do not add up. With a
  // resting y of 0, going from the name to the ID field gives -120 both times, not -240.
  Rect frame = *restingFrame_;
  if (lifted) frame = Rect{frame.x, frame.y - 120, 320, 460};
  const std::weak_ptr<GetPhoneNumBerController> weak = platform::weakSelf(this);
  platform::ui::animate(0.3, [weak, frame] {
    if (auto self = weak.lock()) self->view()->setFrame(frame);
  });
}

void GetPhoneNumBerController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Left while a request runs: its answer reaches nobody and the overlay leaves the window.
  if (stub_) {
    // Cancelling alone would leave stub_ set, and startRequest would then refuse every request if
    // the screen were shown again.
    stub_->cancel();
    stub_.reset();
  }
  removeOverlay();
}

std::optional<bool> GetPhoneNumBerController::shouldBeginEditing(platform::ui::TextField& field) {
  if (field.tag() == kIdentityTag) slideForm(true);
  return true;
}

// Lowers the form for any field; if it was not lifted, this only sets the resting frame again.
std::optional<bool> GetPhoneNumBerController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  slideForm(false);
  return true;
}

// The button index is ignored, so any button of the tagged alert leaves. The other alerts carry
// tag 0 and keep the form open.
void GetPhoneNumBerController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  if (alert.tag() == kIdentityTag) popToRoot();
}

}  // namespace nvx::lottery
