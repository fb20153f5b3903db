/*
 * Runs a payment screen on which an order is paid by card, from the wallet, from red packets, or
 * from wallet and red packets together. The wallet manager's answers and the section the user
 * opens set three flags; table rows, Done button and pay type are derived from them, so the flags
 * must change before the table is reloaded. Done checks the chosen way, then submit has
 * adaptPayRequest turn it into form fields. These go out with the order's commit or, for a
 * lottery, are signed and handed to its delegate.
 */
#include "pay/NVXMultPayViewController.h"

#include <algorithm>


#include "app/ui/HudExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/ServiceUpgrade.h"
#include "core/shell/CallingApp.h"
#include "reader/ReaderHost.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/SeriesCounter.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "net/DataStatisticsMap.h"
#include "net/NetService.h"
#include "net/PaymentJournal.h"
#include "net/RandomUtil.h"
#include "net/RequestHook.h"
#include "pay/PayIdentityShapes.h"
#include "pay/PayMoney.h"
#include "pay/PayResultScreen.h"
#include "pay/PinBlock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Window.h"
#include "platform/ui/TableViewCell.h"
#include "reader/DHSwiperController.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::net::PostField;
using platform::ui::AlertView;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

using swipe::fieldValue;

namespace {

constexpr const char* kLogTag = "multipay";

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The terminal the screen pays with, stamped by the request layer from the session.
void appendTerminal(std::vector<PostField>& fields, IdentityShape terminal) {
  // The form with the empty name is not sent; it is built so that the terminal fields can be
  // copied out of it and appended to the caller's.
  for (auto& f : PayOperations::fieldsOf(MainApiRequest::postForm("", std::move(terminal)))) fields.push_back(std::move(f));
}

}  // namespace

std::shared_ptr<NVXMultPayViewController> NVXMultPayViewController::create() {
  return std::make_shared<NVXMultPayViewController>();
}

// --- the pay-method model ----------------------------------------------------------------------------

bool NVXMultPayViewController::isEnableWalletPay() const {
  if (!traits_.wallet) return false;
  return !traits_.wallet->ownAppOnly || !feature<CallingApp>()->isOtherAppLaunching();
}

bool NVXMultPayViewController::isOnlyWalletPay() const {
  // Either source is enough: the order's traits, known from the start, or the manager's answer,
  // which arrives later. The result can thus turn true while the screen is showing.
  if (traits_.wallet && traits_.wallet->only) return true;
  return walletManager_ && walletManager_->isWalletPayOnly();
}

bool NVXMultPayViewController::isWalletPayModel() const {
  return (isDoublePayModel_ && isWalletPayExpand_) || isOnlyWalletPay();
}

std::string NVXMultPayViewController::payType() const {
  // Card is chosen when its section is open or the screen has no second way, unless the wallet is
  // the only way. Otherwise the gifts decide: for an order of 10000 fen, no gift chosen gives
  // "ZX", gifts worth 10000 give "ZH", and gifts worth 3000 give "XH", which carries both
  // accounts.
  if ((isSwipeExpand_ || !isDoublePayModel_) && !isOnlyWalletPay()) return "PR";
  const int64_t chosen = walletManager_ ? walletManager_->selectedRedPacketsAmount() : 0;
  const bool packets = walletManager_ && !walletManager_->selectedGiftIdArray().empty();
  if (!packets) return "ZX";
  return chosen >= payAmount_ ? "ZH" : "XH";
}

std::string NVXMultPayViewController::redPacketType() const {
  return traits_.wallet ? traits_.wallet->redPacketCode : PaymentTraits::WalletOffer{}.redPacketCode;
}

// --- building ------------------------------------------------------------------------------------

