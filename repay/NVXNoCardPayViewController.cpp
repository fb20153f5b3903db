/*
 * Repays a credit card in one of two ways, each a folding table section: from a signed debit card
 * held by cardManager_, or by swiping a card and typing its PIN. At most one section is open, and
 * the flags isNoCardPayExpand_ and isSwipeExpand_ decide the rows, the Done button and the
 * requests built. Done checks what the open way needs and beginTransaction sends a fee inquiry.
 * feeServed keeps the sid of that inquiry, and submit puts it into the commit. Reader events
 * matter while the swipe section is open, and feeRunning_ and commitRunning_ block a second start.
 */
#include "repay/NVXNoCardPayViewController.h"

#include <cstdio>

#include "app/ui/ButtonCreater.h"
#include "app/ui/TransactionInfoView.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/ScreenRegistry.h"
#include "core/shell/ServiceUpgrade.h"
#include "core/text/TextExt.h"
#include "net/DataStatistics.h"
#include "net/NoSerialReply.h"
#include "pay/PayMoney.h"
#include "pay/PayResultScreen.h"
#include "pay/CommitJournal.h"
#include "pay/PinBlock.h"
#include "pay/SwipeCommon.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "reader/DHSwiperController.h"
#include "reader/ReaderHost.h"
#include "repay/DCAddDepositCardViewController.h"
#include "repay/NCCRepayManageViewController.h"
#include "repay/RepayOperations.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::AlertView;
using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kNoCardPayTag = "repay";

}  // namespace

std::shared_ptr<NVXNoCardPayViewController> NVXNoCardPayViewController::create() {
  return std::make_shared<NVXNoCardPayViewController>();
}

// Both the fee inquiry and the commit of the no-card way take their amount from here, so the two
// agree as long as order_ is unchanged. Without an order the amount is that of 0 fen.
std::string NVXNoCardPayViewController::amountYuan() const {
  return PayMoney::yuanFromFen(order_ ? order_->amountFen : 0);
}

// --- building ----------------------------------------------------------------------------------------

void NVXNoCardPayViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  loadCardPayView();
  auto me = self();
  // The listener is passed weakly, so the headset watch does not keep the screen alive.
  // onDevicePlugged ends this watch.
  watchHeadsetUntilDriver(std::weak_ptr<reader::AudioSwiperListener>(me));
  std::weak_ptr<NVXNoCardPayViewController> weak = me;
  tableView_->setBackgroundColor(Color::rgb255(247, 247, 247));
  auto summary = TransactionInfoView::create(Rect{10, 0, 320, 0}, info_);
  // What the repayment will take: the amount due, whichever way it is paid.
  if (summary) summary->changePayAmountLeftLabel("应付金额");
  infoView_ = summary;
  tableView_->setTableHeaderView(infoView_);
  view()->addSubview(tableView_);

  doneButton_ = ButtonCreater::bigButtonWithText(texts_.doneButtonTitle.value_or(""));
  doneButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->doneButtonPressed();
  });
  // Both ways need a choice first, so Done starts disabled. updateDoneButton turns it on once a
  // section is open and, for the no-card way, a debit card is there.
  doneButton_->setEnabled(false);
  const double h = doneButton_->frame().height;
  auto footer = platform::ui::View::create(Rect{0, 0, 320, h + 20});
  // Leaves 10 points above and below the button. For a button 44 high the footer is 64 and the
  // centre is at 32.
  doneButton_->setCenter({160, h / 2 + 10});
  footer->addSubview(doneButton_);
  tableView_->setTableFooterView(footer);

  makeNarrowCardRows();

  cardManager_ = NoCardManager::create();
  // The delegate is set before the query goes out, so the answer finds this screen and reaches
  // onQueryBindCardInfosCompleted.
  cardManager_->setDelegate(std::weak_ptr<NoCardManagerDelegate>(me));
  cardManager_->queryBindCardInfosWithCCAccount(creditCardInfo_.cardcode);
}

void NVXNoCardPayViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  tellRenewedLogin();
  // Back from adding, managing or signing a debit card: the signed cards may have changed.
  if (isReUpdateCardInfos_ && cardManager_) {
    // Cleared before asking, so one trip to another screen causes one query and later appearances
    // do not repeat it. onOpenBindDebitCard sets it.
    isReUpdateCardInfos_ = false;
    cardManager_->queryBindCardInfosWithCCAccount(creditCardInfo_.cardcode);
  }
}

