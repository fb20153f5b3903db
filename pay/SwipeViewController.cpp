/*
 * Lays out the pay-by-card page, starts the card reader and, on Done, turns the kept swipe and the
 * typed PIN into a request. Done runs doneButtonPressed, which checks the swipe and then the PIN;
 * it goes on to the order's fee inquiry, whose commitAfterFee hook leads to submit, or straight to
 * submit, which sends the commit. track_, randomNumber_ and the PIN field are the state these
 * steps share, and the clearing methods empty them. wantToDisappear_ marks a page that leaves
 * behind a reader alert; while it is set, a plugged reader is not started again.
 */
#include "pay/SwipeViewController.h"

#include "app/ui/HudExt.h"
#include "app/ui/TransactionInfoView.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/ServiceUpgrade.h"
#include "core/shell/CallingApp.h"
#include "reader/ReaderHost.h"
#include "core/shell/ScreenRegistry.h"
#include "net/DataStatistics.h"
#include "pay/PayMoney.h"
#include "pay/PayResultScreen.h"
#include "pay/PinBlock.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Hud.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reader/DHSwiperController.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::AlertView;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

using swipe::fieldValue;

namespace {

constexpr const char* kSwipeLogTag = "pay";

}  // namespace

std::shared_ptr<SwipeViewController> SwipeViewController::create() { return std::make_shared<SwipeViewController>(); }

// An order that already exists gets a new commit and keeps its amount, texts and traits. Without
// one, an order is built around the request with a copy of traits_ as they stand now, so the
// traits have to be set before this call.
void SwipeViewController::setPreparedCommit(MainApiRequest request) {
  if (order_) {
    order_->commit = std::move(request);
  } else {
    order_.emplace(std::move(request));
    order_->traits = traits_;
  }
}

// --- building ------------------------------------------------------------------------------------

void SwipeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // The spinners of the road here go; a prompt still telling another request's failure (a screen
  // left below refreshing as it reappeared) stays to its timer rather than vanish unread.
  HudExt::hideSpinners(false);
  loadCardPayView();
  // The footer and the bar button belong to this page's views, so their callbacks hold the page
  // weakly; a strong pointer would form a cycle that keeps the page alive after it is popped.
  auto weak = platform::weakSelf(this);
  auto root = view();
  infoView_ = TransactionInfoView::create(Rect{10, 0, 320, 0}, info_);
  tableView_->setTableHeaderView(infoView_);
  root->addSubview(tableView_);

  makeCardRows(Rect{10, 2, 280, 40}, Rect{10, 0, 290, 44});
  passwordTextField_->setTextAlignment(platform::ui::TextAlignment::Left);
  passwordTextField_->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);

  // doneButton_ and cancel_ get their values through this call, so doneButton() and cancel() are
  // null until the view has loaded.
  auto footer = swipe::buildFooter(
      texts_, traits_.isCheckout(), traits_.readerHelpLink, 0, doneButton_, cancel_,
      [weak] {
        if (auto s = weak.lock()) s->doneButtonPressed();
      },
      [weak] {
        if (auto s = weak.lock()) s->cancelButtonPressed();
      },
      [weak] {
        if (auto s = weak.lock()) s->showTip();
      },
      this);
  tableView_->setTableFooterView(footer);

  // Comes after the rows and the footer are built: the start empties the PIN field, and a refusal
  // can arrive while the call is still running.
  if (traits_.startsReaderOnShow) startReaderIfPresent();

  if (traits_.largeTransferEntry) {
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle("大额申请", [weak](auto&&...) {
      if (auto s = weak.lock()) s->bigPayOpen();
    }));
  }
}

void SwipeViewController::viewWillAppear(bool animated) {
  CardPayScreen::viewWillAppear(animated);
  tellRenewedLogin();
}

// Three ways out. A present reader in state 0 is started; a present reader in another state gives
// the alert and marks the page as leaving; no reader gives a prompt and leaves wantToDisappear_
// alone, so that onDevicePlugged can come back here and start it.
void SwipeViewController::startReaderIfPresent() {
  // A hub that is gone counts as no reader.
  auto hub = swipeController_.lock();
  if (hub && hub->isDevicePresent()) {
    if (hub->getCSwiperState() != 0) {
      // Set before the alert, so that a reader plugged or pulled out meanwhile neither starts a
      // session nor raises a second alert.
      wantToDisappear_ = true;
      showReaderAlert();
    } else {
      // A new reader session begins with an empty PIN; digits typed before it must not go out with
      // the next card.
      passwordTextField_->setText("");
      // A refusal of the start comes at once, before the screen shows and takes the reader's
      // events: the screen hears it, not the one below.
      feature<reader::ReaderHost>()->setSwiperListener(
          std::weak_ptr<reader::CSwiperControllerDelegate>(platform::sharedSelf(this)));
      hub->startCSwiper();
    }
    return;
  }
  if (auto window = AppServices::current().window()) platform::ui::Hud::hideAll(*window, false);
  showPrompt(Strings::localized("SwipeNotInserted"));
}

