/*
 * Lists a chase plan's issues and cancels one when its button is tapped. CheXiaoZhuiHao turns the
 * tapped row into the issue's plan number, loadData sends it, and requestFinishedNew tells the
 * user the outcome and asks the delegate to read the plan again. No issue is copied here: rows are
 * drawn from the ChaseIssueLists shared with the plan screen, which also reloads this table after
 * a refill. Callbacks hold the screen weakly, so an answer or a tap arriving after it has gone
 * does nothing.
 */
#include "lottery/schemes/CatchNumDetailSeeAllViewController.h"

#include <algorithm>
#include <string_view>

#include "core/shell/AppServices.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/schemes/ChaseTexts.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::schemes {

namespace {

struct SeeAllTitle {
  std::string_view id;
  std::string_view title;
};

// Ids are compared as whole strings, leading zeros included. A game without an entry leaves the
// screen's title unset.
constexpr SeeAllTitle kSeeAllTitles[] = {
    {"001", "双色球全部详情"}, {"107", "11选5全部详情"}, {"004", "七乐彩全部详情"}, {"113", "大乐透全部详情"},
    {"108", "排列3全部详情"},  {"002", "福彩3D全部详情"}, {"109", "排列5全部详情"},
};

}  // namespace

// A null list is replaced by an empty one, so the other methods use lists_ without a check. To see
// refills, the caller must pass the very object that the plan screen fills.
CatchNumDetailSeeAllViewController::CatchNumDetailSeeAllViewController(std::string mode, std::string lotteryId,
                                                                       int betCount, int issueCount,
                                                                       std::shared_ptr<ChaseIssueLists> lists)
    : whichTableView_(std::move(mode)),
      whichCaiZhong_(std::move(lotteryId)),
      betCount_(betCount),
      zhuiHaoTiaoShu_(issueCount),
      lists_(lists ? std::move(lists) : std::make_shared<ChaseIssueLists>()) {}

CatchNumDetailSeeAllViewController::~CatchNumDetailSeeAllViewController() {
  if (stub_) stub_->cancel();
  // The overlay lies in the window and not in this screen's view, so it would stay up after the
  // screen is gone.
  if (loadingView_) loadingView_->removeView();
}

std::optional<std::string> CatchNumDetailSeeAllViewController::titleOf(const std::string& lotteryId) {
  for (const auto& entry : kSeeAllTitles) {
    if (entry.id == lotteryId) return std::string(entry.title);
  }
  return std::nullopt;
}

void CatchNumDetailSeeAllViewController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<CatchNumDetailSeeAllViewController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
  if (auto title = titleOf(whichCaiZhong_)) setTitle(*title);

  // 80 points an issue, at most 380.
  const double height = std::min(80.0 * static_cast<double>(lists_->size()), 380.0);
  // Three issues give 240 points, five give 380 and not 400. The frame is set once, from the lists
  // as they are at loading; rows beyond it are reached by scrolling.
  seeAllTableView_ = platform::ui::TableView::create({0, 15, 320, height}, platform::ui::TableViewStyle::Grouped);
  seeAllTableView_->setBackgroundColor(platform::ui::Color::clear());
  seeAllTableView_->setBackgroundView(nullptr);
  seeAllTableView_->setShowsHorizontalScrollIndicator(false);
  seeAllTableView_->setDataSource(weak);
  seeAllTableView_->setDelegate(weak);
  root->addSubview(seeAllTableView_);
  seeAllTableView_->reloadData();
}

int CatchNumDetailSeeAllViewController::numberOfRows(platform::ui::TableView&, int) {
  // As many rows as the shared lists hold now: the plan screen refills them after each cancel,
  // and a count kept from before would read past them.
  return static_cast<int>(lists_->size());
}

