/*
 * Runs the final screen of signing a debit card: loading it builds the view and starts three
 * requests, each sent from the reply to the one before. A reply that does not lead to the next
 * request goes to ended, which shows a message if there is one and enables the Next button. That
 * button calls theNextStep, which the subclasses override to pick their way back, and then a
 * further action fixed at load. The signing data has to be set before the screen loads, since the
 * first request leaves from viewDidLoad. Callbacks hold the screen weakly and do nothing once it
 * is gone.
 */
#include "repay/RepaySafeAuthViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/NavigationControllerExt.h"
#include "app/ui/ViewExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "repay/CCRepayManageViewController.h"
#include "repay/NCCRepayManageViewController.h"
#include "repay/RepayOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

// Looks the text up itself, so callers pass the key. The background is cleared to let the box show
// through.
std::shared_ptr<platform::ui::Label> boxLabel(Rect frame, const char* text, double size) {
  auto label = platform::ui::Label::create(frame, Strings::localized(text));
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::shared_ptr<RepaySafeAuthViewController> RepaySafeAuthViewController::create() {
  return std::make_shared<RepaySafeAuthViewController>();
}

void RepaySafeAuthViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto box = ViewExt::infoViewWithFrame(Rect{10, 40, 300, 100}, platform::ui::Color::clear());
  auto done = platform::ui::ImageView::create(platform::ui::Image::named("pay-done.png"));
  done->setFrame(Rect{20, 10, 40, 40});
  box->addSubview(done);
  box->addSubview(boxLabel(Rect{70, 15, 200, 30}, kSubmitted, 18));
  auto line = platform::ui::View::create(Rect{10, 53, 280, 1});
  line->setBackgroundColor(platform::ui::Color::gray(1.0 / 3));
  box->addSubview(line);
  box->addSubview(boxLabel(Rect{70, 65, 250, 30}, kSeeResult, 14));
  view()->addSubview(box);

  // Looked up once, at load. The button's text and its further action both follow this flag, so
  // they cannot disagree.
  bool payScreenBelow = false;
  if (auto navigation = navigationController()) {
    for (const auto& screen : navigation->stack()) payScreenBelow = payScreenBelow || screen->className() == kNoCardPayScreen;
  }
  next_ = ButtonCreater::bigButtonWithText(Strings::localized(payScreenBelow ? kContinuePay : kGoSee));
  next_->setCenter({160, 210});
  // Stays disabled until ended runs, so the user cannot leave while a request is still open.
  next_->setEnabled(false);
  // The screen owns both the stored action and the button; a strong reference captured in either
  // would form a cycle and keep the screen alive.
  auto weak = platform::weakSelf(this);
  furtherAction_ = [weak, payScreenBelow] {
    auto me = weak.lock();
    if (!me) return;
    if (payScreenBelow) {
      me->continueNoCardPay();
    } else {
      me->gotoCardManage();
    }
  };
  next_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    // The strong pointer keeps the screen alive through both actions, even when the first one
    // takes it off the stack.
    auto me = weak.lock();
    if (!me) return;
    me->theNextStep();
    if (me->furtherAction_) me->furtherAction_();
  });
  view()->addSubview(next_);
  // No way back: the only exit is the Next button.
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(true);
  // Comes last because a reply may end the sequence, and ended needs the button to be there.
  realnameAuthCommitTransaction();
}

// An empty message means there is nothing to show, but the button is enabled all the same. next_
// is still null if a request method is called before the view has loaded.
void RepaySafeAuthViewController::ended(const std::string& message) {
  if (!message.empty()) showPrompt(message);
  if (next_) next_->setEnabled(true);
}

void RepaySafeAuthViewController::realnameAuthCommitTransaction() {
  auto weak = platform::weakSelf(this);
  RepayOperations::realnameAuthCommitTransaction(signParams_, [weak](Reply<SigningEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Success only means the check was taken; whether the holder has passed is read from the state
    // query that follows.
    if (reply.isOk()) return self->realnameAuthQueryTrans();
    // A failure that should not be prompted is passed on as an empty text, so the screen opens up
    // silently.
    self->ended(reply.shouldPrompt() ? reply.text() : std::string());
  });
}

