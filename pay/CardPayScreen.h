// The card part of a pay screen, shared by the swipe screen, the multi-pay screen and the
// no-card repayment screen: the order it pays, the card status row that follows the reader's
// events, the encrypted tracks and random number of a good swipe, the PIN field with its keypad,
// the configuration texts, and the one commit path: the fee inquiry and its offer, the commit
// sent once behind the spinner, and the pages its reply leads to. Base is the screen class the
// pay screen would otherwise derive from; the pay screen says how it clears its progress
// indicators, how far down a field may sit before the table lifts it above the keypad, and what
// it does differently with a reply (hooks below, each with the common way as its default).
//
// Money rules: a commit whose outcome is open (time-out, a lost connection after sending, an
// HTTP error status, a reply that cannot be judged, "1030") shows only the time-out page: never
// the failure page, and the screen never sends it again by itself.
// A commit whose record could not be written never leaves: an alert says the payment was not
// started and not made, and the screen stays for another try.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/SwipeAnimationView.h"
#include "app/ui/TransactionInfoSource.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/FeatureRegistry.h"
#include "net/DataStatistics.h"
#include "net/NetService.h"
#include "net/NetUiHooks.h"
#include "net/PaymentJournal.h"
#include "net/TerminalManager.h"
#include "pay/CardSwipeStatusView.h"
#include "pay/PayMoney.h"
#include "pay/PayOperations.h"
#include "pay/PaymentOrder.h"
#include "pay/PaymentRecordPage.h"
#include "pay/PinBlock.h"
#include "reader/SwiperUtil.h"
#include "pay/SwipeCommon.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "reader/DHSwiperController.h"
#include "reader/ReaderHost.h"