std::shared_ptr<platform::ui::TableViewCell> CatchNumDetailSeeAllViewController::cellForRow(platform::ui::TableView&,
                                                                                            platform::ui::IndexPath path) {
  auto cell = std::make_shared<ZhuiHaoLieBiaoGongTongCell>();
  // Tested before the cast below, which would turn -1 into a huge index. An index past the end is
  // handled by showIssue.
  if (path.row < 0) return cell;
  cell->showIssue(*lists_, static_cast<size_t>(path.row), whichCaiZhong_, true);
  // showIssue decides whether the issue can be cancelled, and a visible button is its answer. Each
  // cell is new, so handlers never pile up on one button.
  if (!cell->CXBtn()->isHidden()) {
    const std::weak_ptr<CatchNumDetailSeeAllViewController> weak = platform::weakSelf(this);
    const int row = path.row;
    cell->CXBtn()->setTag(row);
    cell->CXBtn()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, row](platform::ui::Control&) {
      if (auto self = weak.lock()) self->CheXiaoZhuiHao(row);
    });
  }
  return cell;
}

void CatchNumDetailSeeAllViewController::CheXiaoZhuiHao(int row) {
  // The row was fixed when the cell was drawn, and the lists may have been refilled with fewer
  // issues since.
  if (row < 0 || static_cast<size_t>(row) >= lists_->size()) return;
  loadData(lists_->fangAnBianHao[static_cast<size_t>(row)]);
}

void CatchNumDetailSeeAllViewController::loadData(const std::string& issueProgramId) {
  // One cancel at a time: a second tap while one is on its way sends nothing.
  if (stub_ && !stub_->hasDoneRequest()) return;
  const std::weak_ptr<CatchNumDetailSeeAllViewController> weak = platform::weakSelf(this);
  // The kept stub serves two ends: its state blocks a second tap, and back() or the destructor can
  // cancel through it.
  stub_ = LotteryOperations::cancelChaseIssue(StaticVariable::shared().uid(), issueProgramId,
                                              [weak](Reply<LotteryChaseCancel> reply) {
                                                if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
                                              });
  if (auto window = AppServices::current().window()) loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
}

void CatchNumDetailSeeAllViewController::requestFinishedNew(Reply<LotteryChaseCancel> reply) {
  // A cancelled request was ended by this screen itself, so there is nothing to report.
  if (reply.wasCancelled()) return;
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  if (reply.isOk() && reply.data().answered()) {
    if (reply.data().cancelled()) {
      showLotteryAlert("撤销成功", kCancelledAlertTag, platform::weakSelf(this));
    } else {
      AlertManager::alertMessage("撤销失败");
    }
    // Asked for after a failed cancel too, as the row may no longer match the server. This only
    // starts a new read: the reload at the end still draws the old lists, and the plan screen
    // reloads this table when its answer is in.
    if (auto delegate = catchNumberDetailDelegate_.lock()) delegate->refreshCatchNumberData();
  } else if (reply.isRefused() || reply.isOk()) {
    // Reached by a refusal and by a reply that came through without an answer in it. Nothing is
    // read again, and the table stays as it is.
    AlertManager::alertMessage(kChaseRefused);
    return;
  } else {
    AlertManager::alertMessage(kChasePlanTimeout);
    // An answer lost on its way may follow a cancel the server made: the plan is read again, so
    // that the row shows what the server holds rather than a button for an issue already gone.
    if (reply.isOutcomeUnknown()) {
      if (auto delegate = catchNumberDetailDelegate_.lock()) delegate->refreshCatchNumberData();
    }
  }
  if (seeAllTableView_) seeAllTableView_->reloadData();
}

void CatchNumDetailSeeAllViewController::back() {
  if (stub_ && !stub_->hasDoneRequest()) {
    // The cancel may have reached the server: the plan is read again rather than shown as it was.
    stub_->cancel();
    if (auto delegate = catchNumberDetailDelegate_.lock()) delegate->refreshCatchNumberData();
  }
  // Taken down before the pop, or the window's overlay would cover the screen underneath. The
  // reset leaves the destructor nothing to remove.
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx::lottery::schemes
