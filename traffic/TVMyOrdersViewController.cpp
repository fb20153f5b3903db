/*
 * Shows the user's fine orders as a table under a two-way tab control, and opens an order's detail
 * screen when its row is tapped. Loading, and a switch to either tab, both go through fetchOrders,
 * whose reply lands in ordersReplied. That method sorts one reply into the unpaid and the paid
 * list, sets hasPay_ to the tab asked for and reloads the table. The row count, the cells and the
 * taps all read their orders through myOrders(), so the lists and hasPay_ have to change together,
 * before the reload.
 */
#include "traffic/TVMyOrdersViewController.h"

#include <cmath>

#include "app/ui/ViewTool.h"
#include "core/text/DateFormats.h"
#include "core/text/TextNumber.h"
#include "platform/device/Device.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVOrderDetailViewController.h"
#include "traffic/TrafficMoney.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// A left-aligned, clear label that wraps over as many lines as its text needs; callers change the
// colour or alignment afterwards where a row wants something else.
std::shared_ptr<platform::ui::Label> lableFrame(Rect frame, const std::string& title, double size) {
  auto label = platform::ui::Label::create(frame, title);
  label->setNumberOfLines(0);
  label->setBackgroundColor(Color::clear());
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setFont(platform::ui::Font::system(size));
  return label;
}

}  // namespace

std::string TVMyOrdersViewController::createdText(const FineOrderSummary& order) {
  // The instant's value, however the server writes the number: "1764633600000", or a float with
  // an exponent ("1.7646336E12"), which read as an integer would be 1 ms after 1970.
  double milliseconds = text::doubleValue(order.createTime);
  // Beyond any date the calendar takes: as no time at all.
  if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > 8.64e15) milliseconds = 0;
  // The bound above also keeps this cast defined: converting a NaN, or a double outside the range
  // of int64_t, is undefined behaviour. Any fraction of a millisecond is dropped.
  const auto time = platform::WallTime(std::chrono::milliseconds(static_cast<int64_t>(milliseconds)));
  return formatDate(time, "yyyy-MM-dd HH:mm");
}

// The codes count from 1 and the array from 0, so "2" reads kStates[1], "已完成". A code outside 1 to
// 4 gives an empty text instead of an index past the array.
std::string TVMyOrdersViewController::stateText(const FineOrderSummary& order) {
  static constexpr const char* kStates[] = {"处理中", "已完成", "提交中", "已撤销"};
  const int64_t state = text::integerValue(order.orderState);
  return state >= 1 && state <= 4 ? kStates[state - 1] : std::string();
}

std::string TVMyOrdersViewController::amountText(const FineOrderSummary& order) {
  return TrafficMoney::yuanOneDecimal(order.amount) + "元";
}

void TVMyOrdersViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  // The table starts 50 points down, leaving a strip for the tab control, which is only created
  // once a list with orders has come.
  ordersTableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 50, screen.width, screen.height - 104});
  ordersTableView_->setBackgroundColor(Color::clear());
  ordersTableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  ordersTableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(ordersTableView_);
  getMyOrders();
}

// Asks again for the tab now shown, so a reload does not move the user to the other one.
void TVMyOrdersViewController::getMyOrders() { fetchOrders(hasPay_); }

void TVMyOrdersViewController::leftSelected() { fetchOrders(false); }

void TVMyOrdersViewController::rightSelected() { fetchOrders(true); }

void TVMyOrdersViewController::fetchOrders(bool paid) {
  // The tab asked for becomes the shown one with its list, not before: until then the rows, and
  // what a tap on them opens, are the shown tab's.
  auto weak = platform::weakSelf(this);
  // The reply may come after the user has left the screen; the weak reference then finds nothing
  // and the reply is dropped. The tab travels with the request in paid, since hasPay_ still names
  // the old one.
  TrafficOperations::getMyJFOrderInfo([weak, paid](Reply<std::vector<FineOrderSummary>> reply) {
    if (auto screen = weak.lock()) screen->ordersReplied(reply, paid);
  });
}