void SwipeViewController::showReaderAlert() { showReaderAlertWith("SwipeNotRead"); }

// --- table ---------------------------------------------------------------------------------------

int SwipeViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

// Builds a new cell around one of two views the page keeps, so the status text and the typed PIN
// survive a reload of the table.
std::shared_ptr<platform::ui::TableViewCell> SwipeViewController::cellForRow(platform::ui::TableView&,
                                                                             platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  // Both branches are cast to View because the conditional operator needs one common pointer type.
  cell->contentView()->addSubview(path.row == 0 ? std::static_pointer_cast<platform::ui::View>(cardSwipeStatusView_)
                                                : std::static_pointer_cast<platform::ui::View>(passwordTextField_));
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  return cell;
}

// Must stay equal to the height of the view that viewForHeader returns.
std::optional<double> SwipeViewController::heightForHeader(platform::ui::TableView&, int) { return 10.0; }

std::shared_ptr<platform::ui::View> SwipeViewController::viewForHeader(platform::ui::TableView&, int) {
  return platform::ui::View::create(Rect{0, 0, 320, 10});
}

// --- clearing --------------------------------------------------------------------------------------

void SwipeViewController::stopSwipeAndClearup() {
  // Touches the progress displays alone: the reader goes on and the swipe stays, which is why
  // doneButtonPressed can call this before it looks at track_.
  if (auto navigation = navigationController()) platform::ui::Hud::hideAll(*navigation->view(), true);
  platform::ui::Hud::hideAll(*view(), true);
}

void SwipeViewController::clearInfo() {
  passwordTextField_->setText("");
  clearSwipe();
  clearMsg();
}

// Does what clearInfo does, except that the message stays.
void SwipeViewController::clearTfandMsf() {
  passwordTextField_->setText("");
  clearSwipe();
}

// Drops the PIN and the swipe and asks for a new swipe in the status row. It does not call
// startCSwiper, and Done answers with the swipe-first prompt until a new card is read.
void SwipeViewController::clearAndRePrepareStatus() {
  stopSwipeAndClearup();
  passwordTextField_->setText("");
  clearSwipe();
  cardSwipeStatusView_->stopWithWarningInfo(kSwipeAgain);
}

// --- reader events -------------------------------------------------------------------------------

void SwipeViewController::onDevicePlugged() {
  NVXViewController::onDevicePlugged();
  // startReaderIfPresent writes to the PIN field, so the view has to be loaded first.
  if (wantToDisappear_ || !isViewLoaded()) return;
  startReaderIfPresent();
}

void SwipeViewController::onDeviceUnplugged() {
  NVXViewController::onDeviceUnplugged();
  // A running commit already carries the card, so the page stays as it is for the reply. A running
  // fee inquiry gives no such shelter: the swipe is dropped.
  if (commitRunning_ || !isViewLoaded()) return;
  cardSwipeStatusView_->stopWithErrorInfo(kInterruptedText);
  clearSwipe();
  stopSwipeAndClearup();
  // A repeated event clears again but raises no second alert.
  if (!wantToDisappear_) {
    wantToDisappear_ = true;
    showReaderAlertWith("SwipePullOut");
  }
}

void SwipeViewController::onWaitingForDevice() { NVXViewController::onWaitingForDevice(); }

void SwipeViewController::onGetKsnCompleted(const std::string& ksn) { NVXViewController::onGetKsnCompleted(ksn); }

// --- Done, fee inquiry, commit ---------------------------------------------------------------------

std::optional<CardFields> SwipeViewController::cardFields() const {
  // Two kinds of nothing must be kept apart: a card without pinkey means no six-digit PIN was
  // typed, an empty result means the PIN could not be enciphered. Five digits would go out as no
  // PIN at all, so pinAcceptable has to run before this.
  CardFields card{track_, randomNumber_, std::nullopt};
  const std::string& pin = passwordTextField_->text();
  if (pin.size() == 6) {
    auto pik = PinBlock::readerPik(User::currentUser());
    if (!pik) return std::nullopt;
    card.pinkey = PinBlock::pinkey(pin, pik->view());
    if (!card.pinkey) return std::nullopt;
  }
  return card;
}

