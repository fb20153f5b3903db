#include "mall/MallCreatBillViewController.h"

#include <algorithm>

#include "app/ui/HudExt.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/MoneyFormat.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallOrderJournal.h"
#include "net/PaymentJournal.h"
#include "mall/MallOrdersViewController.h"
#include "mall/NeedSmsViewController.h"
#include "net/DataStatistics.h"
#include "net/ServerTextFailure.h"
#include "pay/PayMoney.h"
#include "pay/PayResultScreen.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kOrderLog = "MallCreatBillViewController";
constexpr const char* kSectionTitles[] = {"收货地址", "支付方式", "发票", "优惠劵", "结算信息"};
constexpr double kPromptSeconds = 1.4;
constexpr double kOrderPromptSeconds = 2;

std::shared_ptr<platform::ui::Label> orderLabel(Rect frame, std::string text, double size = 14) {
  auto l = platform::ui::Label::create(frame, std::move(text));
  l->setFont(platform::ui::Font::system(size));
  l->setBackgroundColor(Color::clear());
  return l;
}

std::string couponCountText(int count) { return "您有" + std::to_string(count) + "张优惠劵"; }

// The code's integer value (a number or an integer text), else nothing.
std::optional<int64_t> codeOf(const Json& code) {
  if (code.is_number_integer()) return code.get<int64_t>();
  if (code.is_number_unsigned()) return static_cast<int64_t>(code.get<uint64_t>());
  if (!code.is_string()) return std::nullopt;
  Json wrapper = Json::object({{"v", code}});
  const int64_t sentinel = INT64_MIN;
  const int64_t value = mall::intOf(wrapper, "v", sentinel);
  if (value == sentinel) return std::nullopt;
  return value;
}

// The numbers of the listed orders no longer waiting for their payment (paid, cancelled).
std::vector<std::string> closedOrders(const std::vector<MallListedOrder>& orders) {
  std::vector<std::string> numbers;
  for (const auto& order : orders) {
    if (!order.number.empty() && order.status != mall_order::kToPay) numbers.push_back(order.number);
  }
  return numbers;
}

// The order is paid: under way to the user (the mall's status after the payment) or complete.
bool isPaid(const MallListedOrder& order) {
  return order.status == mall_order::kUnderWay || order.status == mall_order::kComplete;
}