void NVXMultPayViewController::viewDidLoad() {
  NVXBasePayViewController::viewDidLoad();
  if (!transactionData_.is_object()) transactionData_ = Json::object();
  // A first value from the traits; onOnlySwipePay and onQueryWalletInfosCompleted replace it once
  // the manager answers.
  isDoublePayModel_ = isEnableWalletPay();
  // As the card pay screen: the road's spinners go, a prompt still telling something stays.
  HudExt::hideSpinners(false);
  loadCardPayView();
  watchHeadsetUntilDriver(std::weak_ptr<reader::AudioSwiperListener>(selfMulti()));
  auto weak = platform::weakSelf(this);
  auto root = view();
  tableView_->setBackgroundColor(Color::rgb255(247, 247, 247));
  infoView_ = TransactionInfoView::create(Rect{10, 0, 320, 0}, info_, platform::ui::TextAlignment::Right, false, false);
  if (infoView_) {
    auto f = infoView_->frame();
    infoView_->setFrame(Rect{f.x, f.y, f.width, f.height + 20});
    infoView_->setBackgroundColor(Color::rgb255(247, 247, 247));
    auto line = platform::ui::View::create(Rect{10, f.height + 20 - 10, 300, 1});
    line->setBackgroundColor(Color::rgb255(210, 210, 210));
    infoView_->addSubview(line);
    tableView_->setTableHeaderView(infoView_);
  }
  root->addSubview(tableView_);

  // The PIN field's placeholder follows the open section (its row sets it).
  makeNarrowCardRows();
  passwordTextField_->setTextAlignment(platform::ui::TextAlignment::Left);

  // A screen that may pay from the wallet sits its buttons a little higher.
  auto footer = swipe::buildFooter(
      texts_, traits_.isCheckout(), traits_.readerHelpLink, isEnableWalletPay() ? -10 : 0, doneButton_, cancel_,
      [weak] {
        if (auto s = weak.lock()) s->doneButtonPressed();
      },
      [weak] {
        if (auto s = weak.lock()) s->cancelButtonPressed();
      },
      [weak] {
        if (auto s = weak.lock()) s->pushScreen(ScreenRegistry::shared().create("SwiperCardHelpViewController"));
      },
      this);
  tableView_->setTableFooterView(footer);

  // A screen that may pay two ways leaves the reader alone here, since the card may not be chosen;
  // it starts in onOnlySwipePay, or through theNextStep once the card section is open.
  if (traits_.startsReaderOnShow && !isDoublePayModel_) {
    auto h2 = hub();
    if (h2 && h2->isDevicePresent()) {
      validDeviceToStartCSwiper();
    } else {
      hideIndicators();
      showPrompt(Strings::localized("SwipeNotInserted"));
    }
  }
  // What the wallet pays is the order's amount, the figure the card pays too, never a row the
  // summary happens to show last.
  payAmount_ = order_ ? order_->amountFen : infoView_ ? infoView_->payAmount() : 0;
  // The manager is created after payAmount_ is known, because its wallet view and its balance
  // check are given that amount. Its answers come back through a delegate held weakly, so that
  // screen and manager do not keep each other alive.
  if (isDoublePayModel_) {
    walletManager_ = WalletManager::create();
    walletManager_->setDelegate(std::weak_ptr<WalletManagerDelegate>(selfMulti()));
    walletManager_->setIsValidTransferAmount(traits_.wallet && traits_.wallet->checksTransferAmount);
    walletManager_->queryPayInfosWithBusid(order_ ? order_->commitField("busid").value_or("") : "", redPacketType());
    if (infoView_) infoView_->changePayAmountLeftLabel("应付金额");
  }
  // Until the server has said how this business may be paid, no way to pay is chosen: Done waits
  // for the answer, so that nothing leaves the wallet on a way the user has not opened.
  updateDoneEnabled();
  reloadTable();
}

void NVXMultPayViewController::viewWillAppear(bool animated) {
  NVXBasePayViewController::viewWillAppear(animated);
  tellRenewedLogin();
  if (isActivationFromDone_) {
    isActivationFromDone_ = false;
    // Back from the activation: a pay password given there is asked from the next Done on, so
    // the field for it must be on the screen.
    reloadTable();
  }
  // The flag is cleared before the query, so one recharge trip causes one refresh and later
  // returns to the screen cause none.
  if (!isReUpdateWalletInfos_) return;
  isReUpdateWalletInfos_ = false;
  // Back from a recharge: the balance has changed. The order stayed with this screen.
  if (walletManager_) walletManager_->queryWalletInfos(redPacketType());
}

void NVXMultPayViewController::hideIndicators() {
  if (auto window = AppServices::current().window()) platform::ui::Hud::hideAll(*window, false);
  if (isViewLoaded()) platform::ui::Hud::hideAll(*view(), false);
}

void NVXMultPayViewController::updateDoneEnabled() {
  // A wallet-only screen has its one section open from the start (the lottery among them), so
  // Done is usable there too.
  if (doneButton_) doneButton_->setEnabled(!isDoublePayModel_ || isWalletPayExpand_ || isSwipeExpand_ || isOnlyWalletPay());
}

// --- answers of the wallet manager -------------------------------------------------------------------

void NVXMultPayViewController::onQueryPayInfosFailed() {
  pop();
  // A checkout another app opened ends here: its merchant hears that it failed.
  if (traits_.checkout == PaymentTraits::Checkout::ReturnToCaller) feature<CallingApp>()->returnToCallingApp(true);
}

void NVXMultPayViewController::onOnlySwipePay() {
  // The model is switched first: the reload then shows two card rows without a header, and Done
  // becomes usable with no section open. The reader is started last, after its status row has been
  // asked for.
  isDoublePayModel_ = false;
  updateDoneEnabled();
  reloadTable();
  validDeviceToStartCSwiper();
}

void NVXMultPayViewController::onQueryWalletInfosCompleted() {
  isDoublePayModel_ = walletManager_ && walletManager_->isMultPay() && isEnableWalletPay();
  updateDoneEnabled();
  reloadTable();
}

// --- headers and sections ------------------------------------------------------------------------------

