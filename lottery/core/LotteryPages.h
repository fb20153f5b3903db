// The pages a lottery record list has read: the rows in the server's order, the pages read and
// the pages the server has. A refresh asks for page 1 and replaces the rows; otherwise the next
// page is added.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "net/Reply.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/TableView.h"

namespace nvx::lottery {

template <class Row>
struct LotteryPages {
  std::vector<Row> rows;
  int currentPage = 0;
  int allPage = 0;

  int pageWanted(bool refresh) const { return refresh ? 1 : currentPage + 1; }
  bool atLastPage() const { return currentPage == allPage; }
  void take(bool refresh, int pages, const std::vector<Row>& page) {
    if (refresh) {
      rows.clear();
      currentPage = 0;
    }
    ++currentPage;
    allPage = pages;
    rows.insert(rows.end(), page.begin(), page.end());
  }
};

// Ends the wait for a page: the overlay goes and the pull's loading mark clears; a refused or
// unanswered page is alerted. True when the reply holds a page to take.
template <class T>
bool endPageWait(const Reply<T>& reply, std::shared_ptr<LoadingView>& overlay, bool& reloading) {
  reloading = false;
  if (overlay) {
    overlay->removeView();
    overlay.reset();
  }
  if (reply.isOk()) return true;
  showLotteryAlert(reply.text());
  return false;
}

// The table of a paged record list: clear, 64-point rows without separators, the screen as its
// source and delegate, "查看更多..." running the screen's loadMore() and a pull past the
// threshold running pulled, each only while the screen lives.
template <class Screen>
std::shared_ptr<platform::ui::TableView> pagedRecordTable(platform::ui::Rect frame, Screen& screen,
                                                          std::function<void(Screen&)> pulled) {
  const std::weak_ptr<Screen> weak = platform::weakSelf(&screen);
  auto table = platform::ui::TableView::create(frame);
  table->setBackgroundColor(platform::ui::Color::clear());
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setRowHeight(64);
  table->setDataSource(weak);
  table->setDelegate(weak);
  table->setTableFooterView(loadMoreFooter([weak] {
    if (auto self = weak.lock()) self->loadMore();
  }));
  watchPullToRefresh(*table, [weak, pulled = std::move(pulled)] {
    if (auto self = weak.lock()) pulled(*self);
  });
  return table;
}

}  // namespace nvx::lottery