// The order's items as sku and number, in one order.
std::vector<std::pair<std::string, std::string>> itemLines(const Json& members) {
  std::vector<std::pair<std::string, std::string>> lines;
  if (const Json* items = platform::json::member(members, "items"); items && items->is_array())
    for (const auto& item : *items) lines.emplace_back(mall::textOf(item, "skuId"), mall::textOf(item, "number"));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Two orders' members are the same intent: the same goods (items by sku and number) to the same
// address. The rest is the form's: an item's list price or limit differs with the way the form was
// reached (after a login or not), and a fresh form opens with its own pay mode, no coupon and no
// invoice; an order in doubt is looked up with the members it was sent with.
bool isSameGoods(const Json& left, const Json& right) {
  return mall::textOf(left, "deliverAddressId") == mall::textOf(right, "deliverAddressId") &&
         itemLines(left) == itemLines(right);
}

// The listed order is one of these members: the same delivery address, pay mode, goods total and
// items (sku and number).
bool isOrderOf(const MallListedOrder& order, const Json& members) {
  const auto lines = itemLines(members);
  // The address goes by its id in the order sent and as one of the bar-separated parts of the
  // order's "deliverAddress" (the first, before the shown place and street).
  const std::string address = mall::textOf(members, "deliverAddressId");
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t bar = order.deliverAddress.find('|', from);
    parts.push_back(order.deliverAddress.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return !address.empty() && std::find(parts.begin(), parts.end(), address) != parts.end() &&
         order.payMode == mall::intOf(members, "payMode", -2) && order.orderAmount == mall::textOf(members, "amount") &&
         order.items == lines;
}

}  // namespace

std::shared_ptr<MallCreatBillViewController> MallCreatBillViewController::create() {
  return std::make_shared<MallCreatBillViewController>();
}

std::shared_ptr<MallCreatBillViewController> MallCreatBillViewController::shared() {
  return platform::sharedSelf(this);
}

void MallCreatBillViewController::setPostDic(Json postDic) {
  postDic_ = postDic.is_object() ? std::move(postDic) : Json::object();
}

int MallCreatBillViewController::payMode() const {
  const Json* mode = platform::json::member(postDic_, "payMode");
  return static_cast<int>(mode ? codeOf(*mode).value_or(1) : 1);
}

std::optional<int64_t> MallCreatBillViewController::goodsAmountFen() const {
  // An item whose price cannot be read leaves the goods' amount unknown, whatever figure was
  // handed over beside it.
  if (!mall::orderItemsFen(platform::json::valueOrNull(postDic_, "items"))) return std::nullopt;
  const Json* amount = platform::json::member(postDic_, "amount");
  if (!amount) return std::nullopt;
  if (amount->is_number_integer() || amount->is_number_unsigned()) return PayMoney::fenFromWire(*amount);
  if (!amount->is_string()) return std::nullopt;
  // "19800.00" (the cart) or "19800.000000" (buy now): the whole fen before the point.
  const std::string& text = amount->get_ref<const std::string&>();
  const auto dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  if (dot != std::string::npos && text.find_first_not_of("0123456789", dot + 1) != std::string::npos) return std::nullopt;
  return PayMoney::fenFromWireText(whole);
}

std::optional<int64_t> MallCreatBillViewController::couponFen() const {
  return coupon_ ? coupon_->faceValueFen : std::optional<int64_t>(0);
}

std::optional<int64_t> MallCreatBillViewController::totalLessCoupon(std::optional<int64_t> totalFen) const {
  const auto coupon = couponFen();
  return coupon && totalFen ? std::optional<int64_t>(*totalFen - *coupon) : std::nullopt;
}

std::string MallCreatBillViewController::couponUsedText() const {
  const auto coupon = couponFen();
  return "已使用" + couponWord() + "券,优惠" + (coupon ? mall::yuanText(*coupon) + "元" : text::kUnreadableAmount);
}

std::string MallCreatBillViewController::couponWord() const {
  if (!coupon_) return {};
  auto type = codeOf(coupon_->couponType);
  if (type == 1) return "优惠";
  if (type == 3) return "满减";
  return "优惠";
}

// --- building ------------------------------------------------------------------------------------

void MallCreatBillViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Mall_CreatBill"));
  numPrivilege_ = 0;
  privilegeMoneny_.reset();
  privilegeMsg_ = couponCountText(0);

  const Json* support = platform::json::member(postDic_, "supportPay");
  Json mode = "1";
  if (support && support->is_array() && support->size() == 1 && !(*support)[0].is_null()) mode = (*support)[0];
  postDic_["payMode"] = mode;
  if (!platform::json::member(postDic_, "invoiceType")) postDic_["invoiceType"] = "-1";

  auto& root = *view();
  const double width = root.bounds().width;
  const double height = root.bounds().height;
  auto bar = platform::ui::View::create({0, 0, width, 40});
  bar->setBackgroundColor(Color::white());
  bar->addSubview(orderLabel({10, 10, 150, 20}, "商品件数："));
  auto count = orderLabel({160, 10, 150, 20}, std::to_string(mall::intOf(postDic_, "number")));
  count->setTextColor(mall::kRed);
  count->setTextAlignment(platform::ui::TextAlignment::Right);
  bar->addSubview(count);
  root.addSubview(bar);

  tableView_ = platform::ui::TableView::create({0, 40, width, height - 80}, platform::ui::TableViewStyle::Grouped);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(shared()));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(shared()));
  root.addSubview(tableView_);

  auto bottom = platform::ui::View::create({0, height - 40, width, 40});
  bottom->setBackgroundColor(Color::white());
  bottom->addSubview(orderLabel({10, 5, 70, 30}, "总金额:", 18));
  totalLabel_ = orderLabel({80, 5, 140, 30}, "", 18);
  totalLabel_->setTextColor(mall::kRed);
  bottom->addSubview(totalLabel_);
  payButton_ = platform::ui::Button::create();
  payButton_->setFrame({220, 2, 90, 36});
  payButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_pay.png"));
  payButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_pay_down.png"), platform::ui::ControlState::Highlighted);
  payButton_->setTitle(payMode() == 0 ? "确定" : "付款");
  std::weak_ptr<MallCreatBillViewController> weak = shared();
  payButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->createOrder();
  });
  bottom->addSubview(payButton_);
  root.addSubview(bottom);

  auto& statistics = DataStatistics::sharedDataStatistics();
  if (const Json* items = platform::json::member(postDic_, "items"); items && items->is_array()) {
    for (const auto& item : *items) {
      statistics.mallOpenRecord(mall::textOf(item, "id"), MallCartManagement::shareCart().mallSourceId(), "B00015_5",
                                mall::textOf(item, "number"));
    }
  }
  showTotal(priceFen());
  askPrice();
}

void MallCreatBillViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  askCouponCount();
  if (!isFromAdChoose_) askDefaultAddress();
}

std::optional<int64_t> MallCreatBillViewController::priceFen() const {
  if (privilegeMoneny_) return *privilegeMoneny_;
  // The goods' total as the items add up, until the mall prices the order.
  return mall::orderItemsFen(platform::json::valueOrNull(postDic_, "items"));
}

// The total in the page's one money form, whatever changed it: the mall's price, a coupon chosen
// or dropped.
void MallCreatBillViewController::showTotal(std::optional<int64_t> fen) {
  if (totalLabel_) totalLabel_->setText(mall::shownPriceText(fen));
}

// --- the mall's answers ----------------------------------------------------------------------------

void MallCreatBillViewController::askPrice() {
  std::weak_ptr<MallCreatBillViewController> weak = shared();
  const Json* items = platform::json::member(postDic_, "items");
  MallOperations::activityPriceWithPayModel(payMode(), items ? *items : Json::array(), [weak](Reply<int64_t> reply) {
    auto self = weak.lock();
    if (!self) return;
    // A price that does not read is a reply that cannot be judged: its prompt says so.
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text(), kPromptSeconds);
      return;
    }
    self->privilegeMoneny_ = reply.data();
    self->showTotal(self->totalLessCoupon(reply.data()));
    // The discount row is the goods' amount less this price: drawn before it came (or for the
    // pay mode before), it is drawn again.
    if (self->tableView_) self->tableView_->reloadData();
  });
}

void MallCreatBillViewController::askCouponCount() {
  std::weak_ptr<MallCreatBillViewController> weak = shared();
  MallOperations::getcouponNumberWithblock([weak](Reply<CouponNumberEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    Json wrapper = Json::object({{"n", reply.data().totalNumber}});
    self->numPrivilege_ = static_cast<int>(mall::intOf(wrapper, "n"));
    self->privilegeMsg_ = couponCountText(self->numPrivilege_);
    if (self->coupon_) {
      self->privilegeMsg_ = self->couponUsedText();
    }
    if (self->tableView_) self->tableView_->reloadData();
  });
}

void MallCreatBillViewController::askDefaultAddress() {
  std::weak_ptr<MallCreatBillViewController> weak = shared();
  MallOperations::getUseAddressInfo([weak](Reply<std::optional<MallAddress>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // The order made (or that may be) goes to the address it was sent with: the row keeps showing it.
    if (self->orderMayExist()) return;
    if (reply.isOk()) {
      if (!reply.data()) return;
      if (!self->isFromAdChoose_) self->setAddress(*reply.data());
    } else if (reply.isExpired() || reply.wasCancelled()) {
      // An expiry the re-login took over says nothing more; one nobody could take over is told.
      if (reply.shouldPrompt()) self->showPrompt(reply.text(), kPromptSeconds);
      return;
    } else {
      // The user has no address (or it cannot be read): the order waits for one, and the user reads
      // the service's word for why ("无常用收获地址信息", or the refusal that kept the address away).
      self->addressId_.clear();
      self->addressLines_.clear();
      if (reply.shouldPrompt() && !reply.text().empty()) self->showPrompt(reply.text(), kPromptSeconds);
    }
    if (self->tableView_) self->tableView_->reloadData();
  });
}

void MallCreatBillViewController::setAddress(const MallAddress& address) {
  addressId_ = address.id;
  addressLines_ = {address.province + address.city + address.area, address.address,
                   address.perName + "  " + address.mobile};
}

// --- the choosers ------------------------------------------------------------------------------------

void MallCreatBillViewController::didAddressSelected(platform::ui::ViewController& list, const Json& record) {
  if (!refusedOnceOrdered(kAddressFixed)) {
    isFromAdChoose_ = true;
    setAddress(MallAddress::of(record));
    if (tableView_) tableView_->reloadData();
  }
  if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == &list)
    navigation->pop(true);
}

