/*
 * Runs a paged table of trade records for a host that supplies the prompts and the navigation. A
 * new filter clears the list and asks for the first page; each reply goes through handle to
 * takePage, which appends the rows and decides whether the loading view stays as the table's
 * footer. Scrolling that footer into view asks for the next page, so removing it ends the
 * automatic loading. A generation counter ties each reply to the filter it was asked for.
 */
#include "records/TradeRecordList.h"

#include "app/ui/NVXImage.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Label.h"
#include "records/RecordsOperations.h"
#include "records/TradeQueryCell.h"
#include "records/TransactionsDetailsViewController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

std::shared_ptr<TradeRecordList> TradeRecordList::create(Rect tableFrame, platform::ui::Point tipOrigin, Host host) {
  auto list = std::make_shared<TradeRecordList>(std::move(host));
  list->tableView_ = platform::ui::TableView::create(tableFrame);
  list->tableView_->setBackgroundColor(Color::white());
  list->tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  list->tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(list));
  list->tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(list));
  std::weak_ptr<TradeRecordList> weak = list;
  list->tableView_->didEndDragging = [weak](platform::ui::ScrollView&, bool decelerate) {
    // A drag that goes on decelerating is left to didEndDecelerating, so the footer is checked
    // once the table has come to rest. The weak pointer keeps these callbacks from owning the list
    // that owns the table.
    if (auto self = weak.lock(); self && !decelerate) self->loadMoreIfFooterShown();
  };
  list->tableView_->didEndDecelerating = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->loadMoreIfFooterShown();
  };
  list->loadingView_ = LoadingActivityView::create(Rect{0, 0, tableFrame.width, 50});
  list->loadingView_->setLoading(false);
  list->tipImageView_ = platform::ui::ImageView::create(Rect{tipOrigin.x, tipOrigin.y, 150, 140});
  list->tipImageView_->setImage(NVXImage::imageNamed(kEmptyPicture));
  list->tipImageView_->setHidden(true);
  return list;
}

TradeRecordList::~TradeRecordList() {
  // The callback holds the list only weakly, so a reply after this point would find nothing to
  // update.
  if (request_) request_->cancelRequest();
}

void TradeRecordList::requestTradingRecordList() {
  // With pageNo 3 of totalPage 3, 4 > 3 ends the paging. After a filter change the values are -1
  // and 0, and 0 > 0 lets the first request through.
  if (paging_.pageNo + 1 > paging_.totalPage) {
    host_.prompt(kNoMoreRecords);
    tableView_->setTableFooterView(nullptr);
    tableView_->setScrollEnabled(true);
    return;
  }
  // One request at a time: scrolling again while a page is loading must not fetch the same
  // startPage_ twice.
  if (loadingView_->loading()) return;
  loadingView_->setLoading(true);
  loadingView_->setHidden(false);
  // Taken before the request and carried into the callback, since takePage fills records_ before
  // handle looks at it again.
  const bool firstPage = records_.empty();
  const TradeRecordQuery query{.startPage = startPage_, .startTime = startTime_, .endTime = endTime_,
                               .tradeType = tradeTypeCode_};
  std::weak_ptr<TradeRecordList> weak = weak_from_this();
  const int generation = filterGeneration_;
  request_ = RecordsOperations::getTradeHisList(query, firstPage, [weak, generation, firstPage](Reply<TradeRecordPage> reply) {
    auto self = weak.lock();
    // A reply for an earlier filter stops here, before it can reset the request_ of the current
    // one.
    if (!self || generation != self->filterGeneration_) return;
    self->request_.reset();
    self->handle(std::move(reply), firstPage);
  });
}

void TradeRecordList::handle(Reply<TradeRecordPage> reply, bool firstPage) {
  // Scrolling is switched on first, because takePage and the totalCount check below may switch it
  // off again.
  tableView_->setScrollEnabled(true);
  if (reply.isOk()) {
    takePage(reply.data(), firstPage);
  } else if (reply.shouldPrompt()) {
    host_.prompt(reply.text());
  }
  if (firstPage && paging_.totalCount == 0) tableView_->setScrollEnabled(false);
  loadingView_->setLoading(false);
}

void TradeRecordList::takePage(const TradeRecordPage& page, bool firstPage) {
  if (!page.isObject) {
    host_.prompt(kNoRecords);
    tableView_->setScrollEnabled(false);
    return;
  }
  if (page.pageResult) {
    paging_ = *page.pageResult;
    // With pageSize 10 and totalCount 25, a pageStart of 10 gives 20 < 25 and the footer stays; a
    // pageStart of 20 gives 30 and it goes.
    const bool more = paging_.pageStart + paging_.pageSize < paging_.totalCount;
    if (!more) {
      tableView_->setTableFooterView(nullptr);
    } else if (firstPage) {
      // Attached with the first page; later pages find it already in place.
      tableView_->setTableFooterView(loadingView_);
    }
  }
  if (page.dealDetails) {
    records_.insert(records_.end(), page.dealDetails->begin(), page.dealDetails->end());
    tableView_->reloadData();
    if (host_.growsContent) {
      auto size = tableView_->contentSize();
      tableView_->setContentSize({size.width, size.height + 44});
    }
    // Advances only when rows have arrived, so after a failed request the next attempt asks for
    // the same page.
    ++startPage_;
  }
  tipImageView_->setHidden(!records_.empty());
}

