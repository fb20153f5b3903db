/*
 * Sells a recharge code through the steps of the payment form it derives from: this code supplies
 * the fields, the checks, the inquiry and the order, and the base decides when to ask for them.
 * viewDidLoad creates the two fields that the other steps read through money() and phone(), so it
 * must have run before them. The inquiry's bill then supplies the "srcsid", fee and card price for
 * the order. A second screen, pushed from the footer button, loads the text describing the
 * business into a web view.
 */
#include "bills/ZhiFubaoRechargeViewController.h"

#include "app/ui/BusiDescOperations.h"
#include "app/ui/ImageViewExt.h"
#include "app/ui/ServerTextPage.h"
#include "bills/BillFormParts.h"
#include "bills/BillsIdentityShapes.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Text16.h"
#include "bills/BillsOperations.h"
#include "bills/ChargeCodeViewController.h"
#include "core/text/StringsTool.h"
#include "pay/SwipeViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;
using Row = TransactionInfoLabelSource;

std::string ZhiFubaoRechargeViewController::formTitle() const { return Strings::localized("AlipayRecharge"); }

void ZhiFubaoRechargeViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  // The form owns the button and the button owns its handler, so a strong reference in the handler
  // would keep the form alive for good.
  auto weak = platform::weakSelf(this);

  money_ = makeAmountField(Rect{111, 8, 200, 30}, Strings::localized("EnterRechargeAmount"));
  money_->textField()->setTag(kMoneyTag);
  money_->editOffset = 40;
  phone_ = makePhoneField(Rect{111, 8, 200, 30}, Strings::localized("PleaseEnterMobileNumber"));
  phone_->textField()->setTag(kPhoneTag);
  phone_->editOffset = 40;

  // The button and the introduction label below have fixed positions outside the sections, so a
  // change to row, header or footer heights does not move them; check for overlap by hand.
  nextButton()->setCenter({160, 285});

  introductionLabel_ = platform::ui::Label::create(Rect{10, 200, 300, 40}, Strings::localized("AlipayRechargeMessage1"));
  introductionLabel_->setFont(Font::system(14));
  introductionLabel_->setNumberOfLines(0);
  introductionLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  tableView()->addSubview(introductionLabel_);

  infoButton_ = platform::ui::Button::create(Rect{10, 0, 300, 40});
  infoButton_->setTitle(Strings::localized("支付宝充值业务说明"));
  infoButton_->setTitleFont(Font::system(14));
  infoButton_->setTitleColor(platform::ui::Color::rgb255(0, 0, 255));
  infoButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto form = weak.lock()) form->gotoZhiFubaoInfo();
  });
}

// Each call wraps the one infoButton_ in a new footer and hands out the same field objects, so
// typed text survives a rebuild of the sections.
std::vector<FormSection> ZhiFubaoRechargeViewController::formSections() {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 40});
  footer->addSubview(infoButton_);
  // Labels end at x = 5 + 100 = 105 and the fields start at 111, which leaves a gap of 6; widening
  // the label means moving the fields too.
  const Rect label{5, 8, 100, 30};
  const auto right = platform::ui::TextAlignment::Right;
  return {{.header = "     支付宝充值金额",
           .headerHeight = 40,
           .rows = {{.label = Strings::localized("RechargeAmount"), .labelFrame = label, .labelAlignment = right,
                     .field = money_}}},
          {.header = "     接收充值码短信的手机号码",
           .headerHeight = 26,
           .rows = {{.label = Strings::localized("MobileNumber"), .labelFrame = label, .labelAlignment = right,
                     .field = phone_, .contactPicker = true}},
           .footer = footer,
           .footerHeight = 40}};
}

// The checks read the fields when they run, not when the list is made. They capture the bare this
// pointer, so the list must not outlive the form.
std::vector<FormCheck> ZhiFubaoRechargeViewController::formChecks() const {
  return {{.prompt = Strings::localized("Error_AmountNotNull"), .passes = [this] { return isPositiveYuan(money()); }},
          {.prompt = Strings::localized("Error_EnterMobileNumber"),
           .passes = [this] { return StringsTool::isPhoneNumber(phone()); }}};
}