void MallCreatBillViewController::fromWithPayModeNum(platform::ui::ViewController&, const Json& code) {
  const int newMode = static_cast<int>(codeOf(code).value_or(1));
  // The mall's order keeps the pay mode it was made with; the screen does not pretend otherwise.
  if (newMode != payMode() && refusedOnceOrdered(kPayModeFixed)) return;
  if (orderMayExist()) return;
  if (payButton_) payButton_->setTitle(mall::textOf(Json::object({{"c", code}}), "c") == "0" ? "确定" : "付款");
  if (numPrivilege_ != 0 && newMode != payMode()) {
    privilegeMsg_ = couponCountText(numPrivilege_);
    coupon_.reset();
    HudExt::prompt("您刚才修改了支付方式请重新选择优惠券");
  }
  postDic_["payMode"] = code;
  if (tableView_) tableView_->reloadData();
  askPrice();
}

void MallCreatBillViewController::fromWithInvoiceType(platform::ui::ViewController&, const std::string& type,
                                                      const std::string& title) {
  if (refusedOnceOrdered(kInvoiceFixed)) return;
  postDic_["invoiceType"] = type;
  postDic_["invoiceTitle"] = title;
  if (tableView_) tableView_->reloadData();
}

void MallCreatBillViewController::getQueryCuoponEntity(const QueryCouponEntity& chosen) {
  if (refusedOnceOrdered(kCouponFixed)) return;
  const bool same = coupon_ && platform::json::asText(coupon_->pin) == platform::json::asText(chosen.pin);
  if (same) {
    coupon_.reset();
    privilegeMsg_ = couponCountText(numPrivilege_);
    showTotal(priceFen());
  } else {
    coupon_ = chosen;
    privilegeMsg_ = couponUsedText();
    showTotal(totalLessCoupon(priceFen()));
  }
  if (tableView_) tableView_->reloadData();
}

void MallCreatBillViewController::openChooser(const char* className) {
  auto screen = ScreenRegistry::shared().create(className);
  auto navigation = navigationController();
  if (!screen || !navigation) {
    platform::log::warning(kOrderLog, std::string(className) + " is not available");
    return;
  }
  if (auto chooser = std::dynamic_pointer_cast<MallOrderChooser>(screen)) {
    MallOrderChooser::Order order{postDic_, payEntity_, std::nullopt, Json::array(),
                                  std::to_string(goodsAmountFen().value_or(0))};
    if (coupon_) order.pin = platform::json::asText(coupon_->pin);
    // The products of the order: the selected cart items' products, or the buy-now items'.
    const Json items = isFromMallCart_ ? MallCartManagement::shareCart().getSelectedItem()
                                       : platform::json::valueOrNull(postDic_, "items");
    if (items.is_array()) {
      for (const auto& item : items) {
        const Json* info = isFromMallCart_ ? platform::json::member(item, MallCartManagement::kInfo) : &item;
        order.pidArray.push_back(Json::object({{"productId", info ? mall::textOf(*info, "id") : std::string()}}));
      }
    }
    chooser->configure(order, std::static_pointer_cast<MallOrderDelegate>(shared()));
  }
  navigation->push(screen, true);
}

void MallCreatBillViewController::chooseCoupon() { openChooser(kCouponClass); }

// --- the order -------------------------------------------------------------------------------------

Json MallCreatBillViewController::orderMembers() const {
  Json members = Json::object();
  members["deliverAddressId"] = addressId_;
  members["payMode"] = payMode();
  members["invoiceType"] = mall::intOf(postDic_, "invoiceType", -1);
  if (const std::string title = mall::textOf(postDic_, "invoiceTitle"); !title.empty()) members["invoiceTitle"] = title;
  members["invoiceText"] = "";
  members["remark"] = "";
  members["amount"] = goodsAmountFen().value_or(0);
  members["deliveryFee"] = 0;
  const Json* items = platform::json::member(postDic_, "items");
  members["items"] = items && items->is_array() ? *items : Json::array();
  if (coupon_) {
    if (auto pin = platform::json::asText(coupon_->pin)) members["pin"] = *pin;
  }
  return members;
}

bool MallCreatBillViewController::orderMayExist() const { return billDic_ || orderOutcomeUnknown_; }

bool MallCreatBillViewController::refusedOnceOrdered(const char* textKey) const {
  if (!orderMayExist()) return false;
  HudExt::prompt(Strings::localized(textKey));
  return true;
}

