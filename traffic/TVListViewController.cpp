/*
 * Lists a car's violations with a tick on each row and takes the ticked ones on to a fine order.
 * The ticks live in checkArray_, which runs parallel to violationList_: the factory fills both,
 * the row views write to it through the delegate call, and dealBills reads it. Pricing is
 * asynchronous: dealBills asks for the fees, and feesReplied either prompts or pushes the order
 * screen. The city, engine number, violation number and type have to be set before dealBills runs,
 * since they go into the price request or the order.
 */
#include "traffic/TVListViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVBillCreateViewController.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Rect;
using traffic::localized;

// Payable violations start ticked, the others unticked: with only the second and third of six
// payable, checkArray_ begins as false, true, true, false, false, false. canBeDealedWith_ becomes
// true if at least one is payable; an empty list leaves it false.
std::shared_ptr<TVListViewController> TVListViewController::initWithViolationInfo(std::vector<Violation> violations,
                                                                                   std::string carNumber) {
  auto list = std::make_shared<TVListViewController>();
  list->carNumber_ = std::move(carNumber);
  for (const Violation& violation : violations) {
    list->checkArray_.push_back(violation.payable());
    list->canBeDealedWith_ = list->canBeDealedWith_ || violation.payable();
  }
  // Moved only after the loop, which still reads the violations.
  list->violationList_ = std::move(violations);
  return list;
}

void TVListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(localized("TV_Title_Info"));
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = ViewTool::myPlainTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  // The table gets weak references because the screen owns the table; strong ones would form a
  // cycle and keep both alive.
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  auto header = platform::ui::View::create(Rect{0, 0, 320, 30});
  auto plate = platform::ui::Label::create(Rect{10, 0, 300, 30}, traffic::plateDisplay(carNumber_));
  plate->setFont(platform::ui::Font::system(16));
  plate->setBackgroundColor(platform::ui::Color::clear());
  header->addSubview(plate);
  tableView_->setTableHeaderView(header);
  view()->addSubview(tableView_);

  auto pay = ButtonCreater::barButtonWithText(localized("TV_Deal_Bill"));
  pay->setExclusiveTouch(true);
  auto weak = platform::weakSelf(this);
  pay->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto list = weak.lock()) list->dealBills();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(pay));
  tableView_->reloadData();
}

// An engine or violation number that was not set goes out as an empty string, while feesReplied
// hands the order the optionals themselves, so there unset stays distinct from empty.
TrafficOperations::QueriedCar TVListViewController::queriedCar() const {
  return {.plate = carNumber_,
          .carType = violationType_,
          .engineNo = enginNo_.value_or(""),
          .voitureNo = violationNo_.value_or("")};
}

// The checks run from general to specific: a list with nothing payable gets its own prompt
// whatever is ticked, then an empty selection gets another. Both come before the pricing_ guard,
// so they prompt even while a request is running.
void TVListViewController::dealBills() {
  if (!canBeDealedWith_) return showPrompt(localized("TV_NO_Bill_Can_Be_Dealed_With"));
  std::vector<Violation> chosen;
  for (size_t i = 0; i < violationList_.size(); ++i) {
    if (checkArray_[i]) chosen.push_back(violationList_[i]);
  }
  if (chosen.empty()) return showPrompt(localized("TV_NO_Bill_Select"));
  // A second tap while prices are on their way is ignored; otherwise each reply would push its own
  // order screen.
  if (pricing_) return;
  pricing_ = true;
  auto weak = platform::weakSelf(this);
  // The selection is copied into the callback, so ticks changed during the wait do not alter what
  // the order contains. It is not moved, because the same call also passes it as an argument and
  // the order in which arguments are evaluated is unspecified.
  TrafficOperations::getOrderDetail(queriedCar(), chosen, [weak, chosen](Reply<ViolationFees> reply) mutable {
    if (auto list = weak.lock()) list->feesReplied(std::move(chosen), reply);
  });
}

void TVListViewController::feesReplied(std::vector<Violation> chosen, const Reply<ViolationFees>& reply) {
  // Cleared before the outcome is looked at, so the button works again after a failure as well as
  // after a success.
  pricing_ = false;
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) showPrompt(traffic::listFailureText(reply));
    return;
  }
  auto order = TVBillCreateViewController::initWithBillToDeal(std::move(chosen), carNumber_);
  order->setCityInfo(cityInfo_);
  order->setChargeDictionary(reply.data());
  order->setViolationNo(violationNo_);
  order->setViolationType(violationType_);
  order->setEnginNo(enginNo_);
  if (auto navigation = navigationController()) navigation->push(order, true);
}

// An index outside the list is ignored, so checkArray_ never grows and stays aligned with
// violationList_.
void TVListViewController::didTVDetailDisplayViewChecked(TVDetailDisplayView& view, bool checked) {
  const int index = view.currentIndex();
  if (index >= 0 && index < static_cast<int>(checkArray_.size())) checkArray_[index] = checked;
}

int TVListViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(violationList_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TVListViewController::cellForRow(platform::ui::TableView&,
                                                                              platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.row < 0 || path.row >= static_cast<int>(violationList_.size())) return cell;
  auto row = TVDetailDisplayView::initWithInfo(violationList_[path.row]);
  row->setTag(TVDetailDisplayView::kRowTag);
  // The index is what didTVDetailDisplayViewChecked uses to find the tick to change, so it must be
  // the row's position in violationList_.
  row->setIndex(path.row);
  // Each cell is built anew, so the tick has to be restored from checkArray_ here.
  row->setIsChecked(checkArray_[path.row]);
  row->setDelegate(std::weak_ptr<TVDetailDisplayViewDelegate>(platform::sharedSelf(this)));
  cell->contentView()->addSubview(row);
  return cell;
}

std::optional<double> TVListViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || path.row >= static_cast<int>(violationList_.size())) return std::nullopt;
  return TVDetailDisplayView::heightForInfo(violationList_[path.row]);
}

}  // namespace nvx
