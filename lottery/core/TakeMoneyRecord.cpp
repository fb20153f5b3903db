/*
 * Fetches withdrawal records page by page and shows them as table rows, in a row layout that the
 * top-up list uses too. viewDidLoad builds the screen and asks for the first page; later pulls and
 * taps on the last row go through loadPage as well. requestFinishedNew merges a good reply into
 * records_ and sets pageNum_, allPage_ and fanhui_, from which recordCount tells the table how
 * many rows to draw. While stub_ is set a request is running, which holds back further requests
 * and the way back.
 */
#include "lottery/core/TakeMoneyRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/shell/AppServices.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryPages.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {

namespace {

constexpr platform::ui::Color kRecordGrey = platform::ui::Color::rgb255(102, 102, 102);
constexpr platform::ui::Color kRecordCaption = platform::ui::Color::rgb255(170, 170, 170);
constexpr platform::ui::Color kRecordBlue = platform::ui::Color::rgb255(7, 86, 160);

std::shared_ptr<platform::ui::Label> recordLabel(platform::ui::Rect frame, const char* text, double size,
                                                 platform::ui::Color colour, platform::ui::TextAlignment alignment) {
  auto label = platform::ui::Label::create(frame, platform::Strings::localized(text));
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(colour);
  label->setBackgroundColor(platform::ui::Color::clear());
  label->setTextAlignment(alignment);
  label->setNumberOfLines(1);
  return label;
}

}  // namespace

// strtoll reads text that does not start with a number as 0, so an empty time shows as the start
// of 1970 in UTC. For "86400999" the division gives 86400 seconds, which is 1970-01-02 00:00:00 in
// UTC.
std::string recordTime(const std::string& ms, const char* separator) {
  const auto seconds = std::strtoll(ms.c_str(), nullptr, 10) / 1000;
  const auto f = platform::calendar::components(platform::WallTime(std::chrono::seconds(seconds)));
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%s%02d:%02d:%02d", f.year, f.month, f.day, separator, f.hour, f.minute,
                f.second);
  return text;
}

// --- the row ---

RecordDetailCell::RecordDetailCell(const char* kindPlaceholder, double leftCap, double topCap)
    : TableViewCell(platform::ui::TableViewCellStyle::Value1, "") {
  using platform::ui::TextAlignment;
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(platform::ui::Color::clear());
  auto panel = platform::ui::Image::named("Buy0.png");
  // Without the picture the view is made empty, and the labels still show.
  imageView_ = platform::ui::ImageView::create(panel ? std::optional(panel->stretchable(leftCap, topCap)) : std::nullopt);
  imageView_->setFrame({5, 2, 310, 60});
  addSubview(imageView_);
  riQiLabel1_ = recordLabel({10, 4, 35, 15}, "日期:", 14, kRecordGrey, TextAlignment::Left);
  riQiLabel_ = recordLabel({45, 4, 200, 15}, "2012-04-06 13:25:39", 14, kRecordGrey, TextAlignment::Left);
  money_ = recordLabel({10, 22, 100, 20}, "金额", 12, kRecordCaption, TextAlignment::Left);
  moneyE_ = recordLabel({10, 45, 100, 15}, "2.00", 12, kRecordBlue, TextAlignment::Left);
  jiangJin_ = recordLabel({110, 22, 100, 20}, "资金类型", 12, kRecordCaption, TextAlignment::Center);
  jiangJinLabel_ = recordLabel({110, 45, 100, 15}, kindPlaceholder, 12, kRecordBlue, TextAlignment::Center);
  state_ = recordLabel({210, 22, 100, 20}, "备注", 12, kRecordCaption, TextAlignment::Right);
  stateLabel_ = recordLabel({210, 45, 100, 15}, "投注支付", 12, kRecordBlue, TextAlignment::Right);
  for (const auto& label : {riQiLabel1_, riQiLabel_, money_, moneyE_, jiangJin_, jiangJinLabel_, state_, stateLabel_}) {
    addSubview(label);
  }
}

// Sets four texts and nothing else. Labels hidden or moved by showLoadMoreIn stay that way, so a
// row that has read as the last one must not be filled again; cellForRow meets this by making a
// new cell per call.
void RecordDetailCell::fill(const std::string& timeMs, const std::string& amount, const std::string& kindText,
                            const std::string& memo) {
  riQiLabel_->setText(recordTime(timeMs));
  moneyE_->setText(amount);
  jiangJinLabel_->setText(kindText);
  stateLabel_->setText(memo);
}

void RecordDetailCell::showLoadMoreIn(const std::shared_ptr<platform::ui::Label>& line) {
  for (const auto& label : {riQiLabel1_, riQiLabel_, money_, moneyE_, jiangJin_, jiangJinLabel_, state_, stateLabel_}) {
    // Compares pointers, so line must be one of these eight labels; with another one the row would
    // lose all its text.
    label->setHidden(label != line);
  }
  line->setFrame({0, 5, 320, 50});
  line->setTextAlignment(platform::ui::TextAlignment::Center);
  line->setText(platform::Strings::localized("查看更多..."));
}

// --- the list ---