void MallCreatBillViewController::createOrder() {
  // A tap while the order is on its way sends nothing more.
  if (orderRunning_) return;
  if (addressId_.empty()) return showPrompt("请设置收货地址");
  // The mall has made this order already: only its bill is asked for again.
  if (billDic_) {
    if (mall::intOf(*billDic_, "payMode", payMode()) == 0) return cashOnDelivery();
    return createBill();
  }
  // An order states its goods' amount: one the client cannot read goes nowhere, not even to the
  // records of orders on their way, and the form stays as the user left it.
  if (!goodsAmountFen()) return showPrompt(text::kUnreadableAmount);
  // One intent, one order: an order that may have been made is looked for before another is made,
  // also one that an earlier screen or run left on its way (unknown, or made and not yet billed).
  if (!orderOutcomeUnknown_) {
    // Of the same goods, not only of the same members: a fresh form of the goods may carry their
    // items otherwise, or open with another pay mode, than the form that sent the order did.
    const Json members = orderMembers();
    for (auto& left : MallOrderJournal::records()) {
      if (!isSameGoods(left.members, members)) continue;
      sentMembers_ = std::move(left.members);
      sentAt_ = left.sent;
      recordedOrderNo_ = std::move(left.orderNo);
      ordersBefore_ = std::move(left.ordersBefore);
      orderOutcomeUnknown_ = true;
      break;
    }
  }
  if (orderOutcomeUnknown_) return lookUpOrder();
  sendOrder();
}

void MallCreatBillViewController::listOrders(
    std::function<void(MallCreatBillViewController&, const std::vector<MallListedOrder>&)> then) {
  std::weak_ptr<MallCreatBillViewController> weak = shared();
  orderRunning_ = true;
  MallOperations::listedOrders([weak, then = std::move(then)](Reply<std::vector<MallListedOrder>> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->orderRunning_ = false;
    // The mall answers a refusal ("没有订单") when the user has none. Any other refusal leaves the
    // user's orders unknown: an order sent, or looked up, without them could be taken for an older
    // one of the same goods (or made twice), so the refusal is told and nothing goes.
    const bool noOrders = reply.isRefused() && reply.text() == "没有订单";
    if (!reply.isOk() && !noOrders) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text(), kOrderPromptSeconds);
      return;
    }
    then(*self, reply.isOk() ? reply.data() : std::vector<MallListedOrder>());
  });
}

void MallCreatBillViewController::sendOrder() {
  sentMembers_ = orderMembers();
  // The account's orders as they stand before this one: the order the mall makes of it is the one
  // that was not among them, whatever the phone's clock says.
  listOrders([](MallCreatBillViewController& self, const std::vector<MallListedOrder>& orders) {
    self.sendOrder(ordersOf(orders, self.sentMembers_));
  });
}

void MallCreatBillViewController::sendOrder(std::set<std::string> ordersBefore) {
  std::weak_ptr<MallCreatBillViewController> weak = shared();
  sentAt_ = platform::clock().wallNow();
  // On disk before the order can leave; it stays until the order's bill exists. Without it nothing
  // goes: an order whose reply was lost would be made again at the next tap.
  if (!MallOrderJournal::sending(sentMembers_, sentAt_, ordersBefore)) {
    platform::ui::AlertView::create("", PaymentJournal::notStartedText(), "确定")->show();
    return;
  }
  ordersBefore_ = std::move(ordersBefore);
  orderRunning_ = true;
  MallOperations::createorder(sentMembers_, [weak](Reply<MallCreatedOrder> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->orderRunning_ = false;
    if (reply.isOutcomeUnknown()) return self->orderOutcomeUnknown(Strings::localized("MallOrderOutcomeUnknown"));
    if (!reply.isOk()) {
      // Refused or never sent: the mall made nothing.
      if (!reply.wasCancelled()) MallOrderJournal::refused(self->sentMembers_);
      if (reply.shouldPrompt()) self->showPrompt(reply.text(), kOrderPromptSeconds);
      return;
    }
    // "OK" without an order object: the mall may have made the order, and nothing here tells which.
    // The user is told so, the cart as it was, and the next tap looks the order up before making
    // another.
    if (!reply.data().isObject) return self->orderOutcomeUnknown(Strings::localized("MallOrderOutcomeUnknown"));
    // An order the client cannot bill (no number, no whole amount) goes no further now; the mall
    // has it, so the next tap looks it up rather than making another.
    if (!reply.data().order) return self->orderOutcomeUnknown(Strings::localized("Error_Data"));
    self->orderKnown(std::move(*reply.data().order));
  });
}