// The amount goes out as the yuan text in the field, not as fen.
void ZhiFubaoRechargeViewController::sendInquiry(ReplyCallback<InquiredBill> done) {
  BillsOperations::queryTrans(BillsOperations::inquiry(BillsIdentityShapes::rechargeForm(), "M50003")
                                  .field("amount", money())
                                  .field("mobileno", phone()),
                              std::move(done));
}

// The commit points back to the inquiry through "srcsid", so the order can be built only from a
// bill that has been answered.
PaymentOrder ZhiFubaoRechargeViewController::paymentOrder(const InquiredBill& bill) {
  PaymentOrder order(BillsOperations::commit(BillsIdentityShapes::rechargeForm(), "M20011")
                         .field("mobileno", phone())
                         .field("srcsid", bill.sid)
                         .field("amount", money()));
  // This is the entered recharge amount, not the bill's priceFen: "50" gives 5000 fen, while the
  // fee and the card price appear only as rows.
  order.amountFen = PayMoney::fenFromYuanText(money()).value_or(0);
  order.summary = {Row::sourceWithLeftValue(Strings::localized("RechargeAmount"), order.amountFen),
                   Row::sourceWithLeftValue(Strings::localized("Fee"), bill.feeFen.value_or(0)),
                   Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), bill.priceFen, true),
                   Row::sourceWithLeftValue(Strings::localized("MobileNumber"), StringsTool::handlePhoneNumber(phone()))};
  order.prompt = Strings::localized("AlipayRechargeTips");
  // The true is the flag that the utility hand-over sets for "cardType" 1, so this order takes
  // debit cards only.
  order.texts = PaymentTexts::card(std::nullopt, true);
  order.traits.businessType = 8;
  ReceiptRows::alipayCode(order.traits);
  result_pages::continueInBusiness(order.traits, "继续充值");
  order.display = {{"K_TRANSACTION_INFO", phone()}, {"K_TRANSACTION_AMOUNT", money()}};
  return order;
}

void ZhiFubaoRechargeViewController::gotoZhiFubaoInfo() {
  // Nothing happens when the form is not on a navigation stack.
  if (auto navigation = navigationController()) navigation->push(std::make_shared<ZhiFuBaoIntroViewController>(), true);
}

void ZhiFubaoRechargeViewController::chargeCodeButtonPressed() {
  if (auto navigation = navigationController()) navigation->push(std::make_shared<ChargeCodeViewController>(), true);
}

// --- the description page -----------------------------------------------------------------------

ZhiFuBaoIntroViewController::ZhiFuBaoIntroViewController() { setTitle(kTitle); }

void ZhiFuBaoIntroViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const auto& screen = platform::Device::screen().bounds;
  auto label = platform::ui::Label::create(Rect{16, 5, 200, 50}, kTitle);
  label->setFont(Font::system(18));
  view()->addSubview(label);
  view()->addSubview(ImageViewExt::businessDescContainerBgView());
  // The web view starts at 55, where the title label ends (5 + 50), and keeps 15 free on both
  // sides: a 320 by 480 screen gives it 290 by 300.
  webview_ = platform::ui::WebView::create(Rect{15, 55, screen.width - 30, screen.height - 180});
  webview_->setBackgroundColor(view()->backgroundColor());
  view()->addSubview(webview_);
  // Loading comes last because the reply handler writes into webview_, which must exist by then.
  startLoad();
}

void ZhiFuBaoIntroViewController::startLoad() {
  auto weak = platform::weakSelf(this);
  BusiDescOperations::queryBusiDesc("M50003", [weak](Reply<std::optional<std::string>> reply) {
    // The reply can arrive after the page has been closed; the weak reference then yields nothing
    // and the reply is dropped.
    auto page = weak.lock();
    if (!page) return;
    // Without a text in the reply the web view is left as it is.
    if (auto text = ServerTextPage::textOrTell(*page, reply)) page->webview_->loadHTMLString(*text);
  });
}

}  // namespace nvx
