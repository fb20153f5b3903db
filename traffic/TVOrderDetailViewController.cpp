/*
 * Loads one order by its id, shows its violations under a header with the plate and totals, and
 * feeds the inherited payment form while the order is unpaid. The id and the paid flag must be set
 * before the view loads, since viewDidLoad reads them to send the request and to decide on the pay
 * button. The reply fills detailDic_, which the table, the header, the checks and the payment all
 * read. A tap on the pay button enters the form's theNextStep; sendInquiry and paymentOrder then
 * dereference detailDic_ untested, relying on formChecks.
 */
#include "traffic/TVOrderDetailViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVDetailDisplayView.h"
#include "traffic/TrafficReceipts.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;
using traffic::localized;

// Without an order id the method stops right after hiding the form's table: no detail table, pay
// button or request is made. detailTableView_ then stays null, and the table methods below hand
// any table they are asked about to PaymentForm.
void TVOrderDetailViewController::viewDidLoad() {
  PaymentForm::viewDidLoad();
  tableView()->setHidden(true);
  if (orderId_.empty()) return showPrompt(kNoOrderId);
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  detailTableView_ = ViewTool::myPlainTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  detailTableView_->setBackgroundColor(Color::clear());
  detailTableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  detailTableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(detailTableView_);
  if (!hasPay_) {
    payButton_ = ButtonCreater::barButtonWithText(localized(kPay));
    payButton_->setExclusiveTouch(true);
    // The screen owns the button and the button keeps this closure, so a strong capture would form
    // a cycle and the screen would not be freed.
    auto weak = platform::weakSelf(this);
    payButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto form = weak.lock()) form->theNextStep();
    });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(payButton_));
  }
  getOrderDetail();
}

void TVOrderDetailViewController::getOrderDetail() {
  // An answer that arrives after the screen is gone finds nothing to lock and is dropped.
  auto weak = platform::weakSelf(this);
  TrafficOperations::getOrderListInfo(orderId_, [weak](Reply<FineOrderDetail> reply) {
    if (auto screen = weak.lock()) screen->detailReplied(reply);
  });
}

// A success replaces detailDic_ even when the new order has no violations. The screen then only
// prompts, without building the header or reloading the table, and the same holdsViolations test
// makes formChecks refuse the payment.
void TVOrderDetailViewController::detailReplied(const Reply<FineOrderDetail>& reply) {
  if (!reply.isOk()) {
    if (!reply.shouldPrompt()) return;
    showPrompt(traffic::failureText(reply, "NetworkConnectionFailed"));
    // An answer without the order goes on to say that the order holds nothing; a request that got
    // no answer only says so.
    if (!traffic::wasAnswered(reply) || holdsViolations()) return;
    return showPrompt(kEmptyOrder);
  }
  detailDic_ = reply.data();
  // Has to come before the header is built, which takes front() of the violations.
  if (!holdsViolations()) return showPrompt(kEmptyOrder);
  buildTableHeaderView();
  detailTableView_->reloadData();
}

void TVOrderDetailViewController::buildTableHeaderView() {
  auto header = platform::ui::View::create(Rect{0, 0, 320, 60});
  auto plate = platform::ui::Label::create(Rect{10, 0, 120, 60},
                                           traffic::plateDisplay(detailDic_->violations.front().shopSign));
  plate->setFont(platform::ui::Font::system(20));
  plate->setBackgroundColor(Color::clear());
  header->addSubview(plate);
  // Both figures are the order's own strings, not the parsed fen, so an amount that cannot be read
  // as money still shows: "215.0" gives "总计：215.0元". The lines start at y 10 and 30 and are 20
  // high, so together they fill 10 to 50 of the 60-high header.
  const std::pair<double, std::string> lines[] = {{10, "总计：" + detailDic_->amount + "元"},
                                                  {30, "(邮费：" + detailDic_->postage + "元)"}};
  for (const auto& [y, text] : lines) {
    auto label = platform::ui::Label::create(Rect{200, y, 100, 20}, text);
    label->setFont(platform::ui::Font::system(12));
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    label->setBackgroundColor(Color::clear());
    header->addSubview(label);
  }
  detailTableView_->setTableHeaderView(header);
}

// --- the violations ----------------------------------------------------------------------------------

std::optional<int> TVOrderDetailViewController::numberOfSections(platform::ui::TableView& table) {
  // This object overrides the form's table methods, so a call may concern either table. They are
  // told apart by address, and what is not the detail table goes to PaymentForm unchanged.
  if (&table != detailTableView_.get()) return PaymentForm::numberOfSections(table);
  return 1;
}

