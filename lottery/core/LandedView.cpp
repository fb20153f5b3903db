/*
 * Builds a login popup and carries a login from the tap to the stored session. create() makes the
 * view and then lays it out; a tap runs signing(), which sends the typed texts, and the reply
 * comes back to requestFinishedO(), which fills the lottery state and raises a tagged alert whose
 * button leads to closeAll(). Between sending and reply, stub_ holds the running request. The
 * callbacks hold the popup weakly, so a late one finds nothing to call once the popup is gone.
 */
#include "lottery/core/LandedView.h"

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"

namespace nvx::lottery {

using platform::ui::Rect;

namespace {

// text is the key for the localized lookup. Right alignment ends the caption at x 60 of the panel,
// where its field begins.
std::shared_ptr<platform::ui::Label> landedCaption(Rect frame, const char* text) {
  auto label = platform::ui::Label::create(frame, platform::Strings::localized(text));
  label->setFont(platform::ui::Font::system(15));
  label->setTextAlignment(platform::ui::TextAlignment::Right);
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::shared_ptr<LandedView> LandedView::create(Rect frame) {
  // build() takes a weak pointer to this, which needs a shared_ptr that already owns the view;
  // inside the constructor none does yet.
  auto view = std::make_shared<LandedView>(frame);
  view->build();
  return view;
}

LandedView::LandedView(Rect frame) : View(frame) {}

LandedView::~LandedView() {
  // A popup that goes takes its request with it.
  if (stub_) stub_->cancel();
}

void LandedView::build() {
  // The layout uses fixed coordinates, not the frame given to create(): a popup of another size
  // keeps these places.
  transparencyBlackBG_ = platform::ui::View::create(Rect{0, 0, 320, 416});
  transparencyBlackBG_->setBackgroundColor(platform::ui::Color{0, 0, 0, 0.5});
  addSubview(transparencyBlackBG_);
  signView_ = platform::ui::View::create(Rect{30, 80, 260, 140});
  signView_->setBackgroundColor(platform::ui::Color{0.4, 0.8, 1.0, 1.0});
  addSubview(signView_);

  userName_ = landedCaption(Rect{0, 30, 60, 20}, "用户名:");
  passwordName_ = landedCaption(Rect{0, 65, 60, 20}, "密  码:");
  signView_->addSubview(userName_);
  signView_->addSubview(passwordName_);

  // A shared pointer in the handlers would make a cycle (popup owns button, button owns handler,
  // handler owns popup), and the destructor would not run.
  const std::weak_ptr<LandedView> weak = platform::weakSelf(this);
  useNameField_ = platform::ui::TextField::create(Rect{60, 25, 188, 30});
  passwordField_ = platform::ui::TextField::create(Rect{60, 60, 188, 30});
  for (const auto& field : {useNameField_, passwordField_}) {
    field->setBorderStyle(platform::ui::TextBorderStyle::Line);
    field->setDelegate(weak);
    signView_->addSubview(field);
  }
  passwordField_->setSecureTextEntry(true);

  signBtn_ = platform::ui::Button::create(Rect{70, 100, 120, 30}, platform::ui::ButtonType::RoundedRect);
  signBtn_->setTitle(platform::Strings::localized("登录"));
  signBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->signing();
  });
  signView_->addSubview(signBtn_);

  closeBtn_ = platform::ui::Button::create(Rect{238, 3, 17, 17});
  closeBtn_->setImage(platform::ui::Image::named("Close1.png"));
  closeBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->closeAll();
  });
  signView_->addSubview(closeBtn_);

  spreed1_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::Gray);
  // Centred on the login button, which is hidden while this turns: both have their middle at (130,
  // 115) in the panel.
  spreed1_->setFrame(Rect{116, 101, 28, 28});
  signView_->addSubview(spreed1_);
}

void LandedView::signing() {
  shouKebord();
  const std::string name = useNameField_->text();
  const std::string password = passwordField_->text();
  if (name.empty() || password.empty()) {
    showLotteryAlert("用户名或密码不能为空", 0, platform::weakSelf(this));
    return;
  }
  spreed1_->startAnimating();
  signBtn_->setHidden(true);
  const std::weak_ptr<LandedView> weak = platform::weakSelf(this);
  // The callback keeps its own copies of the texts, so what gets stored is what was sent, even if
  // the fields are edited while the request runs.
  stub_ = LotteryOperations::olderLogin(name, password, [weak, name, password](Reply<LandInfo> reply) {
    if (auto self = weak.lock()) self->requestFinishedO(std::move(reply), name, password);
  });
}

void LandedView::requestFinishedO(Reply<LandInfo> reply, const std::string& typedName,
                                  const std::string& typedPassword) {
  if (reply.wasCancelled()) return;
  // The request is over, so the destructor must find nothing to cancel.
  stub_.reset();
  spreed1_->stopAnimating();
  signBtn_->setHidden(false);
  if (!reply.isOk()) {
    showLotteryAlert(LotteryOperations::kTimeoutText);
    return;
  }
  const LandInfo& info = reply.data();
  // These three follow a refused reply too, while the lottery state below changes only on an
  // accepted one. A failed request has returned above and leaves the earlier values.
  balancemoney_ = info.vmoney;
  uidd_ = info.uid;
  rightOrfall_ = info.msg;
  if (!info.accepted()) {
    // The server's own message says why it refused (a frozen account is no wrong password); a
    // reply that says nothing, or says "登录成功" without naming the user, is a refused login.
    const bool saysWhy = !info.msg.empty() && info.msg != LandInfo::kAccepted;
    showLotteryAlert(saysWhy ? info.msg : std::string(kRefusedLogin));
    return;
  }
  auto& state = StaticVariable::shared();
  state.setUid(uidd_);   // first: a new uid drops any earlier password
  state.setUserName(typedName);
  state.setPasswordName(typedPassword);
  state.setBuyMoney(balancemoney_);
  showLotteryAlert(std::string(LandInfo::kAccepted), kLoggedInAlertTag, platform::weakSelf(this));
}

void LandedView::closeAll() {
  shouKebord();
  // Panel and dimming layer carry their own hidden flags, so showing the popup again means
  // clearing all three.
  signView_->setHidden(true);
  transparencyBlackBG_->setHidden(true);
  setHidden(true);
}

void LandedView::shouKebord() {
  useNameField_->resignFirstResponder();
  passwordField_->resignFirstResponder();
}

// Return only puts the keyboard away; it neither moves to the other field nor starts the login.
std::optional<bool> LandedView::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// Two alerts name this view as their delegate: the one for empty fields has tag 0 and leaves the
// popup open for another try, the success one has tag 11 and closes it. The button index plays no
// part.
void LandedView::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  if (alert.tag() == kLoggedInAlertTag) closeAll();
}

}  // namespace nvx::lottery
