/*
 * Runs the top-up of a lottery account from the typed amount to the order for the pay screen. Next
 * leads to sendInquiry(), which places an order with the lottery server; createBill() registers
 * that order as a bill and queries it, and paymentOrder() turns the result into the payment. A
 * single callback travels through these steps and receives either the finished bill or the
 * failure. Beside the road the form shows the rules text in a web view, offers the hotline, and
 * empties its amount on appearing while the clear flag is set.
 */
#include "bills/TicketRechargeViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ServerTextPage.h"
#include "net/ServerTextFailure.h"
#include "core/shell/AppServices.h"
#include "core/text/StringsTool.h"
#include "lottery/core/StaticVariable.h"
#include "pay/PayMoney.h"
#include "pay/PaymentOrder.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Hud;
using platform::ui::Rect;
using Row = TransactionInfoLabelSource;
using CreatedBill = LotteryTopUpOperations::CreatedBill;
using TopUpCallback = std::shared_ptr<ReplyCallback<LotteryTopUpBill>>;

constexpr const char* kUnknownError = "未知错误";

constexpr double kTicketRowHeight = 44;
constexpr double kFooterHeight = 290;

std::string hotlineNumber() { return Strings::localized("ServicePhoneNumber"); }

// A step of the road that has shown its own alert: the road ends without a prompt of the form's.
Reply<LotteryTopUpBill> shownItself(const std::string& text) { return Reply<LotteryTopUpBill>::notSent(text, true); }

}  // namespace

// Both huds are shown on the window, not in the form's own view, so they would stay on the screen
// after the form has gone.
TicketRechargeViewController::~TicketRechargeViewController() {
  if (orderHud_) orderHud_->hide(false);
  if (loadingText_) loadingText_->hide(false);
}

void TicketRechargeViewController::viewDidLoad() {
  // formSections() puts amount_ into its row, so the field is made before the base class sets up
  // the form.
  amount_ = makeTextField(Rect{100, 7, 200, 30}, kAmountPlaceholder);
  const auto& field = amount_->textField();
  field->setBorderStyle(platform::ui::TextBorderStyle::None);
  field->setKeyboardType(platform::ui::KeyboardType::DecimalPad);
  addDoneButtonForDecimalPad(*field);
  PaymentForm::viewDidLoad();
  tableView()->setAllowsSelection(false);
  // makeFooter() also creates remindStr_, so it has to run before send() and
  // hideGradientBackground() use the web view.
  tableView()->setTableFooterView(makeFooter());

  // Placed below the single row and the footer: 44 + 30 + 290 = 364.
  hotlineButton_ = platform::ui::Button::create(Rect{10, kTicketRowHeight + 30 + kFooterHeight, 300, 30});
  hotlineButton_->setTitle(std::string(kHotlinePrefix) + hotlineNumber());
  // The form owns the button and the button owns this handler. A strong pointer here would close a
  // circle and keep the form alive.
  auto weak = platform::weakSelf(this);
  hotlineButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->telAction();
  });
  tableView()->addSubview(hotlineButton_);

  // Without a lottery login there is no request, and the box of rules stays empty.
  if (lottery::StaticVariable::shared().uid()) send();
  hideGradientBackground(*remindStr_);
}

std::vector<FormSection> TicketRechargeViewController::formSections() {
  return {{.rows = {{.label = kAmountLabel, .labelFrame = {10, 7, 90, 30}, .field = amount_, .height = kTicketRowHeight}}}};
}

std::vector<FormCheck> TicketRechargeViewController::formChecks() const {
  return {{.prompt = kEmptyAmount, .passes = [this] { return !amountTextField()->text().empty(); }}};
}

