/*
 * Builds the receipt page once, from inputs set beforehand, and carries out the ways off it.
 * viewDidLoad turns the transaction data and the reply into rows and a success text, stacks card,
 * panel, buttons and marketing box down one scroll view, and asks for the marketing item last. The
 * reply comes back later through a weak pointer and fills marketingEntity_, which marketingOpen
 * reads when the box is tapped. Buttons call leave() before their action, and the back methods
 * share navigation() and popToClass() to find a screen on the stack.
 */
#include "pay/SwipeResultViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "core/shell/AppServices.h"
#include "core/shell/LotteryEntry.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/CallingApp.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr const char* kLogTag = "SwipeResultViewController";
constexpr const char* kCreditCardFormClass = "CCRepayInputViewController";
constexpr const char* kWalletRechargeClass = "RechargeViewController";
constexpr const char* kMultiPayClass = "NVXMultPayViewController";
constexpr const char* kMovieClass = "MovieViewController";
constexpr const char* kLotteryAccountClass = "UserHomeViewController";
constexpr const char* kPopController = "POP_CONTROLER";
// Between the lowest button and the marketing box under it.
constexpr double kMarketingGap = 8;

}  // namespace

std::shared_ptr<SwipeResultViewController> SwipeResultViewController::create() {
  return std::make_shared<SwipeResultViewController>();
}

// Read once, in viewDidLoad: text set after the page has loaded is kept but not shown.
void SwipeResultViewController::setServerText(std::string text) {
  serverText_ = std::move(text);
}

std::shared_ptr<Label> SwipeResultViewController::labelWithFrame(Rect frame, std::string_view text) {
  return ResultRows::labelWithFrame(frame, text);
}

std::shared_ptr<Label> SwipeResultViewController::lableFrame(Rect frame, std::string_view text, double titleSize) {
  auto label = Label::create(frame, std::string(text));
  label->setNumberOfLines(0);
  label->setBackgroundColor(Color::clear());
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setFont(Font::system(titleSize));
  return label;
}

bool SwipeResultViewController::isAdaptWalletPay() const { return ReceiptRows::isAdaptWalletPay(transactionData_); }

// --- the page ----------------------------------------------------------------------------------

void SwipeResultViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(nullptr);

  ReceiptContent content = traits_.receipt
                               ? traits_.receipt(transactionData_, retData_)
                               : ReceiptRows::commonReceipt(transactionData_, retData_);
  setTitle(content.title);
  rows_ = std::move(content.rows);
  // The error text doubles as the signal that the reply could not be read. It must be tested
  // before successText is moved out below, since the icon still needs the answer later.
  const bool unreadable = content.successText == ReceiptRows::kServerError;
  // Inserted before the card is sized, because its height counts rows_. An unreadable reply gets
  // no number row even when queryNumber_ is set.
  if (auto query = ResultRows::queryNumberRow(retData_, queryNumber_); query && !unreadable) {
    rows_.insert(rows_.begin(), std::move(query));
  }
  successText_ = std::move(content.successText);
  // Only a business whose receipt shows the server's words hands them over.
  if (serverText_ && successText_ != ReceiptRows::kServerError) successText_ = serverText_;

  scrollView_ = platform::ui::ScrollView::create(
      Rect{0, 0, 320, platform::ui::Screen::bounds().height - 20 - 44});
  scrollView_->setBounces(true);
  scrollView_->setShowsVerticalScrollIndicator(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(scrollView_);

  const double extra = tallRows_ ? 25 : 0;
  // 80 covers the icon line and the margins, and each row adds 25: seven rows give 255, or 280
  // with tall rows, which add 25 once and not per row.
  auto card = ResultRows::card(Rect{10, 20, 300, 80 + 25.0 * static_cast<double>(rows_.size()) + extra});
  scrollView_->addSubview(card);
  auto icon = platform::ui::ImageView::create(Rect{20, 12, 33, 33});
  // The receipt tells of a payment made: its icon says so unless the reply could not be read.
  icon->setImage(platform::ui::Image::named(unreadable ? ResultRows::kErrorPicture : ResultRows::kPaidPicture));
  card->addSubview(icon);
  auto success = Label::create(Rect{58, 14, 220, 33}, successText_.value_or(""));
  success->setBackgroundColor(Color::clear());
  success->setTextColor(Color::gray(0.2));
  success->setFont(Font::boldSystem(16));
  card->addSubview(success);
  auto line = View::create(Rect{20, 54, 260, 1});
  line->setBackgroundColor(ResultRows::borderColor());
  card->addSubview(line);
  double y = ResultRows::layoutRows(*card, rows_, 65, tallRows_);

  if (traits_.resultPanel && traits_.resultPanel->make) {
    if (auto panel = traits_.resultPanel->make(transactionData_, y)) scrollView_->addSubview(panel);
  }

  const double buttonsBottom = layoutButtons(*scrollView_, y);

  // The shift is added only after the buttons are placed, so it moves the box and not them. With y
  // = 240, no shift and a lowest button edge of 450, the box starts at max(430, 458) = 458.
  if (traits_.resultPanel) y += traits_.resultPanel->marketingShift;
  // The marketing box lies below the buttons: its item is a button over the whole box, and a box
  // over a way out would take that way's taps.
  const double boxTop = std::max(y + 190, buttonsBottom + kMarketingGap);
  auto infoBox = ResultRows::card(Rect{10, boxTop, 300, 80});
  scrollView_->addSubview(infoBox);
  marketingLb_ = lableFrame(Rect{20, boxTop + 5, 280, 70}, "", 14);
  marketingLb_->setNumberOfLines(2);
  scrollView_->addSubview(marketingLb_);
  // Untitled and added after the card and the label, so it is the last subview and lies over both;
  // its rectangle matches the label's.
  auto marketingButton = Button::create(Rect{20, boxTop + 5, 280, 70});
  // The handler sits in a button that the page itself holds through scrollView_. A strong pointer
  // here would keep the page alive for as long as its own button.
  auto weak = platform::weakSelf(this);
  marketingButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    // The item opens another screen (or home): the user leaves the receipt.
    self->leave();
    self->marketingOpen();
  });
  scrollView_->addSubview(marketingButton);
  // A panel's fixed height is only a minimum: with 500 fixed and the box at 485 the content is 580
  // high, so the box can be scrolled into view.
  const std::optional<double> fixedHeight = traits_.resultPanel ? traits_.resultPanel->contentHeight : std::nullopt;
  scrollView_->setContentSize(platform::ui::Size{320, std::max(fixedHeight.value_or(0.0), boxTop + 95)});

  if (traits_.afterReceipt) traits_.afterReceipt(transactionData_);
  requestAdvertise();
}