void SwipeViewController::doneButtonPressed() {
  if (commitRunning_ || feeRunning_) return;
  passwordTextField_->resignFirstResponder();
  stopSwipeAndClearup();
  if (track_.empty() || randomNumber_.empty()) {
    showPrompt(kSwipeFirst);
    return;
  }
  if (!swipe::pinAcceptable(passwordTextField_->text(), traits_.pin)) {
    showPrompt(kWrongPin);
    return;
  }
  // After a renewed login: a fresh reader key first, then Done again.
  if (renewsReaderKeyThen([](CardPayScreen& self) { static_cast<SwipeViewController&>(self).doneButtonPressed(); })) {
    return;
  }
  // A page without an order also goes to submit, which logs it and sends nothing.
  if (!order_ || !traits_.feeInquiry) {
    submit();
    return;
  }
  // The business's fee inquiry (credit-card repayment), before the commit.
  auto card = cardFields();
  if (!card || !navigationController()) {
    if (!card) {
      wantToDisappear_ = true;
      showReaderAlert();
    }
    return;
  }
  sendFeeInquiry(PayOperations::feeInquiry(*traits_.feeInquiry, *card), true);
}

// Reached from Done and again after the fee inquiry, when time has passed since Done made its
// checks; the running commit, the PIN key and the card are therefore checked anew.
void SwipeViewController::submit() {
  if (commitRunning_) return;
  // The key is required even when no PIN was typed: cardFields alone would accept an empty PIN
  // without looking for a key.
  auto card = PinBlock::readerPik(User::currentUser()) ? cardFields() : std::nullopt;
  if (!card) {
    wantToDisappear_ = true;
    showReaderAlert();
    return;
  }
  if (!navigationController()) return;
  if (!order_) {
    platform::log::warning(kSwipeLogTag, "no payment order: nothing to commit");
    return;
  }
  // The order's amount goes along because the request may name its amount by a code: 3000 fen then
  // reads 30.00 on the time-out page.
  sendCommit(PayOperations::commit(order_->commit, *card, order_->amountFen), true);
}

// --- what this screen does with a reply ----------------------------------------------------------------

std::function<void()> SwipeViewController::perLimitWay() {
  return [weak = platform::weakSelf(this)] {
    if (auto s = weak.lock()) s->handleTransferPerLimit();
  };
}

void SwipeViewController::afterPaid() {
  if (auto d = delegate()) d->swipeView(*this, entry_);
}

// --- limits and other ways ---------------------------------------------------------------------------

void SwipeViewController::handleWalletTransferCardNumLimit() {
  auto alert = AlertView::create("", "您的转出卡张数超限，点击“立即申请”可增加您的可用银行卡数量", std::nullopt,
                                 {"取消", "立即申请"});
  alert->setButtonCallback(1, [] { feature<ServiceUpgrade>()->gotoWhiteList(); });
  alert->show();
}

void SwipeViewController::handleTransferPerLimit() {
  std::weak_ptr<SwipeViewController> weak = selfSwipe();
  // The reply may come after the page is gone, so it holds the page weakly and does nothing
  // without it.
  PayOperations::getParameter("DEZZXE0", "0001", [weak](Reply<std::optional<std::string>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // An expired login has been told by its re-login: an offer over it would tell a second thing.
    if (reply.isExpired()) return;
    // Without the server's own text the client's stands: the offer is made either way.
    std::string message = "转账金额超过2万元，付款银行卡需开通大额转账功能，开通后单笔转账金额提升至5万，是否开通？";
    if (reply.isOk() && reply.data()) {
      const std::string& value = *reply.data();
      std::vector<std::string> parts;
      size_t at = 0;
      // Splits at each bar and keeps empty parts. "超过限额，是否开通？|20000|50000" gives three parts, and
      // the first becomes the message; "只有两段|20000" gives two, and the client's text stays.
      for (;;) {
        size_t bar = value.find('|', at);
        parts.push_back(value.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
      if (parts.size() >= 3) message = parts[0];
    }
    auto alert = AlertView::create("", message, std::nullopt, {"取消", "立即开通"});
    alert->setButtonCallback(1, [weak] {
      auto s = weak.lock();
      if (!s) return;
      // The swipe is dropped before the other screen covers the page, so a user who comes back
      // starts with a new swipe.
      s->clearAndRePrepareStatus();
      s->pushScreen(ScreenRegistry::shared().create("TransferBigPayViewController"));
    });
    alert->show();
  });
}

void SwipeViewController::bigPayOpen() {
  clearAndRePrepareStatus();
  pushScreen(ScreenRegistry::shared().create("TransferBigOpenManageViewController"));
}

void SwipeViewController::showTip() { pushScreen(ScreenRegistry::shared().create("SwiperCardHelpViewController")); }

// The merchant is told of the failure first, then the page leaves. The check of the top screen
// keeps the pop from taking away another screen that stands over this one.
void SwipeViewController::cancelButtonPressed() {
  feature<CallingApp>()->redirectCheckout(false);
  if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == this) {
    navigation->pop(true);
  }
}

void SwipeViewController::alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {
  NVXViewController::alertViewDidDismissWithButtonIndex(alert, index);
  cardPayAlertAnswered(alert, index);
}

}  // namespace nvx