const std::shared_ptr<PayTableHeaderView>& NVXMultPayViewController::walletPayHeader() {
  if (!walletPayHeader_) {
    walletPayHeader_ = PayTableHeaderView::walletPayTableHeaderView(
        std::weak_ptr<PayTableHeaderViewExpandDelegate>(selfMulti()), false);
  }
  // Asking for the header also opens the section on a wallet-only screen, so the flag is settled
  // when the table first builds row 0. Code that may run earlier checks isOnlyWalletPay beside the
  // flag.
  isWalletPayExpand_ = isWalletPayExpand_ || isOnlyWalletPay();
  walletPayHeader_->setIsExpand(isWalletPayExpand_);
  return walletPayHeader_;
}

const std::shared_ptr<PayTableHeaderView>& NVXMultPayViewController::swipePayHeader() {
  if (!swipePayHeader_) {
    swipePayHeader_ = PayTableHeaderView::swipePayTableHeaderView(
        std::weak_ptr<PayTableHeaderViewExpandDelegate>(selfMulti()), false);
  }
  swipePayHeader_->setIsExpand(isSwipeExpand_);
  return swipePayHeader_;
}

void NVXMultPayViewController::onExpandStatusChanged(PayTableHeaderView& header) {
  // The header already holds its new state when this runs, so on a wallet-only screen it is set
  // back to open.
  if (isOnlyWalletPay()) {
    header.setIsExpand(true);
    return;
  }
  if (header.isWalletPay()) {
    // Opening one section closes the other, so at most one is open by the user's tap and payType
    // has one answer. Closing the open one clears both flags and disables Done until a section is
    // opened again.
    isSwipeExpand_ = false;
    isWalletPayExpand_ = header.isExpand();
  } else {
    isSwipeExpand_ = header.isExpand();
    isWalletPayExpand_ = false;
  }
  updateDoneEnabled();
  sectionsChanged(isSwipeExpand_);
}

bool NVXMultPayViewController::isWalletSection(int section) const {
  // In the two-way model section 0 is the wallet and section 1 the card; a wallet-only screen has
  // a single section, and on a card-only screen section 0 is the card.
  return isOnlyWalletPay() || (isDoublePayModel_ && section == 0);
}

std::optional<int> NVXMultPayViewController::numberOfSections(platform::ui::TableView&) {
  return isDoublePayModel_ && !isOnlyWalletPay() ? 2 : 1;
}

int NVXMultPayViewController::numberOfRows(platform::ui::TableView&, int section) {
  const bool walletSection = isWalletSection(section);
  if (walletSection) {
    if (!isWalletPayExpand_ && !isOnlyWalletPay()) return 1;
    // While the manager is missing or reports a network error, an open section shows its header
    // alone. Otherwise it has header and wallet view, plus one row each for red packets and
    // password: with both, 2 + 1 + 1 = 4.
    if (!walletManager_ || walletManager_->isNetErr()) return 1;
    return 2 + (walletManager_->hasRedPackets() ? 1 : 0) + (walletManager_->isShowWalletPassword() ? 1 : 0);
  }
  // The two-way model has header, reader status and PIN when open; a card-only screen drops the
  // header, hence 2.
  if (isDoublePayModel_) return isSwipeExpand_ ? 3 : 1;
  return 2;
}

std::shared_ptr<platform::ui::TableViewCell> NVXMultPayViewController::cellWith(
    const std::shared_ptr<platform::ui::View>& content, bool disclosure) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (disclosure) cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  if (content) cell->contentView()->addSubview(content);
  return cell;
}

std::shared_ptr<platform::ui::TableViewCell> NVXMultPayViewController::cellForRow(platform::ui::TableView& table,
                                                                                  platform::ui::IndexPath path) {
  const bool walletSection = isWalletSection(path.section);
  if (walletSection) {
    // Red packets take row 1 and push the wallet view to row 2 and the password to row 3; without
    // them the wallet view is row 1 and the password row 2. heightForRow and didSelectRow rely on
    // the same order, so the three must change together.
    const bool packets = walletManager_ && walletManager_->hasRedPackets();
    switch (path.row) {
      case 0:
        return cellWith(walletPayHeader());
      case 1:
        if (!walletManager_) return cellWith(nullptr);
        if (packets) return cellWith(walletManager_->redPacketChooseView(), true);
        return cellWith(walletManager_->walletPayViewWithPayAmount(payAmount_));
      case 2:
        if (packets) return cellWith(walletManager_->walletPayViewWithPayAmount(payAmount_));
        passwordTextField_->setPlaceholder(kWalletPinPlaceholder);
        return cellWith(passwordTextField_);
      case 3:
        passwordTextField_->setPlaceholder(kWalletPinPlaceholder);
        return cellWith(passwordTextField_);
      default:
        return cellWith(nullptr);
    }
  }
  // A card-only table has no header row, so its row 0 maps to case 1, the reader status, and its
  // row 1 to case 2, the PIN.
  const int row = isDoublePayModel_ ? path.row : path.row + 1;
  switch (row) {
    case 0:
      return cellWith(swipePayHeader());
    case 1:
      return cellWith(cardSwipeStatusView_);
    case 2:
      // The same text field serves both sections, which works because only one of them is open at
      // a time; its placeholder is set again whenever its cell is built.
      passwordTextField_->setPlaceholder(texts_.passwordPlaceholder.value_or(""));
      return cellWith(passwordTextField_);
    default:
      (void)table;
      return cellWith(nullptr);
  }
}

