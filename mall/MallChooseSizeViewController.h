// The SKU choice: the user picks one value of each of a product's attributes, which names one
// SKU, and a quantity, then adds it to the cart ("加入购物车", button "确定") or buys it at once
// ("立即购买", button "下一步", on to the order screen with a one-item order).
//
// A complete choice asks the mall for its SKU and stock ("productSku"); a failed look-up drops
// the SKU key, so both actions refuse until a new complete choice is answered. The quantity
// field takes digits only, at most three, no leading "0"; when its editing ends (also when an
// action button is tapped while it is still being edited) an empty or zero field becomes "1".
// Money is whole fen: the total is the sale price times the quantity, exactly.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "core/shell/LoginScreen.h"
#include "mall/MallCellView.h"
#include "mall/MallModels.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

class MallChooseSizeViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::TextFieldDelegate,
                                     public MallCellViewDelegate,
                                     public LoginViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "MallChooseSizeViewController";
  static constexpr const char* kAddTitle = "加入购物车";
  static constexpr const char* kBuyTitle = "立即购买";
  static constexpr const char* kAddButton = "确定";
  static constexpr const char* kBuyButton = "下一步";
  static constexpr const char* kIncomplete = "请完善商品选项";
  static constexpr const char* kNoStock = "商品暂无库存";
  static constexpr const char* kNoSuchSku = "该组合没有库存";
  static constexpr const char* kAboveStock = "购买数量大于库存";
  static constexpr const char* kLimitFormat = "本商品限购%d件，请重新输入";
  static constexpr const char* kAdded = "成功加入购物车";
  static constexpr const char* kGoPay = "去付款";
  static constexpr const char* kGoOn = "继续逛";
  static constexpr const char* kBuyNowStep = "B00015_4";
  static constexpr int kCountFieldTag = 4101;
  static constexpr int kTotalLabelTag = 4102;
  static constexpr int kStockLabelTag = 4103;

  static std::shared_ptr<MallChooseSizeViewController> create();
  std::string className() const override { return kClassName; }

  // --- set by the product page before the screen shows ---
  const platform::Json& detailDic() const { return detailDic_; }
  void setDetailDic(platform::Json detail);
  bool isFromCart() const { return isFromCart_; }
  void setIsFromCart(bool fromCart) { isFromCart_ = fromCart; }
  const platform::Json& fromIndexSingleProductDic() const { return fromIndexSingleProductDic_; }
  void setFromIndexSingleProductDic(platform::Json entry) { fromIndexSingleProductDic_ = std::move(entry); }

  // --- kept by the screen ---
  const platform::Json& clickedDictionary() const { return clickedDictionary_; }
  const platform::Json& clickedNames() const { return clickedNames_; }
  const std::optional<std::string>& skuId() const { return skuId_; }
  const std::optional<std::string>& skuNames() const { return skuNames_; }
  const platform::Json& skuDic() const { return skuDic_; }
  const platform::Json& itemDic() const { return itemDic_; }
  const platform::Json& finalDic() const { return finalDic_; }
  const platform::Json& cartArray() const { return cartArray_; }
  const std::string& thumbnailUrl() const { return thumbnailUrl_; }
  // The total shown, in fen; nothing when the sale price cannot be read.
  std::optional<int64_t> total() const { return total_; }
  const std::shared_ptr<platform::ui::TextField>& countField() const { return countField_; }

  void viewDidLoad() override;
  void backButtonPressed() override;

  // --- actions ---
  void addToCart();
  void theNextStep() override;

  // --- the attribute buttons ---
  void clicksmallTypeId(MallCellView& from, int smallTypeId, int bigTypeId) override;
  void clicksmallTypeName(MallCellView& from, const std::string& smallTypeName, const std::string& bigTypeName) override;

  // --- the login screen ---
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  // --- quantity field ---
  void didBeginEditing(platform::ui::TextField&) override;
  void didEndEditing(platform::ui::TextField&) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField&, platform::Range16 range,
                                             const std::string& replacement) override;

 private:
  std::shared_ptr<MallChooseSizeViewController> shared();
  // The quantity: the integer value of the field's text (0 when empty).
  int quantity() const;
  int limitNumber() const;
  int64_t stock() const;
  std::string productId() const;
  void sendSkuLookUp();
  // Ends the quantity field's editing, so that an empty field is "1" before an action.
  void endQuantityEditing();
  void refuseOverLimit();
  // The item and order records of a buy-now order, then its pay modes and the order screen.
  void buyNow(bool afterLogin);
  void addChoiceToCart();
  platform::Json cartEntry() const;
  std::shared_ptr<platform::ui::TableViewCell> productRow();
  std::shared_ptr<platform::ui::TableViewCell> quantityRow();
  std::shared_ptr<platform::ui::TableViewCell> totalRow();
  std::shared_ptr<platform::ui::TableViewCell> actionRow();

  platform::Json detailDic_ = platform::Json::object();
  bool isFromCart_ = false;
  platform::Json fromIndexSingleProductDic_;
  platform::Json clickedDictionary_ = platform::Json::object();
  platform::Json clickedNames_ = platform::Json::object();
  std::optional<std::string> skuId_;
  std::optional<std::string> skuNames_;
  platform::Json skuDic_ = platform::Json::object();
  platform::Json itemDic_ = platform::Json::object();
  platform::Json finalDic_ = platform::Json::object();
  platform::Json cartArray_ = platform::Json::array();
  std::string thumbnailUrl_;
  std::optional<int64_t> total_ = 0;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::TextField> countField_;
  std::shared_ptr<MallCellView> typeCell_;
};

}  // namespace nvx