namespace nvx {

namespace detail {
// Stands in for the text field delegate when the screen's base takes text field events already.
struct NoTextFieldDelegate {};
}  // namespace detail

template <class Base>
class CardPayScreen : public Base,
                      public std::conditional_t<std::is_base_of_v<platform::ui::TextFieldDelegate, Base>,
                                                detail::NoTextFieldDelegate, platform::ui::TextFieldDelegate>,
                      public NVXKeyboardViewDelegate,
                      public CardSwipeStatusViewDelegate,
                      public SwipeAnimationViewDelegate,
                      public CustomTableViewDelegate,
                      public PaymentOrderScreen {
 public:
  // The order: the summary, the texts and traits, the display data and the prepared commit.
  void setPaymentOrder(PaymentOrder order) override {
    info_ = TransactionInfoSource::infoWithLabelSource(order.summary, order.prompt);
    texts_.set(order.texts);
    traits_ = order.traits;
    transactionData_ = order.display;
    order_ = std::move(order);
  }
  const std::optional<PaymentOrder>& paymentOrder() const { return order_; }
  // What the order charges, for the pages of a commit that names no amount of its own.
  std::optional<int64_t> orderAmountFen() const {
    return order_ ? std::optional<int64_t>(order_->amountFen) : std::nullopt;
  }

  // --- data of the payment, for its pages ---
  const std::shared_ptr<TransactionInfoSource>& info() const { return info_; }
  void setInfo(std::shared_ptr<TransactionInfoSource> info) { info_ = std::move(info); }
  const platform::Json& transactionData() const { return transactionData_; }
  void setTransactionData(platform::Json data) { transactionData_ = std::move(data); }
  const std::optional<std::string>& creditCardNumber() const { return creditCardNumber_; }
  void setCreditCardNumber(std::optional<std::string> n) { creditCardNumber_ = std::move(n); }

  // --- configuration, once before the screen shows ---
  // The texts, and the business code of a screen that builds no order (its other traits stay).
  void customizeSwipeViewWithNavTitle(std::optional<std::string> navTitle, std::optional<std::string> swipeHeader,
                                      std::optional<std::string> cardPlaceholder,
                                      std::optional<std::string> passwordPlaceholder, std::optional<std::string> tips,
                                      std::optional<std::string> doneButtonTitle, int businessType) {
    texts_.set(std::move(navTitle), std::move(swipeHeader), std::move(cardPlaceholder),
               std::move(passwordPlaceholder), std::move(tips), std::move(doneButtonTitle));
    traits_.businessType = businessType;
  }
  void customizeSwipeViewWithNavTitleAndComment(std::optional<std::string> navTitle,
                                                std::optional<std::string> swipeHeader,
                                                std::optional<std::string> cardPlaceholder,
                                                std::optional<std::string> passwordPlaceholder,
                                                std::optional<std::string> tips,
                                                std::optional<std::string> doneButtonTitle, int businessType,
                                                std::shared_ptr<platform::ui::Label> commentLabelInfo) {
    texts_.set(std::move(navTitle), std::move(swipeHeader), std::move(cardPlaceholder),
               std::move(passwordPlaceholder), std::move(tips), std::move(doneButtonTitle));
    traits_.businessType = businessType;
    texts_.commentLabel = std::move(commentLabelInfo);
  }

  // What the business asked of the screen.
  const PaymentTraits& traits() const { return traits_; }

  // A business that confirms leaving asks before the payment is left; the others leave at once.
  void backButtonPressed() override {
    if (!traits_.confirmsLeavingTo) {
      Base::backButtonPressed();
      return;
    }
    auto alert = platform::ui::AlertView::create("", platform::Strings::localized("TV_Pay_Cancel_Note"),
                                                 platform::Strings::localized("TV_Cancel_String"),
                                                 {platform::Strings::localized("Ok")});
    alert->setTag(kBackConfirmAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(
        std::static_pointer_cast<CardPayScreen>(this->shared_from_this())));
    alert->show();
  }

  void viewWillDisappear(bool animated) override {
    Base::viewWillDisappear(animated);
    if (auto h = hub()) h->stopCSwiper();
    if (cardSwipeStatusView_) cardSwipeStatusView_->stopWithTimeout();
  }

  // --- reader events ---
  void onWaitingForCardSwipe() override {
    Base::onWaitingForCardSwipe();
    if (!this->isViewLoaded()) return;
    cardSwipeStatusView_->beginSwipeWithPrompt(texts_.cardPlaceholder.value_or(""));
    // The card animation sits left of where the swipe screen has it, inside the narrower row.
    if (const auto& animation = cardSwipeStatusView_->swipeAnimationView(); animation && narrowStatusRow_) {
      auto f = animation->frame();
      animation->setFrame(platform::ui::Rect{kNarrowRowAnimationX, f.y, f.width, f.height});
    }
  }
  void onCardSwipeDetected() override {
    Base::onCardSwipeDetected();
    if (!this->isViewLoaded()) return;
    cardSwipeStatusView_->startProcessingWithPrompt(platform::Strings::localized("SwipeDetected"));
  }
  void onDecodingStart() override {
    Base::onDecodingStart();
    if (!this->isViewLoaded()) return;
    cardSwipeStatusView_->startProcessingWithPrompt(" ");
  }
  void onDecodeCompleted(const std::optional<std::string>& formatID, const std::string& ksn,
                         const std::string& encTracks, int32_t track1Length, int32_t track2Length,
                         int32_t track3Length, const std::string& randomNumber, const std::string& maskedPAN,
                         const std::string& expiryDate, const std::optional<std::string>& cardHolderName) override {
    Base::onDecodeCompleted(formatID, ksn, encTracks, track1Length, track2Length, track3Length, randomNumber,
                            maskedPAN, expiryDate, cardHolderName);
    if (!this->isViewLoaded()) return;
    cardSwipeStatusView_->scusessWithCardNumber(swipe::shownCardNumber(maskedPAN));
    track_ = encTracks;
    randomNumber_ = randomNumber;
    hideProgress();
    tableView_->layoutIfNeeded();
    passwordTextField_->becomeFirstResponder();
    DataStatistics::sharedDataStatistics().swiperCompletion();
  }
  void onDecodeError(int32_t decodeResult) override {
    Base::onDecodeError(decodeResult);
    if (!this->isViewLoaded()) return;
    clearSwipe();
    cardSwipeStatusView_->stopWithTimeout();
    this->showPrompt(platform::Strings::localized("CSwiperControllerDecodeResultSwipeFail"));
    restartAfter(1.0);
    DataStatistics::sharedDataStatistics().swiperFailed();
  }
  void onError(int32_t errorCode, const std::string& errorMessage) override {
    // An error that ends this screen's reader gate is the gate's answer, NO, told to the user (its
    // prompt, or the failed-reader alert and the model chooser): the reader is not armed behind
    // it, where a session no gate let through would keep the reader busy for the user's next try.
    // The user starts again from the card section. A start the reader refused is tried again.
    // The progress overlays go first, so that the base's prompt telling why stays up.
    const bool endsGate = this->isReadingReader();
    if (this->isViewLoaded()) hideProgress();
    Base::onError(errorCode, errorMessage);
    if (!this->isViewLoaded()) return;
    clearSwipe();
    cardSwipeStatusView_->stopWithTimeout();
    if (!endsGate) {
      std::weak_ptr<CardPayScreen> weak = std::static_pointer_cast<CardPayScreen>(this->shared_from_this());
      platform::dispatchAfter(platform::secs(1.0), [weak] {
        if (auto s = weak.lock()) s->clearMsg();
      });
    }
  }
  void onInterrupted() override {
    Base::onInterrupted();
    if (!this->isViewLoaded()) return;
    hideProgress();
    clearSwipe();
    cardSwipeStatusView_->stopWithTimeout();
  }
  void onNoDeviceDetected() override {
    Base::onNoDeviceDetected();
    if (!this->isViewLoaded()) return;
    clearSwipe();
    cardSwipeStatusView_->stopWithErrorInfo(swipe::kUnknownDevice);
  }
  void onTimeout() override {
    Base::onTimeout();
    if (!this->isViewLoaded()) return;
    hideProgress();
    clearSwipe();
    this->showPrompt(swipe::kSwipeTimeout);
    cardSwipeStatusView_->stopWithWarningInfo(swipe::kSwipeTimeout);
  }

  // --- the status row, the keypad and the PIN field ---
  // What a reader error leaves to a second later: swiping again. A screen that restarts its reader
  // at once on an error of its own does nothing here, or the second restart would empty the PIN
  // typed after the first.
  virtual void clearMsg() { cardSwiperStatusViewAfreshSwipeButtonPressed(*cardSwipeStatusView_); }
  void cardSwiperStatusViewAfreshSwipeButtonPressed(CardSwipeStatusView&) override {
    passwordTextField_->setText("");
    // Swiping again drops the last card with the PIN: Done waits for the new swipe instead of
    // paying with a card the row no longer shows.
    clearSwipe();
    if (auto h = hub()) h->startCSwiper();
  }
  void swipeAnimationViewDidPressed(SwipeAnimationView&) override { passwordTextField_->resignFirstResponder(); }
  void touchUpInsideEndedCustomTableView(CustomTableView&) override { passwordTextField_->resignFirstResponder(); }
  void keyboadView(NVXKeyboardView&, int numberPressed) override {
    swipe::pinKeyPressed(*passwordTextField_, numberPressed);
  }
  void keyboadViewdoneButtonPressed(NVXKeyboardView&) override { passwordTextField_->resignFirstResponder(); }
  void keyboadViewdeleteButtonPressed(NVXKeyboardView&) override { swipe::pinDeletePressed(*passwordTextField_); }
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16,
                                             const std::string&) override {
    return swipe::pinFieldMayChange(field);
  }
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override {
    field.resignFirstResponder();
    return true;
  }
  void didBeginEditing(platform::ui::TextField& field) override {
    swipe::liftAboveKeypad(field, *tableView_, p_, liftThreshold_);
  }
  void didEndEditing(platform::ui::TextField&) override { tableView_->setContentOffset(p_, true); }