void TVMyOrdersViewController::ordersReplied(const Reply<std::vector<FineOrderSummary>>& reply, bool paid) {
  // No list: the tab control goes back to the tab the rows belong to, so that the tab asked for
  // can be asked again.
  if (!reply.isOk() && segControl_) segControl_->setSelectedIndex(hasPay_ ? 1 : 0);
  // A failure that is not to be prompted ends here, after the tab control has been put back and
  // with the rows untouched.
  if (!reply.shouldPrompt() && !reply.isOk()) return;
  // A reply that came without orders (a refusal, none at all, or none to read) says there are
  // none and then why; a request that never got an answer only says so.
  if (!traffic::wasAnswered(reply)) return showPrompt(traffic::failureText(reply, "NetworkConnectionFailed"));
  const std::vector<FineOrderSummary> none;
  const auto& orders = reply.isOk() ? reply.data() : none;
  if (orders.empty()) {
    if (segControl_) segControl_->setHidden(true);
    if (!emptyLabel_) {
      emptyLabel_ = platform::ui::Label::create(Rect{0, 0, 320, 80}, kNoOrders);
      emptyLabel_->setFont(platform::ui::Font::system(20));
      emptyLabel_->setTextColor(Color::gray(0.5));
      emptyLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
      emptyLabel_->setBackgroundColor(Color::clear());
      view()->addSubview(emptyLabel_);
    }
    // Returning here leaves hasPay_ and both lists as they were, so a refusal does not clear rows
    // already shown. A successful but empty list goes on and clears them.
    if (!reply.isOk()) return showPrompt(reply.text(), kFollowSeconds);
  } else if (!segControl_) {
    auto weak = platform::weakSelf(this);
    // The screen holds the control and the control holds these callbacks, so a strong reference in
    // them would keep both alive for good.
    segControl_ = TVSegmentControl::initwithTarget(
        [weak] {
          if (auto screen = weak.lock()) screen->leftSelected();
        },
        [weak] {
          if (auto screen = weak.lock()) screen->rightSelected();
        },
        traffic::localized("待支付"), traffic::localized("已支付"));
    view()->addSubview(segControl_);
  }
  hasPay_ = paid;
  if (segControl_) segControl_->setSelectedIndex(paid ? 1 : 0);
  unpayArray_.clear();
  payedArray_.clear();
  // Each reply fills both lists, whichever tab was asked for. State 1 is paid; state 0 is unpaid
  // unless orderState is 4, the cancelled code in stateText. An order with state "0" and
  // orderState "4" therefore appears on neither tab, as does one with any other state.
  for (const FineOrderSummary& order : orders) {
    const int64_t state = text::integerValue(order.state);
    if (state == 1) {
      payedArray_.push_back(order);
    } else if (state == 0 && text::integerValue(order.orderState) != 4) {
      unpayArray_.push_back(order);
    }
  }
  ordersTableView_->reloadData();
}

int TVMyOrdersViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(myOrders().size());
}

std::shared_ptr<platform::ui::TableViewCell> TVMyOrdersViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  // Each call builds a new cell, so the subviews added below never pile up on a reused one.
  auto cell = platform::ui::TableViewCell::create();
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto& orders = myOrders();
  // A row outside the list gets a blank cell instead of a read past the end.
  if (path.row < 0 || path.row >= static_cast<int>(orders.size())) return cell;
  const FineOrderSummary& order = orders[path.row];
  auto content = cell->contentView();
  auto line = platform::ui::ImageView::create(Rect{0, 2, 320, 1});
  line->setImage(platform::ui::Image::named("line.png"));
  content->addSubview(line);
  content->addSubview(lableFrame(Rect{20, 5, 160, 20}, traffic::plateDisplay(order.carNum), 16));
  auto time = lableFrame(Rect{20, 25, 160, 15}, createdText(order), 16);
  time->setTextColor(Color::gray(0.5));
  content->addSubview(time);
  auto numberCaption = lableFrame(Rect{20, 40, 70, 20}, "订单编号：", 16);
  numberCaption->setTextColor(Color::gray(0.5));
  content->addSubview(numberCaption);
  auto number = lableFrame(Rect{90, 40, 130, 20}, order.orderId, 16);
  number->setTextColor(Color::gray(0.5));
  content->addSubview(number);
  auto amount = lableFrame(Rect{180, 20, 100, 30}, amountText(order), 16);
  amount->setTextAlignment(platform::ui::TextAlignment::Right);
  content->addSubview(amount);
  // The count shows on the paid tab only: an unpaid order with errors "3" has no badge. It sits at
  // the left end of the amount's frame, whose text is right-aligned.
  if (hasPay_ && text::integerValue(order.errors) != 0) {
    auto badge = platform::ui::ImageView::create(Rect{180, 20, 30, 30});
    badge->setImage(platform::ui::Image::named("TV_orders_cellNum.png"));
    auto count = lableFrame(Rect{0, 0, 30, 30}, order.errors, 16);
    count->setTextColor(Color::white());
    count->setTextAlignment(platform::ui::TextAlignment::Center);
    badge->addSubview(count);
    content->addSubview(badge);
  }
  // This goes by the order's own state, not by the tab; an orderState without a name leaves the
  // label empty.
  if (text::integerValue(order.state) == 1) {
    auto state = lableFrame(Rect{222, 40, 70, 20}, stateText(order), 14);
    state->setTextColor(Color::rgb255(0, 102, 204));
    content->addSubview(state);
  }
  return cell;
}

std::optional<double> TVMyOrdersViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 70.0;
}

void TVMyOrdersViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  const auto& orders = myOrders();
  if (path.row < 0 || path.row >= static_cast<int>(orders.size())) return;
  auto detail = std::make_shared<TVOrderDetailViewController>();
  // Only the order's id, its tab and its city id are handed over, not the summary itself.
  detail->setOrderId(orders[path.row].orderId);
  detail->setHasPay(hasPay_);
  detail->setOrderCityId(orders[path.row].cityid);
  if (auto navigation = navigationController()) navigation->push(detail, true);
}

}  // namespace nvx
