/*
 * Shows the lottery account's bets as a paged table. loadData sends a request for one page,
 * requestFinishedNew merges the reply into pages_ and reloads the table, and the table then builds
 * its rows from pages_.rows. stub_ holds the latest request and loadingView_ the overlay that
 * belongs to it; both are given up when the screen goes away. Callbacks hold the screen weakly, so
 * a late timer or reply finds nothing to call once it is gone. The row class also answers which
 * games have a name and a detail, and taps rely on that.
 */
#include "lottery/core/BuyRememberViewController.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryGameScreens.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

constexpr const char* kBetRecordsLog = "BuyRememberViewController";
constexpr platform::ui::Color kBetRecordsGrey = platform::ui::Color::gray(0.4);
constexpr platform::ui::Color kBetRecordsWon = platform::ui::Color::rgb255(255, 0, 0);

// One known game: detail decides whether a tap on its row opens the bet detail or shows an alert.
struct BetGame {
  std::string_view id;
  std::string_view name;
  bool detail;
};

constexpr BetGame kBetGames[] = {
    {"001", "双色球", true},   {"002", "福彩3D", true},   {"004", "七乐彩", true},    {"006", "时时彩", true},
    {"016", "快乐8", false},   {"017", "PK10", false},    {"107", "11选5", false},    {"108", "排列3", true},
    {"109", "排列5", true},    {"110", "七星彩", true},   {"113", "大乐透", true},    {"114", "幸运农场", false},
    {"200", "竞彩足球", true}, {"201", "竞彩篮球", true}, {"300", "14场", false},     {"301", "半全场", false},
    {"302", "进球彩", false},  {"303", "任选9", false},   {"400", "北京单场", false}, {"401", "竞猜冠军", false},
    {"402", "竞猜冠亚军", false},
};

// Looks the id up by exact text, so "1" does not find "001". The result points into the static
// table and stays valid; it is null for an unknown id, which both callers check.
const BetGame* betGame(const std::string& id) {
  for (const auto& game : kBetGames) {
    if (game.id == id) return &game;
  }
  return nullptr;
}

std::shared_ptr<platform::ui::Label> betRecordsLabel(platform::ui::Rect frame, const std::string& text, double size,
                                                     platform::ui::TextAlignment alignment = platform::ui::TextAlignment::Left) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(kBetRecordsGrey);
  label->setBackgroundColor(platform::ui::Color::clear());
  label->setTextAlignment(alignment);
  return label;
}

// "MM-dd HH:mm" in the device's time zone of a time in milliseconds since 1970.
std::string betTime(const std::string& ms) {
  // The division drops the milliseconds: "90061000" becomes 90061 s, shown as "01-02 01:01" in
  // UTC. Text without leading digits parses as 0 and shows the start of 1970.
  const auto seconds = std::strtoll(ms.c_str(), nullptr, 10) / 1000;
  const auto fields = platform::calendar::components(platform::WallTime(std::chrono::seconds(seconds)));
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", fields.month, fields.day, fields.hour, fields.minute);
  return text;
}

}  // namespace

// --- the row ---

BuyRememberTableCell::BuyRememberTableCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, "BuyRememberTableCell") {}

std::shared_ptr<BuyRememberTableCell> BuyRememberTableCell::create(const LotteryBetRecord& record) {
  auto cell = std::make_shared<BuyRememberTableCell>();
  cell->fill(record);
  return cell;
}

std::string BuyRememberTableCell::lotteryName(const std::string& lotteryId) {
  const BetGame* game = betGame(lotteryId);
  return game ? std::string(game->name) : "...";
}

bool BuyRememberTableCell::hasDetail(const std::string& lotteryId) {
  const BetGame* game = betGame(lotteryId);
  return game && game->detail;
}

