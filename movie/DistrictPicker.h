// The panel of districts that slides up over the cinema choice: "全部影院" (the whole city) and
// the city's districts in one column, with Cancel and Done.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "movie/MovieModels.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

namespace nvx {

class DistrictPickerDelegate {
 public:
  virtual ~DistrictPickerDelegate() = default;
  // The chosen district's id; empty for the whole city.
  virtual void chooseDistrict(const std::string& districtId) = 0;
  virtual void cancelSelect() = 0;
};

class DistrictPicker : public platform::ui::View,
                       public platform::ui::PickerViewDataSource,
                       public platform::ui::PickerViewDelegate {
 public:
  static constexpr const char* kAllCinemas = "全部影院";
  static constexpr double kLoweredY = 660;
  static constexpr double kHeight = 420;
  static constexpr double kSlideSeconds = 0.5;

  static std::shared_ptr<DistrictPicker> create(platform::ui::Rect frame);
  void setDistrictDelegate(std::weak_ptr<DistrictPickerDelegate> delegate) { delegate_ = std::move(delegate); }
  // "全部影院" and then the districts.
  void setDistricts(const std::vector<DistrictListItemEntity>& districts);
  const std::vector<DistrictListItemEntity>& disArray() const { return disArray_; }
  const std::shared_ptr<platform::ui::PickerView>& districtPickerView() const { return districtPickerView_; }

  // Slides the panel up (to the screen's height less 320) or down, off the screen.
  void raise();
  void lower();
  bool isRaised() const;
  void sure();
  void cancel();

  int numberOfComponents(platform::ui::PickerView&) override { return 1; }
  int numberOfRows(platform::ui::PickerView&, int) override { return static_cast<int>(disArray_.size()); }
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int) override;
  std::string kind() const override { return "DistrictPicker"; }

 private:
  std::vector<DistrictListItemEntity> disArray_;
  std::shared_ptr<platform::ui::PickerView> districtPickerView_;
  std::weak_ptr<DistrictPickerDelegate> delegate_;
};

}  // namespace nvx