// --- table -------------------------------------------------------------------------------------------

std::optional<int> NVXNoCardPayViewController::numberOfSections(platform::ui::TableView&) { return 2; }

// The header row is there in either state. Opening the no-card section adds one row, the status or
// the chosen card; opening the swipe section adds two, the reader status and the PIN field.
int NVXNoCardPayViewController::numberOfRows(platform::ui::TableView&, int section) {
  if (section == 0) return isNoCardPayExpand_ ? 2 : 1;
  return isSwipeExpand_ ? 3 : 1;
}

std::shared_ptr<platform::ui::TableViewCell> NVXNoCardPayViewController::cellForRow(platform::ui::TableView&,
                                                                                   platform::ui::IndexPath path) {
  // The cell is new on each call, while the views put into it are members that outlive it. That is
  // how the PIN text and the reader status survive a reload.
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  std::shared_ptr<platform::ui::View> content;
  std::weak_ptr<PayTableHeaderViewExpandDelegate> delegate = self();
  if (path.section == 0) {
    if (path.row == 0) {
      // Made on first use and kept, so the delegate and tag are set once.
      if (!noCardPayHeader_) {
        noCardPayHeader_ = PayTableHeaderView::noCardRePayTableHeaderView(delegate, false);
        noCardPayHeader_->setTag(kNoCardHeaderTag);
      }
      // The header is brought in line with the flag on each reload. Opening one section clears the
      // flag of the other, and without this step the header of the section just closed would still
      // look open.
      noCardPayHeader_->setIsExpand(isNoCardPayExpand_);
      content = noCardPayHeader_;
    } else if (cardManager_->isShowStatusView()) {
      content = cardManager_->statusView();
    } else {
      // The card view reports a tap through this executor, which calls onChoosenDebitCard to offer
      // the other cards.
      content = cardManager_->bindCardChooseView(
          CMExecutor::initWithTarget(self(), &NVXNoCardPayViewController::onChoosenDebitCard));
    }
  } else if (path.row == 0) {
    if (!swipePayHeader_) {
      swipePayHeader_ = PayTableHeaderView::swipeRePayTableHeaderView(delegate, false);
      swipePayHeader_->setTag(kSwipeHeaderTag);
    }
    swipePayHeader_->setIsExpand(isSwipeExpand_);
    content = swipePayHeader_;
  } else {
    // Both sides are cast to View because the conditional operator needs one common type, and the
    // two members have different ones.
    content = path.row == 1 ? std::static_pointer_cast<platform::ui::View>(cardSwipeStatusView_)
                            : std::static_pointer_cast<platform::ui::View>(passwordTextField_);
  }
  if (content) cell->contentView()->addSubview(content);
  return cell;
}

std::optional<double> NVXNoCardPayViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // Header rows are answered first, so cardManager_ is read just for the row of an open no-card
  // section. heightForRow can therefore run before viewDidLoad has made the manager.
  if (path.row == 0) return 36.0;
  // Must use the same test as cellForRow: the status view gets 55 points and the card chooser 75.
  if (path.section == 0) return cardManager_->isShowStatusView() ? 55.0 : 75.0;
  return 44.0;
}

std::optional<double> NVXNoCardPayViewController::heightForHeader(platform::ui::TableView&, int) { return 10.0; }

std::shared_ptr<platform::ui::View> NVXNoCardPayViewController::viewForHeader(platform::ui::TableView&, int) {
  return platform::ui::View::create(Rect{0, 0, 320, 0});
}

// --- sections ------------------------------------------------------------------------------------------

void NVXNoCardPayViewController::updateDoneButton() {
  // An open swipe section is enough here, since reader, swipe and PIN are checked when Done is
  // pressed. The no-card way also needs a signed card. With both sections closed the button is
  // off.
  doneButton_->setEnabled(isSwipeExpand_ || (isNoCardPayExpand_ && cardManager_->hasCard()));
}

