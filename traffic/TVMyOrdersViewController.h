// The user's fine orders in two tabs, unpaid and paid ("state" 0 and 1; an unpaid order whose
// processing was cancelled, "orderState" 4, and any other state are listed nowhere). The list is
// fetched when the screen loads and again at each switch of tab; a row opens the order. The table
// and a row's tap read one list, the shown tab's, which changes only when a list arrives: a switch
// whose fetch fails leaves the rows, the tab they belong to and the tab control as they were.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "traffic/TVSegmentControl.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVMyOrdersViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "TVMyOrdersViewController";
  static constexpr const char* kTitle = "我的订单";
  static constexpr const char* kNoOrders = "暂无订单";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // Fetches the list for the shown tab.
  void getMyOrders();
  // The tab control's actions: fetch the list for that tab.
  void leftSelected();
  void rightSelected();

  // The tab the table shows: the paid one.
  bool hasPay() const { return hasPay_; }
  const std::vector<FineOrderSummary>& unpayArray() const { return unpayArray_; }
  const std::vector<FineOrderSummary>& payedArray() const { return payedArray_; }
  const std::vector<FineOrderSummary>& myOrders() const { return hasPay_ ? payedArray_ : unpayArray_; }
  const std::shared_ptr<TVSegmentControl>& segControl() const { return segControl_; }
  const std::shared_ptr<platform::ui::TableView>& ordersTableView() const { return ordersTableView_; }

  // The texts of an order's row: its state (paid orders only) and amount ("215.0元").
  static std::string stateText(const FineOrderSummary& order);
  static std::string amountText(const FineOrderSummary& order);
  // "createTime" (milliseconds since 1970) as "yyyy-MM-dd HH:mm" in local time.
  static std::string createdText(const FineOrderSummary& order);

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void fetchOrders(bool paid);
  void ordersReplied(const Reply<std::vector<FineOrderSummary>>& reply, bool paid);

  bool hasPay_ = false;
  std::vector<FineOrderSummary> unpayArray_;
  std::vector<FineOrderSummary> payedArray_;
  std::shared_ptr<TVSegmentControl> segControl_;
  std::shared_ptr<platform::ui::Label> emptyLabel_;
  std::shared_ptr<platform::ui::TableView> ordersTableView_;
};

}  // namespace nvx
