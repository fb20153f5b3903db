// The user's mall orders in one of three lists (to pay, under way, complete), chosen by the
// list's title; a tap on an order fetches it and opens its detail. A cancellation in the detail
// makes the list fetch every order again when it shows.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace nvx {

// What the mall's order statuses mean on the screens.
namespace mall_order {
inline constexpr int kToPay = 2;
inline constexpr int kUnderWay = -1;
inline constexpr int kComplete = 7;
inline constexpr const char* kToPayTitle = "待支付订单";
inline constexpr const char* kUnderWayTitle = "进行中订单";
inline constexpr const char* kCompleteTitle = "已完成订单";
// The status of an order record, or nothing when it has none (or not an integer).
std::optional<int> statusOf(const platform::Json& order);
// The orders of a reply sorted into the three lists; other statuses are dropped.
struct Lists {
  std::vector<platform::Json> needPayOrderArray, onTheWayOrderArray, completeOrderArray;
  static Lists of(const platform::Json& orders);
  // The list a title names; nothing for another title.
  const std::vector<platform::Json>* byTitle(const std::string& title) const;
};
}  // namespace mall_order

class MallOrderCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 85;
  static std::shared_ptr<MallOrderCell> create();
  void setOrderInfo(platform::Json order);
  const platform::Json& orderInfo() const { return orderInfo_; }
  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return status_; }
  const std::shared_ptr<platform::ui::Label>& amountLabel() const { return amount_; }

 private:
  platform::Json orderInfo_;
  std::shared_ptr<platform::ui::Label> number_, date_, amount_, status_;
};

class MallOrdersViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MallOrdersViewController";
  static constexpr const char* kSourceId = "601";
  static constexpr int kMessageTag = 6101;
  static std::shared_ptr<MallOrdersViewController> create();
  std::string className() const override { return kClassName; }

  void setTitleStr(std::string title) { titleStr_ = std::move(title); }
  void setShowArray(std::vector<platform::Json> orders) { showArray_ = std::move(orders); }
  void setNeedRefresh(bool on) { needRefresh_ = on; }
  const std::string& titleStr() const { return titleStr_; }
  const std::vector<platform::Json>& showArray() const { return showArray_; }
  bool needRefresh() const { return needRefresh_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getOrderList();
  void getOrderDetail(int row);

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  // The grey label of a failed fetch, if one is shown.
  std::shared_ptr<platform::ui::Label> messageLabel();

  std::optional<int> numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override {
    return MallOrderCell::kHeight;
  }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<MallOrdersViewController> shared();
  void showMessage(const std::string& text);
  std::string titleStr_;
  std::vector<platform::Json> showArray_;
  mall_order::Lists lists_;
  bool needRefresh_ = false;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace nvx