std::optional<double> NVXMultPayViewController::heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  const bool walletSection = isWalletSection(path.section);
  if (walletSection) {
    const bool packets = walletManager_ && walletManager_->hasRedPackets();
    switch (path.row) {
      case 0: return 36.0;
      case 1: return packets ? 44.0 : 66.0;
      case 2: return packets ? 66.0 : 44.0;
      case 3: return 44.0;
      default: return 0.0;
    }
  }
  if (!isDoublePayModel_) return path.row < 2 ? 44.0 : 0.0;
  (void)table;
  switch (path.row) {
    case 0: return 36.0;
    case 1: case 2: return 44.0;
    default: return 0.0;
  }
}

std::optional<double> NVXMultPayViewController::heightForHeader(platform::ui::TableView&, int) { return 10.0; }

std::shared_ptr<platform::ui::View> NVXMultPayViewController::viewForHeader(platform::ui::TableView&, int) {
  return platform::ui::View::create(Rect{0, 0, 320, 10});
}

std::optional<double> NVXMultPayViewController::heightForFooter(platform::ui::TableView&, int section) {
  return isWalletPayModel() && section == 0 ? 40.0 : 0.0;
}

std::shared_ptr<platform::ui::View> NVXMultPayViewController::viewForFooter(platform::ui::TableView&, int section) {
  if (!isWalletPayModel() || section != 0 || !walletManager_) return nullptr;
  return walletManager_->walletStatusView();
}

void NVXMultPayViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  const bool walletSection = isWalletSection(path.section);
  // Row 1 opens the chooser just when red packets occupy it; without them the row is the wallet
  // view and a tap does nothing here.
  if (!walletSection || path.row != 1 || !walletManager_ || !walletManager_->hasRedPackets()) return;
  auto screen = ScreenRegistry::shared().create(kRedPacketChooserClassName);
  auto chooser = std::dynamic_pointer_cast<RedPacketChooserScreen>(screen);
  if (!chooser) {
    platform::log::info(kLogTag, "the red-packet chooser is not built yet");
    return;
  }
  chooser->setRedPageArray(walletManager_->redPacketEntity() ? walletManager_->redPacketEntity()->items()
                                                              : std::vector<RedPacketItemEntity>());
  chooser->setIndexPathMap(walletManager_->redPacketIndexPaths());
  chooser->setValidMaxAmount(payAmount_);
  std::weak_ptr<NVXMultPayViewController> weak = selfMulti();
  chooser->setChoosenExecutor([weak](int64_t total, std::vector<std::string> ids) {
    if (auto s = weak.lock()) s->choosenRedPacket(total, std::move(ids));
  });
  pushScreen(screen);
}

void NVXMultPayViewController::choosenRedPacket(int64_t totalFen, std::vector<std::string> giftIds) {
  if (!walletManager_) return;
  // The upper bound is inclusive. For an order of 5000 fen, gifts worth 5000 are accepted and make
  // payType "ZH", while 5001 is refused. A refusal clears marks, amount and ids together, so that
  // no ids remain beside an amount that does not fit them.
  if (totalFen < 0 || totalFen > payAmount_) {
    showPrompt(kRedPacketTooMuch);
    walletManager_->setRedPacketIndexPaths(std::make_shared<std::map<int, bool>>());
    walletManager_->setSelectedRedPacketsAmount(0);
    walletManager_->setSelectedGiftIdArray({});
  } else {
    walletManager_->setSelectedRedPacketsAmount(totalFen);
    walletManager_->setSelectedGiftIdArray(std::move(giftIds));
  }
  reloadTable();
}

// --- wallet side trips -----------------------------------------------------------------------------------

void NVXMultPayViewController::onWalletRecharge() {
  // Set on both branches, also when activation comes first, so that the next viewWillAppear asks
  // for the balance again.
  isReUpdateWalletInfos_ = true;
  if (User::currentUser().status()) {
    openRecharge();
  } else {
    showActivationAlert(kActivateFromRechargeAlertTag);
  }
}

void NVXMultPayViewController::openRecharge() {
  auto screen = ScreenRegistry::shared().create(kRechargeClassName);
  if (auto recharge = std::dynamic_pointer_cast<RechargeScreen>(screen)) {
    recharge->initWithPreviousController(std::weak_ptr<platform::ui::ViewController>(selfMulti()));
  }
  pushScreen(screen);
}

void NVXMultPayViewController::showActivationAlert(int tag) {
  auto alert = AlertView::create("", kNotActivated, "取消", {"激活钱包"});
  alert->setTag(tag);
  alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(selfMulti()));
  alert->show();
}