void MallCreatBillViewController::orderOutcomeUnknown(const std::string& text) {
  orderOutcomeUnknown_ = true;
  showPrompt(text, kOrderPromptSeconds);
}

void MallCreatBillViewController::lookUpOrder() {
  // The order looked for is the one sent, whatever the screen shows since.
  MallOrderJournal::Record sought{sentMembers_, recordedOrderNo_, sentAt_, ordersBefore_};
  listOrders([sought = std::move(sought)](MallCreatBillViewController& self, const std::vector<MallListedOrder>& orders) {
    // The orders billed here are read before those listed as paid or cancelled leave the records
    // (none is in doubt any more): an order this phone billed and paid is still not the one sought.
    const std::set<std::string> billed = MallOrderJournal::billedOrders();
    MallOrderJournal::closed(closedOrders(orders));
    OrderMatch match = matchingOrder(orders, sought, billed);
    self.orderOutcomeUnknown_ = false;
    self.recordedOrderNo_.reset();
    self.ordersBefore_.reset();
    if (match.bill) return self.orderKnown(std::move(*match.bill));
    if (match.undecided) return self.askWhichOrder(orders);
    // The order recorded is no longer one to pay (paid, cancelled, gone): its record goes.
    if (sought.orderNo) MallOrderJournal::closed({*sought.orderNo});
    if (match.paid) {
      MallOrderJournal::refused(sought.members);
      return self.tellPaid(*match.paid, orders);
    }
    // Cancelled, or certainly never made (nothing of these goods since): this is a new one, and
    // the orders just listed are those before it. It goes as the form now stands (a fresh form
    // may hold another pay mode, coupon or invoice than the record it found), in place of that record.
    if (const Json members = self.orderMembers(); members != self.sentMembers_) {
      MallOrderJournal::refused(self.sentMembers_);
      self.sentMembers_ = members;
    }
    self.sendOrder(ordersOf(orders, self.sentMembers_));
  });
}

void MallCreatBillViewController::showOrders(const std::string& title, const std::vector<MallListedOrder>& orders,
                                             const std::string& textKey) {
  auto list = MallOrdersViewController::create();
  list->setNeedRefresh(false);
  list->setTitleStr(title);
  Json records = Json::array();
  for (const auto& order : orders) records.push_back(order.record);
  const auto lists = mall_order::Lists::of(records);
  if (const auto* shown = lists.byTitle(title)) list->setShowArray(*shown);
  if (auto navigation = navigationController()) navigation->push(list, true);
  platform::ui::AlertView::create("", Strings::localized(textKey), "确定")->show();
}

void MallCreatBillViewController::tellPaid(const MallListedOrder& paid, const std::vector<MallListedOrder>& orders) {
  // The order this page may have made is paid, very likely on the user's other phone: none is
  // made in its place unasked. The record is gone, so the next tap is the user's own new order.
  orderOutcomeUnknown_ = false;
  showOrders(paid.status == mall_order::kComplete ? mall_order::kCompleteTitle : mall_order::kUnderWayTitle, orders,
             "MallOrderPaidElsewhere");
}

void MallCreatBillViewController::askWhichOrder(const std::vector<MallListedOrder>& orders) {
  // The record stays, undecided: every later tap asks again while an order of these goods waits
  // for its payment, and none takes the order the user left unpaid for the other phone's. This
  // screen's order may still exist: its pay mode stays, and its next tap looks again.
  if (!MallOrderJournal::undecided(sentMembers_)) {
    platform::log::warning(kOrderLog, "an undecided order's record could not be rewritten");
  }
  orderOutcomeUnknown_ = true;
  showOrders(mall_order::kToPayTitle, orders, "MallOrderChooseToPay");
}

