/*
 * Builds a keyboard row of two keys, fills them with provinces and repaints them as they are
 * picked or reset. A key is a picture, a button over it and two labels on top; a tap hands the
 * province to the picked callback and then turns the key blue. The pictures depend on index_ and
 * totalCount_, so the total has to be set before standardProvinceViewWithIndex draws the row.
 * Selecting one key leaves the other as it is; only that redraw unselects, and it resets both.
 */
#include "traffic/TVProvinceDisplayView.h"

#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

// build takes a weak pointer to the row, which exists only once a shared_ptr owns it, so it runs
// here and not in a constructor.
std::shared_ptr<TVProvinceDisplayView> TVProvinceDisplayView::create() {
  auto row = std::make_shared<TVProvinceDisplayView>();
  row->setFrame(Rect{0, 0, 220, 44});
  row->build();
  return row;
}

void TVProvinceDisplayView::build() {
  setTag(kRowTag);
  leftPicture_ = platform::ui::ImageView::create(Rect{10.5, 0, 98.5, 43});
  rightPicture_ = platform::ui::ImageView::create(Rect{110.5, 0, 99, 43});
  addSubview(leftPicture_);
  addSubview(rightPicture_);
  std::weak_ptr<TVProvinceDisplayView> weak = platform::weakSelf(this);
  for (bool right : {false, true}) {
    auto button = platform::ui::Button::create(right ? Rect{110.5, 0, 99, 43} : Rect{10.5, 0, 98.5, 43});
    button->setTag(right ? kRightTag : kLeftTag);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, right](platform::ui::Control&) {
      if (auto row = weak.lock()) row->buttonClick(right);
    });
    auto shortLabel = platform::ui::Label::create(right ? Rect{116, 0, 44, 43} : Rect{20, 0, 44, 43});
    shortLabel->setFont(platform::ui::Font::system(18));
    auto nameLabel = platform::ui::Label::create(right ? Rect{145, 11, 70, 21} : Rect{45, 11, 70, 21});
    nameLabel->setFont(platform::ui::Font::system(16));
    for (const auto& label : {shortLabel, nameLabel}) {
      label->setBackgroundColor(Color::clear());
      // The key's own touch: the labels lie on it and take none.
      label->setUserInteractionEnabled(false);
    }
    addSubview(button);
    addSubview(shortLabel);
    addSubview(nameLabel);
    (right ? rightButton_ : leftButton_) = button;
    (right ? rightShort_ : leftShort_) = shortLabel;
    (right ? rightName_ : leftName_) = nameLabel;
  }
}

// The first row is tested first, so a keyboard of one row gets the top pictures. With a total of
// 5, index 0 is top, 1 to 3 are centre and 4 is bottom. Until a total is set it is the largest
// int, and no real row counts as the bottom one.
std::string TVProvinceDisplayView::pictureOf(bool right, bool blue) const {
  const std::string look = blue ? "Blue" : "Plain";
  if (index_ == 0) return std::string("TV_Province_Top_") + (right ? "Right_" : "Left_") + look + ".png";
  if (index_ + 1 == totalCount_) return std::string("TV_Province_Bottom_") + (right ? "Right_" : "Left_") + look + ".png";
  return "TV_Province_Center_" + look + ".png";
}

void TVProvinceDisplayView::standardProvinceViewWithIndex(int index) {
  index_ = index;
  rightButton_->setEnabled(true);
  rightButton_->setHidden(false);
  leftPicture_->setImage(platform::ui::Image::named(pictureOf(false, false)));
  rightPicture_->setImage(platform::ui::Image::named(pictureOf(true, false)));
  for (const auto& label : {leftShort_, rightShort_, leftName_, rightName_}) label->setTextColor(Color::black());
  // The right key was just switched on again in case the row had lost it. A row with a left
  // province alone loses it once more; a row not filled yet keeps both.
  const bool rightMissing = !rightInfo_;
  if (rightMissing && leftInfo_) clearRight();
}

void TVProvinceDisplayView::setLeftValue(const TrafficProvince& province) {
  leftInfo_ = province;
  // The key answers to its abbreviation (a title of its own, not drawn: the labels show it).
  leftButton_->setTitle(province.pshortTitle);
  leftButton_->setTitleColor(Color::clear());
  leftShort_->setText(province.pshortTitle);
  leftName_->setText(province.provinceName);
}

// Shows the labels that clearRight hid, but leaves the button and picture alone. On a row that had
// been cleared, standardProvinceViewWithIndex must follow to bring those back.
void TVProvinceDisplayView::setRightValue(const TrafficProvince& province) {
  rightInfo_ = province;
  rightButton_->setTitle(province.pshortTitle);
  rightButton_->setTitleColor(Color::clear());
  rightShort_->setText(province.pshortTitle);
  rightName_->setText(province.provinceName);
  rightShort_->setHidden(false);
  rightName_->setHidden(false);
}

// The empty half takes the bottom picture whatever index_ says, as a lone left key belongs in the
// last row.
void TVProvinceDisplayView::clearRight() {
  rightInfo_.reset();
  rightButton_->setEnabled(false);
  rightButton_->setHidden(true);
  rightShort_->setHidden(true);
  rightName_->setHidden(true);
  rightPicture_->setImage(platform::ui::Image::named("TV_Province_Bottom_Right_Plain.png"));
}

void TVProvinceDisplayView::setSelectItem(const std::string& shortTitle) {
  if (shortTitle.empty()) return;
  if (leftInfo_ && leftInfo_->pshortTitle == shortTitle) select(false);
  if (rightInfo_ && rightInfo_->pshortTitle == shortTitle) select(true);
}

void TVProvinceDisplayView::select(bool right) {
  (right ? rightPicture_ : leftPicture_)->setImage(platform::ui::Image::named(pictureOf(right, true)));
  (right ? rightShort_ : leftShort_)->setTextColor(Color::white());
  (right ? rightName_ : leftName_)->setTextColor(Color::white());
}

void TVProvinceDisplayView::buttonClick(bool right) {
  const std::optional<TrafficProvince>& info = right ? rightInfo_ : leftInfo_;
  if (!info) return;
  // Copied because the callback gets the row itself and may change its provinces. Painting comes
  // after the callback, so a deselectSelf made in there does not wipe out the new selection.
  const TrafficProvince province = *info;
  if (picked_) picked_(*this, province);
  select(right);
}

}  // namespace nvx