// Takes the new state from the header that was tapped and closes the other section, which keeps at
// most one flag true. The flags are set before updateDoneButton and sectionsChanged because both
// work from them.
void NVXNoCardPayViewController::onExpandStatusChanged(PayTableHeaderView& header) {
  if (header.isNoCardRePay()) {
    isNoCardPayExpand_ = header.isExpand();
    isSwipeExpand_ = false;
  } else {
    isSwipeExpand_ = header.isExpand();
    isNoCardPayExpand_ = false;
  }
  updateDoneButton();
  sectionsChanged(isSwipeExpand_);
}

void NVXNoCardPayViewController::theNextStep() {
  // The reader is opened for the swipe way alone; the no-card way needs none.
  if (!isSwipeExpand_) return;
  // A reader hub made since the screen loaded.
  if (!hub()) swipeController_ = feature<reader::ReaderHost>()->swiper();
  openReaderThroughGate();
}

// --- the signed debit cards ------------------------------------------------------------------------

void NVXNoCardPayViewController::onQueryBindCardInfosCompleted() {
  // A card that arrives while the section is open makes the payment possible.
  updateDoneButton();
  // The query can switch the row between status view and card chooser, which differ in height, so
  // the table is laid out again.
  tableView_->reloadData();
}

// Offers the signed cards other than the chosen one, then an entry for a new card. With cards A, B
// and C and B chosen, offered holds A and C and titles holds A, C and the extra entry. Index 0 or
// 1 picks a card, and index 2 equals offered.size() and leads to onOpenBindDebitCard.
void NVXNoCardPayViewController::onChoosenDebitCard() {
  const auto& chosen = cardManager_->dcInfo();
  std::vector<std::string> titles;
  // The card behind each offered button, in button order: two cards of one bank may show the same
  // masked number, so a pick is never matched back by its title.
  std::vector<std::string> offered;
  for (const auto& pair : cardManager_->bindCards()) {
    if (chosen && pair.ocardNo == chosen->ocardNo) continue;
    // A number too short to mask is not shown at all, never whole.
    const std::string number = text::cardNum64format(pair.ocardNo).value_or("");
    // titles and offered grow together in this loop, so position i means the same card in both. An
    // entry added to one must be added to the other.
    titles.push_back(pair.obankname + "  " + number);
    offered.push_back(pair.ocardNo);
  }
  // Another debit card comes after the signed ones, above cancel.
  titles.push_back(Strings::localized(kOtherDebitCard));
  auto sheet = platform::ui::ActionSheet::create("", Strings::localized("取消"), std::nullopt, titles);
  std::weak_ptr<NVXNoCardPayViewController> weak = self();
  // offered is captured by value, because the sheet is answered after this method has returned and
  // its locals are gone.
  sheet->setOnDismissed([weak, offered](platform::ui::ActionSheet& s, int index) {
    auto me = weak.lock();
    if (!me) return;
    // Cancel and negative indexes are dropped before the index is used as a position. A negative
    // number cast to size_t would turn into a very large one.
    if (index == s.cancelButtonIndex() || index < 0) return;
    const auto at = static_cast<size_t>(index);
    if (at == offered.size()) return me->onOpenBindDebitCard();
    if (at > offered.size()) return;
    // The list may have been asked again meanwhile: the pick stands only while its card is signed.
    for (const auto& pair : me->cardManager_->bindCards()) {
      if (pair.ocardNo != offered[at]) continue;
      // The card is taken from the current list, not from the one the sheet was built with, so its
      // other fields are up to date too. The reload then shows it as the chosen card.
      me->cardManager_->setDcInfo(pair);
      me->tableView_->reloadData();
      return;
    }
  });
  sheet->showIn(*view());
}

// Opens the form for a new debit card while the limit allows it. With a limit of 5, four signed
// cards lead to the form and five lead to the alert, whose second button opens the management
// screen.
void NVXNoCardPayViewController::onOpenBindDebitCard() {
  auto navigation = navigationController();
  if (!navigation) return;
  if (static_cast<int>(cardManager_->bindCards().size()) < cardManager_->maxBindNum()) {
    // Set before the push, so that viewWillAppear asks for the cards again on the way back.
    isReUpdateCardInfos_ = true;
    auto add = DCAddDepositCardViewController::create();
    // The form receives the credit card being repaid before it is shown.
    add->setCcInfo(creditCardInfo_);
    navigation->push(add, true);
    return;
  }
  char text[256];
  // snprintf writes no more than the buffer holds, ending zero included, so a long translation
  // would be cut and not overrun it.
  std::snprintf(text, sizeof text, kLimitFormat, cardManager_->maxBindNum());
  auto alert = AlertView::create("", text, std::string("知道了"), {"现在更改"});
  std::weak_ptr<NVXNoCardPayViewController> weak = self();
  // Index 1 is the button that changes the cards now. The alert is answered later, so the screen
  // is held weakly and may be gone by then.
  alert->setButtonCallback(1, [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->isReUpdateCardInfos_ = true;
    s->pushScreen(NCCRepayManageViewController::create());
  });
  alert->show();
}

