/*
 * Offers a city's districts on a wheel and reports the choice to a delegate. The panel is its own
 * data source and delegate for the picker view, so disArray_ is the single source of rows, titles
 * and ids. create must build the panel, because setDistricts and sure use the picker view without
 * checking it. Done and Cancel both slide the panel down before the delegate hears of them.
 */
#include "movie/DistrictPicker.h"

#include "platform/foundation/WeakSelf.h"
#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Toolbar.h"

namespace nvx {

using platform::ui::Rect;

namespace {

// Shared by raise and isRaised so that both mean the same position; a screen 480 high gives 160.
double raisedY() { return platform::Device::screen().bounds.height - 320; }

}  // namespace

std::shared_ptr<DistrictPicker> DistrictPicker::create(Rect frame) {
  auto picker = std::make_shared<DistrictPicker>();
  picker->setFrame(frame);
  picker->setBackgroundColor(platform::ui::Color::clear());
  // The panel owns the bar whose items keep these handlers, so they hold it weakly to avoid a
  // cycle.
  std::weak_ptr<DistrictPicker> weak = picker;
  auto bar = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  bar->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  bar->setItems({platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::Cancel,
                                                             [weak](platform::ui::BarButtonItem&) {
                                                               if (auto self = weak.lock()) self->cancel();
                                                             }),
                 platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                 platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::Done,
                                                             [weak](platform::ui::BarButtonItem&) {
                                                               if (auto self = weak.lock()) self->sure();
                                                             })});
  picker->addSubview(bar);
  picker->districtPickerView_ = platform::ui::PickerView::create(Rect{0, 44, 320, 216});
  picker->districtPickerView_->setShowsSelectionIndicator(true);
  picker->districtPickerView_->setDataSource(std::weak_ptr<platform::ui::PickerViewDataSource>(picker));
  picker->districtPickerView_->setDelegate(std::weak_ptr<platform::ui::PickerViewDelegate>(picker));
  picker->addSubview(picker->districtPickerView_);
  return picker;
}

void DistrictPicker::setDistricts(const std::vector<DistrictListItemEntity>& districts) {
  disArray_.clear();
  // This first entry keeps a default districtId, which the delegate reads as the whole city. Given
  // districts therefore move down by one: districts[0] is row 1.
  DistrictListItemEntity all;
  all.districtName = kAllCinemas;
  disArray_.push_back(all);
  disArray_.insert(disArray_.end(), districts.begin(), districts.end());
  // Without the reload the wheel would go on showing the rows of the previous list.
  districtPickerView_->reloadAllComponents();
}

std::optional<std::string> DistrictPicker::titleForRow(platform::ui::PickerView&, int row, int) {
  if (row < 0 || row >= static_cast<int>(disArray_.size())) return std::nullopt;
  return disArray_[row].districtName;
}

// Exact comparison works here because raise sets y from the same function.
bool DistrictPicker::isRaised() const { return frame().y == raisedY(); }

void DistrictPicker::raise() {
  std::weak_ptr<DistrictPicker> weak = platform::weakSelf(this);
  platform::ui::animate(kSlideSeconds, [weak] {
    // Sets x and width too, replacing those of the frame given to create. The panel's 420 points
    // reach 100 below the screen, but the bar and wheel need only 44 + 216 = 260 of the 320
    // visible.
    if (auto self = weak.lock()) self->setFrame(Rect{0, raisedY(), 320, kHeight});
  });
}

void DistrictPicker::lower() {
  std::weak_ptr<DistrictPicker> weak = platform::weakSelf(this);
  platform::ui::animate(kSlideSeconds, [weak] {
    if (auto self = weak.lock()) self->setFrame(Rect{0, kLoweredY, 320, kHeight});
  });
}

void DistrictPicker::sure() {
  lower();
  const int row = districtPickerView_->selectedRow(0);
  // A row outside the list, as before setDistricts has run, yields an empty id and so counts as
  // the whole city.
  const std::string id = row >= 0 && row < static_cast<int>(disArray_.size()) ? disArray_[row].districtId : "";
  if (auto delegate = delegate_.lock()) delegate->chooseDistrict(id);
}

// Leaves the wheel on its current row, which a later sure would read.
void DistrictPicker::cancel() {
  lower();
  if (auto delegate = delegate_.lock()) delegate->cancelSelect();
}

}  // namespace nvx