void TradeRecordList::loadMoreIfFooterShown() {
  const auto& footer = tableView_->tableFooterView();
  if (!footer) return;
  const Rect f = footer->frame();
  // The strip is the lowest kTriggerStrip points of the footer, so the footer must be scrolled in
  // almost to its end or to that depth before loading starts. The comparisons below are strict:
  // edges that merely touch do not count.
  const Rect strip{f.x, f.y + f.height - kTriggerStrip, f.width, kTriggerStrip};
  const auto offset = tableView_->contentOffset();
  const Rect visible{offset.x, offset.y, tableView_->frame().width, tableView_->frame().height};
  const bool meets = strip.x < visible.maxX() && visible.x < strip.maxX() && strip.y < visible.maxY() &&
                     visible.y < strip.maxY();
  if (meets) requestTradingRecordList();
}

void TradeRecordList::returnDataWithStartDate(const std::string& startDate, const std::string& endDate,
                                              const std::string& tradingType, const std::string& tradingTypeName) {
  // A page of the previous filter still on its way belongs to no list any more.
  ++filterGeneration_;
  // Moving request_ out first leaves the member empty while the cancel runs; the raised generation
  // already turns away a callback it may cause.
  if (auto running = std::move(request_)) running->cancelRequest();
  // The dropped reply never reaches handle, which would have cleared this flag; left set, it would
  // make the request at the end return at once.
  loadingView_->setLoading(false);

  const bool whole = platform::u16len(startDate) >= 10 && platform::u16len(endDate) >= 10;
  // "2024-03-01 00:00:00" and "2024-03-31 00:00:00" give "2024-03-01-2024-03-31". If either is
  // shorter than 10 units the header shows no period, but the query still gets both strings as
  // they came.
  dateString_ = whole ? platform::u16substr(startDate, 0, 10) + "-" + platform::u16substr(endDate, 0, 10) : "";
  startTime_ = startDate;
  endTime_ = endDate;
  tradeTypeCode_ = tradingType;
  // Must be empty before the request below, which takes an empty list to mean the first page.
  records_.clear();
  tableView_->reloadData();
  tableView_->setContentSize({0, 0});
  paging_.pageStart = -1;
  paging_.totalPage = 0;
  // With 0 here, 0 + 1 > 0 would report that there are no more records instead of loading.
  paging_.pageNo = -1;
  startPage_ = 1;
  setFilterHeader(tradingTypeName);
  requestTradingRecordList();
}

// The period comes from dateString_, so that has to be set before this is called.
void TradeRecordList::setFilterHeader(const std::string& typeName) {
  auto header = platform::ui::View::create(Rect{0, 0, 320, 80});
  header->setBackgroundColor(Color::white());
  auto caption = [&](Rect frame, std::string text) {
    auto label = Label::create(frame, std::move(text));
    label->setFont(Font::boldSystem(17));
    label->setBackgroundColor(Color::clear());
    header->addSubview(label);
  };
  caption(Rect{10, 5, 80, 40}, "时间段");
  header->addSubview(Label::create(Rect{100, 5, 200, 40}, dateString_));
  caption(Rect{10, 40, 80, 40}, "类型");
  header->addSubview(Label::create(Rect{100, 40, 200, 40}, typeName));
  auto line = platform::ui::View::create(Rect{0, 79, 320, 1});
  line->setBackgroundColor(Color::gray(0.67));
  header->addSubview(line);
  tableView_->setTableHeaderView(header);
}

int TradeRecordList::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(records_.size()); }

std::optional<double> TradeRecordList::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return TradeQueryCell::kHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TradeRecordList::cellForRow(platform::ui::TableView&,
                                                                         platform::ui::IndexPath path) {
  auto cell = TradeQueryCell::initWithStyle(host_.timeX);
  // A row outside the records gets an unfilled cell instead of an out-of-range read.
  if (path.row >= 0 && static_cast<size_t>(path.row) < records_.size()) {
    cell->updateTradeRecord(records_[static_cast<size_t>(path.row)]);
  }
  return cell;
}

void TradeRecordList::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  if (path.row < 0 || static_cast<size_t>(path.row) >= records_.size()) return;
  auto detail = TransactionsDetailsViewController::create();
  // The record is set before the push, so the detail screen has its data when the host shows it.
  detail->setTradeData(records_[static_cast<size_t>(path.row)]);
  if (host_.push) host_.push(detail);
}

}  // namespace nvx