std::shared_ptr<platform::ui::View> TicketRechargeViewController::makeFooter() {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, kFooterHeight});
  const auto& next = nextButton();
  // The button is taken out of its present place and put into the footer, above the box. The box
  // ends at 60 + 220 = 280, inside the footer height of 290.
  next->removeFromSuperview();
  next->setCenter({160, 30});
  footer->addSubview(next);

  auto box = platform::ui::View::create(Rect{10, 60, 300, 220});
  box->setBackgroundColor(platform::ui::Color::white());
  box->layer().cornerRadius = 8;
  auto picture = platform::ui::ImageView::create(platform::ui::Image::named("remind.png"));
  picture->setFrame(Rect{10, 8, 20, 20});
  box->addSubview(picture);
  auto title = platform::ui::Label::create(Rect{36, 8, 200, 20}, kRemindTitle);
  title->setFont(platform::ui::Font::system(16));
  box->addSubview(title);
  remindStr_ = platform::ui::WebView::create(Rect{5, 32, 290, 180});
  remindStr_->setOpaque(false);
  remindStr_->setBackgroundColor(platform::ui::Color::clear());
  remindStr_->setDataDetectorTypes(platform::ui::WebDataDetector::None);
  remindStr_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(platform::sharedSelf(this)));
  box->addSubview(remindStr_);
  footer->addSubview(box);
  return footer;
}

void TicketRechargeViewController::viewWillAppear(bool animated) {
  PaymentForm::viewWillAppear(animated);
  // The flag decides between two ways back: paymentOrder() sets it, so a return from the pay
  // screen empties the field, while a screen that clears it, such as the reader chooser, lets the
  // amount stay.
  if (needClearView() && amount_) amount_->clear();
}

// Goes through the whole tree below the view and hides each image view at whatever depth it lies;
// the view passed in is not hidden itself.
void TicketRechargeViewController::hideGradientBackground(platform::ui::View& view) {
  for (const auto& sub : view.subviews()) {
    if (!sub) continue;
    if (dynamic_cast<platform::ui::ImageView*>(sub.get())) sub->setHidden(true);
    hideGradientBackground(*sub);
  }
}

// --- the road -------------------------------------------------------------------------------------

void TicketRechargeViewController::hideOrderHud() {
  if (orderHud_) orderHud_->hide(false);
  orderHud_.reset();
}

// First step of the road. The callback is put into a shared pointer because the handlers of
// several requests hold it in turn. It is called as an rvalue, which uses it up, so each path must
// call it once and then stop.
void TicketRechargeViewController::sendInquiry(ReplyCallback<LotteryTopUpBill> done) {
  auto window = AppServices::current().window();
  if (window) {
    // Clears huds left on the window first, so that the one remembered in orderHud_ is the only
    // one to take away later.
    Hud::hideAll(*window, false);
    orderHud_ = Hud::showOn(*window, false);
  }
  // The road holds the form (as the form base's inquiry does) until its last step has answered.
  auto self = platform::sharedSelf(this);
  TopUpCallback shared = std::make_shared<ReplyCallback<LotteryTopUpBill>>(std::move(done));
  LotteryTopUpOperations::order(lottery::StaticVariable::shared().uid(), amountTextField()->text(),
                                [self, shared](Reply<lottery::TopUpOrder> reply) {
                                  self->hideOrderHud();
                                  if (!reply.isOk()) {
                                    platform::ui::AlertView::create(kOrderFailed, "", std::string("确定"))->show();
                                    return std::move(*shared)(shownItself(reply.text()));
                                  }
                                  self->createBill(reply.data(), shared);
                                });
}

