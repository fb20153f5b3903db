/*
 * Shows the account top-up form and sends its amount as an order. Loading the view builds the form
 * and, for a user with an id, fetches a notice into the reminder box; the web view's delegate
 * calls put up and remove the loading overlay meanwhile. Submitting checks the amount, sets a
 * running flag and keeps the request's stub; the reply clears both, except when the outcome is
 * unknown, where the flag stays set and a pending page is pushed. Callbacks hold the screen
 * weakly, so a late reply finds nothing to touch. Separate helpers translate phone-card choices
 * into codes, amounts and messages.
 */
#include "lottery/core/JVQChargeTwoViewController.h"

#include <algorithm>

#include "lottery/core/ChargeViewController.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryAccountOperations.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryTextPage.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> topUpCaption(Rect frame, const char* text, double size, platform::ui::Color colour,
                                                  platform::ui::TextAlignment alignment) {
  auto label = platform::ui::Label::create(frame, Strings::localized(text));
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(colour);
  label->setTextAlignment(alignment);
  return label;
}

// A picture that is not found gives nullopt, and the button is then set up without it. The caps of
// 10 on both axes keep the corners undistorted at any button size.
std::optional<platform::ui::Image> stretched(const char* name) {
  auto picture = platform::ui::Image::named(name);
  if (!picture) return std::nullopt;
  return picture->stretchable(10, 10);
}

}  // namespace

// Leaving the screen cancels a request still under way and takes down the overlay, which would
// otherwise wait for a page event that no longer has a receiver.
JVQChargeTwoViewController::~JVQChargeTwoViewController() {
  if (stub_) stub_->cancel();
  removeLoading();
}

// The choice lives in the top-up menu, held weakly: once the menu has gone the mode reads 0, which
// submit() treats as an amount form.
int JVQChargeTwoViewController::mode() const {
  auto menu = chargeViewController_.lock();
  return menu ? menu->selected() : 0;
}