  // --- what the card part holds and shows ---
  const std::string& track() const { return track_; }
  const std::string& randomNumber() const { return randomNumber_; }
  bool wantToDisappear() const { return wantToDisappear_; }
  bool isCommitRunning() const { return commitRunning_; }
  bool isFeeInquiryRunning() const { return feeRunning_; }
  // The fee offer while it is up.
  const std::shared_ptr<platform::ui::AlertView>& feeAlert() const { return feeAlert_; }
  const std::shared_ptr<CustomTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<CardSwipeStatusView>& cardSwipeStatusView() const { return cardSwipeStatusView_; }
  const std::shared_ptr<platform::ui::TextField>& passwordTextField() const { return passwordTextField_; }

  static constexpr int kFeeAlertTag = 201;
  static constexpr int kReaderAlertTag = 202;
  static constexpr int kBackConfirmAlertTag = 203;

 protected:
  // liftThreshold: how far down a field may sit before the table lifts it above the keypad.
  explicit CardPayScreen(double liftThreshold) : liftThreshold_(liftThreshold) {}
  // This screen is gone, so a headset watcher it started that still answers to a live listener
  // belongs to another screen.
  ~CardPayScreen() override {
    if (!watchesHeadset_) return;
    auto* watcher = platform::Process::current().sharedIfExists<reader::SwiperUtil>();
    if (watcher && !watcher->listener()) watcher->stopListen();
  }