// Second and third step: registers the order as a bill, then queries that bill. The amount is
// taken from the order and not read again from the field. For a typed "100" amountFen is 10000,
// and the inquiry is given "100.00".
void TicketRechargeViewController::createBill(const lottery::TopUpOrder& order, TopUpCallback done) {
  const int64_t amountFen = PayMoney::fenFromWireText(order.amount).value_or(0);
  LotteryTopUpOperations::createBill(order, [done, amountFen](Reply<std::optional<CreatedBill>> reply) {
    if (reply.isOk() && reply.data()) {
      // Copied because the inquiry answers later, when this reply no longer exists; the inner
      // handler keeps its own copy.
      const CreatedBill created = *reply.data();
      BillsOperations::queryTrans(LotteryTopUpOperations::inquiry(created.billNo, PayMoney::yuanFromFen(amountFen)),
                                  [done, amountFen, created](Reply<InquiredBill> inquired) {
                                    if (!inquired.isOk()) return std::move(*done)(inquired.failureAs<LotteryTopUpBill>());
                                    std::move(*done)(Reply<LotteryTopUpBill>::ok({.amountFen = amountFen,
                                                                                  .billNo = created.billNo,
                                                                                  .cnSName = created.cnSName,
                                                                                  .inquiry = inquired.data()}));
                                  });
      return;
    }
    // Success without data gives no bill number to query, so the road ends here with the
    // unknown-error text.
    if (reply.isOk()) return std::move(*done)(Reply<LotteryTopUpBill>::outcomeUnknown(kUnknownError));
    if (reply.isRefused()) {
      // A refusal may come without words; the alert then falls back to the general error text.
      const std::string text = reply.text().empty() ? Strings::localized("Error_Unknown") : reply.text();
      platform::ui::AlertView::create(Strings::localized("提示"), text, std::string("确认"))->show();
      return std::move(*done)(shownItself(text));
    }
    // Registering a bill moves no money: a lost or unreadable answer is simply asked again by a
    // new Next.
    if (reply.shouldPrompt()) return std::move(*done)(Reply<LotteryTopUpBill>::notSent(kNetworkFailedMessage));
    // Failures that ask for no prompt are passed on as they are, without the network message.
    std::move(*done)(reply.failureAs<LotteryTopUpBill>());
  });
}

// Names the screen to which the receipt returns. The order of the lines is the rank when several
// bet-list screens are set; one that has been destroyed counts as not set, and with none left it
// is the form itself.
std::string TicketRechargeViewController::popControllerClass() const {
  if (!colorBallBuyController_.expired()) return kColorBallClass;
  if (!threeDBuyController_.expired()) return kThreeDClass;
  if (!daLeTouBuyController_.expired()) return kDaLeTouClass;
  if (!athleticsBetViewController_.expired()) return kAthleticsClass;
  return kClassName;
}

// The commit and the receipt carry the amount without the fee, while the red row shows both
// together: 10000 + 150 = 10150 fen. A missing fee counts as 0.
PaymentOrder TicketRechargeViewController::paymentOrder(const LotteryTopUpBill& bill) {
  const int64_t feeFen = bill.inquiry.feeFen.value_or(0);
  const std::string amountYuan = PayMoney::yuanFromFen(bill.amountFen);

  PaymentOrder order(LotteryTopUpOperations::commitRequest(bill.inquiry.sid, bill.billNo, amountYuan));
  order.amountFen = bill.amountFen;
  order.texts = PaymentTexts::card("付款借记卡及密码", false, std::nullopt, kTitle);
  order.traits.businessType = kPayBusinessType;
  ReceiptRows::lotteryAccountTopUp(order.traits);
  result_pages::lotteryTopUp(order.traits);
  order.summary = {Row::sourceWithLeftValue("充值金额", bill.amountFen), Row::sourceWithLeftValue("手续费", feeFen),
                   Row::sourceWithLeftValue("刷卡金额", bill.amountFen + feeFen, true)};
  // The receipt reads the amount as yuan text.
  order.display = {{"K_TRANSACTION_TARGET", bill.billNo},
                   {"K_TRANSACTION_AMOUNT", amountYuan},
                   {"K_TRANSACTION_INFO", bill.inquiry.content.value_or("")},
                   {"POP_CONTROLER", popControllerClass()}};
  // Back on the form after the payment, the amount is gone.
  setNeedClearView(true);
  return order;
}

// --- the rest ---------------------------------------------------------------------------------------