// Accepts one to nine ASCII digits. \"0\" and \"007\" pass; \"12.5\", \"-3\" and a ten-digit text
// do not. Nine digits at most also keep the value within a 32-bit int.
bool JVQChargeTwoViewController::isWholeAmount(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Finds the first row whose mode and card type fit, then the amount within it; an amount not
// listed takes that row's fallback code. Mode 2 with \"移动江苏卡\" and \"50元\" gives 1102, with
// \"100元\" it gives 1103. A mode without a row gives 0.
int JVQChargeTwoViewController::cardCode(int mode, const std::string& cardType, const std::string& amountText) {
  struct CardCodes {
    int mode;
    const char* cardType;  // nullptr: any
    std::initializer_list<std::pair<const char*, int>> byAmount;
    int otherwise;
  };
  // Row order matters: the mode 2 row that takes any card type must stay behind the three named
  // ones, or it would answer for them with 1204.
  static const CardCodes kCardCodes[] = {
      {2, "移动全国卡", {{"10元", 1001}, {"30元", 1002}, {"50元", 1003}, {"100元", 1004}}, 1005},
      {2, "移动江苏卡", {{"30元", 1101}, {"50元", 1102}}, 1103},
      {2, "移动浙江卡", {{"20元", 1201}, {"30元", 1202}, {"50元", 1203}}, 1204},
      {2, nullptr, {}, 1204},
      {3, nullptr, {{"20元", 2001}, {"30元", 2002}, {"50元", 2003}}, 2004},
      {4, nullptr, {{"50元", 3001}}, 3002},
  };
  for (const auto& codes : kCardCodes) {
    // A null card type in the row matches whatever was passed in.
    if (codes.mode != mode || (codes.cardType && cardType != codes.cardType)) continue;
    for (const auto& [amount, code] : codes.byAmount) {
      if (amountText == amount) return code;
    }
    // The search ends at the first fitting row even if the amount is not in it; later rows are not
    // tried.
    return codes.otherwise;
  }
  return 0;
}

// Maps the label shown for a card to the decimal text of the order: \"50元\" becomes \"50.00\". The
// label must match exactly; an unlisted one such as \"500元\" becomes \"0.00\".
std::string JVQChargeTwoViewController::cardAmount(const std::string& amountText) {
  static constexpr std::pair<const char*, const char*> kAmounts[] = {
      {"10元", "10.00"}, {"20元", "20.00"}, {"30元", "30.00"}, {"50元", "50.00"}, {"100元", "100.00"}, {"300元", "300.00"}};
  for (const auto& [text, amount] : kAmounts) {
    if (amountText == text) return amount;
  }
  return "0.00";
}

// Results count from 1, so result 6 reads entry 5, \"密码错误\". The 13 texts cover 1 to 13; 0,
// negative values and 14 upward ask the user to try again. A new text must be added at the end, or
// the later results change their meaning.
std::string JVQChargeTwoViewController::phoneCardResultText(int result) {
  static constexpr const char* kResults[] = {
      "充值成功，但到账可能延迟", "充值失败",       "卡号位数不正确", "密码位数不正确",         "充值金额不符",
      "密码错误",               "密码尝试过多",   "无效卡或此卡已被使用", "充值卡类型不正确", "卡号或密码必须为数字",
      "服务器繁忙",             "用户已经被锁定", "您使用的充值卡为地方专用卡，不能支付"};
  if (result < 1 || result > static_cast<int>(std::size(kResults))) return Strings::localized("请重试");
  return Strings::localized(kResults[result - 1]);
}

// Gathers a phone-card order from the user's id, the menu's mode and the values given; it neither
// checks nor sends them.
LotteryOperations::PhoneCardTopUp JVQChargeTwoViewController::makeData(const std::string& cardType,
                                                                       const std::string& amountText,
                                                                       const std::string& number,
                                                                       const std::string& password) const {
  LotteryOperations::PhoneCardTopUp order;
  order.uid = StaticVariable::shared().uid();
  const std::string name = title();
  // The carrier comes from the screen's title and not from the mode: the two titles compared here
  // give 1 and 2, and any other title gives 3.
  order.carrier = name == "中国移动充值卡充值" ? 1 : name == "中国联通充值卡充值" ? 2 : 3;
  order.cardCode = cardCode(mode(), cardType, amountText);
  order.number = number;
  order.password = password;
  order.amount = cardAmount(amountText);
  return order;
}

void JVQChargeTwoViewController::viewDidLoad() {
  addLotteryBackground(*view());
  scrollView_ = platform::ui::ScrollView::create(Rect{0, 0, 320, 450});
  scrollView_->setBackgroundColor(platform::ui::Color::clear());
  scrollView_->setContentSize({320, 490});
  view()->addSubview(scrollView_);
  // Button actions capture this weak pointer, since the screen owns the views that own the
  // actions; a strong one would form a cycle.
  const std::weak_ptr<JVQChargeTwoViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->cancelOne();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  // A freshly built form starts unlocked.
  zfbRunning_ = false;
  setTitle(Strings::localized("账户充值"));
  const auto grey = platform::ui::Color::gray(0.4);
  scrollView_->addSubview(topUpCaption(Rect{25, 20, 60, 30}, "充值金额", 15, grey, platform::ui::TextAlignment::Right));
  z_moneyTF_ = platform::ui::TextField::create(Rect{100, 20, 200, 30});
  z_moneyTF_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  z_moneyTF_->setPlaceholder(Strings::localized("充值金额请填写整数"));
  // The number pad only steers typing; submit() still checks the text, which can arrive by other
  // ways such as pasting.
  z_moneyTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  z_moneyTF_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  z_moneyTF_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  z_moneyTF_->setBackgroundColor(platform::ui::Color::white());
  z_moneyTF_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(platform::sharedSelf(this)));
  scrollView_->addSubview(z_moneyTF_);

  auto submitBtn = platform::ui::Button::create(Rect{25, 60, 275, 30});
  submitBtn->setBackgroundImage(stretched("提交信息.png"));
  submitBtn->setTitle(Strings::localized("提交信息"));
  submitBtn->setTitleColor(platform::ui::Color::white());
  submitBtn->setTitleFont(platform::ui::Font::system(14));
  submitBtn->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->submit();
  });
  scrollView_->addSubview(submitBtn);

  auto remindBtn = platform::ui::View::create(Rect{10, 100, 300, 220});
  remindBtn->setBackgroundColor(platform::ui::Color::white());
  remindBtn->layer().cornerRadius = 10;
  remindBtn->layer().borderWidth = 2;
  remindBtn->layer().borderColor = platform::ui::Color::white();
  auto remindLogo = platform::ui::ImageView::create(platform::ui::Image::named("remind.png"));
  remindLogo->setFrame(Rect{15, 15, 30, 30});
  remindBtn->addSubview(remindLogo);
  remindBtn->addSubview(topUpCaption(Rect{50, 15, 50, 30}, "提醒", 16, platform::ui::Color::rgb255(38, 117, 36),
                                     platform::ui::TextAlignment::Left));
  remindStr_ = platform::ui::WebView::create(Rect{5, 50, 290, 160});
  remindStr_->setBackgroundColor(platform::ui::Color::white());
  remindStr_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(platform::sharedSelf(this)));
  remindBtn->addSubview(remindStr_);
  scrollView_->addSubview(remindBtn);

  auto telBtn = platform::ui::Button::create(Rect{10, 340, 300, 30});
  telBtn->setBackgroundImage(stretched("Buy0.png"));
  telBtn->setBackgroundImage(stretched("Buy1.png"), platform::ui::ControlState::Highlighted);
  // The number itself is looked up as a localized string under the key ServicePhoneNumber.
  telBtn->setTitle(Strings::localized("诺维萨客服热线：") + Strings::localized("ServicePhoneNumber"));
  telBtn->setTitleColor(platform::ui::Color::black());
  telBtn->setTitleFont(platform::ui::Font::system(13));
  telBtn->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->telAction();
  });
  auto arrow = platform::ui::ImageView::create(platform::ui::Image::named("expand.png"));
  arrow->setFrame(Rect{280, 5, 12, 19});
  telBtn->addSubview(arrow);
  scrollView_->addSubview(telBtn);

  // Last, because the reply writes into remindStr_, which has to exist by then. Without a user id
  // no notice is requested.
  if (StaticVariable::shared().uid()) send();
}

