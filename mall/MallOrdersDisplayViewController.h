// One mall order in detail: address, pay mode, invoice, coupon and settlement, its goods (a list
// of its own, from which a product's page opens), and for an order waiting for payment its bill
// and payment page; an order not yet complete can be cancelled.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "mall/MallCartInfoView.h"
#include "mall/MallOperations.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace nvx {

class MallOrdersViewController;

// An order's item in the cart's record form (INFO, COUNT, SKU, OTHERINFO, SKU_STR).
platform::Json cartItemOfOrderItem(const platform::Json& item);

class MallOrdersDisplayViewController : public NVXViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MallOrdersDisplayViewController";
  static constexpr const char* kCancelQuestion = "确定取消订单?";
  static constexpr int kCancelAlertTag = 1001;
  // The header bar that opens the goods list (it has no title of its own to be named by).
  static constexpr int kGoodsTag = 18120;
  static std::shared_ptr<MallOrdersDisplayViewController> create();
  std::string className() const override { return kClassName; }

  void setBillInfo(platform::Json order);
  void setLetMeRefreshViewController(std::weak_ptr<MallOrdersViewController> list) { list_ = std::move(list); }
  std::shared_ptr<MallOrdersViewController> letMeRefreshViewController() const { return list_.lock(); }

  void viewDidLoad() override;
  // The goods list.
  void viewDetail();
  // Pays the order: its bill on the main API, then the payment page.
  void theNextStep() override;
  void showCancelAlert();
  void cancelOrder();

  const platform::Json& billInfo() const { return billInfo_; }
  const std::vector<std::string>& addressLines() const { return addressArray_; }
  const std::string& payModeText() const { return payMode_; }
  const std::string& invoiceText() const { return invoiceType_; }
  const std::string& billCount() const { return billCount_; }
  std::optional<int64_t> amountFen() const { return amountFen_; }
  const platform::Json& goodLists() const { return goodLists_; }
  const std::shared_ptr<platform::ui::Button>& payButton() const { return payButton_; }
  bool hasCancelButton() const;
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 5; }
  int numberOfRows(platform::ui::TableView&, int) override { return 2; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<MallOrdersDisplayViewController> shared();
  void payBill(const MallCreatedBill& bill);
  // The order's number as its bill fields name it.
  std::string orderNumber() const;

  platform::Json billInfo_ = platform::Json::object();
  std::weak_ptr<MallOrdersViewController> list_;
  std::string payMode_;
  std::string invoiceType_;
  std::string billCount_ = "0";
  std::optional<int64_t> amountFen_ = 0;
  std::vector<std::string> addressArray_;
  platform::Json goodLists_ = platform::Json::array();
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Button> payButton_;
};

// An order's goods; a tap on one opens its product page.
class MallGoodListsViewController : public NVXViewController, public MallCartInfoViewDelegate {
 public:
  static constexpr const char* kClassName = "MallGoodListsViewController";
  static std::shared_ptr<MallGoodListsViewController> create();
  std::string className() const override { return kClassName; }

  void setGoodsList(platform::Json goods) { goodsList_ = std::move(goods); }
  // The order's amount in whole fen and its piece count.
  void setBillAmount(std::optional<int64_t> fen) { billAmountFen_ = fen; }
  void setBillCount(std::string count) { billCount_ = std::move(count); }

  // The goods at the price their rows show (mall::shownFenOf): the sale price, or the list price
  // where the sale price is 0, times the count, in fen; nothing when a price shown cannot be read.
  static std::optional<int64_t> goodsTotalFen(const platform::Json& goods);

  void viewDidLoad() override;
  void mallCartInfoViewSelectedInfo(MallCartInfoView& view, const platform::Json& info) override;

  const std::shared_ptr<GoodListView>& goodListView() const { return goodListView_; }
  const std::shared_ptr<platform::ui::Label>& totalLabel() const { return totalLabel_; }

 private:
  platform::Json goodsList_ = platform::Json::array();
  std::optional<int64_t> billAmountFen_ = 0;
  std::string billCount_;
  std::shared_ptr<GoodListView> goodListView_;
  std::shared_ptr<platform::ui::Label> totalLabel_;
};

}  // namespace nvx