double SwipeResultViewController::layoutButtons(View& content, double y) {
  auto weak = platform::weakSelf(this);
  // A fixed line from the traits wins over the distance below the rows; all buttons are centred on
  // this one line.
  const double line = traits_.resultButtonsY.value_or(y + traits_.resultButtonsBelowRows);
  const std::vector<PaymentTraits::ResultButton> buttons =
      traits_.resultButtons.empty() ? std::vector{result_pages::backToBusiness("返回"), result_pages::home()}
                                    : traits_.resultButtons;
  const bool one = buttons.size() == 1;
  // Centres step by 160 over the 320 wide content: a single button sits at 160, a pair at 80 and
  // 240.
  double x = one ? 160 : 80;
  double bottom = line;
  for (const auto& button : buttons) {
    auto made = one ? ButtonCreater::bigButtonWithText(button.title) : ButtonCreater::halfButtonWithText(button.title, button.style);
    made->setCenter(Point{x, line});
    // Read after setCenter, since the frame follows the centre. The lowest edge goes back to
    // viewDidLoad, which keeps the marketing box below it.
    bottom = std::max(bottom, made->frame().y + made->frame().height);
    // The action is copied into the handler because the list of buttons is local and gone by the
    // time of a tap.
    made->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, action = button.action](platform::ui::Control&) {
      auto self = weak.lock();
      if (!self) return;
      // Every button of the receipt leads away from it: the user has read of the payment.
      self->leave();
      if (action) {
        action(*self);
      } else {
        self->backHomeView();
      }
    });
    content.addSubview(made);
    x += 160;
  }
  return bottom;
}

// --- marketing ---------------------------------------------------------------------------------

void SwipeResultViewController::requestAdvertise() {
  // The reply only sets the label and the item (or prompts its error): a page the user has left
  // meanwhile is let go and the reply is dropped.
  auto weak = platform::weakSelf(this);
  ReceiptOperations::getMarketingWithBusId(transactionBusId_, [weak](Reply<std::optional<MarketingEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // A good reply without an item clears both the stored item and the label, so a tap then only
    // leads home.
    self->marketingEntity_ = std::move(reply).data();
    if (self->marketingLb_) self->marketingLb_->setText(self->marketingEntity_ ? self->marketingEntity_->content() : "");
  });
}

void SwipeResultViewController::marketingOpen() {
  const MarketingEntity item = marketingEntity_.value_or(MarketingEntity());
  const MarketingEntity::Kind kind = item.openableKind();
  if (kind == MarketingEntity::Kind::Nothing && marketingEntity_) {
    platform::log::info(kLogTag, "the marketing item opens nothing: aType \"" + item.aType() + "\"");
  }
  // An item that cannot be opened still leads home, as an item of kind "nothing" does.
  const std::string aType = kind == MarketingEntity::Kind::Nothing ? "4" : std::to_string(static_cast<int>(kind));
  feature<HomeNavigation>()->marketingSchedulling(aType, item.note(), item.content(), item.aUrl());
}

// --- ways back ---------------------------------------------------------------------------------