int TVOrderDetailViewController::numberOfRows(platform::ui::TableView& table, int section) {
  if (&table != detailTableView_.get()) return PaymentForm::numberOfRows(table, section);
  return detailDic_ ? static_cast<int>(detailDic_->violations.size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> TVOrderDetailViewController::cellForRow(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  if (&table != detailTableView_.get()) return PaymentForm::cellForRow(table, path);
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "Cell");
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // A path outside the violations, or one asked for before the order came, gets a blank cell
  // instead of an index past the end.
  if (!detailDic_ || path.row < 0 || path.row >= static_cast<int>(detailDic_->violations.size())) return cell;
  // The processing state (待处理 ... 已撤销) is what happens to a fine after it was paid: only a paid
  // order's rows show it.
  auto row = TVDetailDisplayView::initWithFrameForMyOrders(Rect{}, detailDic_->violations[path.row], hasPay_);
  row->setTag(TVDetailDisplayView::kRowTag);
  row->setIndex(path.row);
  cell->contentView()->addSubview(row);
  return cell;
}

std::optional<double> TVOrderDetailViewController::heightForRow(platform::ui::TableView& table,
                                                                platform::ui::IndexPath path) {
  if (&table != detailTableView_.get()) return PaymentForm::heightForRow(table, path);
  if (!detailDic_ || path.row < 0 || path.row >= static_cast<int>(detailDic_->violations.size())) return std::nullopt;
  // Takes the same violation and paid flag as cellForRow; with a different flag the height would
  // not belong to the row drawn there.
  return TVDetailDisplayView::heightForMyOrders(detailDic_->violations[path.row], hasPay_);
}

// --- the payment ---------------------------------------------------------------------------------------

std::vector<FormCheck> TVOrderDetailViewController::formChecks() const {
  // An order not loaded yet, or without violations (the plate is its first violation's), is not paid;
  // nor is one whose amount the client cannot read as exact fen (the inquiry and the commit send
  // it, and the card would be charged a figure the pay screen cannot state).
  return {{.prompt = kEmptyOrder, .passes = [this] { return holdsViolations(); }},
          {.prompt = localized("Error_Data"), .passes = [this] { return detailDic_->amountFen.has_value(); }}};
}

// Call only once formChecks has passed: its first check proves that the order is there. The second
// check also reads detailDic_ untested, so the two must keep their order.
void TVOrderDetailViewController::sendInquiry(ReplyCallback<FineOrderQuote> done) {
  TrafficOperations::queryOrder(*detailDic_, std::move(done));
}

// Joins the loaded order with the quote just received into what the pay screen needs. At least one
// violation is required, because front() of an empty list is undefined.
PaymentOrder TVOrderDetailViewController::paymentOrder(const FineOrderQuote& quote) {
  const FineOrderDetail& order = *detailDic_;
  const std::string plate = order.violations.front().shopSign;
  const int64_t amountFen = order.amountFen.value_or(0);  // the checks passed only with one
  PaymentOrder payment(TrafficOperations::orderCommit(order, quote, orderCityId_));
  // The payment and both amount rows below take this one number, so the figures on the pay screen
  // agree; 215.0 yuan is 21500 fen.
  payment.amountFen = amountFen;
  using Row = TransactionInfoLabelSource;
  payment.summary = {
      Row::sourceWithLeftValue("车牌号码", traffic::plateDisplay(plate)),
      Row::sourceWithLeftValue("罚单数量", std::to_string(order.violations.size()) + "张"),
      Row::sourceWithLeftValue("支付单号", order.violateOrderID),
      Row::sourceWithLeftValue(localized("PaymentAmount"), amountFen),
      Row::sourceWithLeftValue(localized("PayCardAmount"), amountFen, true),
  };
  payment.texts = TrafficReceipts::payTexts("付款银行卡及密码", localized("OkPayment_R"));
  payment.traits.businessType = kBusinessType;
  TrafficReceipts::fineOrder(payment.traits);
  // Here the amount goes as the order's text, not as fen, and the order number serves as both
  // target and info.
  payment.display = platform::Json::object({{"K_TRANSACTION_TARGET", order.violateOrderID},
                                            {"K_TRANSACTION_AMOUNT", order.amount},
                                            {"K_TRANSACTION_INFO", order.violateOrderID}});
  return payment;
}

}  // namespace nvx