MallCreatBillViewController::OrderMatch MallCreatBillViewController::matchingOrder(
    const std::vector<MallListedOrder>& orders, const MallOrderJournal::Record& sought,
    const std::set<std::string>& billed) {
  // Only an order still waiting for its payment is billed: never a paid or cancelled one.
  // A paid one is the user's to look at: whether it was this order or not, no other is made unasked.
  auto verdictOf = [&](const MallListedOrder& order) -> OrderMatch {
    if (order.status == mall_order::kToPay) return {order.bill, false, std::nullopt};
    if (isPaid(order)) return {std::nullopt, false, order};
    return {};
  };
  if (sought.orderNo) {
    for (const auto& order : orders) {
      if (order.number == *sought.orderNo && isOrderOf(order, sought.members)) return verdictOf(order);
    }
    return {};
  }
  // Without a number, the orders of these goods that were not there before the record, and never
  // billed here, may be its order: an older order of the same goods, billed and left unpaid, or
  // listed before it was sent, is another intent's.
  std::vector<const MallListedOrder*> mayBeIt;
  for (const auto& order : orders) {
    const std::string& number = order.number;
    if (number.empty() || billed.count(number) > 0 || !isOrderOf(order, sought.members)) continue;
    if (sought.ordersBefore && sought.ordersBefore->count(number) > 0) continue;
    mayBeIt.push_back(&order);
  }
  if (sought.ordersBefore && mayBeIt.size() == 1) return verdictOf(*mayBeIt.front());
  // Which of them was this one cannot be told: one waiting for its payment is the user's to
  // choose; else a paid one is the user's to look at; else (cancelled) nothing is left of it.
  const bool waiting = std::any_of(mayBeIt.begin(), mayBeIt.end(),
                                   [](const MallListedOrder* order) { return order->status == mall_order::kToPay; });
  if (waiting) return {std::nullopt, true, std::nullopt};
  for (const auto* order : mayBeIt)
    if (isPaid(*order)) return {std::nullopt, false, *order};
  return {};
}

std::set<std::string> MallCreatBillViewController::ordersOf(const std::vector<MallListedOrder>& orders,
                                                            const Json& members) {
  std::set<std::string> numbers;
  for (const auto& order : orders) {
    if (!order.number.empty() && isOrderOf(order, members)) numbers.insert(order.number);
  }
  return numbers;
}

void MallCreatBillViewController::orderKnown(Json order) {
  // The ordered items leave the cart once the order is known, whatever becomes of its bill.
  if (isFromMallCart_) MallCartManagement::shareCart().removeSelectedItem();
  const std::string number = mall::textOf(order, "orderNo");
  // The pay mode the order was made with.
  const int mode = mall::intOf(sentMembers_, "payMode", payMode());
  order["payMode"] = mode;
  billDic_ = std::move(order);
  if (mode == 0) {
    // Paid on delivery: nothing more is asked of the server, the order is done here.
    MallOrderJournal::settled(number, &sentMembers_);
    return cashOnDelivery();
  }
  // Until its bill exists the order stays on record: the next order of these members, in this
  // run or the next, goes on with it.
  MallOrderJournal::made(sentMembers_, number);
  createBill();
}

void MallCreatBillViewController::cashOnDelivery() {
  if (!billDic_) return;
  auto& statistics = DataStatistics::sharedDataStatistics();
  if (const Json* items = platform::json::member(*billDic_, "items"); items && items->is_array()) {
    for (const auto& item : *items)
      statistics.mallOpenRecord(mall::textOf(item, "id"), MallCartManagement::shareCart().mallSourceId(), "B00015_11",
                                mall::textOf(item, "number"));
  }
  auto screen = ScreenRegistry::shared().create(PayResultScreen::kReceiptClassName);
  auto receipt = std::dynamic_pointer_cast<PayResultScreen>(screen);
  auto navigation = navigationController();
  if (!receipt || !navigation) {
    platform::log::warning(kOrderLog, "the receipt is not available");
    return;
  }
  // The amount to pay on delivery as the order states it; one that cannot be read is told so, not
  // as an order of 0.00 to pay.
  const std::string amount = mall::shownYuanText(mall::shownFenOf(*billDic_, "amount"));
  receipt->setBusinessType(27);
  PaymentTraits traits;
  traits.businessType = 27;
  ReceiptRows::mallCashOnDelivery(traits);
  result_pages::mallOrder(traits);
  receipt->setTraits(traits);
  receipt->setTransactionData(
      Json::object({{"K_TRANSACTION_TARGET", mall::textOf(*billDic_, "orderNo")}, {"K_TRANSACTION_AMOUNT", amount}}));
  receipt->setRetData(Json::object({{"price", amount}}));
  navigation->push(screen, true);
}