std::shared_ptr<platform::ui::NavigationController> SwipeResultViewController::navigation() const {
  // The page's own stack comes first and the application's is the fallback. The result can be
  // null, which each caller checks.
  if (auto own = navigationController()) return own;
  return AppServices::current().navigationController();
}

bool SwipeResultViewController::popToClass(std::initializer_list<std::string_view> classNames, bool animated) {
  auto nav = navigation();
  if (!nav) return false;
  const auto stack = nav->stack();
  // The stack's order decides, not the order of classNames. With home, VornAreaViewController and
  // WeekCouponViewController on the stack from the bottom up, a call naming both lands on
  // VornAreaViewController.
  for (const auto& screen : stack) {
    for (std::string_view name : classNames) {
      if (screen && screen->className() == name) {
        nav->popTo(*screen, animated);
        return true;
      }
    }
  }
  return false;
}

void SwipeResultViewController::backHomeView() {
  // Checked first: when another app opened the client, control goes back to it and this stack is
  // not popped.
  if (feature<CallingApp>()->isOtherAppLaunching()) {
    feature<CallingApp>()->returnToCallingApp(false);
    return;
  }
  if (auto nav = navigation()) nav->popToRoot(true);
}

void SwipeResultViewController::backBussiness() {
  // A business the home screen opens no box for (a collection group) names its own way back:
  // "返回" leads there rather than home, where the screen left open would lose what it holds.
  if (traits_.wayBack) {
    traits_.wayBack(*this);
    return;
  }
  if (transactionBusId_.empty()) {
    backHomeView();
    return;
  }
  auto home = feature<HomeNavigation>();
  const std::optional<std::string> screenClass = home->businessClassOfCode(transactionBusId_);
  // Three cases end at home: a code with no entry, an entry with an empty class, and a class the
  // registry does not have. Only a registered class goes on to gotoNewBusiness, possibly with no
  // title.
  if (!screenClass || screenClass->empty() || !ScreenRegistry::shared().has(*screenClass)) {
    backHomeView();
    return;
  }
  home->gotoNewBusiness(home->boxTitleOfScreenClass(*screenClass));
}

void SwipeResultViewController::continueCheck() {
  if (auto nav = navigation()) nav->pop(true);
}

void SwipeResultViewController::backToCreditCard() {
  if (popToClass({kCreditCardFormClass}, true)) return;
  if (auto nav = navigation()) nav->popToRoot(false);
}

void SwipeResultViewController::backWhenLotteryTicket() { popToClass({kWalletRechargeClass}, true); }

void SwipeResultViewController::backToMallIndex() {
  if (popToClass({"WeekCouponViewController", "VornAreaViewController"}, true)) return;
  // The stack is emptied to its root first, without animation, and only then is the mall opened
  // from home.
  if (auto nav = navigation()) nav->popToRoot(false);
  feature<HomeNavigation>()->gotoFunctionView(kMallBusinessCode);
}

// Tries in order: the business's own way back, the calling app, the screen named in the
// transaction data, the root. The first that applies ends the method, even when a named screen is
// not on the stack and nothing moves.
void SwipeResultViewController::doneButtonPressed() {
  auto nav = navigation();
  if (!nav) return;
  if (traits_.wayBack) {
    traits_.wayBack(*this);
    return;
  }
  if (feature<CallingApp>()->isOtherAppLaunching()) {
    feature<CallingApp>()->returnToCallingApp(false);
    return;
  }
  if (!ResultRows::text(transactionData_, kPopController).empty()) {
    if (ResultRows::text(transactionData_, kPopController) == kMultiPayClass) {
      popToClass({kMultiPayClass}, true);
    } else {
      backMainLotteryTicket();
    }
    return;
  }
  nav->popToRoot(true);
}

void SwipeResultViewController::backPayView() {
  if (popToClass({kMultiPayClass}, true)) return;
  if (auto nav = navigation()) nav->popToRoot(true);
}

void SwipeResultViewController::backMainLotteryTicket() {
  // "POP_CONTROLER" names the screen to return to. The lottery's account screen is shown over
  // the host's stack: the presentation goes and the account screen refreshes.
  const std::string name = ResultRows::text(transactionData_, kPopController);
  auto nav = navigation();
  if (name.empty() || !nav) return;
  if (name == kLotteryAccountClass) {
    // The account screen is not looked for on this stack; ending the modal uncovers it, so the
    // refresh is asked for first.
    feature<LotteryEntry>()->setLotteryRefresh();
    nav->dismissModal(false);
    return;
  }
  const auto stack = nav->stack();
  for (const auto& screen : stack) {
    if (!screen || screen->className() != name) continue;
    feature<LotteryEntry>()->setLotteryRefresh();
    nav->popTo(*screen, true);
    return;
  }
}

void SwipeResultViewController::backWhenNoNeedToRootViewController() { popToClass({kMovieClass}, true); }

void SwipeResultViewController::backToWalletRecharge() {
  if (popToClass({kWalletRechargeClass}, true)) return;
  if (auto nav = navigation()) nav->popToRoot(false);
}

}  // namespace nvx
