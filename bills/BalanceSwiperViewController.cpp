/*
 * Runs the card-swipe balance inquiry on one table, which is drawn as a plug-in prompt or as the
 * swipe form according to isPlugin_. Loading the view picks the way in: a legal terminal goes
 * straight to creatRequest, other readers pass through the gate first, and with no reader the
 * prompt waits. A passed gate starts the reader and then calls creatRequest, which stores the
 * prepared commit, sets the flag and reloads the table. Reader events only adjust the flag, bt1_
 * and the headset watcher before handing over to a base class. Alerts lead to the login screen,
 * back to the calling app, or to the swipe screen's own handling.
 */
#include "bills/BalanceSwiperViewController.h"

#include "app/ui/NVXResponseErrorHandler.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "bills/SwipeVariantOperations.h"
#include "core/session/User.h"
#include "core/shell/CallingApp.h"
#include "reader/ReaderHost.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "reader/DHSwiperController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr const char* kLogTag = "bills";

std::shared_ptr<platform::ui::TableViewCell> plainCell() {
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  return cell;
}

std::shared_ptr<platform::ui::Label> promptLabel(Rect frame, std::string text, double size) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(Font::system(size));
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

BalanceSwiperViewController::BalanceSwiperViewController() {
  auto comment = platform::ui::Label::create(Rect{30, 200, 280, 40}, kComment);
  comment->setFont(Font::system(14));
  comment->setTextColor(Color::black());
  comment->setTag(kCommentTag);
  customizeSwipeViewWithNavTitleAndComment(
      platform::Strings::localized("BalanceInquiry"), std::nullopt, platform::Strings::localized("DebitCardInquiryPlace"),
      platform::Strings::localized("DebitCardInquiryPasswordPlace"), std::nullopt, platform::Strings::localized("Next"),
      0, comment);
  // The user starts the reader here, with the reader's help at hand.
  traits_.startsReaderOnShow = false;
  traits_.readerHelpLink = true;
  result_pages::balanceInquiry(traits_);
  ReceiptRows::balanceInquiry(traits_);
  // The hub is taken when the view loads, so at creation no reader is known yet.
  auto h = hub();
  // Without a hub this is false, so a new screen begins as the prompt unless the opener calls
  // setIsPlugin afterwards.
  isPlugin_ = h && h->isDevicePresent();
  bt1_ = buttonWithFrame(Rect{20, 35, 120, 40}, kPluggedTitle);
  // Disabled until a reader is seen; viewWillAppear, checkDevice and the reader events turn it on.
  bt1_->setEnabled(false);
  bt2_ = buttonWithFrame(Rect{180, 35, 120, 40}, kBuyTitle);
}

// The object has to be owned by a shared pointer, because the button, timer and gate callbacks
// take weak pointers made from it.
std::shared_ptr<BalanceSwiperViewController> BalanceSwiperViewController::create() {
  return std::make_shared<BalanceSwiperViewController>();
}

std::shared_ptr<platform::ui::Button> BalanceSwiperViewController::buttonWithFrame(Rect frame, const std::string& title) {
  auto button = platform::ui::Button::create(frame);
  button->setBackgroundImage(platform::ui::Image::named("half-btn-bg.png"), platform::ui::ControlState::Normal);
  button->setBackgroundImage(platform::ui::Image::named("half-btn-down-bg.png"),
                             platform::ui::ControlState::Highlighted);
  button->setTitle(title);
  return button;
}

// --- life cycle ----------------------------------------------------------------------------------

