/*
 * Shows one mall order and, on a second screen, its goods. The order's JSON has to be set before
 * the view loads, because loading turns it once into the texts, goods records and amount that the
 * table callbacks and the goods screen then read. Paying goes from a status check through a
 * request that creates the bill to the payment page. Cancelling asks first, sends its request,
 * marks the orders list for a refresh and steps back after a short delay. Button presses and
 * replies reach the screens through weak pointers, so a late one finds nothing to act on.
 */
#include "mall/MallOrdersDisplayViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "core/text/MoneyFormat.h"
#include "core/text/TextExt.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLabels.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallOrderJournal.h"
#include "mall/MallOrdersViewController.h"
#include "mall/MallProductFetch.h"
#include "mall/MallProductDetailViewController.h"
#include "mall/NVXExpandView.h"
#include "mall/NeedSmsViewController.h"
#include "net/DataStatistics.h"
#include "net/RequestSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::IndexPath;

constexpr double kHeaderHeight = 30;
// Both screens end in a footer of this height and take it off the height of the view above it.
constexpr double kFooterHeight = 40;
// Font size and gap serve both the measured row height and the view drawn in that row, which have
// to agree.
constexpr double kAddressFontSize = 14;
constexpr double kAddressGap = 2;
constexpr double kCancelledPopSeconds = 1.4;
constexpr Color kCaptionGrey = Color::gray(0.894);

