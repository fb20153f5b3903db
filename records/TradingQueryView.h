// The user's trade history as a view of the home screen's content area: its own top bar with
// "交易查询" and "筛选", the same list, rows and paging as TradingQueryViewController; the filter
// and the details are pushed on the application's navigation stack.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "records/SearchTradingQueryViewControllerDelegate.h"
#include "records/TradeRecordList.h"

namespace nvx {

// The home screen as the opener of its side menu.
class ShowLeftMenuDelegate {
 public:
  virtual ~ShowLeftMenuDelegate() = default;
  virtual void showMenu() = 0;
};

class TradingQueryView : public platform::ui::View,
                         public SearchTradingQueryViewControllerDelegate {
 public:
  explicit TradingQueryView(platform::ui::Rect frame) : View(frame) {}
  static std::shared_ptr<TradingQueryView> initWithFrame(platform::ui::Rect frame);

  void setShowDelegate(std::weak_ptr<ShowLeftMenuDelegate> delegate) { showDelegate_ = std::move(delegate); }
  std::shared_ptr<ShowLeftMenuDelegate> showDelegate() const { return showDelegate_.lock(); }

  // The top bar, the list, and the first page behind the spinner. The creator calls it once.
  void buildView();
  void requestTradingRecordList();
  void gotoSearchTradingRecordView();
  void returnDataWithStartDate(const std::string& startDate, const std::string& endDate, const std::string& tradingType,
                               const std::string& tradingTypeName) override;
  // Opens the home side menu.
  void moveLeft();

  const std::shared_ptr<TradeRecordList>& list() const { return list_; }
  const std::shared_ptr<platform::ui::Button>& filterButton() const { return filterButton_; }

 private:
  std::weak_ptr<ShowLeftMenuDelegate> showDelegate_;
  std::shared_ptr<TradeRecordList> list_;
  std::shared_ptr<platform::ui::Button> filterButton_;
};

}  // namespace nvx