void NVXMultPayViewController::openActivation(const std::string& tagText) {
  auto screen = ScreenRegistry::shared().create(kActivationClassName);
  if (auto activation = std::dynamic_pointer_cast<ActivationWalletScreen>(screen)) {
    activation->setDelegate(std::weak_ptr<ActivationWalletDelegate>(selfMulti()));
    activation->setCtrTitle(tagText);
  }
  pushScreen(screen);
}

void NVXMultPayViewController::popToView(const std::string& tag) {
  if (tag != "WalletRecharge") return;
  // The screens above this one are taken off without animation before the recharge screen is
  // pushed, so going back from it leads here and not into a finished activation.
  if (auto navigation = navigationController()) {
    if (navigation->topViewController().get() != this) navigation->popTo(*this, false);
  }
  openRecharge();
}

// --- card reading ----------------------------------------------------------------------------------------

void NVXMultPayViewController::theNextStep() {
  if (isSwipeExpand_) openReaderThroughGate();
}

void NVXMultPayViewController::validDeviceToStartCSwiper() {
  std::weak_ptr<NVXMultPayViewController> weak = selfMulti();
  swiperValid([weak](bool ready) {
    auto s = weak.lock();
    if (!s || !ready) return;
    s->startCardReading();
  });
}

void NVXMultPayViewController::startCardReading() {
  auto h = hub();
  if (!h) return;
  // State 0 is the one in which a read may be started; the PIN is emptied then, so one typed for
  // an earlier card is not sent with the next. In another state the user gets an alert, and
  // wantToDisappear_ keeps a plug event from starting a read behind it.
  if (h->getCSwiperState() == 0) {
    passwordTextField_->setText("");
    h->startCSwiper();
  } else {
    wantToDisappear_ = true;
    showReaderAlertWith("SwipeNotRead");
  }
}

// --- reader events -------------------------------------------------------------------------------

void NVXMultPayViewController::onDevicePlugged() {
  endHeadsetWatchOnceDriverReports();
  NVXBasePayViewController::onDevicePlugged();
  if (!isViewLoaded()) return;
  // A gate reading the reader the user has (or has just chosen) is left alone: the Wi-Fi box's new
  // driver reports the box it first hears as plugged in, and starting again would drop that read
  // and ask for the reader model once more.
  // A screen of card rows alone has no card section to open: a reader plugged in after the
  // screen asked for one starts there, or the row would wait for a device with no way on. A
  // reader already reading (a driver that reports its reader once it is running) is left to it.
  auto h = hub();
  const bool idleCardRows = showsCardRowsOnly() && traits_.startsReaderOnShow && h && h->getCSwiperState() == 0;
  if ((isSwipeExpand_ || idleCardRows) && !wantToDisappear_ && !isReadingReader()) validDeviceToStartCSwiper();
}

bool NVXMultPayViewController::showsCardRowsOnly() const { return !isDoublePayModel_ && !isOnlyWalletPay(); }

void NVXMultPayViewController::onDeviceUnplugged() {
  NVXBasePayViewController::onDeviceUnplugged();
  // Pulling the reader during a commit must not clear the entry or raise an alert while the
  // outcome is still to come.
  if (!isViewLoaded() || commitRunning_) return;
  const bool cardOnly = walletManager_ && walletManager_->isSwipePayOnly();
  // A screen of card rows alone (a donation, a business the wallet does not pay) loses its reader
  // as the swipe screen does: the card read goes and the screen closes, rather than stay with a
  // card the user has pulled the reader from.
  if (!isSwipeExpand_ && !cardOnly && !showsCardRowsOnly()) return;
  hideIndicators();
  cardSwipeStatusView_->stopWithErrorInfo(SwipeViewController::kInterruptedText);
  clearSwipe();
  // wantToDisappear_ also marks that an alert of this kind has already been raised, so repeated
  // unplug events show one alert.
  if (!wantToDisappear_) {
    wantToDisappear_ = true;
    showReaderAlertWith("SwipePullOut");
  }
}

// --- Done and the commit ----------------------------------------------------------------------------

std::optional<std::string> NVXMultPayViewController::encryptPassword() const {
  // Gives no value for a PIN that is not six characters long or when the terminal's key is
  // missing; adaptPayRequest then builds no request. Card and wallet use different terminals, so
  // the key must belong to the one whose fields appendTerminal adds.
  const std::string& pin = passwordTextField_->text();
  if (pin.size() != 6) return std::nullopt;
  const User& user = User::currentUser();
  auto pik = isSwipeModel() ? PinBlock::readerPik(user) : PinBlock::virtualPik(user);
  if (!pik) return std::nullopt;
  return PinBlock::pinkey(pin, pik->view());
}