// --- reader -------------------------------------------------------------------------------------------

void NVXNoCardPayViewController::stopSwipeAndClearup() {
  // Progress views may sit on the navigation view or on this screen's own view, so both are
  // cleared. Without a navigation controller the second call still does its part.
  if (auto navigation = navigationController()) platform::ui::Hud::hideAll(*navigation->view(), true);
  platform::ui::Hud::hideAll(*view(), true);
}

// Empties the PIN and the swipe data, then runs the handler of the status view's swipe-again
// button, so the reader restarts just as it would for a tap. Clearing comes first so that the new
// swipe begins with nothing left from the old one.
void NVXNoCardPayViewController::clearInfo() {
  passwordTextField_->setText("");
  clearSwipe();
  cardSwiperStatusViewAfreshSwipeButtonPressed(*cardSwipeStatusView_);
}

void NVXNoCardPayViewController::showPopAlert(const char* key) {
  // Set before the alert shows. While it holds, onDevicePlugged does not start the reader and
  // onDeviceUnplugged adds no second alert on top of this one.
  wantToDisappear_ = true;
  showReaderAlertWith(key);
}

// Waits for the reader to be found valid, then starts a swipe. The answer may come after the
// screen has closed, hence the weak pointer. An answer of not ready ends quietly here, while a
// ready reader that cannot start brings the SwipeNotRead alert.
void NVXNoCardPayViewController::validDeviceToStartCSwiper() {
  std::weak_ptr<NVXNoCardPayViewController> weak = self();
  swiperValid([weak](bool ready) {
    auto s = weak.lock();
    if (!s || !ready) return;
    auto h = s->hub();
    // Starting is tried from state 0 alone. A missing hub or another state goes to the alert.
    if (h && h->getCSwiperState() == 0) {
      // An old PIN is dropped before the new read, so it cannot be sent along with the track of a
      // different card.
      s->passwordTextField_->setText("");
      h->startCSwiper();
    } else {
      s->showPopAlert("SwipeNotRead");
    }
  });
}

void NVXNoCardPayViewController::onDevicePlugged() {
  // The headset watch stands in until the driver reports by itself; this call marks that moment,
  // so it comes before any early return.
  endHeadsetWatchOnceDriverReports();
  NVXViewController::onDevicePlugged();
  // A gate reading the reader the user has (or has just chosen) is left alone, as on the multi-pay
  // screen: starting again would drop that read and ask for the reader model once more.
  if (!isViewLoaded() || !isSwipeExpand_ || wantToDisappear_ || isReadingReader()) return;
  validDeviceToStartCSwiper();
}

void NVXNoCardPayViewController::onDeviceUnplugged() {
  NVXViewController::onDeviceUnplugged();
  // Pulling the reader out during a commit changes nothing here: the request has already been
  // built from the swipe, and clearing the screen would hide its progress. With the swipe section
  // closed there is no read to interrupt.
  if (!isViewLoaded() || commitRunning_ || !isSwipeExpand_) return;
  stopSwipeAndClearup();
  cardSwipeStatusView_->stopWithErrorInfo(SwipeViewController::kInterruptedText);
  // The track of the interrupted read is dropped, so Done asks for a new swipe and does not go on
  // with the old data.
  clearSwipe();
  if (!wantToDisappear_) showPopAlert("SwipePullOut");
}

// --- done, fee, commit -------------------------------------------------------------------------------