// The state is a one-character index into kStates: "3" gives "投注失败". The length and range checks
// come before the indexing, so "", "7" and "10" give an empty text instead of reading outside the
// array.
std::string BuyRememberTableCell::stateText(const std::string& state) {
  static constexpr const char* kStates[] = {"未开奖", "已中奖", "未中奖", "投注失败", "算奖中"};
  if (state.size() != 1 || state[0] < '0' || state[0] > '4') return {};
  return kStates[state[0] - '0'];
}

// Runs once per cell, from create. It only adds subviews and removes none, so a second call would
// stack new labels on the old ones.
void BuyRememberTableCell::fill(const LotteryBetRecord& record) {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(platform::ui::Color::clear());
  // The picture is taller than the row's panel: stretched around its corners, as the account
  // statement's rows are.
  auto picture = platform::ui::Image::named("Buy0.png");
  // Without the picture the panel is still added, just with no image. It goes in first so that the
  // labels lie above it.
  auto panel = platform::ui::ImageView::create(picture ? std::optional(picture->stretchable(10, 10)) : std::nullopt);
  panel->setFrame({8, 2, 304, 60});
  contentView()->addSubview(panel);
  // "402" has the longest name in kBetGames, five characters, and gets the smaller font in the
  // same 80-point label.
  nameLabel_ = betRecordsLabel({14, 6, 80, 20}, lotteryName(record.lotteryId), record.lotteryId == "402" ? 13 : 14);
  periodLabel_ = betRecordsLabel({96, 6, 210, 20}, record.period + "期" + " 下注时间:" + betTime(record.buyTime), 12);
  // Three columns 100 points apart: the headings here take y 26 to 42 and the values below them 42
  // to 60, inside the panel, which ends at 62.
  auto columns = std::initializer_list<std::pair<double, const char*>>{{14, "金额"}, {114, "奖金"}, {214, "状态"}};
  for (const auto& [x, title] : columns) {
    contentView()->addSubview(betRecordsLabel({x, 26, 90, 16}, platform::Strings::localized(title), 12));
  }
  moneyLabel_ = betRecordsLabel({14, 42, 90, 18}, "¥" + record.orderAmount, 12);
  bonusLabel_ = betRecordsLabel({114, 42, 90, 18}, "¥" + record.bonusAmount, 12);
  stateLabel_ = betRecordsLabel({214, 42, 90, 18}, stateText(record.state), 12);
  // "1" is the won state, the same index that stateText turns into "已中奖".
  if (record.state == "1") {
    bonusLabel_->setTextColor(kBetRecordsWon);
    stateLabel_->setTextColor(kBetRecordsWon);
  }
  for (const auto& label : {nameLabel_, periodLabel_, moneyLabel_, bonusLabel_, stateLabel_}) contentView()->addSubview(label);
}

// --- the screen ---

BuyRememberViewController::~BuyRememberViewController() {
  // The request and the overlay are held apart from the table, so both are ended here in case the
  // screen goes without backOne.
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

void BuyRememberViewController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_13"));
  setTitle(platform::Strings::localized("投注记录"));
  auto root = view();
  addLotteryBackground(*root);
  // The back button belongs to this screen through its navigation item. A strong capture in its
  // handler would form a cycle and keep the screen alive.
  const std::weak_ptr<BuyRememberViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backOne();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  root->addSubview(betRecordsLabel({10, 5, 100, 20}, platform::Strings::localized("全部彩种"), 14));
  list_ = pagedRecordTable<BuyRememberViewController>({0, 30, 320, isTallScreen() ? 469.0 : 381.0}, *this,
                                                      [](BuyRememberViewController& self) { self.loadData(true); });
  root->addSubview(list_.table);

  // Paging starts from nothing, and the first load follows 0.1 s later as a refresh; if the screen
  // has gone by then, nothing is asked.
  pages_ = {};
  platform::dispatchAfter(platform::secs(0.1), [weak] {
    if (auto self = weak.lock()) self->loadData(true);
  });
}

