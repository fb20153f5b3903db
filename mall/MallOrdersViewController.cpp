/*
 * Lists a customer's orders of one status and opens the detail of the one tapped. The screen's
 * title chooses the status: a reply with the orders is sorted into three lists, and the one
 * matching the title is copied into the array the table shows. Loading happens on appearing while
 * the refresh flag is up, which is how a cancel on the detail screen gets back here. An order
 * takes a table section, so section numbers serve as indexes into that array. The status reading
 * is shared with the detail screen.
 */
#include "mall/MallOrdersViewController.h"

#include "app/ui/HudExt.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLabels.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallOrdersDisplayViewController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/PatternColorView.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::IndexPath;

constexpr Color kBlue = Color::rgb255(0, 102, 204);
// Compared with the whole failure text of the orders request; on a match a localized message takes
// its place.
constexpr const char* kNoOrders = "没有订单";

}  // namespace

// --- statuses ----------------------------------------------------------------------------------------

namespace mall_order {

std::optional<int> statusOf(const Json& order) {
  // A status is a whole number (or its text); 2.5 is none.
  const Json* value = platform::json::member(order, "orderStatus");
  if (!value || value->is_number_float()) return std::nullopt;
  // The fallback lies outside the int range, so it cannot be mistaken for a status an order really
  // carries, as 0 or -1 could be.
  constexpr int64_t kNone = INT64_MIN;
  const int64_t status = mall::intOf(order, "orderStatus", kNone);
  // The range is tested before the cast, which would otherwise turn 4294967297 into 1 and give the
  // order a status it does not have.
  if (status == kNone || status < INT32_MIN || status > INT32_MAX) return std::nullopt;
  return static_cast<int>(status);
}

// Orders keep the sequence of the reply within their list. Entries that are no objects, and orders
// whose status matches none of the three, are in no list.
Lists Lists::of(const Json& orders) {
  Lists out;
  if (!orders.is_array()) return out;
  for (const auto& order : orders) {
    if (!order.is_object()) continue;
    switch (statusOf(order).value_or(0)) {
      case kToPay: out.needPayOrderArray.push_back(order); break;
      case kUnderWay: out.onTheWayOrderArray.push_back(order); break;
      case kComplete: out.completeOrderArray.push_back(order); break;
      default: break;
    }
  }
  return out;
}

// The pointer leads into this object, so it is good only as long as the object lives and its lists
// are unchanged. A title other than the three gives null, which callers have to test.
const std::vector<Json>* Lists::byTitle(const std::string& title) const {
  if (title == kToPayTitle) return &needPayOrderArray;
  if (title == kUnderWayTitle) return &onTheWayOrderArray;
  if (title == kCompleteTitle) return &completeOrderArray;
  return nullptr;
}

}  // namespace mall_order

// --- the cell ----------------------------------------------------------------------------------------

std::shared_ptr<MallOrderCell> MallOrderCell::create() {
  // Builds the fixed captions and four empty value labels; setOrderInfo fills those labels, so a
  // cell has to come from here before it is given an order.
  auto cell = std::make_shared<MallOrderCell>();
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto& content = *cell->contentView();
  const char* captions[] = {"Mall_Order_Number_Dot", "Mall_Order_Date_Dot", "Mall_Order_Amount_Dot_O"};
  // The value labels below repeat these heights, so a row has to be moved in both places.
  const double ys[] = {5, 34, 61};
  for (int i = 0; i < 3; ++i) content.addSubview(mall::label({21, ys[i], 70, 20}, Strings::localized(captions[i]), 14, Color::black()));
  cell->number_ = mall::label({91, 5, 200, 20}, "", 14, Color::black());
  cell->date_ = mall::label({91, 34, 200, 20}, "", 14, Color::black());
  cell->amount_ = mall::label({91, 61, 125, 20}, "", 14, mall::kRed);
  cell->status_ = mall::label({220, 61, 70, 18}, "", 15, Color::black());
  cell->status_->setTextAlignment(platform::ui::TextAlignment::Center);
  for (auto* l : {&cell->number_, &cell->date_, &cell->amount_, &cell->status_}) content.addSubview(*l);
  // The lines run between the rows: the first row ends at 25 and the second spans 34 to 54, with
  // the third starting at 61.
  for (double y : {29.5, 57.5}) {
    auto line = platform::ui::ImageView::create(platform::ui::Image::named("grayline.png"));
    line->setFrame({10, y, 300, 0.5});
    content.addSubview(line);
  }
  return cell;
}