void NVXNoCardPayViewController::doneButtonPressed() {
  // A second tap while a fee inquiry or commit is running is ignored, so one press does not lead
  // to two payments.
  if (feeRunning_ || commitRunning_) return;
  passwordTextField_->resignFirstResponder();
  stopSwipeAndClearup();
  // An open swipe section selects the card way. The checks below go from reader to swipe to PIN,
  // and the first that fails shows its prompt and ends the press.
  if (!cardManager_ || isSwipeExpand_) {
    if (!hub()) swipeController_ = feature<reader::ReaderHost>()->swiper();
    auto h = hub();
    if (!h || !h->isDevicePresent()) return showPrompt(kInsertReader);
    // Both values come from the read and both go into cardFields, so one without the other counts
    // as no swipe.
    if (track_.empty() || randomNumber_.empty()) return showPrompt(kSwipeFirst);
    if (!swipe::pinAcceptable(passwordTextField_->text(), PaymentTraits::PinRule::Required)) return showPrompt(kWrongPin);
    // After a renewed login the card needs a fresh reader key first, then Done again.
    if (renewsReaderKeyThen(
            [](CardPayScreen& self) { static_cast<NVXNoCardPayViewController&>(self).doneButtonPressed(); })) {
      return;
    }
    return beginTransaction();
  }
  // The no-card way asks for an active wallet, the card way does not. The tag set on the alert
  // lets alertViewDidDismissWithButtonIndex recognise the answer.
  if (!User::currentUser().status()) {
    auto alert = AlertView::create("", kWalletInactive, std::string("取消"), {kActivateWallet});
    alert->setTag(kWalletAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self()));
    alert->show();
    return;
  }
  // While the status view stands in the row there is no debit card to pay from, so the user is
  // asked to choose one.
  if (cardManager_->isShowStatusView()) {
    AlertView::create("", kChooseDebitCard, std::string("确定"))->show();
    return;
  }
  beginTransaction();
}

// Gathers track, random number and encrypted PIN for a card request. Nothing is returned when the
// reader's PIN key is missing or the PIN cannot be encrypted, and callers then show the
// SwipeNotRead alert and send nothing. It is called again for the commit, so the swipe and the PIN
// must still be there after the fee inquiry.
std::optional<CardFields> NVXNoCardPayViewController::cardFields() const {
  auto pik = PinBlock::readerPik(User::currentUser());
  if (!pik) return std::nullopt;
  CardFields card{track_, randomNumber_, PinBlock::pinkey(passwordTextField_->text(), pik->view())};
  if (!card.pinkey) return std::nullopt;
  return card;
}

// Builds the fee inquiry for the open section and sends it. The guards repeat those of
// doneButtonPressed and add the order and the navigation controller, so the method holds up when
// reached another way.
void NVXNoCardPayViewController::beginTransaction() {
  if (feeRunning_ || commitRunning_ || !order_ || !navigationController()) return;
  const bool noCard = !isSwipeExpand_;
  std::optional<PayOperations::Prepared> prepared;
  if (noCard) {
    // The debit card is read again at this point, since the list may have changed since it was
    // chosen. In the request inpan is the credit card being repaid and pan is the debit card that
    // pays.
    const auto& debit = cardManager_->dcInfo();
    if (!debit || creditCardInfo_.cardcode.empty()) return showPrompt(kChooseDebitCard);
    SeriesCounter::Failure noSerial = SeriesCounter::Failure::Lost;
    auto request = RepayOperations::feeInquiryQueryTrans(
        Json::object({{"inpan", creditCardInfo_.cardcode}, {"pan", debit->ocardNo}, {"amount", amountYuan()}}),
        &noSerial);
    // No request means no serial number could be had. noSerial carries the reason, and
    // refuseWithoutSerial turns it into a message.
    if (!request) return refuseWithoutSerial(noSerial);
    prepared = PayOperations::prepareWith(std::move(*request), {});
  } else {
    auto card = cardFields();
    // The card way needs a fee inquiry described in traits_ as well as the card data; if either is
    // missing, nothing is sent.
    if (!card || !traits_.feeInquiry) {
      showPopAlert("SwipeNotRead");
      return;
    }
    prepared = PayOperations::feeInquiry(*traits_.feeInquiry, *card);
  }
  sendFeeInquiry(std::move(*prepared), !noCard);
}