// The text of a value when it is a text, else "".
std::string textOnly(const Json& object, std::string_view key) {
  const Json* v = platform::json::member(object, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Empty parts are kept, so there is one part more than there are bars: "7|A||C" gives "7", "A", ""
// and "C", and an empty text gives one empty part. The address code relies on this, as it picks
// parts by position.
std::vector<std::string> splitBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t bar = text.find('|', start);
    // The last part has no bar after it and runs to the end of the text.
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

std::shared_ptr<platform::ui::View> bar(platform::ui::Rect frame) {
  auto view = platform::ui::View::create(frame);
  view->setBackgroundColor(Color::white());
  return view;
}

}  // namespace

// The order's factPrice becomes the record's salePrice, which is the field goodsTotalFen
// multiplies by the count. The fields read with textOnly become an empty text when the order holds
// a number or nothing there.
Json cartItemOfOrderItem(const Json& item) {
  Json info = Json::object();
  info["id"] = mall::textOf(item, "id");
  info["salePrice"] = mall::textOf(item, "factPrice");
  for (const char* key : {"costPrice", "thumbnail", "title", "limitNumber"}) info[key] = mall::textOf(item, key);
  for (const char* key : {"factPrice", "cuXiaoYu", "subtitle", "productSource"}) info[key] = textOnly(item, key);
  // The attributes keep whatever JSON type the order gives them; a missing or null value becomes
  // an empty text, so the record has the field either way.
  const Json* skuAttrs = platform::json::member(item, "skuAttrs");
  return Json::object({{MallCartManagement::kInfo, info},
                       {MallCartManagement::kCount, mall::textOf(item, "number")},
                       {MallCartManagement::kSku, mall::textOf(item, "skuId")},
                       {MallCartManagement::kOtherInfo, Json::object()},
                       {MallCartManagement::kSkuStr, skuAttrs && !skuAttrs->is_null() ? *skuAttrs : Json("")}});
}

// --- the detail --------------------------------------------------------------------------------------

std::shared_ptr<MallOrdersDisplayViewController> MallOrdersDisplayViewController::create() {
  return std::make_shared<MallOrdersDisplayViewController>();
}

std::shared_ptr<MallOrdersDisplayViewController> MallOrdersDisplayViewController::shared() {
  return platform::sharedSelf(this);
}

// A value that is no object becomes an empty order, so later lookups simply find no fields. Call
// it before the view loads: a later call would reach the fields read straight from billInfo_, such
// as the settlement, but not the address, goods or amount already derived.
void MallOrdersDisplayViewController::setBillInfo(Json order) {
  billInfo_ = order.is_object() ? std::move(order) : Json::object();
}

// The derived fields are filled before the table is created, because its height and cell callbacks
// read them.
void MallOrdersDisplayViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  view()->setBackgroundColor(Color::black());
  // A missing payMode reads as 0 and, like an unlisted value such as 7, takes the default text.
  switch (mall::intOf(billInfo_, "payMode", 0)) {
    case 2: payMode_ = Strings::localized("Mall_PayMode_ZFB"); break;
    case 1: payMode_ = Strings::localized("Mall_PayMode_NVX"); break;
    default: payMode_ = Strings::localized("Mall_PayMode_Home"); break;
  }
  // The fallback -2 keeps a missing type apart from -1, which has a text of its own; a missing
  // type leaves the row empty.
  switch (mall::intOf(billInfo_, "invoiceType", -2)) {
    case 0: invoiceType_ = Strings::localized("Mall_Invioce_Normal"); break;
    case 1: invoiceType_ = Strings::localized("Mall_Invioce_ZengZhi"); break;
    case -1: invoiceType_ = Strings::localized("Mall_Invioce_None"); break;
    default: invoiceType_.clear(); break;
  }
  // The goods in the cart's form, their piece count and a visit record each.
  int64_t pieces = 0;
  goodLists_ = Json::array();
  const Json* items = platform::json::member(billInfo_, "items");
  if (items && items->is_array()) {
    auto& statistics = DataStatistics::sharedDataStatistics();
    for (const auto& item : *items) {
      // An entry that is no object is left out of the goods, the count and the records alike.
      if (!item.is_object()) continue;
      Json good = cartItemOfOrderItem(item);
      // A negative number adds nothing: items of 2, -1 and 3 pieces make 5. The item itself still
      // joins the list.
      pieces += std::max<int64_t>(0, mall::intOf(item, "number", 0));
      // The source id is whatever the shared cart holds at this moment; the orders list sets it in
      // its own viewDidLoad. The record reads good, so it has to come before good is moved into
      // the list.
      statistics.mallOpenRecord(mall::textOf(good[MallCartManagement::kInfo], "id"),
                                MallCartManagement::shareCart().mallSourceId(), std::string("B00015_19"),
                                mall::textOf(good, MallCartManagement::kCount));
      goodLists_.push_back(std::move(good));
    }
  }
  billCount_ = std::to_string(pieces);
  // Stays empty when the amount cannot be read, and is handed to the goods screen in that state
  // instead of as 0.
  amountFen_ = mall::shownFenOf(billInfo_, "amount");
  // "id|A|B|C": the lines AB, C and the receiver; an address of fewer parts shows none.
  addressArray_.clear();
  // Part 0 is not shown and parts after the fourth are ignored: "7|North|Town|Road 5" gives the
  // lines "NorthTown" and "Road 5", followed by the addressee and mobile. With three parts the
  // array stays empty, as cleared above.
  const auto parts = splitBars(mall::textOf(billInfo_, "deliverAddress"));
  if (parts.size() >= 4)
    addressArray_ = {parts[1] + parts[2], parts[3],
                     mall::textOf(billInfo_, "addressee") + " " + mall::textOf(billInfo_, "mobile")};

  const auto bounds = view()->bounds();
  auto self = shared();
  // The handlers capture a weak pointer because the screen owns the buttons: a strong one would
  // form a cycle and keep the screen alive.
  std::weak_ptr<MallOrdersDisplayViewController> weak = self;

  // The header: the piece count, opening the goods list.
  auto header = platform::ui::Button::create();
  header->setFrame({0, 0, 320, kHeaderHeight});
  header->setBackgroundColor(Color::white());
  header->setTag(kGoodsTag);
  header->addSubview(mall::label({10, 5, 120, 20}, Strings::localized("Mall_Product_Count"), 14, Color::black()));
  header->addSubview(mall::label({130, 5, 120, 20}, billCount_, 14, mall::kRed));
  auto arrow = platform::ui::ImageView::create(platform::ui::Image::named("icon_r.png"));
  arrow->setFrame({295, 8, 9, 14});
  header->addSubview(arrow);
  header->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->viewDetail();
  });
  view()->addSubview(header);

  // The table fills the space between header and footer: in a view 480 high it gets 480 - 30 - 40
  // = 410 and ends at 440, where the footer begins.
  tableView_ = platform::ui::TableView::create(
      {0, kHeaderHeight, bounds.size().width, bounds.size().height - kHeaderHeight - kFooterHeight},
      platform::ui::TableViewStyle::Grouped);
  tableView_->setAllowsSelection(false);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  // The footer: the amount and, for an order waiting for payment, the pay button.
  auto footer = bar({0, bounds.size().height - kFooterHeight, 320, kFooterHeight});
  footer->addSubview(mall::label({10, 8, 70, 24}, Strings::localized("Mall_Cart_Total_Amount"), 18, Color::black()));
  footer->addSubview(mall::label({80, 8, 130, 24}, mall::shownPriceText(amountFen_), 18, mall::kRed));
  payButton_ = platform::ui::Button::create();
  payButton_->setFrame({220, 4, 90, 32});
  payButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_pay.png"));
  payButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_pay_down.png"), platform::ui::ControlState::Highlighted);
  payButton_->setTitle(Strings::localized("Mall_Orders_ToPay"));
  payButton_->setTitleFont(platform::ui::Font::system(18));
  payButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->theNextStep();
  });
  // An unreadable status is an empty optional, which equals none of the constants, so the pay
  // button is hidden and the title below stays empty.
  const auto status = mall_order::statusOf(billInfo_);
  payButton_->setHidden(status != mall_order::kToPay);
  footer->addSubview(payButton_);
  view()->addSubview(footer);

  auto cancel = ButtonCreater::barButtonWithText(Strings::localized("Mall_Cancel_Order"));
  cancel->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->showCancelAlert();
  });
  // The cancel button is put in for every order first and taken out again below for one under way
  // or complete, so an order to pay or of another status keeps it.
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(cancel));
  if (status == mall_order::kUnderWay || status == mall_order::kComplete) {
    setTitle(Strings::localized(status == mall_order::kUnderWay ? "Mall_OnTheWay_Bill" : "Mall_Complete_Bill"));
    navigationItem().setRightBarButtonItem(nullptr);
  } else if (status == mall_order::kToPay) {
    setTitle(Strings::localized("Mall_WaitFor_Pay_Bill"));
  } else {
    setTitle("");
  }
}

