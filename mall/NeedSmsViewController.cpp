/*
 * Builds the payment page of one mall bill from the record, bill number and merchant name its
 * opener sets, and offers two ways on from it. Paying now runs the base form's road: formChecks
 * guards the amount, sendInquiry asks for the bill, and handOff turns the answer into an order for
 * the pay screen. Texting goes through sendSms to a receipt screen. Both read the amount through
 * amountFen, so an unreadable one stops either before a request is made. Statistics are recorded
 * per item when the page loads, when the pay screen opens and when a payment succeeds.
 */
#include "mall/NeedSmsViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/crypto/Digest.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/ScreenRegistry.h"
#include "core/session/User.h"
#include "core/text/MoneyFormat.h"
#include "core/text/StringsTool.h"
#include "mall/MallCartManagement.h"
#include "mall/MallArea.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "net/DataStatistics.h"
#include "net/ServerTextFailure.h"
#include "pay/PayMoney.h"
#include "pay/PayResultScreen.h"
#include "pay/PaymentOrder.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

constexpr const char* kSmsLog = "NeedSmsViewController";
// The key the text message's MAC is made with; it never leaves this file's digest.
constexpr std::string_view kSmsMacKey = "plokmijnuhbgg#@!))];?/-[er747xxQQ";
// Counted on bare digits: didBeginEditing strips the separators before shouldChangeCharacters
// compares against this.
constexpr size_t kPhoneLength = 11;

// The default size of 14 is also the size creatBillContent measures the amount with; change the
// two together.
std::shared_ptr<platform::ui::Label> smsLabel(Rect frame, std::string text, double size = 14) {
  auto l = platform::ui::Label::create(frame, std::move(text));
  l->setFont(platform::ui::Font::system(size));
  l->setBackgroundColor(platform::ui::Color::clear());
  return l;
}

}  // namespace

std::shared_ptr<NeedSmsViewController> NeedSmsViewController::create() {
  return std::make_shared<NeedSmsViewController>();
}

// Needs the page to be owned by a shared_ptr already, as create() makes it. The callbacks turn the
// result into a weak_ptr, so a late reply or tap finds the page gone instead of keeping it alive.
std::shared_ptr<NeedSmsViewController> NeedSmsViewController::shared() {
  return platform::sharedSelf(this);
}

NeedSmsViewController::~NeedSmsViewController() = default;

// Gives nothing both when the record has no "amount" and when its value cannot be read as whole
// fen; callers treat the two alike.
std::optional<int64_t> NeedSmsViewController::amountFen() const {
  const Json* amount = platform::json::member(billDic_, "amount");
  if (!amount) return std::nullopt;
  return PayMoney::fenFromWire(*amount);
}

// For 12800 fen this is "128.00". An unreadable amount gives an empty string, so whoever sends
// this text must test amountFen() first, as sendSms and formChecks do.
std::string NeedSmsViewController::amountText() const {
  auto fen = amountFen();
  return fen ? PayMoney::yuanFromFen(*fen) : std::string();
}

std::string NeedSmsViewController::orderNo() const { return mall::textOf(billDic_, "orderNo"); }

void NeedSmsViewController::viewDidLoad() {
  InquiryForm<MallBill>::viewDidLoad();
  tableView()->setHidden(true);
  creatBillContent();
  creatSmsContent();
  itemRecords("B00015_6");
  std::weak_ptr<NeedSmsViewController> weak = shared();
  // The observation is kept in paid_, a member of the page, so the handler holds the page weakly;
  // a strong capture could keep the page alive through its own member.
  paid_ = platform::NotificationCenter::shared().observe(SwipeViewController::kSucceedNotification, nullptr,
                                                        [weak](const platform::Notification&) {
                                                          if (auto self = weak.lock()) self->mallPaySuccessed();
                                                        });
}

