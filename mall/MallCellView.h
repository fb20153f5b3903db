// One view class with two forms. The product form is a row of the mall's product list: the
// thumbnail, the title (a red "[促销]" tag over its blanked start for promoted products), the
// sale price, the list price struck through when it is higher, and the number sold. The SKU form
// is the attribute block of the SKU choice: per attribute a caption and a wrapping row of value
// buttons, one chosen value per attribute, every choice reported to the delegate.
//
// Both forms sum their height while they are built; the class operations give that height for a
// product or an attribute list before a row is made. A value's button carries the value's id as
// its tag. Money is whole fen, shown as "￥%.2f元"; an absent or unusable price counts 0, an
// absent text shows empty, attributes and values that are not objects are left out.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx {

class AsynImageView;
class MallCellView;

// Told of every value tapped, the id form first, then the name form. No-op defaults.
class MallCellViewDelegate {
 public:
  virtual ~MallCellViewDelegate() = default;
  virtual void clicksmallTypeId(MallCellView& /*from*/, int /*smallTypeId*/, int /*bigTypeId*/) {}
  virtual void clicksmallTypeName(MallCellView& /*from*/, const std::string& /*smallTypeName*/,
                                  const std::string& /*bigTypeName*/) {}
};

class MallCellView : public platform::ui::View {
 public:
  static constexpr double kWidth = 320;
  static constexpr const char* kPromotion = "[促销]";
  static constexpr const char* kSelectedPicture = "mall_sku_select.png";
  static constexpr const char* kUnselectedPicture = "mall_sku_unselect.png";
  // The title is measured by its first 28 characters.
  static constexpr size_t kMeasuredTitleLength = 28;

  // --- the product form ---
  static double heightForCellDic(const platform::Json& product);
  // Origin of frame, width 320, the computed height.
  static std::shared_ptr<MallCellView> initWithFrameAndCellDic(platform::ui::Rect frame, const platform::Json& product);
  // Title (tag rule), sold count, sale price and picture address from the product; the list
  // price stays as built.
  void update(const platform::Json& product);
  double high() const { return cellHeight_; }

  // --- the SKU form ---
  static double heightForTypeCell(const platform::Json& skuAttrs);
  static std::shared_ptr<MallCellView> initWithFrameAndTypeCell(platform::ui::Rect frame, const platform::Json& skuAttrs);
  double typeHigh() const { return typeCellHeight_; }
  // The action of every value button.
  void click(platform::ui::Button& button);
  // Gives the buttons of the listed value ids (texts) the chosen look, then takes the choice.
  void updateSelect(const platform::Json& clicked, const std::vector<std::string>& smallTypeArray);
  // The value buttons of an attribute (by its position), in order.
  std::vector<std::shared_ptr<platform::ui::Button>> valueButtons(size_t attribute) const;

  // attribute id (decimal text) -> chosen value id (decimal text).
  const platform::Json& clickedDic() const { return clickedDic_; }
  void setClickedDic(platform::Json clicked) { clickedDic_ = std::move(clicked); }
  std::shared_ptr<MallCellViewDelegate> mallCellViewDelegate() const { return mallCellViewDelegate_.lock(); }
  void setMallCellViewDelegate(std::weak_ptr<MallCellViewDelegate> d) { mallCellViewDelegate_ = std::move(d); }
  const platform::Json& productDic() const { return productDic_; }
  void setProductDic(platform::Json product) { productDic_ = std::move(product); }
  const platform::Json& skuAttrs() const { return skuAttrs_; }
  void setSkuAttrs(platform::Json attrs) { skuAttrs_ = std::move(attrs); }

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& promotionLabel() const { return promotionLabel_; }
  const std::shared_ptr<platform::ui::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<platform::ui::Label>& costPriceLabel() const { return costPriceLabel_; }
  const std::shared_ptr<platform::ui::Label>& unKnowLabel() const { return unKnowLabel_; }
  const std::shared_ptr<AsynImageView>& imageView() const { return imageView_; }
  int lastBigId() const { return lastBigId_; }
  int lastSmallId() const { return lastSmallId_; }

  explicit MallCellView(platform::ui::Rect frame);
  ~MallCellView() override;

 private:
  struct Value {
    int id = 0;
    std::string name;
    std::shared_ptr<platform::ui::Button> button;
  };
  struct Attribute {
    int id = 0;
    std::string name;
    std::vector<Value> values;
  };

  // The attributes and values that can be shown (objects), ids read as integers.
  static std::vector<Attribute> readAttributes(const platform::Json& skuAttrs);
  // The title's height and the title text as shown.
  static double titleHeightOf(const std::string& title);
  static std::string shownTitle(const std::string& title);
  void buildProductForm();
  void buildTypeForm();
  void applyTitle(const std::string& title);
  static void setChosen(platform::ui::Button& button, bool chosen);
  std::shared_ptr<platform::ui::Button> buttonOf(const Attribute& attribute, int valueId) const;

  platform::Json productDic_;
  platform::Json skuAttrs_;
  platform::Json clickedDic_;
  std::vector<Attribute> attributes_;
  int lastBigId_ = 0;
  int lastSmallId_ = 0;
  double cellHeight_ = 0;
  double typeCellHeight_ = 0;
  double lastWidth_ = 0;
  std::shared_ptr<AsynImageView> imageView_;
  std::shared_ptr<platform::ui::ImageView> bgImage_;
  std::shared_ptr<platform::ui::Label> titleLabel_, promotionLabel_, priceLabel_, costPriceLabel_, unKnowLabel_;
  std::shared_ptr<platform::ui::Label> bigLabel_;
  std::shared_ptr<platform::ui::Button> smallBtn_;
  std::weak_ptr<MallCellViewDelegate> mallCellViewDelegate_;
};

}  // namespace nvx