// Asks the navigation item itself, so there is no separate flag to keep in step with viewDidLoad.
bool MallOrdersDisplayViewController::hasCancelButton() const { return navigationItem().rightBarButtonItem() != nullptr; }

std::optional<double> MallOrdersDisplayViewController::heightForRow(platform::ui::TableView&, IndexPath path) {
  // Measured with the same lines, gap and font that cellForRow gives the address view; changing
  // one side alone would make the row too short or too tall for its text.
  if (path.row == 1 && path.section == 0)
    return NVXExpandView::heightWithItems(addressArray_, kAddressGap, platform::ui::Font::system(kAddressFontSize)) + 5;
  if (path.row == 1 && path.section == 4) return 100;
  return 44;
}

// Section and row alone decide the content: row 0 is the grey caption, row 1 the section's value.
// A new cell is built on each call, so no subviews of an earlier row have to be removed.
std::shared_ptr<platform::ui::TableViewCell> MallOrdersDisplayViewController::cellForRow(platform::ui::TableView&,
                                                                                         IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto& content = *cell->contentView();
  if (path.row == 0) {
    // The first three entries are localization keys and the last two are finished texts. The test
    // for section 3 below tells them apart, so it has to move when an entry is added or reordered.
    static constexpr const char* kCaptions[] = {"Mall_Address", "Mall_PayMode", "Mall_Invoice", "优惠券", "结算信息"};
    cell->setBackgroundColor(kCaptionGrey);
    // Keeps the index inside the five captions.
    const int section = std::clamp(path.section, 0, 4);
    const std::string caption = section >= 3 ? std::string(kCaptions[section]) : Strings::localized(kCaptions[section]);
    content.addSubview(mall::label({12, 12, 280, 20}, caption, 16, Color::black()));
    return cell;
  }
  switch (path.section) {
    case 0:
      content.addSubview(NVXExpandView::initWithItems(addressArray_, kAddressGap, platform::ui::Font::system(kAddressFontSize)));
      break;
    case 1:
      content.addSubview(mall::label({12, 12, 135, 20}, payMode_, 16, Color::black()));
      content.addSubview(mall::label({150, 12, 150, 20}, mall::textOf(billInfo_, "zhifuMsg"), 14, mall::kRed));
      break;
    case 2: content.addSubview(mall::label({12, 12, 280, 20}, invoiceType_, 16, Color::black())); break;
    case 3: {
      const std::string pin = mall::textOf(billInfo_, "pinMsg");
      // An order without a pinMsg still gets a text, so the row is not left blank.
      content.addSubview(mall::label({12, 12, 280, 20}, pin.empty() ? std::string("未使用") : pin, 16, Color::black()));
      break;
    }
    // Nothing is calculated here. The three figures are the order's own fields, and the minus sign
    // is just part of the text; the amount in the footer is likewise a field of the order, not the
    // result of these rows.
    default: {
      // Settlement in whole fen.
      const std::pair<const char*, std::string> rows[] = {
          {"商品金额", mall::shownPriceText(mall::shownFenOf(billInfo_, "orderAmount"))},
          {"支付折扣", "-            " + mall::shownPriceText(mall::shownFenOf(billInfo_, "zhifuValue"))},
          {"优惠券", "-            " + mall::shownPriceText(mall::shownFenOf(billInfo_, "faceValue"))},
      };
      // The rows start at 8, 38 and 68, and the last ends at 68 + 24 = 92, inside the 100 that
      // heightForRow gives this row. A fourth row would need a greater height there.
      double y = 8;
      for (const auto& [caption, value] : rows) {
        content.addSubview(mall::label({12, y, 90, 24}, caption, 15, Color::black()));
        content.addSubview(mall::label({110, y, 190, 24}, value, 15, mall::kRed));
        y += 30;
      }
      break;
    }
  }
  return cell;
}

