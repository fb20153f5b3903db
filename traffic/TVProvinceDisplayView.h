// One row of the province keyboard: two keys (or a left key alone in the last row of an odd
// count), each the province's abbreviation and full name over a picture of its place in the
// keyboard (top, between, bottom), blue when chosen.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TVProvinceDisplayView : public platform::ui::View {
 public:
  static constexpr int kLeftTag = 1001;
  static constexpr int kRightTag = 1002;
  static constexpr int kRowTag = 999;
  // The key picked: this row and the province.
  using Picked = std::function<void(TVProvinceDisplayView& row, const TrafficProvince& province)>;

  static std::shared_ptr<TVProvinceDisplayView> create();

  void setTotalCount(int count) { totalCount_ = count; }
  int index() const { return index_; }
  void setDelegate(Picked picked) { picked_ = std::move(picked); }

  // Draws row index with both keys unselected.
  void standardProvinceViewWithIndex(int index);
  void setLeftValue(const TrafficProvince& province);
  void setRightValue(const TrafficProvince& province);
  void clearRight();
  // Selects the key whose abbreviation is shortTitle.
  void setSelectItem(const std::string& shortTitle);
  void deselectSelf() { standardProvinceViewWithIndex(index_); }
  void setLeftSelected() { select(false); }
  void setRightSelected() { select(true); }

  const std::optional<TrafficProvince>& leftInfo() const { return leftInfo_; }
  const std::optional<TrafficProvince>& rightInfo() const { return rightInfo_; }
  const std::shared_ptr<platform::ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<platform::ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<platform::ui::ImageView>& leftPicture() const { return leftPicture_; }
  const std::shared_ptr<platform::ui::ImageView>& rightPicture() const { return rightPicture_; }

 private:
  void build();
  // The picture of a key of this row: its side and look.
  std::string pictureOf(bool right, bool blue) const;
  void select(bool right);
  void buttonClick(bool right);

  int totalCount_ = std::numeric_limits<int>::max();
  int index_ = 0;
  Picked picked_;
  std::optional<TrafficProvince> leftInfo_;
  std::optional<TrafficProvince> rightInfo_;
  std::shared_ptr<platform::ui::ImageView> leftPicture_, rightPicture_;
  std::shared_ptr<platform::ui::Button> leftButton_, rightButton_;
  std::shared_ptr<platform::ui::Label> leftShort_, rightShort_, leftName_, rightName_;
};

}  // namespace nvx
