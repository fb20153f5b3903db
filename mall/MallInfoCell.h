// A row of the cart list: the item's picture, its title (promotion words and subtitle in red), its
// sale price (the list price struck through when it differs), its purchase limit, "x" and the
// quantity, the chosen attributes, and a select button whose unchecked mark shows while the item
// is not selected. In edit mode the row shows a quantity field (digits, at most three, each
// keystroke written to the cart at once) and a delete button instead of the quantity.
//
// GoodInfoCell is the row of an order's goods: the list price when the sale price is 0, the
// limit a little further right, the thumbnail address as received, and no select button moves.
#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace nvx {

class AsynImageView;
class MallInfoCell;

// No-op defaults.
class MallInfoCellDelegate {
 public:
  virtual ~MallInfoCellDelegate() = default;
  virtual void merchandiseCountChange(MallInfoCell& /*cell*/) {}
  virtual void mallInfoCellWillMove(MallInfoCell& /*cell*/, platform::ui::IndexPath /*index*/) {}
  virtual void mallInfoCellDidEndMove(MallInfoCell& /*cell*/, platform::ui::IndexPath /*index*/) {}
  virtual void mallInfoCellDidDelete(MallInfoCell& /*cell*/, platform::ui::IndexPath /*indexPath*/) {}
  virtual void mallInfoCellDeSelect(MallInfoCell& /*cell*/, platform::ui::IndexPath /*indexPath*/) {}
};

class MallInfoCell : public platform::ui::TableViewCell, public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "Cell";
  static constexpr const char* kLimitFormat = "本商品限购%d件，请重新输入";
  // A row's select button is tagged with this plus its row number (the first row's is a tag a
  // user of the simulator can name: "#10100").
  static constexpr int kSelectButtonTagBase = 10100;
  static constexpr int kCountFieldTag = 4201;

  static std::shared_ptr<MallInfoCell> create();
  MallInfoCell();

  void setInfo(const platform::Json& record);
  void resetView(bool editing);
  void addSelectButton(platform::ui::IndexPath indexPath);
  void hideSelectBtn();
  void resetTitleLabel();
  // The select button: flips the unchecked mark and tells the delegate.
  void selectPruduct();
  // The delete button.
  void deleteItem();
  void addDoneButtonForNumberPad();

  const platform::Json& contentDic() const { return contentDic_; }
  int count() const { return count_; }
  platform::ui::IndexPath indexPathMe() const { return indexPathMe_; }
  void setIndexPathMe(platform::ui::IndexPath path) { indexPathMe_ = path; }
  bool isEditingMode() const { return editing_; }
  // The unchecked mark: shown = not selected.
  const std::shared_ptr<platform::ui::ImageView>& removeImageView() const { return removeImageView_; }
  const std::shared_ptr<platform::ui::Button>& selectButton() const { return selectButton_; }
  const std::shared_ptr<platform::ui::TextField>& countField() const { return countField_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::ui::AttributedLabel>& titleLabel() const { return titleLabel_; }
  std::shared_ptr<MallInfoCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MallInfoCellDelegate> d) { delegate_ = std::move(d); }

  // --- quantity field ---
  std::optional<bool> shouldBeginEditing(platform::ui::TextField&) override;
  void didBeginEditing(platform::ui::TextField&) override;
  void didEndEditing(platform::ui::TextField&) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField&, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  // What the order's goods row changes.
  virtual bool showsListPriceWhenFree() const { return false; }
  virtual double limitOffset() const { return 0; }
  virtual bool thumbnailAsReceived() const { return false; }
  virtual bool movesOnEdit() const { return true; }
  void build();

 private:
  void writeCount(int count);
  void layoutPrices();

  platform::Json contentDic_ = platform::Json::object();
  int count_ = 0;
  platform::ui::IndexPath indexPathMe_;
  bool editing_ = false;
  std::weak_ptr<MallInfoCellDelegate> delegate_;
  std::shared_ptr<platform::ui::View> body_;
  std::shared_ptr<AsynImageView> picture_;
  std::shared_ptr<platform::ui::AttributedLabel> titleLabel_;
  std::shared_ptr<platform::ui::Label> priceLabel_, costLabel_, limitLabel_, xLabel_, countLabel_, skuLabel_,
      countNoLabel_;
  std::shared_ptr<platform::ui::View> strike_;
  std::shared_ptr<platform::ui::Button> selectButton_, deleteButton_;
  std::shared_ptr<platform::ui::ImageView> removeImageView_;
  std::shared_ptr<platform::ui::TextField> countField_;
};

class GoodInfoCell : public MallInfoCell {
 public:
  static std::shared_ptr<GoodInfoCell> create();
  // Shows nothing.
  const std::shared_ptr<platform::ui::Label>& numberLb() const { return numberLb_; }

 protected:
  bool showsListPriceWhenFree() const override { return true; }
  double limitOffset() const override { return 10; }
  bool thumbnailAsReceived() const override { return true; }
  bool movesOnEdit() const override { return false; }

 private:
  std::shared_ptr<platform::ui::Label> numberLb_ = platform::ui::Label::create();
};

}  // namespace nvx