// Sends no request itself. The 3 s timer ends the loading display even if no reply comes, and
// leaves a request under way running.
void BuyRememberViewController::refreshTableHeaderDidTriggerRefresh() {
  reloading_ = true;
  const std::weak_ptr<BuyRememberViewController> weak = platform::weakSelf(this);
  platform::dispatchAfter(platform::secs(3.0), [weak] {
    if (auto self = weak.lock()) {
      self->reloading_ = false;
      self->list_.pullEnded();
    }
  });
}

void BuyRememberViewController::loadData(bool refresh) {
  // A refused load returns before anything changes, so the overlay and the stub of the page under
  // way stay as they are.
  if (!mayAskForPage(stub_, refresh)) return;
  isRefresh_ = refresh;
  // The old overlay is removed before its pointer is overwritten; otherwise nothing here could
  // take it down later.
  if (loadingView_) loadingView_->removeView();
  loadingView_ = LoadingView::loadingViewInView3(*view(), "加载中...");
  const std::weak_ptr<BuyRememberViewController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::betRecords(StaticVariable::shared().uid(), pages_.pageWanted(refresh),
                                        [weak, refresh](Reply<LotteryBetRecordsPage> reply) {
                                          if (auto self = weak.lock()) self->requestFinishedNew(refresh, std::move(reply));
                                        });
}

// Uses the same uid and page choice as loadData, and changes no paging state.
platform::Result<Bytes> BuyRememberViewController::touZhuData(bool refresh) const {
  return LotteryOperations::betRecordsRequest(StaticVariable::shared().uid(), pages_.pageWanted(refresh));
}

void BuyRememberViewController::requestFinishedNew(bool refresh, Reply<LotteryBetRecordsPage> reply) {
  // A cancelled reply must leave before endPageWait: the overlay and the reloading mark may by now
  // belong to the request that replaced it.
  if (reply.wasCancelled()) return;
  // On false the records and page number stay untouched, so a failed page can be asked for again.
  if (!endPageWait(reply, loadingView_, reloading_, list_)) return;
  // The records change before the reload, because the table reads its row count and cells straight
  // from pages_.rows.
  pages_.take(refresh, reply.data().allPage, reply.data().records);
  if (list_.table) list_.table->reloadData();
}

void BuyRememberViewController::loadMore() {
  // With page 2 of 2 shown, this ends in the alert and sends nothing.
  if (pages_.atLastPage()) {
    showLotteryAlert("已经没有更多了...");
    return;
  }
  loadData(false);
}

std::shared_ptr<platform::ui::TableViewCell> BuyRememberViewController::cellForRow(platform::ui::TableView&,
                                                                                   platform::ui::IndexPath path) {
  // Each call builds a new cell, so no text or red colour carries over from another row. at()
  // throws for a row outside the records, a negative one included, since the cast makes it huge.
  return BuyRememberTableCell::create(pages_.rows.at(static_cast<size_t>(path.row)));
}

void BuyRememberViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= pages_.rows.size()) return;
  const LotteryBetRecord& record = pages_.rows[static_cast<size_t>(path.row)];
  if (!BuyRememberTableCell::hasDetail(record.lotteryId)) {
    showLotteryAlert("未开通彩种暂不支持查看详情");
    return;
  }
  auto detail = ScreenRegistry::shared().create(BettingDetailScreen::kClassName);
  // The detail screen is found by name in the registry; without one the tap is only logged.
  if (!detail) {
    platform::log::info(kBetRecordsLog, "the bet detail is not in this build: not opened");
    return;
  }
  // The id is set before the push so that the screen has it when it appears. A screen of another
  // type is still pushed, without the id.
  if (auto* screen = dynamic_cast<BettingDetailScreen*>(detail.get())) screen->setProgramsOrderId(record.programId);
  if (auto navigation = navigationController()) navigation->push(detail, true);
}

void BuyRememberViewController::backOne() {
  // Cancelling first means that a reply arriving during the dismissal stops at the wasCancelled
  // check and raises no alert.
  if (stub_) stub_->cancel();
  StaticVariable::shared().setShuaxin(true);
  dismissModal(true);
}

}  // namespace nvx::lottery