// Fetches the top-up notice and hands the reply, good or bad, to the shared text page helper, with
// the reminder box as its target.
void JVQChargeTwoViewController::send() {
  const std::weak_ptr<JVQChargeTwoViewController> weak = platform::weakSelf(this);
  LotteryAccountOperations::notice(LotteryAccountOperations::kTopUpNotice, [weak](Reply<LotteryNotice> reply) {
    if (auto self = weak.lock()) LotteryTextPage::showOrTell(reply, *self->remindStr_);
  });
}

// Checks run from cheapest to last: a request under way, the mode, an empty field, a text that is
// no whole number. Only then is the form locked and the order sent.
void JVQChargeTwoViewController::submit() {
  // A second tap while an order is open must not create another one; it is only recorded as a
  // step.
  if (zfbRunning_) {
    DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_10"));
    return;
  }
  const int selected = mode();
  const std::string amount = z_moneyTF_ ? z_moneyTF_->text() : std::string();
  if (selected > 1) return;  // the phone-card modes have no form to send
  if (amount.empty()) {
    showLotteryAlert("请填写充值金额");
    return;
  }
  // Digits go as typed, 0 included: the lottery server judges the amount, and an order of
  // nothing moves no money. Only a text that is no whole number stays here.
  if (!isWholeAmount(amount)) {
    showLotteryAlert("充值金额请填写整数");
    return;
  }
  // Set before the request goes out, so no tap can slip in between. requestFinishedNew() decides
  // whether it is cleared.
  zfbRunning_ = true;
  const std::weak_ptr<JVQChargeTwoViewController> weak = platform::weakSelf(this);
  // The stub is kept so that the destructor can cancel the request.
  stub_ = LotteryOperations::payServiceTopUp(StaticVariable::shared().uid(), amount,
                                             [weak](Reply<LotteryPayServiceTopUp> reply) {
                                               if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
                                             });
}