// The goods screen reads these values once while loading, so they are set before the push.
void MallOrdersDisplayViewController::viewDetail() {
  auto goods = MallGoodListsViewController::create();
  goods->setGoodsList(goodLists_);
  goods->setBillAmount(amountFen_);
  goods->setBillCount(billCount_);
  if (auto navigation = navigationController()) navigation->push(goods, true);
}

// The status is tested here as well as on the button, since this public method can be called
// without it. The verify object is what the bill is created from; without one a prompt is shown
// and no request is sent.
void MallOrdersDisplayViewController::theNextStep() {
  if (mall_order::statusOf(billInfo_) != mall_order::kToPay) return;
  const Json* verify = platform::json::member(billInfo_, "verify");
  if (!verify || !verify->is_object()) {
    showPrompt(Strings::localized("ReturnDataIsNil"));
    return;
  }
  std::weak_ptr<MallOrdersDisplayViewController> weak = shared();
  MallOperations::createBill(*verify, [weak](Reply<MallCreatedBill> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      // The order's bill exists: an order screen of the same goods no longer goes on with it.
      MallOrderJournal::settled(self->orderNumber());
      // The payment page needs the bill number from this reply, so it is opened here and not right
      // after the request is sent.
      return self->payBill(reply.data());
    }
    if (reply.shouldPrompt()) HudExt::prompt(reply.text());
  });
}

// The number in verify comes first, and the order's own orderNo stands in when that one is absent
// or empty. Paying and cancelling both report this number to the journal, so they name the order
// alike.
std::string MallOrdersDisplayViewController::orderNumber() const {
  const Json* verify = platform::json::member(billInfo_, "verify");
  std::string number = verify ? mall::textOf(*verify, "orderNo") : std::string();
  return number.empty() ? mall::textOf(billInfo_, "orderNo") : number;
}

// Combines the reply's bill number and name with the order's fields. The merge works on a copy,
// which leaves billInfo_ as the cells and a second payment attempt expect it.
void MallOrdersDisplayViewController::payBill(const MallCreatedBill& bill) {
  auto page = NeedSmsViewController::create();
  page->setRealBillNo(bill.billno);
  page->setCnsName(bill.cnsName);
  // The payment page reads the bill's own fields (merchant, amount) beside the order's.
  Json order = billInfo_;
  // Fields the order already has win over those of verify: an order {a: 1} with a verify {a: 2, b:
  // 3} gives {a: 1, b: 3}.
  if (const Json* verify = platform::json::member(billInfo_, "verify"); verify && verify->is_object())
    for (const auto& [key, value] : verify->items())
      if (!order.contains(key)) order[key] = value;
  page->setBillDic(std::move(order));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void MallOrdersDisplayViewController::showCancelAlert() {
  auto alert = platform::ui::AlertView::create("", kCancelQuestion, std::string("取消"), {"确定"});
  alert->setTag(kCancelAlertTag);
  std::weak_ptr<MallOrdersDisplayViewController> weak = shared();
  alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
    // Index 1 goes on to the cancel request; another index leaves the order untouched.
    if (index != 1) return;
    if (auto self = weak.lock()) self->cancelOrder();
  });
  alert->show();
}

// The request names the order by orderId, while the journal is told its order number. After a
// failure the screen stays open; after a success the journal entry is closed, the list is marked
// and the screen steps back.
void MallOrdersDisplayViewController::cancelOrder() {
  std::weak_ptr<MallOrdersDisplayViewController> weak = shared();
  MallOperations::cancelorder(mall::textOf(billInfo_, "orderId"), [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      // A lost answer may follow a cancel the mall made: the list reads the orders again.
      if (reply.isOutcomeUnknown()) {
        // The list is held weakly and may be gone. If it is alive, it loads the orders again when
        // it next appears, not at once.
        if (auto list = self->list_.lock()) list->setNeedRefresh(true);
      }
      return;
    }
    MallOrderJournal::closed({self->orderNumber()});
    HudExt::prompt(Strings::localized("Mall_Cancel_Order_Success"));
    if (auto list = self->list_.lock()) list->setNeedRefresh(true);
    // The wait leaves the success prompt on screen for 1.4 seconds. The user may go back during
    // that time, so the screen is looked up again through the weak pointer, and nothing happens if
    // it is gone.
    platform::dispatchAfter(platform::secs(kCancelledPopSeconds), [weak] {
      if (auto screen = weak.lock()) screen->backButtonPressed();
    });
  });
}

