// The pages a lottery record list has read: the rows in the server's order, the pages read and
// the pages the server has. A refresh asks for page 1 and replaces the rows; otherwise the next
// page is added.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/RefreshTableHeaderView.h"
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

// Whether a paged list may ask for a page now that STUB may still be on its way. A next page waits
// for a page on its way: asked again, one page would come twice and the one after it be skipped. A
// refresh takes over from it (cancelled), so that the late page cannot land on page 1.
inline bool mayAskForPage(const std::shared_ptr<MStubBase>& stub, bool refresh) {
  if (!stub || stub->hasDoneRequest()) return true;
  if (!refresh) return false;
  stub->cancel();
  return true;
}

// Ends the wait for a page: the overlay goes; a refused or unanswered page is alerted. True when
// the reply holds a page to take.
template <class T>
bool endPageWait(const Reply<T>& reply, std::shared_ptr<LoadingView>& overlay) {
  if (overlay) {
    overlay->removeView();
    overlay.reset();
  }
  if (reply.isOk()) return true;
  showLotteryAlert(reply.text());
  return false;
}

// A paged record list's table and the pull-to-refresh header above its content.
struct PagedRecordTable {
  std::shared_ptr<platform::ui::TableView> table;
  std::shared_ptr<RefreshTableHeaderView> header;

  // The header leaves its loading display, if it shows it: the list comes back to rest and the
  // header shows the time of this update.
  void pullEnded() const {
    if (table && header && header->state() == RefreshTableHeaderView::State::Loading) {
      header->scrollViewDataSourceDidFinishedLoading(*table);
    }
  }
};

// Ends the wait for a page of a list with its pull header: the header leaves its loading display
// and the pull's loading mark clears first, then as above.
template <class T>
bool endPageWait(const Reply<T>& reply, std::shared_ptr<LoadingView>& overlay, bool& reloading,
                 const PagedRecordTable& list) {
  list.pullEnded();
  reloading = false;
  return endPageWait(reply, overlay);
}

// The table of a paged record list: clear, 64-point rows without separators, the screen as its
// source and delegate, "查看更多..." running the screen's loadMore(), and the lottery's pull header
// above the content, as high as the table and as wide as the screen, with the screen as its
// delegate (the screen says whether it is reloading and what a trigger marks). A pull past the
// threshold runs pulled, then the header's trigger; each only while the screen lives.
template <class Screen>
PagedRecordTable pagedRecordTable(platform::ui::Rect frame, Screen& screen, std::function<void(Screen&)> pulled) {
  static_assert(std::is_base_of_v<RefreshTableHeaderDelegate, Screen>, "the screen answers its pull header");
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
  auto header = addRefreshTableHeader(*table, screen.view()->frame().width, std::weak_ptr<RefreshTableHeaderDelegate>(weak),
                                      [weak, pulled = std::move(pulled)] {
                                        if (auto self = weak.lock()) pulled(*self);
                                      });
  return {std::move(table), std::move(header)};
}

}  // namespace nvx::lottery