// Sorts the reply by what it says about the order: cancelled does nothing, unknown keeps the lock,
// and a definite answer releases the form before its result is read.
void JVQChargeTwoViewController::requestFinishedNew(Reply<LotteryPayServiceTopUp> reply) {
  // Comes first, so that a cancelled request neither raises an alert nor unlocks the form.
  if (reply.wasCancelled()) return;
  if (reply.kind() == ReplyKind::OutcomeUnknown) {
    // The order may stand: only the pending page, and the form stays locked.
    if (auto navigation = navigationController()) navigation->push(std::make_shared<TopUpPendingController>(), true);
    return;
  }
  // From here the outcome is definite, so a new order cannot double this one.
  stub_.reset();
  zfbRunning_ = false;
  if (!reply.isOk()) {
    // The server's refusal (3000) carries no result, and every result but 1 and 2 reads "请重试";
    // nothing was ordered, so the user may try again.
    showLotteryAlert(reply.isRefused() ? "请重试" : reply.text());
    return;
  }
  // Read only after the isOk() check above, as a failed reply has no result to rely on. The number
  // is stored whatever the result.
  orderNo_ = reply.data().orderNo;
  if (reply.data().result == 1) return;
  showLotteryAlert(reply.data().result == 2 ? "订单处理失败" : "请重试");
}

// Goes to the bottom of the stack and not one screen back, so the top-up menu is left as well.
void JVQChargeTwoViewController::cancelOne() {
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

// The sheet reports the choice to actionSheetClickedButtonAtIndex(), which places the call.
void JVQChargeTwoViewController::telAction() { showLotteryHotlineSheet(platform::weakSelf(this)); }

// Only the first button calls; any other index just lets the sheet close.
void JVQChargeTwoViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  if (index == 0) callLotteryHotline();
}

std::optional<bool> JVQChargeTwoViewController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// Only a tapped link is turned away and given to the system. Other loads must be let through,
// since the notice itself arrives as one and the box would stay empty.
bool JVQChargeTwoViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                        platform::ui::WebNavigationType type) {
  if (type != platform::ui::WebNavigationType::LinkClicked) return true;
  platform::ui::Application::shared().openURL(request.url);
  return false;
}

void JVQChargeTwoViewController::webViewDidStartLoad(platform::ui::WebView&) {
  // Clears an earlier overlay first: a second start without a finish would otherwise drop the only
  // pointer to it and leave it on screen.
  removeLoading();
  loadingView_ = LoadingView::loadingViewInView2(*view(), "加载中...");
}

void JVQChargeTwoViewController::webViewDidFinishLoad(platform::ui::WebView&) { removeLoading(); }

// A failed page would otherwise leave the overlay over the form for good.
void JVQChargeTwoViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) {
  removeLoading();
}

// May be called at any time and repeatedly, as the start, finish, failure and destructor paths do;
// after the first call the pointer is empty and nothing happens.
void JVQChargeTwoViewController::removeLoading() {
  if (loadingView_) loadingView_->removeView();
  loadingView_.reset();
}

// Offers no way to send again, only the text and a back button.
void TopUpPendingController::viewDidLoad() {
  addLotteryBackground(*view());
  setTitle(Strings::localized("充值结果未知"));
  // The page's own words say the outcome is unknown: its title shows only where a bar does.
  auto text = platform::ui::Label::create(
      Rect{15, 30, 290, 90}, Strings::localized("充值请求已发出，结果未知，请勿重复提交。请稍后在充值记录中查看处理结果。"));
  text->setNumberOfLines(0);
  text->setBackgroundColor(platform::ui::Color::clear());
  view()->addSubview(text);
  const std::weak_ptr<TopUpPendingController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    // The screen or its navigation may be gone by the time of the tap. Going to the root skips the
    // form below, which is still locked.
    if (auto navigation = self ? self->navigationController() : nullptr) navigation->popToRoot(true);
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
}

void TopUpPendingController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Pushed on the host's stack, whose bar the home screen hides, the page would have neither its
  // title nor its way back.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

}  // namespace nvx::lottery