void NVXMultPayViewController::doneButtonPressed() {
  if (commitRunning_) return;
  passwordTextField_->resignFirstResponder();
  hideIndicators();
  const bool card = isSwipeModel();
  if (!card && !User::currentUser().status()) {
    showActivationAlert(kActivateFromDoneAlertTag);
    return;
  }
  if (card) {
    auto h = hub();
    if (!h || !h->isDevicePresent()) {
      showPrompt(kInsertReader);
      return;
    }
    if (track_.empty() || randomNumber_.empty()) {
      showPrompt(SwipeViewController::kSwipeFirst);
      return;
    }
  } else {
    // The balance is checked before key renewal and password, so a payment the wallet cannot cover
    // asks for neither.
    if (!walletManager_ || !walletManager_->isWalletPayOk(payAmount_)) {
      AlertView::create("", kBalanceLow, "确定")->show();
      return;
    }
    // After a renewed login the wallet's terminal needs fresh keys first, then Done again.
    if (renewsWalletKeysThen(
            [](CardPayScreen& self) { static_cast<NVXMultPayViewController&>(self).doneButtonPressed(); })) {
      // Done ends here while the keys are renewed; the callback presses it again, and the checks
      // above are made anew against the state of that moment.
      return;
    }
    if (!walletManager_->isShowWalletPassword()) {
      beginTransaction();
      return;
    }
    if (!PinBlock::isSixDigits(passwordTextField_->text())) {
      showPrompt(SwipeViewController::kWrongPin);
      return;
    }
  }
  // For a card the order's traits say which PINs pass, and adaptPayRequest copes with an empty
  // one; a wallet password that gets here has already been found to be six digits.
  if (!swipe::pinAcceptable(passwordTextField_->text(), traits_.pin)) {
    showPrompt(SwipeViewController::kWrongPin);
    return;
  }
  // After a renewed login the card needs a fresh reader key first, then Done again.
  if (card && renewsReaderKeyThen([](CardPayScreen& self) { static_cast<NVXMultPayViewController&>(self).doneButtonPressed(); })) {
    return;
  }
  beginTransaction();
}

void NVXMultPayViewController::beginTransaction() {
  // The fee inquiry of a credit-card repayment is the swipe screen's: no business opens this
  // screen with type 1.
  submit();
}

std::optional<std::vector<PostField>> NVXMultPayViewController::adaptPayRequest(
    std::optional<SeriesCounter::Failure>& noSerial) {
  // No fields can mean two things: with noSerial set the series counter refused, with it empty the
  // PIN could not be encrypted. submit needs the difference to choose its alert.
  const std::string type = payType();
  // Cleared on each attempt, because only the gift branches fill it; a retry by card or plain
  // wallet would otherwise keep the amount of the attempt before.
  transactionData_["famount"] = "";
  transactionData_["paytype"] = type;
  // The wallet's accounts as the session holds them now.
  const RequestSession session = RequestSession::capture();
  std::vector<PostField> fields;
  if (type == "PR") {
    fields.push_back({"otrack", upper(track_)});
    fields.push_back({"rnd", upper(randomNumber_)});
    // An empty PIN leaves the pinkey field out; a PIN that was typed but cannot be encrypted stops
    // the request instead of being dropped silently.
    if (!passwordTextField_->text().empty()) {
      auto pinkey = encryptPassword();
      if (!pinkey) return std::nullopt;
      fields.push_back({"pinkey", upper(*pinkey)});
    }
    appendTerminal(fields, IdentityShape::cardPayTerminal());
    fields.push_back({"wallet", ""});
    controllerRecord();
    return fields;
  }
  const int64_t packets = walletManager_ ? walletManager_->selectedRedPacketsAmount() : 0;
  const std::string giftIds = walletManager_ ? walletManager_->giftIds() : "";
  if (type == "ZX") {
    fields.push_back({"pan", session.walletPan});
    pitchIdentifier("qb");
  } else if (type == "ZH") {
    fields.push_back({"pan", session.giftPan});
    fields.push_back({"giftno", giftIds});
    transactionData_["famount"] = PayMoney::yuanFromFen(packets);
    pitchIdentifier("hb");
  } else {
    // Both accounts go along. With an order of 10000 fen and 3000 in gifts, the amount field below
    // stands for the full 10000 and famount for the 3000, so amount is not the rest.
    fields.push_back({"pan", session.walletPan});
    fields.push_back({"pan2", session.giftPan});
    fields.push_back({"giftno", giftIds});
    fields.push_back({"famount", PayMoney::yuanFromFen(packets)});
    transactionData_["famount"] = PayMoney::yuanFromFen(packets);
    pitchIdentifier("qb_hb");
  }
  fields.push_back({"amount", PayMoney::yuanFromFen(payAmount_)});
  fields.push_back({"tdtm", StringsTool::getTime()});
  fields.push_back({"rnd", RandomUtil::random16Hexs()});
  fields.push_back({"lpmercd", redPacketType()});
  fields.push_back({"type", type});
  // The counter is on disk before the request can carry it: a crash never reuses a series. A lost
  // counter issues none until the terminal is signed in again, a full disk none at all.
  const auto series = SeriesCounter::take();
  if (!series) {
    noSerial = series.failure;
    return std::nullopt;
  }
  fields.push_back({"series", *series});
  fields.push_back({"wallet", "100"});
  appendTerminal(fields, IdentityShape::walletPayTerminal());
  if (walletManager_ && walletManager_->isShowWalletPassword()) {
    auto pinkey = encryptPassword();
    if (!pinkey) return std::nullopt;
    fields.push_back({"pinkey", upper(*pinkey)});
  }
  return fields;
}

