/*
 * Lists the user's chase plans page by page and opens the tapped one. The first load, a pull and
 * loadMore() all go through loadData(), which lets one request run at a time; requestFinishedNew()
 * frees the screen for the next one, merges the page into pages_ and reloads the table. Plans
 * become display text once, on arrival, so the table callbacks only read pages_.rows. Callbacks
 * hold the screen weakly, and leaving cancels the running request.
 */
#include "lottery/schemes/CatchNumViewController.h"

#include <string_view>

#include "lottery/core/ChargeViewController.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/TakeMoneyRecord.h"
#include "lottery/schemes/CatchNumDetailViewController.h"
#include "lottery/schemes/ChaseTexts.h"
#include "net/DataStatistics.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::schemes {

namespace {

struct ChaseGameName {
  std::string_view id;
  std::string_view name;
};

// Looked up in this order; the first match wins.
constexpr ChaseGameName kChaseGameNames[] = {
    {"001", "双色球"}, {"113", "大乐透"},   {"002", "福彩3D"}, {"016", "快乐8"},  {"108", "排列3"},   {"109", "排列5"},
    {"004", "七乐彩"}, {"110", "七星彩"},   {"107", "11选5"},  {"114", "幸运农场"}, {"006", "时时彩"}, {"017", "PK10"},
    {"300", "胜负彩"}, {"303", "任选9"},    {"400", "北京单场"}, {"200", "竞彩足球"}, {"201", "竞彩篮球"},
};

}  // namespace

// An id outside the table gives the general word "彩种", which then also ends the title of the
// plan's screen.
std::string CatchNumRow::nameOf(const std::string& lotteryId) {
  for (const auto& game : kChaseGameNames) {
    if (game.id == lotteryId) return std::string(game.name);
  }
  return "彩种";
}

// The counts are text and are joined as they come: 3 of 10 issues in state "0" gives "在追(3/10)". A
// code other than "0" and "1" still gets a visible text.
std::string CatchNumRow::stateOf(const LotteryChasePlanRow& plan) {
  if (plan.state == "0") return "在追(" + plan.catchedNumber + "/" + plan.totalPeriod + ")";
  if (plan.state == "1") return "已经追完";
  return "未知状态";
}

// Filled by position, so the order must match the fields of CatchNumRow. The plan number stays
// unformatted because opening the plan sends it back to the server.
CatchNumRow CatchNumRow::of(const LotteryChasePlanRow& plan) {
  return {nameOf(plan.lotteryId), plan.createTime,          plan.catchedNumber, plan.totalPeriod,
          "￥" + plan.catchedMoney,     "￥" + plan.totalMoney, stateOf(plan),    plan.programId};
}

// Also takes down an overlay that backOne() left standing, since a cancelled reply does not remove
// it.
CatchNumViewController::~CatchNumViewController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

void CatchNumViewController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_14"));
  setTitle(platform::Strings::localized("我的追号"));
  auto root = view();
  addLotteryBackground(*root);
  // The screen owns the button and its action, so a strong pointer in there would keep the screen
  // alive for good.
  const std::weak_ptr<CatchNumViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backOne();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  auto all = clearCaption({5, 2, 200, 30}, platform::Strings::localized("全部"));
  root->addSubview(all);
  list_ = pagedRecordTable<CatchNumViewController>({0, 35, 320, isTallScreen() ? 469.0 : 381.0}, *this,
                                                   [](CatchNumViewController& self) { self.loadData(true); });
  root->addSubview(list_.table);

  pages_ = {};
  // If the screen is gone before the delay ends, the weak pointer is empty and no request is sent.
  platform::dispatchAfter(platform::secs(0.1), [weak] {
    if (auto self = weak.lock()) self->loadData(true);
  });
}

void CatchNumViewController::loadData(bool refresh) {
  // A second request would overwrite stub_ and loadingView_, and the first could then no longer be
  // cancelled nor its overlay removed.
  if (loading_) return;
  loading_ = true;
  loadingView_ = LoadingView::loadingViewInView3(*view(), "加载中...");
  const std::weak_ptr<CatchNumViewController> weak = platform::weakSelf(this);
  // The refresh flag travels with the request, so the answer is merged the way it was asked for.
  stub_ = LotteryOperations::chasePlans(StaticVariable::shared().uid(), pages_.pageWanted(refresh),
                                        [weak, refresh](Reply<LotteryChasePlansPage> reply) {
                                          if (auto self = weak.lock()) self->requestFinishedNew(refresh, std::move(reply));
                                        });
}

void CatchNumViewController::requestFinishedNew(bool refresh, Reply<LotteryChasePlansPage> reply) {
  // Cancels come from backOne() and the destructor, when the screen is going away, so there is
  // nothing to tell or redraw.
  if (reply.wasCancelled()) return;
  // Reset before the reply is judged, so that a failed load can be tried again.
  loading_ = false;
  reloading_ = false;
  list_.pullEnded();
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  if (!reply.isOk()) {
    // The rows read earlier stay in place, as pages_ is only touched after a good reply.
    showLotteryAlert(chaseFailureText(reply, kChaseListTimeout));
    return;
  }
  std::vector<CatchNumRow> rows;
  for (const auto& plan : reply.data().rows) rows.push_back(CatchNumRow::of(plan));
  pages_.take(refresh, reply.data().allPage, rows);
  if (list_.table) list_.table->reloadData();
}

void CatchNumViewController::loadMore() {
  if (pages_.atLastPage()) {
    showLotteryAlert("已经没有更多了...");
    return;
  }
  loadData(false);
}

std::shared_ptr<platform::ui::TableViewCell> CatchNumViewController::cellForRow(platform::ui::TableView&,
                                                                                platform::ui::IndexPath path) {
  auto cell = std::make_shared<ChargeDetailCell>();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // The negative check comes first because the cast would turn -1 into a huge index. A row outside
  // the list gets a blank cell.
  if (path.row < 0 || static_cast<size_t>(path.row) >= pages_.rows.size()) return cell;
  const CatchNumRow& row = pages_.rows[static_cast<size_t>(path.row)];
  cell->nameLabel()->setText(row.lotteryName);
  cell->moneyE()->setText(row.catchedMoney);
  cell->jiangJinLabel()->setText(row.totalMoney);
  cell->stateLabel()->setText(row.state);
  cell->showTime()->setText(recordTime(row.createTime));
  return cell;
}

void CatchNumViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= pages_.rows.size()) return;
  const CatchNumRow& row = pages_.rows[static_cast<size_t>(path.row)];
  auto detail = CatchNumDetailViewController::initWithFangAnBianHao(row.programId);
  // The plan's screen is created from the plan number alone, so the game's name is handed over
  // here.
  detail->setTitle("追号详情-" + row.lotteryName);
  if (auto navigation = navigationController()) navigation->push(detail, true);
}

void CatchNumViewController::backOne() {
  // Cancelled before the screen closes, so that a late answer cannot raise an alert over the next
  // one.
  if (stub_) stub_->cancel();
  dismissModal(true);
}

}  // namespace nvx::lottery::schemes