void MallCreatBillViewController::createBill() {
  if (!billDic_) return;
  std::weak_ptr<MallCreatBillViewController> weak = shared();
  MallOperations::createBill(*billDic_, [weak](Reply<MallCreatedBill> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      // No answer at all (none made, dropped, timed out) is a failed connection.
      if (reply.shouldPrompt() && (reply.isNotSent() || ServerTextFailure::isConnectionFailure(reply)))
        return self->showPrompt("网络连接失败");
      if (reply.shouldPrompt()) self->showPrompt(reply.text(), kPromptSeconds);
      return;
    }
    MallOrderJournal::settled(mall::textOf(*self->billDic_, "orderNo"));
    self->realBillNo_ = reply.data().billno;
    self->cnsName_ = reply.data().cnsName;
    auto page = NeedSmsViewController::create();
    page->setRealBillNo(self->realBillNo_);
    page->setCnsName(self->cnsName_);
    page->setBillDic(*self->billDic_);
    if (auto navigation = self->navigationController()) navigation->push(page, true);
  });
}

// --- the table -----------------------------------------------------------------------------------------

int MallCreatBillViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

std::optional<double> MallCreatBillViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row == 0) return 30;
  if (path.section == 0 && !addressId_.empty()) return 3 + 3 * 20 + 2 * 2 + 3 + 5;
  if (path.section == 4) return 100;
  return 44;
}

std::shared_ptr<platform::ui::TableViewCell> MallCreatBillViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  auto& content = *cell->contentView();
  if (path.row == 0) {
    cell->setBackgroundColor(Color::rgb255(228, 228, 228));
    content.addSubview(orderLabel({20, 5, 200, 20}, kSectionTitles[path.section]));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  if (path.section < 4) cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  switch (path.section) {
    case 0:
      if (addressId_.empty()) {
        content.addSubview(orderLabel({20, 10, 250, 24}, "请设置收货地址", 16));
      } else {
        double y = 3;
        for (const auto& line : addressLines_) {
          content.addSubview(orderLabel({12, y, 288, 20}, line));
          y += 22;
        }
      }
      break;
    case 1: {
      const int mode = payMode();
      const std::string name = mode == 0 ? "货到付款" : mode == 2 ? "支付宝付款" : "诺维萨支付";
      std::string note;
      if (mode == 0) note = mall::textOf(Json::object({{"n", payEntity_.auoHuoDao}}), "n");
      if (mode == 1) note = mall::textOf(Json::object({{"n", payEntity_.auoNuvexa}}), "n");
      content.addSubview(orderLabel({20, 10, 80, 24}, name));
      auto red = orderLabel({100, 10, 190, 24}, note, 12);
      red->setTextColor(mall::kRed);
      content.addSubview(red);
      break;
    }
    case 2:
      content.addSubview(orderLabel({20, 10, 250, 24}, mall::intOf(postDic_, "invoiceType", -1) == 0 ? "普通发票" : "无需发票"));
      break;
    case 3:
      content.addSubview(orderLabel({20, 10, 250, 24}, privilegeMsg_));
      break;
    default: {
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
      const auto goods = goodsAmountFen();
      // Before the mall's price for the pay mode has come, no discount is known: none is shown.
      std::optional<int64_t> discount = 0;
      if (privilegeMoneny_) discount = goods ? std::optional<int64_t>(*goods - *privilegeMoneny_) : std::nullopt;
      const std::pair<const char*, std::string> lines[] = {
          {"商品金额", mall::shownPriceText(goods)},
          {"支付折扣", "-            " + mall::shownPriceText(discount)},
          {"优惠券", "-            " + mall::shownPriceText(couponFen())}};
      double y = 5;
      for (const auto& [caption, value] : lines) {
        content.addSubview(orderLabel({50, y, 80, 28}, caption));
        auto v = orderLabel({130, y, 170, 28}, value);
        v->setTextColor(mall::kRed);
        content.addSubview(v);
        y += 30;
      }
      break;
    }
  }
  return cell;
}

void MallCreatBillViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row != 1) return;
  // The order the mall has (or may have) is billed as it was made: once it exists, no row opens
  // a chooser whose choice the bill would not carry.
  static constexpr const char* kFixed[] = {kAddressFixed, kPayModeFixed, kInvoiceFixed, kCouponFixed};
  if (path.section > 3 || refusedOnceOrdered(kFixed[path.section])) return;
  switch (path.section) {
    case 0:
      isFromAdChoose_ = false;
      openChooser(kAddressListClass);
      break;
    case 1: openChooser(kPayModeClass); break;
    case 2: openChooser(kInvoiceClass); break;
    default: chooseCoupon(); break;
  }
}

}  // namespace nvx
