// The user's trade history as a screen: ten trades a page, the next page when the list is dragged
// to its end, "筛选" for the date range and the trade type, a trade's detail by its row.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXBaseViewController.h"
#include "records/SearchTradingQueryViewControllerDelegate.h"
#include "records/TradeRecordList.h"

namespace nvx {

class TradingQueryViewController : public NVXBaseViewController, public SearchTradingQueryViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "TradingQueryViewController";
  static constexpr const char* kTitle = "交易查询";

  static std::shared_ptr<TradingQueryViewController> create();
  std::string className() const override { return kClassName; }

  // The list under the bars, the filter button, then the first page.
  void viewDidLoad() override;

  void requestTradingRecordList();
  // Opens the filter screen with this screen as its receiver.
  virtual void gotoSearchTradingRecordView();
  void returnDataWithStartDate(const std::string& startDate, const std::string& endDate, const std::string& tradingType,
                               const std::string& tradingTypeName) override;

  const std::shared_ptr<TradeRecordList>& list() const { return list_; }
  std::shared_ptr<platform::ui::TableView> tradingRecordTableView() const;

 private:
  std::shared_ptr<TradeRecordList> list_;
};

}  // namespace nvx