void BalanceSwiperViewController::viewDidLoad() {
  // Targets are attached here and not in the constructor, since no shared pointer to the object
  // exists until construction is over. The weak capture keeps the buttons, which this screen owns,
  // from owning the screen in turn.
  std::weak_ptr<BalanceSwiperViewController> weak = selfBalance();
  bt1_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](auto&) {
    if (auto s = weak.lock()) s->plugin();
  });
  bt2_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](auto&) {
    if (auto s = weak.lock()) s->gotoBuy();
  });
  // The base call comes before hub() is read, because the hub is taken during loading; read
  // earlier it would look like no reader.
  SwipeViewController::viewDidLoad();

  auto h = hub();
  if (h && h->isMultPresent()) {
    gateThen(true);  // a box and an audio reader: the gate chooses, even for a legal terminal
  } else if (h && h->isDevicePresent() && isLegal()) {
    // The keys already fit the terminal, so no gate runs. viewWillAppear then finds isPlugin_ true
    // and starts the swipe.
    creatRequest();
  } else if (!h || !h->isDevicePresent()) {
    checkDevice();
  } else {
    // A reader is present but the session lacks keys for its terminal, so the gate has to pass
    // before the form can show.
    gateThen(true);
  }
}

void BalanceSwiperViewController::gateThen(bool afterDelay) {
  if (!afterDelay) {
    performSwiperValid();
    return;
  }
  // The screen may be closed within the half second; the weak pointer then fails to lock and the
  // gate is not run.
  std::weak_ptr<BalanceSwiperViewController> weak = selfBalance();
  platform::dispatchAfter(platform::secs(kGateDelaySeconds), [weak] {
    if (auto s = weak.lock()) s->performSwiperValid();
  });
}

void BalanceSwiperViewController::viewWillAppear(bool animated) {
  SwipeViewController::viewWillAppear(animated);
  auto h = hub();
  // The headset watcher is needed just while no hub driver is initialised. viewWillDisappear stops
  // it, so each return to this screen registers again.
  if (!h || !h->isSwiperDriverInitilazied()) {
    reader::SwiperUtil::sharedInstance().startListen(
        std::weak_ptr<reader::AudioSwiperListener>(std::static_pointer_cast<reader::AudioSwiperListener>(selfBalance())));
  }
  if (h && h->isDevicePresent()) {
    bt1_->setEnabled(true);
    // Coming back to the swipe form begins a fresh swipe. In the prompt state a present reader
    // merely enables the button, and the user decides when to go on.
    if (isPlugin_ && isViewLoaded()) cardSwiperStatusViewAfreshSwipeButtonPressed(*cardSwipeStatusView_);
  }
}

void BalanceSwiperViewController::viewWillDisappear(bool animated) {
  SwipeViewController::viewWillDisappear(animated);
  reader::SwiperUtil::sharedInstance().stopListen();
}

// --- table ---------------------------------------------------------------------------------------

std::optional<int> BalanceSwiperViewController::numberOfSections(platform::ui::TableView&) { return isPlugin_ ? 1 : 2; }

// Two rows suit both sections: the prompt has its button row and the supported-cards line, the
// form its status row and the password row.
int BalanceSwiperViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

std::optional<double> BalanceSwiperViewController::heightForHeader(platform::ui::TableView&, int section) {
  return section == 0 ? 0.0 : 10.0;
}

// The tall row is the prompt's first: its text spans 5 to 30 and its buttons 35 to 75, which needs
// more than the usual 45.
std::optional<double> BalanceSwiperViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return !isPlugin_ && path.section == 0 && path.row == 0 ? 90.0 : 45.0;
}

std::shared_ptr<platform::ui::View> BalanceSwiperViewController::viewForHeader(platform::ui::TableView&, int) {
  return platform::ui::View::create(Rect{0, 0, 320, 0});
}

std::shared_ptr<platform::ui::TableViewCell> BalanceSwiperViewController::cellForRow(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  if (isPlugin_) return SwipeViewController::cellForRow(table, path);
  if (path.section == 0) {
    auto cell = plainCell();
    if (path.row == 0) {
      cell->contentView()->addSubview(promptLabel(Rect{20, 5, 280, 25}, kPlugInText, 14));
      // Both buttons are members and not made per cell, so their targets and enabled state outlive
      // a table reload.
      cell->contentView()->addSubview(bt1_);
      cell->contentView()->addSubview(bt2_);
    } else {
      cell->contentView()->addSubview(promptLabel(Rect{20, 10, 280, 25}, kSupportText, 16));
    }
    return cell;
  }
  // In the prompt state the form is drawn as section 1, but the base class knows its rows as
  // section 0, so {1, 1} is asked for as {0, 1}.
  auto cell = SwipeViewController::cellForRow(table, {0, path.row});
  if (path.row == 0) {
    // Written after the base has built the row, so that the request to insert a reader is the text
    // that stays.
    cardSwipeStatusView_->setText(kInsertReaderText);
    cardSwipeStatusView_->setAImage();
  }
  return cell;
}