void NVXMultPayViewController::submit() {
  if (commitRunning_) return;
  // A card payment needs the reader's key even when no PIN was typed, so this check does not wait
  // for encryptPassword, which is passed over for an empty PIN.
  if (isSwipeModel() && !PinBlock::readerPik(User::currentUser())) {
    wantToDisappear_ = true;
    showReaderAlertWith("SwipeNotRead");
    return;
  }
  if (SeriesCounter::isLost()) {
    wantToDisappear_ = true;
    showReaderAlertWith("Error_SeriesLost");
    return;
  }
  std::optional<SeriesCounter::Failure> noSerial;
  // An order with this hook is not committed from here: its signed fields go to the hook and the
  // screen closes. An empty list means that nothing was signed; refusedForSerial then shows the
  // alert if the counter was the reason, and the general one is shown otherwise.
  if (traits_.handsOverSigned) {
    auto dictionary = lotteryTicketTransacationDic(noSerial);
    if (dictionary.empty()) {
      if (!refusedForSerial(noSerial)) showReaderAlertWith("SwipeNotRead");
      return;
    }
    traits_.handsOverSigned(dictionary);
    pop();
    return;
  }
  auto fields = adaptPayRequest(noSerial);
  if (!fields) {
    if (refusedForSerial(noSerial)) return;
    // No PIN key for the terminal: the PIN cannot be sent safely.
    wantToDisappear_ = true;
    showReaderAlertWith("SwipeNotRead");
    return;
  }
  if (!navigationController()) return;
  if (!order_) {
    platform::log::warning(kLogTag, "no payment order: nothing to commit");
    return;
  }
  sendCommit(MultiPayOperations::commit(order_->commit, *fields, order_->amountFen), isSwipeModel());
}

bool NVXMultPayViewController::refusedForSerial(std::optional<SeriesCounter::Failure> noSerial) {
  // True means that the user has already been told, so submit must show no alert of its own. The
  // failures differ in what follows: a lost counter sets wantToDisappear_, while one that could
  // not be written keeps the screen and clears the entry.
  if (!noSerial) return false;
  if (*noSerial == SeriesCounter::Failure::Lost) {
    wantToDisappear_ = true;
    showReaderAlertWith("Error_SeriesLost");
    return true;
  }
  // The serial is the first file a wallet payment writes, before its record: a full disk stops it
  // with the alert of every payment whose record cannot be written, and the screen stays for a
  // try once there is space again.
  AlertView::create("", PaymentJournal::notStartedText(), "确定")->show();
  clearEntry(isSwipeModel(), true);
  return true;
}

void NVXMultPayViewController::pitchIdentifier(const std::string& suffix) {
  // The table is consulted while no identifier is set; afterwards the stored one is reused and
  // just its end changes. The cut is at the first underscore, so "M50010_1" with "hb" becomes
  // "M50010_hb", and a later "qb_hb" gives "M50010_qb_hb". An identifier without an underscore is
  // recorded unchanged.
  if (stepIdentifier().empty()) {
    const DataStatisticsMap::Table map = mapDictionary();
    auto own = map.find(className());
    if (own != map.end() && own->second.starts_with("M50010_")) DataStatistics::probe(own->second);
    auto numbered = map.find(DataStatisticsMap::numberedKey(className(), traits_.businessType));
    setStepIdentifier(numbered != map.end() ? numbered->second : "");
  }
  const std::string id = stepIdentifier();
  if (size_t bar = id.find('_'); bar != std::string::npos) setStepIdentifier(id.substr(0, bar) + "_" + suffix);
  if (!stepIdentifier().empty()) DataStatistics::sharedDataStatistics().stepRecord(stepIdentifier());
}

void NVXMultPayViewController::pop() {
  auto navigation = navigationController();
  // Pops when this screen is on top and otherwise leaves the stack alone, so a screen lying above
  // it is not removed in its place.
  if (navigation && navigation->topViewController().get() == this) navigation->pop(true);
}

void NVXMultPayViewController::cancelButtonPressed() {
  // A checkout that returns to its caller is ended by returnToCallingApp, and this method does not
  // pop the screen; in the other case the failure is reported through redirectCheckout first and
  // the screen then pops.
  if (traits_.checkout == PaymentTraits::Checkout::ReturnToCaller) {
    feature<CallingApp>()->returnToCallingApp(true);
    return;
  }
  feature<CallingApp>()->redirectCheckout(false);
  pop();
}

