// The pages a lottery record list has read: the rows in the server's order, the pages read and
// the pages the server has. A refresh asks for page 1 and replaces the rows; otherwise the next
// page is added.
#pragma once
#include <memory>
#include <vector>

#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "net/Reply.h"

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

}  // namespace nvx::lottery