// --- the two states --------------------------------------------------------------------------------

bool BalanceSwiperViewController::isLegal() {
  const User& user = User::currentUser();
  const std::string& termid = user.psamId();
  const auto& tpk = user.psamTPK();
  const auto& pik = user.psamPIK();
  // Both keys must belong to the terminal now in the session: with psamId "A" and a PIK for "B"
  // the answer is false and start-up takes the gate. The empty id is ruled out first, because an
  // empty terminalId in the keys would otherwise match it.
  return !termid.empty() && tpk && tpk->terminalId == termid && pik && pik->terminalId == termid;
}

void BalanceSwiperViewController::creatRequest() {
  setPreparedCommit(SwipeVariantOperations::balanceInquiry());
  // The flag is set before the reload, since the table callbacks read it to go from two sections
  // to one.
  isPlugin_ = true;
  if (tableView_) tableView_->reloadData();
}

void BalanceSwiperViewController::checkDevice() {
  // The hub has no reader when this is reached, yet the headset watcher may have found one. In
  // that case the button is enabled and the overlays are left alone.
  if (isReaderThere()) {
    bt1_->setEnabled(true);
    return;
  }
  stopSwipeAndClearup();
}

bool BalanceSwiperViewController::isReaderThere() {
  // Asks the reader host directly and not hub(), so the answer does not depend on the view having
  // loaded.
  auto h = feature<reader::ReaderHost>()->swiper();
  if (h && h->isDevicePresent()) return true;
  return reader::SwiperUtil::sharedInstance().isAudioDeviceDetected();
}

void BalanceSwiperViewController::performSwiperValid() {
  std::weak_ptr<BalanceSwiperViewController> weak = selfBalance();
  swiperValid([weak](bool ready) {
    auto self = weak.lock();
    if (!self) return;
    if (ready) {
      // The reader is started before the form replaces the prompt, so the form appears with a
      // swipe session already requested.
      if (auto h = self->hub()) h->startCSwiper();
      self->creatRequest();
      return;
    }
    // A refused gate leaves the prompt up. The button stays usable only if a reader can still be
    // found, which gives the user another try.
    self->bt1_->setEnabled(self->isReaderThere());
  });
}

void BalanceSwiperViewController::plugin() {
  auto h = feature<reader::ReaderHost>()->swiper();
  // A session still in a state other than 0 is stopped before the gate runs. This precedes the
  // presence test, so it happens even if the reader has gone.
  if (h && h->isSwiperDriverInitilazied() && h->getCSwiperState() != 0) h->stopCSwiper();
  if (!h || !h->isDevicePresent()) return;
  std::weak_ptr<BalanceSwiperViewController> weak = selfBalance();
  swiperValid([weak](bool ready) {
    auto self = weak.lock();
    if (!self || !ready) return;
    // The swiper is fetched again because the gate answers through a callback, by which time the
    // one seen at the tap may no longer be current.
    if (auto hub = feature<reader::ReaderHost>()->swiper()) hub->startCSwiper();
    self->creatRequest();
  });
}