  // --- the headset watcher of a screen that pays with sections ---
  // Without a driver (no reader model chosen yet) the hub hears no reader come: the headset
  // watcher tells the listener, this screen, of a reader plugged in for the first time. When the
  // view loads.
  void watchHeadsetUntilDriver(std::weak_ptr<reader::AudioSwiperListener> listener) {
    if (auto h = hub(); h && h->isSwiperDriverInitilazied()) return;
    watchesHeadset_ = true;
    reader::SwiperUtil::sharedInstance().startListen(std::move(listener));
  }
  // On a plug-in report, before the screen's handling: once the hub has a driver, the driver
  // reports the reader itself.
  void endHeadsetWatchOnceDriverReports() {
    if (auto h = hub(); h && h->isSwiperDriverInitilazied() && watchesHeadset_) {
      reader::SwiperUtil::sharedInstance().stopListen();
    }
  }

  // The status row and PIN field inside a 264-point section row: the row's swipe-again button and
  // card animation move in to stay inside it.
  void makeNarrowCardRows() {
    makeCardRows(platform::ui::Rect{25, 2, 264, 40}, platform::ui::Rect{25, 0, 264, 44});
    narrowStatusRow_ = true;
    const auto& again = cardSwipeStatusView_->afreshSwipeButton();
    auto f = again->frame();
    again->setFrame(platform::ui::Rect{kNarrowRowAfreshSwipeX, f.y, f.width, f.height});
  }

  // Clears the screen's progress indicators after a swipe ends one way or another.
  virtual void hideProgress() = 0;