void NVXMultPayViewController::alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {
  NVXBasePayViewController::alertViewDidDismissWithButtonIndex(alert, index);
  if (cardPayAlertAnswered(alert, index)) return;
  switch (alert.tag()) {
    case kActivateFromDoneAlertTag:
      // Index 1 is the activate button. The flag makes the next viewWillAppear rebuild the table,
      // with a password row if one is now required.
      if (index == 1) {
        isActivationFromDone_ = true;
        openActivation(kClassName);
      }
      break;
    case kActivateFromRechargeAlertTag:
      if (index == 1) openActivation("WalletRecharge");
      break;
    case kNoReaderAlertTag:
      // Where the manager says the card is the sole way to pay, dismissing the no-reader alert
      // closes the screen; in the other cases it stays.
      if (walletManager_ && walletManager_->isSwipePayOnly()) pop();
      break;
    default:
      break;
  }
}

// --- the lottery's entry ---------------------------------------------------------------------------

void NVXMultPayViewController::setLotteryPayment(const LotteryPayment& payment,
                                                 std::weak_ptr<LotteryPayDelegate> delegate) {
  setPaymentOrder(lotteryOrder(payment, std::move(delegate)));
}

PaymentOrder NVXMultPayViewController::lotteryOrder(const LotteryPayment& lottery,
                                                    std::weak_ptr<LotteryPayDelegate> delegate) {
  using Row = TransactionInfoLabelSource;
  TransactionInfoSource::Rows rows;
  for (const auto& [label, value] : lottery.rows) rows.push_back(Row::sourceWithLeftValue(label, value));
  // A negative amount becomes 0, and the same fen value feeds the summary, the commit and the
  // display, so the three cannot disagree.
  const int64_t fen = std::max<int64_t>(lottery.amountFen, 0);
  rows.push_back(Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), fen));

  MainApiRequest commit = MainApiRequest::postForm("commitTransaction", PayIdentityShapes::lotteryWalletCommit());
  commit.busid(lottery.busid).field("amount", PayMoney::yuanFromFen(fen));
  PaymentOrder payment(std::move(commit));
  payment.amountFen = fen;
  payment.summary = std::move(rows);
  payment.texts = PaymentTexts::wallet(lottery.title, lottery.doneTitle);
  // Paid from the wallet only; the lottery sends the signed commit to its own server itself.
  payment.traits.businessType = lottery.businessType;
  // Setting only makes isOnlyWalletPay true from the start, so payType cannot give "PR" and the
  // wallet section is open without a tap.
  payment.traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = lottery.redPacketCode, .only = true};
  // The lambda holds the delegate weakly; if it has gone by the time the fields are signed, they
  // are dropped.
  payment.traits.handsOverSigned = [delegate = std::move(delegate)](const std::vector<PostField>& signedFields) {
    if (auto d = delegate.lock()) d->confirmWithDictionary(signedFields);
  };
  payment.payScreen = PaymentOrder::kMultiPayScreen;
  payment.display = Json::object();
  payment.display["K_TRANSACTION_AMOUNT"] = PayMoney::yuanFromFen(fen);
  return payment;
}

// The delegate receives these keys in this order. Fields that adaptPayRequest sets but the list
// lacks, such as lpmercd and wallet, are part of the request that gets signed but are left out of
// the hand-over.
const std::vector<std::string>& NVXMultPayViewController::lotteryTicketTransactionKeys() {
  static const std::vector<std::string> keys{"busid", "termid", "pinkey", "amount", "type",  "series",
                                             "tdtm",  "pan",    "pan2",   "giftno", "famount", "mac",
                                             "rnd",   "ver",    "custid", "custlev"};
  return keys;
}

std::vector<PostField> NVXMultPayViewController::lotteryTicketTransacationDic(
    std::optional<SeriesCounter::Failure>& noSerial) {
  auto fields = adaptPayRequest(noSerial);
  if (!fields || !order_) return {};
  // Stamped and signed from the session of now, as the request hook signs a sent wallet commit,
  // without sending it.
  RequestSession session = RequestSession::capture();
  // A copy is stamped, so the order's own commit stays as it was and can serve another attempt
  // with a fresh session and series.
  MainApiRequest prepared = order_->commit;
  prepared.withSession(session);
  for (const auto& f : *fields) prepared.field(f.key, f.value);
  auto request = prepared.timeout(PayOperations::kRequestTimeout).keepAlive(false).build();
  // Values are appended before the MAC is built; a field added after that step could not be taken
  // into it.
  RequestHook::filtAppendPostValue(*request, session);
  if (!RequestHook::filtPostKeyBuildMac(*request, session)) return {};
  std::vector<PostField> dictionary;
  for (const auto& key : lotteryTicketTransactionKeys()) {
    // A key the request does not carry is handed over with an empty value, so the list keeps its
    // fixed length; for a key that occurs twice the last value wins.
    std::string value;
    for (const auto& f : request->postFields()) {
      if (f.key == key) value = f.value;
    }
    dictionary.push_back({key, value});
  }
  return dictionary;
}

}  // namespace nvx