void NeedSmsViewController::creatBillContent() {
  auto& root = *view();
  const std::pair<const char*, std::string> rows[] = {{"订单号：", orderNo()}, {"诺维萨账单号：", realBillNo_}};
  double y = 15;
  // The rows fall at y = 15 and 45, which leaves y at 75 for the amount's row below the loop.
  for (const auto& [caption, value] : rows) {
    auto c = smsLabel({0, y, 120, 25}, caption);
    c->setTextAlignment(platform::ui::TextAlignment::Right);
    root.addSubview(c);
    root.addSubview(smsLabel({130, y, 180, 25}, value));
    y += 30;
  }
  auto c = smsLabel({0, y, 120, 25}, "付款金额：");
  c->setTextAlignment(platform::ui::TextAlignment::Right);
  root.addSubview(c);
  // An amount the page cannot read is told so, never left a bare "￥元".
  const bool readable = amountFen().has_value();
  const std::string amount = readable ? "￥" + amountText() : std::string(text::kUnreadableAmount);
  auto value = smsLabel({130, y, 120, 25}, amount);
  value->setTextColor(mall::kRed);
  root.addSubview(value);
  // The unit is a label of its own, placed right after the red amount, so its x depends on the
  // amount's measured width: 130 plus that width. An unreadable amount gets no unit.
  const double width = platform::ui::TextMetrics::width(amount, platform::ui::Font::system(14));
  if (readable) root.addSubview(smsLabel({130 + width, y, 20, 25}, "元"));

  // The button belongs to the form, whose table is hidden here, so it is moved onto the page's own
  // view; a tap still takes the form's road.
  const auto& pay = nextButton();
  pay->setTitle("立即支付");
  pay->setCenter({160, 140});
  root.addSubview(pay);
  auto line = platform::ui::ImageView::create(platform::ui::Image::named("line.png"));
  line->setFrame({0, 190, 320, 1});
  root.addSubview(line);
}

void NeedSmsViewController::creatSmsContent() {
  auto& root = *view();
  auto note = smsLabel({10, 200, 300, 60}, "*没有手机刷卡器？您可前往诺维萨便利支付网点，使用账单号付款功能，刷卡付款完成支付");
  note->setNumberOfLines(0);
  root.addSubview(note);
  root.addSubview(smsLabel({10, 290, 80, 40}, "手机号码："));
  phoneNum_ = platform::ui::TextField::create({90, 295, 220, 35});
  phoneNum_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  addDoneButtonForNumberPad(*phoneNum_);
  phoneNum_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  phoneNum_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  // The number is shown in its grouped form; clearPhoneNumber takes the grouping off again for
  // editing and for sending.
  phoneNum_->setText(StringsTool::handlePhoneNumber(User::currentUser().loginName()));
  phoneNum_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(shared()));
  root.addSubview(phoneNum_);
  auto send = ButtonCreater::halfButtonWithText("发送账单号至手机", 0);
  send->setFrame({10, 360, 300, 44});
  std::weak_ptr<NeedSmsViewController> weak = shared();
  send->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->sendSms();
  });
  root.addSubview(send);
}

// Sends one record per item object of the bill, all under the same step code. A record without an
// "items" array sends none, and an entry that is not an object is passed over without stopping the
// rest.
void NeedSmsViewController::itemRecords(const std::string& step) const {
  const Json* items = platform::json::member(billDic_, "items");
  if (!items || !items->is_array()) return;
  auto& statistics = DataStatistics::sharedDataStatistics();
  for (const auto& item : *items) {
    if (!item.is_object()) continue;
    statistics.mallOpenRecord(mall::textOf(item, "id"), MallCartManagement::shareCart().mallSourceId(), step,
                              mall::textOf(item, "number"));
  }
}

// --- the phone field -----------------------------------------------------------------------------

void NeedSmsViewController::didBeginEditing(platform::ui::TextField& field) {
  // Editing works on the plain digits, otherwise separators would count towards the
  // eleven-character limit.
  field.setText(StringsTool::clearPhoneNumber(field.text()));
  auto frame = view()->frame();
  // Lifts the whole page, as the field sits low at y = 295. didEndEditing adds the same 180 back;
  // if the two differ, the page drifts with each edit.
  frame.y -= 180;
  view()->setFrame(frame);
}

void NeedSmsViewController::didEndEditing(platform::ui::TextField& field) {
  auto frame = view()->frame();
  frame.y += 180;
  view()->setFrame(frame);
  field.setText(StringsTool::handlePhoneNumber(field.text()));
}

