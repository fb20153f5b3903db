// The user's own corner of the mall: the cart (with its item count in a badge), the three order
// lists, the delivery addresses and the coupons, one row each. Every row but the cart needs a
// logged-in user; after a login the row's screen opens. The order rows fetch the user's orders
// first and open the list of the row tapped; a fetch the mall refuses opens nothing and says nothing.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "core/shell/LoginScreen.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace nvx {

class MallPersonalViewController : public NVXViewController,
                                   public LoginViewControllerDelegate,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MallPersonalViewController";
  static constexpr const char* kOrdersClass = "MallOrdersViewController";
  static constexpr const char* kCouponsClass = "CouponListViewController";
  static constexpr const char* kAddressesClass = "MallAddressListViewController";
  static constexpr int kBadgeTag = 10003;
  static std::shared_ptr<MallPersonalViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Opens the entry of that class name (orders, coupons, addresses); anything else does nothing.
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;
  void getOrderList();

  int orderIndex() const { return orderIndex_; }
  const std::shared_ptr<platform::ui::TableView>& contentTableView() const { return contentTableView_; }
  // The badge's count text, or "" when the cart row shows none.
  std::string badgeText() const;

  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 4; }
  int numberOfRows(platform::ui::TableView&, int section) override { return section == 1 ? 3 : 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 60; }
  std::optional<double> heightForHeader(platform::ui::TableView&, int section) override { return section == 0 ? 8 : 4; }
  std::optional<double> heightForFooter(platform::ui::TableView&, int) override { return 4; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<MallPersonalViewController> shared();
  void openOrders(const platform::Json& orders);
  int orderIndex_ = 0;
  std::shared_ptr<platform::ui::TableView> contentTableView_;
};

}  // namespace nvx