void NVXNoCardPayViewController::refuseWithoutSerial(SeriesCounter::Failure failure) {
  // The serial is the first file a no-card repayment writes: a full disk stops it with the alert
  // of every payment whose record cannot be written.
  const Reply<Json> reply = noSerialReply<Json>(failure);
  // A reply marked as not started is shown as an alert the user has to confirm. Other reasons get
  // the passing prompt.
  if (!reply.wasNotStarted()) return showPrompt(reply.text());
  AlertView::create("", reply.text(), "确定")->show();
}

// Keeps the sid of the fee inquiry where the matching commit will look for it. The card way writes
// it into order_->commit as srcsid. The no-card way builds its request from scratch in submit, so
// the sid waits in queryFeeSid_.
void NVXNoCardPayViewController::feeServed(const std::string& sid, bool card) {
  if (card) {
    order_->commit.field("srcsid", sid);
  } else {
    queryFeeSid_ = sid;
  }
}

void NVXNoCardPayViewController::submit() { submit(!isSwipeExpand_); }

// Builds and sends the commit, in the same two branches as beginTransaction. It relies on
// feeServed having run first, because the commit carries that sid as srcsid.
void NVXNoCardPayViewController::submit(bool noCard) {
  if (commitRunning_ || !order_ || !navigationController()) return;
  std::optional<PayOperations::Prepared> prepared;
  if (noCard) {
    const auto& debit = cardManager_->dcInfo();
    // An empty sid means no fee inquiry has been answered for the no-card way, so the commit is
    // held back with the same prompt as a missing card.
    if (!debit || queryFeeSid_.empty()) return showPrompt(kChooseDebitCard);
    SeriesCounter::Failure noSerial = SeriesCounter::Failure::Lost;
    auto request = RepayOperations::repayCommitTransaction(Json::object({{"inpan", creditCardInfo_.cardcode},
                                                                         {"pan", debit->ocardNo},
                                                                         {"amount", amountYuan()},
                                                                         {"custname", cardManager_->custname()},
                                                                         {"srcsid", queryFeeSid_},
                                                                         {"issms", "0"}}),
                                                           &noSerial);
    if (!request) return refuseWithoutSerial(noSerial);
    // The request is passed through CommitJournal before sendCommit, so the journal step comes
    // ahead of the sending.
    prepared = CommitJournal::journaled(PayOperations::prepareWith(std::move(*request), {}));
  } else {
    auto card = cardFields();
    if (!card) {
      showPopAlert("SwipeNotRead");
      return;
    }
    prepared = PayOperations::commit(order_->commit, *card);
  }
  // The flag says whether a card was swiped, the opposite of noCard, just as in the call to
  // sendFeeInquiry.
  sendCommit(std::move(*prepared), !noCard);
}

void NVXNoCardPayViewController::cardLimitRefused() {
  auto alert = AlertView::create("", kCardLimit, std::string("取消"), {kApplyNow});
  alert->setButtonCallback(1, [] { swipe::applyForMoreCards(); });
  alert->show();
}

void NVXNoCardPayViewController::popToView(const std::string& tag) {
  // Answers to this screen's own name alone. The wallet activation is given the same name through
  // setCtrTitle, so the two must stay equal.
  if (tag != kClassName) return;
  if (auto navigation = navigationController()) navigation->popTo(*this, true);
}

void NVXNoCardPayViewController::alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {
  NVXViewController::alertViewDidDismissWithButtonIndex(alert, index);
  // Alerts of the shared card payment are offered first. Once one is handled there, its tag must
  // not be looked at again below.
  if (cardPayAlertAnswered(alert, index)) return;
  switch (alert.tag()) {
    case kWalletAlertTag:
      // Index 1 is the activate button; cancelling leaves the repayment screen as it is.
      if (index == 1) {
        auto screen = ScreenRegistry::shared().create(kActivationScreen);
        if (!screen) platform::log::info(kNoCardPayTag, "the wallet activation is not registered");
        // The registry hands out a general screen, so the cast finds out whether it takes a
        // delegate and a name. Both are set before the push.
        if (auto activation = std::dynamic_pointer_cast<ActivationWalletScreen>(screen)) {
          activation->setDelegate(std::weak_ptr<ActivationWalletDelegate>(self()));
          activation->setCtrTitle(kClassName);
        }
        pushScreen(screen);
      }
      break;
    default:
      break;
  }
}

}  // namespace nvx