// Judges the text as it is before the change. An empty field takes exactly "1" and nothing else.
// At 10 characters one more digit is let in; at 11 only a deletion passes, that is an empty
// replacement over a non-empty range, and any other input is refused and gives up the focus.
std::optional<bool> NeedSmsViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                  platform::Range16 range,
                                                                  const std::string& replacement) {
  const std::string& text = field.text();
  if (text.empty()) return replacement == "1";
  if (text.size() < kPhoneLength) return true;
  if (replacement.empty() && range.length > 0) return true;
  field.resignFirstResponder();
  return false;
}

// --- the text message --------------------------------------------------------------------------------

std::string NeedSmsViewController::macAddress() const {
  // The parts are joined without separators, and the order is part of the result. Bill number and
  // amount must be the same texts sendSms puts in "billNo" and "amount", which is why both take
  // them from the same sources.
  std::string input = mall::textOf(billDic_, "merId") + realBillNo_ + amountText();
  input += kSmsMacKey;
  std::string mac = md5Hex(input);
  std::fill(input.begin(), input.end(), '\0');
  return mac;
}

void NeedSmsViewController::sendSms() {
  // The field may hold the grouped or the plain form, depending on whether it is being edited, so
  // it is stripped either way. A page whose field is not built yet counts as an empty number.
  const std::string phone = StringsTool::clearPhoneNumber(phoneNum_ ? phoneNum_->text() : std::string());
  if (phone.empty()) return showPrompt("请输入手机号");
  if (!StringsTool::isPhoneNumber(phone)) return showPrompt("请输入正确的手机号");
  // Without this check amountText() would put an empty amount into both the request and its MAC.
  if (!amountFen()) return showPrompt(Strings::localized("Error_Data"));
  std::weak_ptr<NeedSmsViewController> weak = shared();
  MallOperations::sendSMSmsgInfo({{"mobile", phone},
                                  {"merId", mall::textOf(billDic_, "merId")},
                                  {"orderId", orderNo()},
                                  {"amount", amountText()},
                                  {"billNo", realBillNo_},
                                  {"source", "mobile"},
                                  {"MAC", macAddress()},
                                  {"merSName", cnsName_},
                                  {"EXPIREDTIME", mall::textOf(billDic_, "expiredtime")}},
                                 [weak](Reply<Done> reply) {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   // Success is taken first, then the missing answer, then all
                                   // other failures. A failed reply whose shouldPrompt() is false
                                   // ends here without a message.
                                   if (reply.isOk()) return self->smsSuccess();
                                   // No answer at all (none made, dropped, timed out) is a failed
                                   // connection; an answer that came and is no success, a try again.
                                   if (reply.shouldPrompt() && (reply.isNotSent() || ServerTextFailure::isConnectionFailure(reply)))
                                     return self->showPrompt("网络连接失败");
                                   if (reply.shouldPrompt()) self->showPrompt("发送失败，请重试");
                                 });
}

void NeedSmsViewController::smsSuccess() {
  auto screen = ScreenRegistry::shared().create(PayResultScreen::kReceiptClassName);
  auto receipt = std::dynamic_pointer_cast<PayResultScreen>(screen);
  auto navigation = navigationController();
  // The message has already gone out by now, so a missing screen or navigation is only logged and
  // the user stays on the page.
  if (!receipt || !navigation) {
    platform::log::warning(kSmsLog, "the receipt is not available");
    return;
  }
  const std::string a = amountText();
  receipt->setBusinessType(kSmsBusinessType);
  PaymentTraits traits;
  traits.businessType = kSmsBusinessType;
  ReceiptRows::mallTextedBill(traits);
  result_pages::mallTextedBill(traits);
  receipt->setTraits(traits);
  receipt->setTransactionData(
      Json::object({{"K_TRANSACTION_TARGET", orderNo()}, {"K_TRANSACTION_AMOUNT", a}, {"K_TRANSACTION_INFO", realBillNo_}}));
  receipt->setRetData(Json::object({{"price", a}, {"billno", realBillNo_}}));
  navigation->push(screen, true);
}

// --- paying now ----------------------------------------------------------------------------------------

