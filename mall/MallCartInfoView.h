// The cart list: one row (MallInfoCell) per cart item, with a header of the quantity, and, for
// payment, a footer with the select-all button, the selected total and the pay button. It
// selects and deselects items in the cart, writes edited quantities, confirms deletions and
// hands the pay action to its delegate. Selections count per (product, SKU) item.
//
// GoodListView shows an order's goods the same way (rows GoodInfoCell, no footer); a tap on its
// row always hands the record to the delegate.
#pragma once
#include <memory>
#include <string>

#include "mall/MallInfoCell.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace nvx {

class MallCartInfoView;

// No-op defaults.
class MallCartInfoViewDelegate {
 public:
  virtual ~MallCartInfoViewDelegate() = default;
  virtual void mallCartInfoViewSelectedInfo(MallCartInfoView& /*view*/, const platform::Json& /*info*/) {}
  virtual void mallCartInfoViewToPay(MallCartInfoView& /*view*/) {}
  virtual void mallCartInfoViewDidRemoveFromSuperView(MallCartInfoView& /*view*/) {}
  virtual void mallCartInfoViewDidItemDelete(MallCartInfoView& /*view*/, const platform::Json& /*item*/) {}
};

class MallCartInfoView : public platform::ui::View,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate,
                         public MallInfoCellDelegate {
 public:
  static constexpr int kFooterTag = 10009;
  static constexpr int kHeaderTag = 10010;
  static constexpr int kPayButtonTag = 10011;
  static constexpr int kSelectAllTag = 10013;
  static constexpr int kDeleteAlertTag = 1000;
  static constexpr const char* kConfirmDelete = "确认删除商品？";
  static constexpr const char* kNothingSelected = "请选择需要支付商品";

  static std::shared_ptr<MallCartInfoView> initWithCanBePayed(platform::ui::Rect frame, bool canBePayed);
  MallCartInfoView(platform::ui::Rect frame, bool canBePayed);

  void buildHeaderView();
  void buildFooterView();
  void clearHeaderView();
  void clearFooterView();
  // The records replace the shown ones; none: the view goes and tells its delegate.
  void setInfo(const platform::Json& records);
  void resetMoney();
  void setMoney(const platform::Json& money, const std::string& count);
  void setPayButton();
  void setEdit(bool editing);
  void toPay();
  // The select-all button.
  void rememberAccount();
  void hideSelectBtn();
  std::shared_ptr<platform::ui::Button> pasteButtonFrame(platform::ui::Rect frame, const std::string& title,
                                                         double titleSize, std::function<void()> action);

  const platform::Json& contentArray() const { return contentArray_; }
  bool canBePayed() const { return canBePayed_; }
  bool willEdit() const { return willEdit_; }
  std::shared_ptr<MallCartInfoViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MallCartInfoViewDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Button>& payButton() const { return payButton_; }
  const std::shared_ptr<platform::ui::Button>& selectAllButton() const { return selectAllButton_; }
  // The select-all's unchecked mark: shown = not every item selected.
  const std::shared_ptr<platform::ui::ImageView>& selectAllMark() const { return selectAllMark_; }
  const std::shared_ptr<platform::ui::Label>& totalLabel() const { return totalLabel_; }
  std::shared_ptr<MallInfoCell> cellAt(int row);

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 100; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  // --- rows ---
  void merchandiseCountChange(MallInfoCell& cell) override;
  void mallInfoCellWillMove(MallInfoCell& cell, platform::ui::IndexPath index) override;
  void mallInfoCellDidDelete(MallInfoCell& cell, platform::ui::IndexPath indexPath) override;
  void mallInfoCellDeSelect(MallInfoCell& cell, platform::ui::IndexPath indexPath) override;

 protected:
  virtual std::shared_ptr<MallInfoCell> makeCell() const { return MallInfoCell::create(); }
  virtual bool reportsEveryTap() const { return false; }
  void build();

 private:
  std::shared_ptr<MallCartInfoView> shared();
  void confirmDelete(int index);
  void reload();

  platform::Json contentArray_ = platform::Json::array();
  bool canBePayed_ = true;
  bool willEdit_ = false;
  std::weak_ptr<MallCartInfoViewDelegate> delegate_;
  std::weak_ptr<MallInfoCell> mcell_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::View> headerView_, footerView_;
  std::shared_ptr<platform::ui::Label> headerCountLabel_, headerAmountLabel_, totalLabel_;
  std::shared_ptr<platform::ui::Button> selectAllButton_, payButton_;
  std::shared_ptr<platform::ui::ImageView> selectAllMark_;
};

class GoodListView : public MallCartInfoView {
 public:
  static std::shared_ptr<GoodListView> initWithCanBePayed(platform::ui::Rect frame, bool canBePayed);
  using MallCartInfoView::MallCartInfoView;

 protected:
  std::shared_ptr<MallInfoCell> makeCell() const override { return GoodInfoCell::create(); }
  bool reportsEveryTap() const override { return true; }
};

}  // namespace nvx