void MallOrderCell::setOrderInfo(Json order) {
  orderInfo_ = std::move(order);
  number_->setText(mall::textOf(orderInfo_, "orderNo"));
  date_->setText(mall::textOf(orderInfo_, "orderTime"));
  amount_->setText(mall::shownPriceText(mall::shownFenOf(orderInfo_, "amount")));
  switch (mall_order::statusOf(orderInfo_).value_or(0)) {
    case mall_order::kToPay:
      status_->setText(Strings::localized("Mall_WaitFor_Pay_1"));
      status_->setTextColor(mall::kRed);
      break;
    case mall_order::kUnderWay:
      status_->setText(Strings::localized("Mall_OnTheWay"));
      status_->setTextColor(kBlue);
      break;
    case mall_order::kComplete:
      status_->setText(Strings::localized("Mall_Complete_Short"));
      status_->setTextColor(kBlue);
      break;
    // A status without a text empties the label instead of leaving an earlier one standing.
    default: status_->setText(""); break;
  }
}

// --- the list ----------------------------------------------------------------------------------------

std::shared_ptr<MallOrdersViewController> MallOrdersViewController::create() {
  return std::make_shared<MallOrdersViewController>();
}

std::shared_ptr<MallOrdersViewController> MallOrdersViewController::shared() {
  return platform::sharedSelf(this);
}

void MallOrdersViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(titleStr_);
  // The detail screen reads this id from the shared cart when it records the visit of an order's
  // goods.
  MallCartManagement::shareCart().setMallSourceId(std::string(kSourceId));
  mall::addMallBackground(*view());
  tableView_ = platform::ui::TableView::create(view()->bounds(), platform::ui::TableViewStyle::Grouped);
  auto self = shared();
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

// Runs on the first showing and again on return from the detail screen. The flag is lowered when
// orders arrive, so after a failed load the next appearance tries again.
void MallOrdersViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  if (needRefresh_) getOrderList();
}

// The label has no field of its own and is found by its tag, so another view here must not use
// that tag. The result is null when no message is shown.
std::shared_ptr<platform::ui::Label> MallOrdersViewController::messageLabel() {
  return std::dynamic_pointer_cast<platform::ui::Label>(view()->viewWithTag(kMessageTag));
}

// Removes the former message first, so repeated failures do not pile labels on top of one another.
void MallOrdersViewController::showMessage(const std::string& text) {
  if (auto old = messageLabel()) old->removeFromSuperview();
  auto label = mall::label({0, 0, 320, 80}, text, 20, Color::gray(0.5));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setTag(kMessageTag);
  view()->addSubview(label);
}

void MallOrdersViewController::getOrderList() {
  std::weak_ptr<MallOrdersViewController> weak = shared();
  MallOperations::customerOrders([weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (!reply.shouldPrompt()) return;
      self->showMessage(reply.text() == kNoOrders ? Strings::localized("Mall_No_Oders") : reply.text());
      return;
    }
    // A message from an earlier failure would otherwise stay over the rows now loaded.
    if (auto old = self->messageLabel()) old->removeFromSuperview();
    self->needRefresh_ = false;
    self->lists_ = mall_order::Lists::of(reply.data());
    // The lists are replaced before the lookup, and the chosen one is copied, so showArray_ does
    // not depend on a pointer into them. An unknown title leaves showArray_ as it is.
    if (const auto* list = self->lists_.byTitle(self->titleStr_)) self->showArray_ = *list;
    if (self->tableView_) self->tableView_->reloadData();
  });
}

// The row is an index into showArray_, here the tapped section; with three orders, 0 to 2 are
// accepted and other values do nothing.
void MallOrdersViewController::getOrderDetail(int row) {
  if (row < 0 || static_cast<size_t>(row) >= showArray_.size()) return;
  std::weak_ptr<MallOrdersViewController> weak = shared();
  MallOperations::order(mall::textOf(showArray_[static_cast<size_t>(row)], "orderId"), [weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    const char* step = self->titleStr_ == mall_order::kToPayTitle      ? "B00015_N14"
                       : self->titleStr_ == mall_order::kUnderWayTitle ? "B00015_N16"
                       : self->titleStr_ == mall_order::kCompleteTitle ? "B00015_N18"
                                                                       : nullptr;
    // A title that is none of the three has no step code and leaves no record, but the detail
    // still opens.
    if (step) DataStatistics::sharedDataStatistics().stepRecord(std::string(step));
    auto detail = MallOrdersDisplayViewController::create();
    // Set before the push, because the detail screen derives its contents from the order while
    // loading. It keeps the list as a weak pointer, so it does not hold this screen alive.
    detail->setBillInfo(reply.data());
    detail->setLetMeRefreshViewController(self);
    if (auto navigation = self->navigationController()) navigation->push(detail, true);
  });
}

std::optional<int> MallOrdersViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(showArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> MallOrdersViewController::cellForRow(platform::ui::TableView&, IndexPath path) {
  auto cell = MallOrderCell::create();
  // The section is the order's index, matching numberOfSections; at() throws on an index out of
  // range where [] would read past the end.
  cell->setOrderInfo(showArray_.at(static_cast<size_t>(path.section)));
  return cell;
}

void MallOrdersViewController::didSelectRow(platform::ui::TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  // Passes the section, not the row, since that is what tells the orders apart.
  getOrderDetail(path.section);
}

}  // namespace nvx