// --- the goods list ----------------------------------------------------------------------------------

std::shared_ptr<MallGoodListsViewController> MallGoodListsViewController::create() {
  return std::make_shared<MallGoodListsViewController>();
}

// Two goods at a salePrice of 1250 fen and three with a salePrice of 0 and a costPrice of 300 give
// 2500 + 900 = 3400. An empty list, or a value that is no array, gives 0, which differs from the
// empty result for a total that cannot be told.
std::optional<int64_t> MallGoodListsViewController::goodsTotalFen(const Json& goods) {
  int64_t total = 0;
  if (!goods.is_array()) return total;
  for (const auto& good : goods) {
    const Json* info = platform::json::member(good, MallCartManagement::kInfo);
    if (!info) continue;
    // Keeps the count between 0 and 9999: -3 counts as 0 and 12000 as 9999.
    const int64_t count = std::clamp<int64_t>(mall::intOf(good, MallCartManagement::kCount, 0), 0, 9999);
    // Each good at the price its row shows.
    auto price = mall::shownFenOf(*info, "salePrice");
    // An unreadable sale price is an empty optional and does not equal 0, so it does not fall back
    // to the list price; the test below then gives up the total.
    if (price == 0) price = mall::shownFenOf(*info, "costPrice");
    int64_t money = 0;
    // The price is tested before it is dereferenced. One unreadable price voids the whole sum,
    // even for a good with a count of 0, and an overflow does the same, so a partial or wrapped
    // total is not shown.
    if (!price || __builtin_mul_overflow(count, *price, &money) || __builtin_add_overflow(total, money, &total)) {
      return std::nullopt;
    }
  }
  return total;
}

// Goods, amount and count are read once here, so their setters have to be called before the view
// loads.
void MallGoodListsViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Mall_Goods_List"));
  const auto bounds = view()->bounds();
  // The order's goods with its count and amount in the header (no footer of the cart's own).
  goodListView_ = GoodListView::initWithCanBePayed({0, 0, bounds.size().width, bounds.size().height - kFooterHeight}, false);
  goodListView_->setDelegate(std::static_pointer_cast<MallCartInfoViewDelegate>(
      platform::sharedSelf(this)));
  goodListView_->buildHeaderView();
  goodListView_->setInfo(goodsList_);
  // An order amount that could not be read stays so in the goods view's header (an empty text reads as none).
  goodListView_->setMoney(billAmountFen_ ? Json(*billAmountFen_) : Json(std::string()), billCount_);
  goodListView_->hideSelectBtn();
  view()->addSubview(goodListView_);

  auto footer = bar({0, bounds.size().height - kFooterHeight, 320, kFooterHeight});
  footer->addSubview(mall::label({10, 8, 70, 24}, Strings::localized("Mall_Cart_Total_Amount"), 18, Color::black()));
  // This total is summed from the goods, while the header above shows the amount handed over from
  // the order, so the two can differ, for instance after a discount.
  const auto total = goodsTotalFen(goodsList_);
  totalLabel_ = mall::label({80, 8, 200, 24}, total ? mall::yuanText(*total) + "元" : text::kUnreadableAmount, 18, mall::kRed);
  footer->addSubview(totalLabel_);
  view()->addSubview(footer);
}

// A tap passes the good's cart record. Its product id is used to fetch the product, and the page
// opens when the detail arrives; a record without an info part is ignored.
void MallGoodListsViewController::mallCartInfoViewSelectedInfo(MallCartInfoView&, const Json& good) {
  const Json* info = platform::json::member(good, MallCartManagement::kInfo);
  if (!info) return;
  const std::string productId = mall::textOf(*info, "id");
  auto weak = platform::weakSelf(this);
  // The info is copied into the handler because the pointer leads into the caller's record, which
  // need not exist any more when the reply comes.
  mall::fetchProductBehindSpinner(*this, productId, [weak, cart = *info](const Json& detail) {
    auto self = weak.lock();
    if (!self) return;
    if (auto navigation = self->navigationController()) mall::openProductPage(*navigation, detail, cart);
  });
}

}  // namespace nvx