  // The answer to the leave alert: OK goes back to the business's screen when it is on the stack,
  // else one screen back.
  void backConfirmAnswered(int index) {
    if (index != 1) return;
    auto navigation = this->navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->stack()) {
      if (traits_.confirmsLeavingTo && screen->className() == *traits_.confirmsLeavingTo) {
        navigation->popTo(*screen, true);
        return;
      }
    }
    navigation->pop(true);
  }

  // --- the one commit path ---
  // Asks the business's fee behind the spinner. card: the inquiry carries the screen's swipe (an
  // answer that ends the attempt clears it with the PIN). A fee of zero commits at once; another
  // is offered in an alert whose OK commits.
  void sendFeeInquiry(PayOperations::Prepared prepared, bool card) {
    feeRunning_ = true;
    auto reply = std::make_shared<std::optional<Reply<Committed>>>();
    this->showSpinnerWhen([send = std::move(prepared.send), reply] { reply->emplace(send()); },
                          [self = platform::sharedSelf(this), reply, card] {
                            self->feeRunning_ = false;
                            self->feeAnswered(*reply ? **reply : Reply<Committed>::outcomeUnknown({}), card);
                          });
  }
  // Sends a prepared commit once behind the spinner and opens the page its reply leads to: the
  // receipt, the failure page, the time-out page or an alert. card: the commit carries the
  // screen's swipe (a failure clears it with the PIN).
  void sendCommit(PayOperations::Prepared prepared, bool card) {
    commitRunning_ = true;
    auto reply = std::make_shared<std::optional<Reply<Committed>>>();
    this->showSpinnerWhen([send = std::move(prepared.send), reply] { reply->emplace(send()); },
                          [self = platform::sharedSelf(this), reply, sent = std::move(prepared.fields), card,
                           record = std::move(prepared.record)] {
                            self->commitRunning_ = false;
                            // No reply at all (the worker never ran): nothing says what the server did.
                            self->routeCommit(*reply ? **reply : Reply<Committed>::outcomeUnknown({}), sent, card,
                                              record ? *record : std::nullopt);
                          });
  }
  // The alerts every card pay screen answers the same way: the fee offer, the reader alert (the
  // screen leaves) and the leave confirmation. False for any other alert.
  bool cardPayAlertAnswered(platform::ui::AlertView& alert, int index) {
    switch (alert.tag()) {
      case kFeeAlertTag:
        feeAlert_.reset();
        if (index == 1) commitAfterFeeWithSwipe(feeForCard_);
        return true;
      case kReaderAlertTag:
        if (traits_.isCheckout()) cancelButtonPressed();
        if (auto navigation = this->navigationController();
            navigation && navigation->topViewController().get() == this) {
          if (feeAlert_) feeAlert_->dismissWithClickedButtonIndex(0, false);
          navigation->pop(true);
        }
        return true;
      case kBackConfirmAlertTag:
        backConfirmAnswered(index);
        return true;
      default:
        return false;
    }
  }
  // The reader alert (tag kReaderAlertTag) with the text of key; its OK leaves the screen.
  void showReaderAlertWith(const char* key) {
    auto alert = platform::ui::AlertView::create("", platform::Strings::localized(key),
                                                 platform::Strings::localized("Ok"));
    alert->setTag(kReaderAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(platform::sharedSelf(this)));
    alert->show();
  }
  // Clears the PIN and, for an entry that carried the swipe, the swipe (restartReader: the reader
  // opens for a new one).
  void clearEntry(bool card, bool restartReader) {
    passwordTextField_->setText("");
    if (!card) return;
    clearSwipe();
    if (restartReader) cardSwiperStatusViewAfreshSwipeButtonPressed(*cardSwipeStatusView_);
  }
  // The start of every card pay screen's view: a checkout cannot go back, the title, the reader
  // hub, and the table over the view with this screen as its delegate and data source.
  void loadCardPayView() {
    if (traits_.isCheckout()) {
      this->navigationItem().setLeftBarButtonItem(nullptr);
      this->navigationItem().setHidesBackButton(true);
    }
    this->setTitle(texts_.navTitle.value_or(""));
    swipeController_ = feature<reader::ReaderHost>()->swiper();
    auto self = this->shared_from_this();
    tableView_ = ViewTool::myGroupedTableViewWithFrame(this->view()->bounds());
    tableView_->setDelegate(std::dynamic_pointer_cast<platform::ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::dynamic_pointer_cast<platform::ui::TableViewDataSource>(self));
    tableView_->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(platform::sharedSelf(this)));
  }
  // --- a screen whose ways to pay are sections, at most one open ---
  // The sections changed: the PIN clears, and with it the card read before (the card section,
  // opened again, shows the swipe prompt, and Done waits for a card it shows); the card section
  // open runs the reader gate (theNextStep), anything else stops the reader.
  void sectionsChanged(bool cardSectionOpen) {
    passwordTextField_->setText("");
    clearSwipe();
    if (cardSectionOpen) return this->theNextStep();
    if (auto h = hub()) h->stopCSwiper();
    cardSwipeStatusView_->stopWithTimeout();
    reloadTable();
  }
  // The card section's reader gate: a ready reader starts when it is idle; the table follows.
  void openReaderThroughGate() {
    this->swiperValid([weak = platform::weakSelf(this)](bool ready) {
      auto s = weak.lock();
      if (!s) return;
      if (ready) {
        s->cardSwipeStatusView_->stopWithTimeout();
        if (auto h = s->hub(); h && h->getCSwiperState() == 0) h->startCSwiper();
      }
      s->reloadTable();
    });
    reloadTable();
  }
  void reloadTable() {
    if (tableView_) tableView_->reloadData();
  }

  // The card rows at the screen's frames: the status row, waiting for the reader, and the PIN
  // field with its keypad.
  void makeCardRows(platform::ui::Rect status, platform::ui::Rect pin) {
    auto self = platform::sharedSelf(this);
    cardSwipeStatusView_ = CardSwipeStatusView::create(status, std::weak_ptr<CardSwipeStatusViewDelegate>(self));
    cardSwipeStatusView_->setText(swipe::kWaitingDevice);
    passwordTextField_ = platform::ui::TextField::create(pin);
    passwordTextField_->setBackgroundColor(platform::ui::Color::clear());
    passwordTextField_->setPlaceholder(texts_.passwordPlaceholder.value_or(""));
    passwordTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    passwordTextField_->setSecureTextEntry(true);
    passwordTextField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
    passwordTextField_->setFont(platform::ui::Font::system(16));
    passwordTextField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
    passwordTextField_->setInputView(
        NVXKeyboardView::numberPadWithDelegate(std::weak_ptr<NVXKeyboardViewDelegate>(self)));
  }
  // Shows the page a reply leads to: over this screen, or, when this screen has gone (the user
  // left it, or another app's call or a link took the stack to the root), over wherever the user
  // is now. Whether it was pushed.
  bool pushScreen(const std::shared_ptr<platform::ui::ViewController>& screen) {
    if (!screen) return false;
    auto navigation = this->navigationController();
    if (!navigation) navigation = AppServices::current().navigationController();
    if (!navigation) return false;
    navigation->push(screen, true);
    return true;
  }

  // --- what a screen does differently with a reply ---
  // Cancel of a checkout (the reader alert of a checkout cancels it before leaving).
  virtual void cancelButtonPressed() {}
  // A synchronous request (fee inquiry, commit) met an expired login: the request's road showed it
  // on this very screen (the login screen at once, or the re-login alert with the server's text),
  // or, when this screen was gone, as the asynchronous road does; nothing more is shown here.
  virtual void expiredLogin() {
    loginExpired_ = true;
    tellRenewedLogin_ = true;
  }
  // The reader's working key goes with the login it was issued under: after a renewed login the
  // swipe and the PIN still stand but no key enciphers the PIN. The reader gate signs the terminal
  // in again (the same checks as before a payment: the user's reader, its keys), then goOn runs
  // with the fresh key; a gate that refuses tells its own cause, and nothing is sent. False when
  // the screen needs no renewal. A second call meanwhile starts a gate pass that replaces this
  // one: one answer goes on.
  bool renewsReaderKeyThen(std::function<void(CardPayScreen&)> goOn) {
    if (!loginExpired_ || PinBlock::readerPik(User::currentUser())) return false;
    std::weak_ptr<CardPayScreen> weak = std::static_pointer_cast<CardPayScreen>(this->shared_from_this());
    this->swiperValid([weak, goOn = std::move(goOn)](bool ready) {
      auto self = weak.lock();
      if (!self || !ready || !PinBlock::readerPik(User::currentUser())) return;
      self->loginExpired_ = false;
      goOn(*self);
    });
    return true;
  }
  // The wallet's virtual terminal loses its keys to a renewed login as the reader does: its commit
  // is signed and its pay password enciphered under them. The terminal signs in again behind the
  // window's spinner, then goOn runs; a sign-in that fails tells its own cause (never the reader's),
  // and nothing is sent. False when the screen needs no renewal. A second call meanwhile starts a
  // sign-in that replaces this one: one answer goes on.
  bool renewsWalletKeysThen(std::function<void(CardPayScreen&)> goOn) {
    const User& user = User::currentUser();
    const bool macHeld = user.vpsamMAC() && user.vpsamMAC()->terminalId == user.psamNo();
    if (!loginExpired_ || (PinBlock::virtualPik(user) && macHeld)) return false;
    std::weak_ptr<CardPayScreen> weak = std::static_pointer_cast<CardPayScreen>(this->shared_from_this());
    if (walletSignIn_) {
      walletSignIn_->cancel();
      NetService::hideWindowIndicator(walletSignInSpinner_);
    }
    auto manager = std::make_shared<TerminalManager>();
    walletSignIn_ = manager;
    const NetUiHooks::SpinnerToken spinner = NetService::showWindowIndicator();
    walletSignInSpinner_ = spinner;
    manager->virtualTermSignAsync(nullptr, nullptr, [weak, manager, spinner, goOn = std::move(goOn)](bool signedIn) {
      NetService::hideWindowIndicator(spinner);
      auto self = weak.lock();
      if (!self) return;
      if (self->walletSignIn_ == manager) self->walletSignIn_ = nullptr;
      if (!signedIn || !PinBlock::virtualPik(User::currentUser())) {
        self->showPrompt(manager->error().empty() ? platform::Strings::localized("NetworkConnectionFailed")
                                                  : manager->error());
        return;
      }
      self->loginExpired_ = false;
      goOn(*self);
    });
    return true;
  }
  // Back on the screen after a renewed login (once): the swipe and the PIN stand, Done pays on.
  void tellRenewedLogin() {
    if (!tellRenewedLogin_ || !User::currentUser().isLogined()) return;
    tellRenewedLogin_ = false;
    this->showPrompt(swipe::kLoginRenewed);
  }
  // The fee reply's serial: the order's commit carries it as "srcsid".
  virtual void feeServed(const std::string& sid, bool /*card*/) {
    if (order_) order_->commit.field("srcsid", sid);
  }
  // The fee was zero or accepted: the commit goes.
  virtual void commitAfterFee(bool /*card*/) {}
  // The server refused the card as one more than its limit of cards ("00P4").
  virtual void cardLimitRefused() {
    auto alert = platform::ui::AlertView::create("", swipe::kCardLimitTitle, std::nullopt, {"取消", "立即申请"});
    alert->setButtonCallback(1, [] { swipe::applyForMoreCards(); });
    alert->show();
  }
  // The per-transfer limit ("00E"): empty where the screen knows none (it fails as any refusal).
  virtual std::function<void()> perLimitWay() { return {}; }
  // After the result page of a payment is up.
  virtual void afterPaid() {}

  std::shared_ptr<reader::DHSwiperController> hub() const { return swipeController_.lock(); }
  void clearSwipe() {
    track_.clear();
    randomNumber_.clear();
  }
  // Opens the reader for a new swipe after seconds (virtual time).
  void restartAfter(double seconds) {
    std::weak_ptr<CardPayScreen> weak = std::static_pointer_cast<CardPayScreen>(this->shared_from_this());
    platform::dispatchAfter(platform::secs(seconds), [weak] {
      if (auto s = weak.lock()) s->cardSwiperStatusViewAfreshSwipeButtonPressed(*s->cardSwipeStatusView_);
    });
  }

  // The payment: the order and what its pages show.
  std::optional<PaymentOrder> order_;
  std::shared_ptr<TransactionInfoSource> info_;
  platform::Json transactionData_ = platform::Json::object();
  std::optional<std::string> creditCardNumber_;
  SwipeScreenTexts texts_;
  // The business's traits: from the order, or set by a screen that builds its own requests.
  PaymentTraits traits_;
  std::weak_ptr<reader::DHSwiperController> swipeController_;
  std::string track_;
  std::string randomNumber_;
  bool wantToDisappear_ = false;
  bool commitRunning_ = false;
  bool feeRunning_ = false;
  // The screen met an expired login and has not had a reader key since; the user is yet to be
  // told of the renewed login.
  bool loginExpired_ = false;
  bool tellRenewedLogin_ = false;
  // The wallet terminal's sign-in after a renewed login, while it runs.
  std::shared_ptr<TerminalManager> walletSignIn_;
  NetUiHooks::SpinnerToken walletSignInSpinner_ = 0;
  // The entry the fee in the alert was asked for carried the swipe.
  bool feeForCard_ = true;
  std::shared_ptr<platform::ui::AlertView> feeAlert_;
  platform::ui::Point p_{};
  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<CardSwipeStatusView> cardSwipeStatusView_;
  std::shared_ptr<platform::ui::TextField> passwordTextField_;

 private:
  // Where the narrow status row's swipe-again button and card animation stand.
  static constexpr double kNarrowRowAfreshSwipeX = 196;
  static constexpr double kNarrowRowAnimationX = 180;
  bool narrowStatusRow_ = false;
  bool watchesHeadset_ = false;

  void feeAnswered(const Reply<Committed>& reply, bool card) {
    // The screen is leaving (the reader alert is up): the fee no longer matters.
    if (wantToDisappear_) return;
    if (reply.isExpired()) return expiredLogin();
    if (!reply.isOk()) {
      if (!reply.shouldPrompt()) return;
      // An inquiry whose outcome is open moved no money: its text is shown like a refusal's.
      std::string message = reply.text();
      if (message.empty()) {
        message = platform::Strings::localized(reply.isRefused() ? "Error_Unknown" : "NetworkConnectionFailed");
      }
      this->showPrompt(message);
      return clearEntry(card, true);
    }
    auto fee = swipe::readFee(reply.data());
    if (!fee) {
      this->showPrompt(platform::Strings::localized("Error_Data"));
      return clearEntry(card, true);
    }
    feeServed(fee->sid, card);
    if (fee->fen == 0) return commitAfterFeeWithSwipe(card);
    if (feeAlert_) return;
    feeForCard_ = card;
    feeAlert_ = platform::ui::AlertView::create(
        "信用卡还款手续费", "本次还款操作手续费: " + PayMoney::yuanFromFen(fee->fen) + "元，点击“确定”完成信用卡还款操作",
        platform::Strings::localized("Cancel"), {platform::Strings::localized("Ok")});
    feeAlert_->setTag(kFeeAlertTag);
    feeAlert_->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(platform::sharedSelf(this)));
    feeAlert_->show();
  }

  // The commit after its fee, for the swipe the fee was asked with. A reader event while the
  // inquiry ran or its offer was up (an error, an interruption, a time-out) may have dropped that
  // swipe: the commit would then go without a card, so the user swipes again and Done asks anew.
  void commitAfterFeeWithSwipe(bool card) {
    if (card && (track_.empty() || randomNumber_.empty())) {
      this->showPrompt(swipe::kSwipeFirst);
      return;
    }
    commitAfterFee(card);
  }

  void routeCommit(const Reply<Committed>& reply, const std::vector<platform::net::PostField>& sent, bool card,
                   std::optional<platform::Path> record) {
    auto weak = platform::weakSelf(this);
    swipe::routeCommitReply(reply, {
                                       .timeOut =
                                           [this, &sent] {
                                             auto page = swipe::timeOutPage(sent, PaymentJournal::takeJudged(),
                                                                                           orderAmountFen());
                                             page->setAnswersCaller(traits_.isCheckout());
                                             pushScreen(page);
                                           },
                                       .sessionExpired = [this] { expiredLogin(); },
                                       .fail =
                                           [this, card](const std::string& message) {
                                             clearEntry(card, false);
                                             pushScreen(swipe::failPage(message, traits_, creditCardNumber_,
                                                                        transactionData_));
                                           },
                                       .succeed = [this, &reply, &sent] { paid(reply.data(), sent); },
                                       .cardLimit = [this] { cardLimitRefused(); },
                                       .perLimit = perLimitWay(),
                                       .clearAfterLimitCancel =
                                           [weak, card] {
                                             if (auto s = weak.lock()) s->clearEntry(card, true);
                                           },
                                       .notStarted = [this, card] { clearEntry(card, true); },
                                   },
                            std::move(record));
  }

  void paid(const Committed& reply, const std::vector<platform::net::PostField>& sent) {
    // A "0000" without data still paid: the receipt shows what it can, never a failure. The
    // payment's record (marked paid) goes with the receipt once the user has seen and left it; a
    // receipt that cannot be shown, or that the run leaves unseen under another screen, leaves it
    // for the next start, which tells of the payment as made.
    auto page = swipe::resultPage(traits_, {.transactionData = transactionData_,
                                            .retData = reply.data,
                                            .busid = swipe::fieldValue(sent, "busid").value_or(""),
                                            .serverText = reply.serverText,
                                            .creditCardNumber = creditCardNumber_,
                                            .info = info_,
                                            .queryNumber = swipe::queryNumberOf(sent)});
    if (page) PaymentRecordHolder::handJudgedRecord(*page);
    pushScreen(page);
    afterPaid();
    if (!traits_.isCheckout()) {
      platform::NotificationCenter::shared().post(swipe::kSucceedNotification, dynamic_cast<const void*>(this),
                                                  platform::Json{{swipe::kBusinessTypeKey, traits_.businessType}});
    }
  }

  double liftThreshold_;
};

}  // namespace nvx
