/*
 * Shows an account's movements as a paged list. viewDidLoad builds the screen and, shortly after,
 * asks for page 1; a pull or loadMore asks again through loadData, and replies come to
 * requestFinishedNew, which updates pages_ and redraws the table from it. stub_ holds the request
 * under way, which loadData checks before sending another and which cancel and the destructor
 * stop. Callbacks hold the controller weakly, so a reply that outlives the screen is dropped.
 */
#include "lottery/core/AccountDetailController.h"

#include <string_view>

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "net/DataStatistics.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

struct StatementEvent {
  std::string_view code;
  const char* text;
};

// The codes are text because leading zeros count. The numbering has gaps: "004" and "006" have no
// entry, so eventText hands them back unchanged.
constexpr StatementEvent kStatementEvents[] = {
    {"000", "帐户充值"}, {"001", "投注退款"},   {"002", "奖金派送"}, {"003", "活动奖金"}, {"005", "额度调整"},
    {"007", "VIP返点"},  {"008", "合买返点"},   {"009", "奖金补偿"}, {"010", "佣金提成"}, {"011", "保底返款"},
    {"012", "撤单返款"}, {"100", "购买彩票"},   {"102", "提款手续费"}, {"103", "提款冻结"}, {"200", "提现解冻"},
};

}  // namespace

std::string AccountDetailCell::eventText(const std::string& eventCode) {
  for (const auto& event : kStatementEvents) {
    if (event.code == eventCode) return platform::Strings::localized(event.text);
  }
  return eventCode;
}

// The base class's fill is named in full because this overload hides it.
void AccountDetailCell::fill(const LotteryStatementRow& row) {
  RecordDetailCell::fill(row.createTime, row.changeAmount, eventText(row.eventCode), row.memo);
}

AccountDetailController::~AccountDetailController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

void AccountDetailController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_12"));
  setTitle(platform::Strings::localized("帐户明细"));
  auto root = view();
  addLotteryBackground(*root);
  // The button ends up under this controller's own navigation item, so a strong capture would keep
  // the controller alive through itself.
  const std::weak_ptr<AccountDetailController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->cancel();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  auto all = platform::ui::Label::create({10, 5, 100, 20}, platform::Strings::localized("全部"));
  all->setFont(platform::ui::Font::system(14));
  all->setTextColor(platform::ui::Color::gray(0.4));
  all->setBackgroundColor(platform::ui::Color::clear());
  root->addSubview(all);

  // Starts at 30, below the label that ends at 5 + 20 = 25; the bottom is at 449 on a tall screen
  // and 361 otherwise.
  list_ = pagedRecordTable<AccountDetailController>({0, 30, 320, isTallScreen() ? 419.0 : 331.0}, *this,
                                                    [](AccountDetailController& self) { self.loadData(true); });
  root->addSubview(list_.table);

  pages_ = {};
  platform::dispatchAfter(platform::secs(0.1), [weak] {
    if (auto self = weak.lock()) self->loadData(true);
  });
}

// Uses the same uid and page choice as loadData, but leaves stub_ and pages_ untouched.
platform::Result<Bytes> AccountDetailController::touZhuData(bool refresh) const {
  return LotteryOperations::statementRequest(StaticVariable::shared().uid(), pages_.pageWanted(refresh));
}

void AccountDetailController::loadData(bool refresh) {
  // The current page moves on only when a reply is taken, so without this check a second loadMore
  // during the wait would request page 2 twice.
  if (!mayAskForPage(stub_, refresh)) return;
  isRefresh_ = refresh;
  // A refresh may take over from a page still loading, whose overlay would otherwise stay up with
  // no pointer left to remove it.
  if (loadingView_) loadingView_->removeView();
  loadingView_ = LoadingView::loadingViewInView3(*view(), "加载中...");
  const std::weak_ptr<AccountDetailController> weak = platform::weakSelf(this);
  // The callback carries its own refresh flag, so a reply is applied the way it was asked for.
  stub_ = LotteryOperations::statement(StaticVariable::shared().uid(), pages_.pageWanted(refresh),
                                       [weak, refresh](Reply<LotteryStatementPage> reply) {
                                         if (auto self = weak.lock()) self->requestFinishedNew(refresh, std::move(reply));
                                       });
}

void AccountDetailController::requestFinishedNew(bool refresh, Reply<LotteryStatementPage> reply) {
  // Leaves before endPageWait, because the overlay and reload mark may by now belong to the
  // request that took over.
  if (reply.wasCancelled()) return;
  // Refused or not answered: the rows and the page count stay as they were.
  if (!endPageWait(reply, loadingView_, reloading_, list_)) return;
  pages_.take(refresh, reply.data().allPage, reply.data().rows);
  if (list_.table) list_.table->reloadData();
}

void AccountDetailController::loadMore() {
  if (pages_.atLastPage()) {
    showLotteryAlert("已经没有更多了...");
    return;
  }
  loadData(false);
}

std::shared_ptr<platform::ui::TableViewCell> AccountDetailController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  auto cell = std::make_shared<AccountDetailCell>();
  // at() throws past the end; the row count comes from the same vector, so a change to the rows
  // needs a reloadData.
  cell->fill(pages_.rows.at(static_cast<size_t>(path.row)));
  return cell;
}

void AccountDetailController::cancel() {
  if (stub_) stub_->cancel();
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

}  // namespace nvx::lottery