TakeMoneyRecord::~TakeMoneyRecord() {
  // The request and the overlay could otherwise outlast the screen: the overlay sits on the
  // window, not in this view.
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

void TakeMoneyRecord::viewDidLoad() {
  setTitle(platform::Strings::localized("提款记录"));
  auto root = view();
  addLotteryBackground(*root);
  // Weak, because the button and the table header keep these callbacks while the screen owns both;
  // a strong pointer would keep the screen alive for good.
  const std::weak_ptr<TakeMoneyRecord> weak = platform::weakSelf(this);
  back_ = JVQButtonCreater::backBarButton();
  back_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->cancelOne();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back_));

  list_.table = platform::ui::TableView::create({0, 15, 320, 322});
  list_.table->setBackgroundColor(platform::ui::Color::clear());
  list_.table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  list_.table->setRowHeight(64);
  list_.table->setDataSource(platform::weakSelf(this));
  list_.table->setDelegate(platform::weakSelf(this));
  // A pull asks for the page in hand again; its records are added like any others.
  list_.header = addRefreshTableHeader(*list_.table, root->frame().width, std::weak_ptr<RefreshTableHeaderDelegate>(weak),
                                       [weak] {
                                         if (auto self = weak.lock()) self->loadData();
                                       });
  root->addSubview(list_.table);
  // Comes last: loadPage switches back_ off and the reply reloads the table, so both must exist by
  // now.
  loadData();
}

platform::Result<Bytes> TakeMoneyRecord::tikuanData() const {
  return LotteryOperations::withdrawalRecordsRequest(StaticVariable::shared().uid(), pageNum_);
}

void TakeMoneyRecord::loadData() { loadPage(pageNum_); }

// The page travels with the request and is not stored here; pageNum_ changes when the reply is
// accepted.
void TakeMoneyRecord::loadPage(int page) {
  // One request at a time: a second would leave the first one's overlay behind.
  if (stub_) return;
  if (back_) back_->setUserInteractionEnabled(false);
  if (auto window = AppServices::current().window()) loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
  const std::weak_ptr<TakeMoneyRecord> weak = platform::weakSelf(this);
  // The reply has to arrive after this call returns: requestFinishedNew clears stub_, and this
  // assignment would set it again afterwards, leaving the screen busy.
  stub_ = LotteryOperations::withdrawalRecords(StaticVariable::shared().uid(), page,
                                               [weak, page](Reply<LotteryWithdrawalRecordsPage> reply) {
                                                 if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply), page);
                                               });
}

void TakeMoneyRecord::requestFinishedNew(Reply<LotteryWithdrawalRecordsPage> reply, int page) {
  if (reply.wasCancelled()) return;
  // Cleared before the reply is judged, so that a failed page also frees the back button and lets
  // the next pull or tap ask again.
  stub_.reset();
  if (back_) back_->setUserInteractionEnabled(true);
  // The pull header's loading display ends on its own timer, not with the reply.
  if (!endPageWait(reply, loadingView_)) return;
  // A failed reply has returned above, so the page, the counts and the records change together or
  // not at all.
  pageNum_ = page;
  allPage_ = reply.data().allPage;
  fanhui_ = static_cast<int>(reply.data().records.size());
  // A page asked for again (a pull) takes the place of its earlier copy: the rows count the pages
  // before it as full, so a copy left behind would stand where the next page's records belong.
  const auto before = static_cast<size_t>(kPageSize) * static_cast<size_t>(page - 1);
  // For page 2, before is 15: with 17 records held, the two of the old copy go and the reply's two
  // take their place, giving 17 again rather than 19. For page 1 everything held goes.
  if (records_.size() > before) records_.resize(before);
  for (const auto& record : reply.data().records) records_.push_back(record);
  if (list_.table) list_.table->reloadData();
}

// On page 2 with two records in the reply this gives 15 × 1 + 2 = 17; before any reply it gives 0.
// If an earlier page came short, say 10 records and then 5, the sum of 20 is cut to the 15 held,
// which keeps at() in cellForRow from throwing.
int TakeMoneyRecord::recordCount() const {
  const int n = kPageSize * (pageNum_ - 1) + fanhui_;
  return std::clamp(n, 0, static_cast<int>(records_.size()));
}

std::shared_ptr<platform::ui::TableViewCell> TakeMoneyRecord::cellForRow(platform::ui::TableView&,
                                                                         platform::ui::IndexPath path) {
  auto cell = std::make_shared<takeMoneyRecordcell>();
  // numberOfRows counts one row more than there are records, so the row at recordCount() is the
  // load-more row.
  if (path.row >= recordCount()) {
    cell->showLoadMore();
    return cell;
  }
  const auto& record = records_.at(static_cast<size_t>(path.row));
  // The reply's fund type is not shown: this list holds withdrawals only.
  cell->fill(record.tradeTime, record.amount, platform::Strings::localized("账户提款"), record.memo);
  return cell;
}

void TakeMoneyRecord::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  if (path.row < recordCount()) return;
  if (stub_) {
    // The page asked for is still on its way.
  } else if (pageNum_ < allPage_) {
    appendTableWith();
  } else {
    // Reached when pageNum_ has caught up with allPage_, for example on page 2 of 2; nothing is
    // sent.
    showLotteryAlert("已经没有更多了...");
  }
  table.deselectRow(path, true);
}

void TakeMoneyRecord::appendTableWith() { loadPage(pageNum_ + 1); }

void TakeMoneyRecord::refreshTableHeaderDidTriggerRefresh() {
  reloading_ = true;
  const std::weak_ptr<TakeMoneyRecord> weak = platform::weakSelf(this);
  // The timer holds a weak pointer, as the user may leave within the 3 seconds.
  platform::dispatchAfter(platform::secs(3.0), [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->reloading_ = false;
    self->list_.pullEnded();
  });
}

void TakeMoneyRecord::cancelOne() {
  // Checked here as well as on the button, so a direct call cannot leave while a page is on its
  // way either.
  if (loading()) return;
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx::lottery