void TicketRechargeViewController::send() {
  // Unlike the road, this request does not hold the form: if the form is closed before the rules
  // arrive, the reply is dropped.
  auto weak = platform::weakSelf(this);
  auto window = AppServices::current().window();
  if (window) Hud::hideAll(*window, false);
  LotteryTopUpOperations::rules([weak](Reply<LotteryTopUpOperations::Rules> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    if (reply.isOk()) {
      const auto& rules = reply.data();
      // A good reply without html leaves the web view as it is and says nothing to the user.
      if (rules.html) screen->remindStr_->loadHTMLString(*rules.html, rules.address);
    } else if (reply.isRefused()) {
      // A refusal stays up until the user has read it.
      platform::ui::AlertView::create("", *ServerTextFailure::why(reply), std::string("确认"))->show();
    } else {
      ServerTextPage::tell(*screen, reply, NVXViewController::kNetworkFailedMessage);
    }
  });
}

void TicketRechargeViewController::backButtonClicked() {
  auto navigation = navigationController();
  const bool fromBetList = !colorBallBuyController_.expired() || !threeDBuyController_.expired() ||
                           !daLeTouBuyController_.expired() || !athleticsBetViewController_.expired();
  // Opened from a bet-list screen, the form is popped from its navigation controller. The
  // dismissal below runs in either case.
  if (fromBetList && navigation) navigation->pop(true);
  dismissModal(true);
}

void TicketRechargeViewController::telAction() {
  auto sheet = platform::ui::ActionSheet::create("是否拨打电话", std::string("取消"),
                                                 std::string("拨打电话：") + hotlineNumber());
  sheet->setOnClicked([](platform::ui::ActionSheet&, int index) {
    // Index 0 is the call button; another choice, such as cancel, ends here.
    if (index != 0) return;
    // openURL() tells whether the call could be handed over. If not, the alert shows the number so
    // that the user can dial it elsewhere.
    if (platform::ui::Application::shared().openURL("tel:" + hotlineNumber())) return;
    platform::ui::AlertView::create(Strings::localized("ServicePhone") + Strings::localized("BuyPhoneNumberText"),
                                    Strings::localized("NoPhone"), Strings::localized("Know"))
        ->show();
  });
  sheet->showIn(*view());
}


// --- field, web view --------------------------------------------------------------------------------

std::optional<bool> TicketRechargeViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                         platform::Range16 range,
                                                                         const std::string& replacement) {
  if (&field != amountTextField().get()) return PaymentForm::shouldChangeCharacters(field, range, replacement);
  // Judges the edit before it is made, from the present text, the range and the replacement, so an
  // edit that is refused never reaches the amount.
  return StringsTool::isMoneyField(field.text(), range, replacement);
}

bool TicketRechargeViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                          platform::ui::WebNavigationType type) {
  // Loads other than a tapped link must go ahead, among them the one started by loadHTMLString();
  // refusing them would leave the box empty.
  if (type != platform::ui::WebNavigationType::LinkClicked) return true;
  platform::ui::Application::shared().openURL(request.url);
  return false;
}

void TicketRechargeViewController::webViewDidStartLoad(platform::ui::WebView&) {
  auto window = AppServices::current().window();
  if (!window) return;
  // Takes away the text of an earlier load first. Otherwise its pointer would be overwritten and
  // nothing here could hide it any more.
  hideLoadingText();
  loadingText_ = Hud::showOn(*window, true);
  loadingText_->setMode(Hud::Mode::Text);
  loadingText_->setLabel(kLoadingText);
}

void TicketRechargeViewController::hideLoadingText() {
  if (loadingText_) loadingText_->hide(true);
  // Dropping the pointer makes a second call do nothing, so finish, failure and a new start may
  // each call this in turn.
  loadingText_.reset();
}

void TicketRechargeViewController::webViewDidFinishLoad(platform::ui::WebView&) { hideLoadingText(); }

void TicketRechargeViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) {
  // A failed load has to remove the loading text as well, or it would stay on the window.
  hideLoadingText();
}

}  // namespace nvx