void BalanceSwiperViewController::gotoBuy() {
  // Created by class name through the registry, so this screen needs no include of the purchase
  // screen. A null result is logged and the user stays here.
  auto screen = ScreenRegistry::shared().create(kBuyReaderClassName);
  if (!screen) {
    platform::log::info(kLogTag, "the reader-purchase screen is not built yet");
    return;
  }
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

// --- reader events ---------------------------------------------------------------------------------

void BalanceSwiperViewController::onDevicePlugged() {
  isPlugin_ = true;
  bt1_->setEnabled(true);
  auto h = hub();
  // Without an initialised driver the event ends here, with the flag and button updated and the
  // watcher still listening.
  if (!h || !h->isSwiperDriverInitilazied()) return;
  reader::SwiperUtil::sharedInstance().stopListen();
  // With a hardware sign-in the swipe screen handles the event. Otherwise its handler is bypassed,
  // and with no gate pending nothing more happens.
  if (User::currentUser().isHardwareSign()) {
    SwipeViewController::onDevicePlugged();
  } else if (isGatePending()) {
    // A gate pass waiting for the reader still hears of it.
    NVXViewController::onDevicePlugged();
  }
}

void BalanceSwiperViewController::onDeviceUnplugged() {
  // No reload follows here, so the flag can differ for a while from what the table shows; onError
  // therefore asks the table itself.
  isPlugin_ = false;
  bt1_->setEnabled(false);
  auto h = hub();
  if (!h || !h->isSwiperDriverInitilazied()) return;
  reader::SwiperUtil::sharedInstance().stopListen();
  SwipeViewController::onDeviceUnplugged();
}

void BalanceSwiperViewController::onDecodeError(int32_t decodeResult) {
  // The button and the overlays are put right even without a driver; only the swipe screen's own
  // handling depends on one.
  bt1_->setEnabled(isReaderThere());
  if (isViewLoaded()) platform::ui::Hud::hideAll(*view(), true);
  auto h = hub();
  if (h && h->isSwiperDriverInitilazied()) SwipeViewController::onDecodeError(decodeResult);
}

void BalanceSwiperViewController::onError(int32_t errorCode, const std::string& errorMessage) {
  SwipeViewController::onError(errorCode, errorMessage);
  if (!isViewLoaded()) return;
  if (auto h = hub()) h->stopCSwiper();
  cardSwipeStatusView_->setText(kInsertReaderText);
  cardSwipeStatusView_->setAImage();
  // One section means the form is what the user sees, whatever isPlugin_ says by now. If the
  // restart reports an error at once, onError is entered again with the guard set: it stops the
  // reader and resets the text but skips this block, so the nesting ends there.
  if (tableView_ && tableView_->numberOfSections() == 1 && !restartingAfterError_) {
    restartingAfterError_ = true;
    cardSwiperStatusViewAfreshSwipeButtonPressed(*cardSwipeStatusView_);
    restartingAfterError_ = false;
  }
}

// --- alerts ----------------------------------------------------------------------------------------

void BalanceSwiperViewController::pushLogin() {
  auto login = LoginScreen::create();
  if (!login) return;
  // The title and delegate are set only when the cast succeeds; the login screen is pushed either
  // way.
  if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) {
    configurable->setBoxTitle(kLoginBoxTitle);
    configurable->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(selfBalance()));
  }
  if (auto navigation = ownOrAppNavigationController()) navigation->push(login, true);
}

void BalanceSwiperViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  const int tag = alert.tag();
  // The relogin alert leads to login on whichever button, the other-user alert only on button 1.
  // Its button 0 goes on to the checks below.
  if (tag == NVXResponseErrorHandler::kReloginAlertTag || (tag == kOtherUserReaderAlertTag && index == 1)) {
    pushLogin();
    return;
  }
  if (tag == kReaderAlertTag) {
    // When another app launched this one, control goes back to it. Otherwise the button is
    // switched off until a reader is seen again.
    if (feature<CallingApp>()->isOtherAppLaunching()) {
      feature<CallingApp>()->returnToCallingApp(false);
    } else {
      bt1_->setEnabled(false);
    }
    return;
  }
  SwipeViewController::alertViewClickedButtonAtIndex(alert, index);
}

void BalanceSwiperViewController::alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, int index) {
  if (alert.tag() == kReaderAlertTag) {
    // The screen stays (the swipe screen would leave): the user may plug the reader in again.
    NVXViewController::alertViewDidDismissWithButtonIndex(alert, index);
    // Reset after the base handler, so that a value set during that call does not make the screen
    // leave.
    wantToDisappear_ = false;
    return;
  }
  SwipeViewController::alertViewDidDismissWithButtonIndex(alert, index);
}

}  // namespace nvx