std::vector<FormCheck> NeedSmsViewController::formChecks() const {
  // The check captures this directly, so the returned list must not be used after the page is
  // gone.
  return {{.prompt = Strings::localized("Error_Data"), .passes = [this] { return amountFen().has_value(); }}};
}

void NeedSmsViewController::sendInquiry(ReplyCallback<MallBill> done) {
  // The callback can be moved from only once, so the lambda shares it through a pointer, and each
  // branch below returns after calling it. The local name hides the shared() method in this scope.
  auto shared = std::make_shared<ReplyCallback<MallBill>>(std::move(done));
  MallOperations::queryBill(realBillNo_, amountText(), [shared](Reply<MallBill> reply) {
    // No answer at all (none made, dropped, timed out) is told in the page's words, whatever its kind.
    if (reply.isNotSent() && !reply.wasCancelled()) return std::move(*shared)(Reply<MallBill>::notSent("网络连接失败"));
    // Only the wording is replaced; the reply stays one of unknown outcome. A cancelled inquiry
    // and any other reply go on unchanged.
    if (reply.isOutcomeUnknown() && ServerTextFailure::isConnectionFailure(reply))
      return std::move(*shared)(Reply<MallBill>::outcomeUnknown("网络连接失败"));
    std::move(*shared)(std::move(reply));
  });
}

void NeedSmsViewController::handOff(const MallBill& bill) {
  const auto amount = amountFen();
  if (!amount) return;
  // For a bill of 12800 fen and a fee of 150 the total is 12950, shown as "129.50". Adding in
  // whole fen avoids rounding.
  const int64_t totalFen = *amount + bill.feeFen;
  const std::string total = PayMoney::yuanFromFen(totalFen);

  // The commit carries the bill's own amount, "128.00" in that example, and the sid of the inquiry
  // just answered; only the order's amount and the texts shown include the fee.
  PaymentOrder order(MallOperations::billCommit(bill.sid, realBillNo_, amountText()));
  order.amountFen = totalFen;
  order.payScreen = PaymentOrder::kMultiPayScreen;
  order.texts = PaymentTexts::card("付款借记卡及密码", /*debitCard=*/false, Strings::localized("立即付款"), "交易详情");
  order.traits.businessType = kBusinessType;
  // A card without a PIN may pay too: the server judges the card.
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  ReceiptRows::mallOrderPaid(order.traits);
  result_pages::mallOrder(order.traits);
  // The wallet is offered beside the card, with the mall's red packets.
  PaymentTraits::WalletOffer wallet;
  wallet.redPacketCode = "0201";
  order.traits.wallet = wallet;
  order.display = Json::object(
      {{"K_TRANSACTION_TARGET", orderNo()}, {"K_TRANSACTION_AMOUNT", total}, {"K_TRANSACTION_INFO", bill.content}});
  using Row = TransactionInfoLabelSource;
  order.summary = {Row::sourceWithLeftValue("订单号", orderNo()), Row::sourceWithLeftValue("诺维萨账单号", realBillNo_),
                   Row::sourceWithLeftValue("付款金额", totalFen, true)};
  // The step is recorded only if the order really opened.
  if (order.open(*this)) itemRecords("B00015_10");
}

void NeedSmsViewController::mallPaySuccessed() { itemRecords("B00015_11"); }

// --- leaving -----------------------------------------------------------------------------------------

void NeedSmsViewController::backButtonPressed() {
  auto alert = platform::ui::AlertView::create("", "购买的商品尚未付款，确定退出？", std::string("取消"), {"确定"});
  alert->setTag(0);
  std::weak_ptr<NeedSmsViewController> weak = shared();
  alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
    // Index 1 is "确定"; any other answer leaves the page as it is.
    if (index != 1) return;
    if (auto self = weak.lock()) self->leave();
  });
  alert->show();
}

void NeedSmsViewController::leave() {
  auto navigation = navigationController();
  // When popToMallArea finds a screen to return to, it has done the whole job. Otherwise the stack
  // is emptied to its root first, so that the mall entry opens from there and not on top of this
  // page.
  if (!navigation || mall::popToMallArea(*navigation)) return;
  navigation->popToRoot(false);
  feature<HomeNavigation>()->gotoFunctionView("B00015");
}

}  // namespace nvx