void RepaySafeAuthViewController::realnameAuthQueryTrans() {
  CCRepaySignQueueParams params;
  // The state is asked for the debit card alone; the credit card is left unset.
  params.pan = signParams_.pan;
  params.qrytype = "5";
  params.setRownum("0");
  auto weak = platform::weakSelf(this);
  RepayOperations::realnameAuthQueryTrans(params, [weak](Reply<SigningEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) return self->ended(reply.shouldPrompt() ? reply.text() : std::string());
    const std::string& state = reply.data().regstat;
    // Only "1" goes on to the signing. "2" ends with the text for a check still running, "0" and
    // "9" with the one for a failed check, and anything else, an empty state included, with the
    // data error.
    if (state == "1") return self->signingCommitTransaction();
    // Not passed (yet), or a state that cannot be judged: nothing is signed, and the user is told
    // why and may leave.
    if (state == "2") return self->ended(Strings::localized(kStillVerifying));
    if (state == "0" || state == "9") return self->ended(Strings::localized(kNotPassed));
    self->ended(Strings::localized("Error_Data"));
  });
}

void RepaySafeAuthViewController::signingCommitTransaction() {
  auto weak = platform::weakSelf(this);
  RepayOperations::signingCommitTransaction(signParams_, [weak](Reply<SigningEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Success is not the final result: the text shown says that verification is running and that a
    // short message will follow.
    if (reply.isOk()) return self->ended(Strings::localized(kSigned));
    self->ended(reply.shouldPrompt() ? reply.text() : std::string());
  });
}

// Searches from the bottom of the stack, so the lowest match wins. With the pay screen second of
// four, the two above it are popped. A match that is already on top returns true without popping,
// which makes a second call harmless.
bool RepaySafeAuthViewController::popToScreenNamed(const std::string& className) {
  auto navigation = navigationController();
  if (!navigation) return false;
  // A copy, so the screens stay valid while popTo changes the navigation's own stack.
  const auto stack = navigation->stack();
  for (const auto& screen : stack) {
    if (screen->className() != className) continue;
    if (screen.get() != stack.back().get()) navigation->popTo(*screen, true);
    return true;
  }
  return false;
}

void RepaySafeAuthViewController::popToOrPushSignedCards() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Searches by type and not by class name; a new list is pushed only if none is on the stack.
  if (popToViewControllerWithClass<NCCRepayManageViewController>(*navigation, true)) return;
  navigation->push(NCCRepayManageViewController::create(), true);
}

// Does nothing when the pay screen is not on the stack; the further action then leads to the
// signed cards.
void RepaySafeAuthViewController::theNextStep() { popToScreenNamed(kNoCardPayScreen); }

// Has the same target as theNextStep, which ran just before, so it finds the pay screen on top
// already or no navigation at all.
void RepaySafeAuthViewController::continueNoCardPay() { popToScreenNamed(kNoCardPayScreen); }

void RepaySafeAuthViewController::gotoCardManage() { popToOrPushSignedCards(); }

std::shared_ptr<DCSafeAuthViewController> DCSafeAuthViewController::create() {
  return std::make_shared<DCSafeAuthViewController>();
}

void DCSafeAuthViewController::theNextStep() { popToOrPushSignedCards(); }

std::shared_ptr<CCRepaySafeAuthViewController> CCRepaySafeAuthViewController::create() {
  return std::make_shared<CCRepaySafeAuthViewController>();
}

// Unlike the signed-card list, a missing credit-card management is not pushed; the result of the
// search is dropped.
void CCRepaySafeAuthViewController::theNextStep() {
  if (auto navigation = navigationController()) popToViewControllerWithClass<CCRepayManageViewController>(*navigation, true);
}

std::shared_ptr<NCCRepayProtocolViewController> NCCRepayProtocolViewController::create() {
  return std::make_shared<NCCRepayProtocolViewController>();
}

// Title and address are set before the base class loads, so both are in place when it runs.
void NCCRepayProtocolViewController::viewDidLoad() {
  setTitle(Strings::localized(kTitle));
  // The agreement binds the user to a money service: never from an unauthenticated connection.
  setRemoteUrl(DownloadServerConfig::current().securePageUrl(std::string("/") + kPath));
  NVXBaseProtocolViewController::viewDidLoad();
}

}  // namespace nvx
