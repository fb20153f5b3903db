/*
 * Builds the outlet rows, stacks them in a scrolling list and passes taps upward. Both ways of
 * filling the list end in the single-row pasteOutlets, which makes a cell from the list's origin,
 * angle and distance flag and moves the running height_ down by one row. A cell lays out its
 * labels once, in build(), and turns its arrow from the outlet's coordinates. A tap runs from the
 * row's button through the cell to the list and on to the list's delegate. Cells and lists come
 * from initWithFrame, since their callbacks need an object a shared_ptr already holds.
 */
#include "records/OutletsScrollView.h"

#include <cmath>
#include <numbers>
#include <cstdio>

#include "platform/ui/Font.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Location;
namespace ui = platform::ui;

namespace {


std::shared_ptr<ui::Label> label(ui::Rect frame, std::string text, double size, ui::Color color) {
  auto l = ui::Label::create(frame, std::move(text));
  l->setFont(ui::Font::system(size));
  l->setTextColor(color);
  l->setBackgroundColor(ui::Color::clear());
  return l;
}

// The transparent button over a row: it reads as the outlet's name, so that a row is tapped by it.
class RowButton : public ui::Button {
 public:
  RowButton(ui::Rect frame, std::string name) : Button(ui::ButtonType::Custom, frame), name_(std::move(name)) {}
  std::optional<std::string> displayText() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace

// Adds the turn to the picture's own description, in radians with two decimals: a quarter turn to
// the left reads " rotation=-1.57".
void CompassArrowView::describeExtras(std::string& out) const {
  ImageView::describeExtras(out);
  char buf[48];
  std::snprintf(buf, sizeof buf, " rotation=%.2f", static_cast<double>(rotation_));
  out += buf;
}

// --- OutletsCell ---

std::shared_ptr<OutletsCell> OutletsCell::initWithFrame(ui::Rect frame, std::optional<Location> origin,
                                                        std::shared_ptr<Outlets> outlets, float angle, bool showDistance) {
  auto cell = std::make_shared<OutletsCell>(frame);
  cell->origin_ = std::move(origin);
  // A null outlet becomes an empty one, because build() and the arrow read outlets_ without
  // asking.
  cell->outlets_ = outlets ? std::move(outlets) : std::make_shared<Outlets>();
  cell->compassAngle_ = angle;
  cell->showDistance_ = showDistance;
  cell->build();
  return cell;
}

void OutletsCell::build() {
  const ui::Color grey = ui::Color::gray(0.5, 0.8);
  backButton_ = std::make_shared<RowButton>(ui::Rect{0, 0, kWidth, kHeight}, outlets_->snameShort);
  // The cell owns the button and the button its handler, so a strong capture would keep the cell
  // alive for ever.
  auto weak = platform::weakSelf(this);
  backButton_->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->selected();
  });
  addSubview(backButton_);
  auto separator = ui::View::create(ui::Rect{0, 73, kWidth, 1});
  separator->setBackgroundColor(ui::Color::gray(0.5, 0.5));
  addSubview(separator);
  auto marker = ui::ImageView::create(ui::Rect{5, 8, 20, 30});
  marker->setImage(ui::Image::named("icon_wz.png"));
  addSubview(marker);
  // The label takes indexStr as it is now, so the number has to be set before the cell is made.
  auto number = label(ui::Rect{5, 12, 21, 10}, outlets_->indexStr, 12, ui::Color::white());
  number->setTextAlignment(ui::TextAlignment::Center);
  addSubview(number);
  addSubview(label(ui::Rect{30, 5, 264, 25}, outlets_->snameShort, 16, ui::Color::black()));
  addSubview(label(ui::Rect{30, 30, 280, 20}, outlets_->sHours, 14, grey));
  addSubview(label(ui::Rect{30, 50, 230, 20}, outlets_->sAddress, 14, grey));
  if (showDistance_) {
    auto distance = label(ui::Rect{260, 50, 50, 20}, distanceText(getDistanceFrom(origin_, *outlets_)), 14, grey);
    distance->setTextAlignment(ui::TextAlignment::Right);
    addSubview(distance);
  }
  compass_ = std::make_shared<CompassArrowView>(ui::Rect{240, 52, 16, 16});
  compass_->setImage(ui::Image::named("location-svr.png"));
  addSubview(compass_);
  resetCompassAngle();
}

// Without an origin a row that shows distances therefore reads "0m".
double OutletsCell::getDistanceFrom(const std::optional<Location>& origin, const Outlets& outlets) {
  if (!origin) return 0;
  return origin->distanceFrom(Location{outlets.coordinate()});
}

// The unit is chosen before rounding: 999.6 is still below 1000 and gives "1000m", while 1000
// gives "1.0km".
std::string OutletsCell::distanceText(double metres) {
  char buf[64];
  if (metres >= 1000) {
    std::snprintf(buf, sizeof buf, "%.1fkm", metres / 1000);
  } else {
    std::snprintf(buf, sizeof buf, "%.0fm", metres);
  }
  return buf;
}

float OutletsCell::toRadians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * std::numbers::pi / 180); }
float OutletsCell::toDegrees(float radians) { return static_cast<float>(static_cast<double>(radians) * 180 / std::numbers::pi); }

// Only the longitudes count. The absolute difference loses the side, which calcuAngle restores;
// half a degree gives about 55.6 km.
float OutletsCell::calcuLoninM(float, float lon, float, float disLon) {
  return toRadians(std::fabs(lon - disLon)) * static_cast<float>(kEarthRadius);
}

float OutletsCell::calcuLatinM(float lat, float, float disLat, float) {
  return toRadians(std::fabs(lat - disLat)) * static_cast<float>(kEarthRadius);
}

// Both lengths are non-negative, so t lies between 0 and pi / 2 and the comparisons pick the
// quadrant. Equal differences to the north-west give t = pi / 4 and 2 pi - pi / 4 = 7 pi / 4.
// Equal coordinates count as east and north, so due north gives 0 and not 2 pi.
float OutletsCell::calcuAngle(float lat, float lon, float disLat, float disLon) {
  const float x = calcuLoninM(lat, lon, disLat, disLon);
  const float y = calcuLatinM(lat, lon, disLat, disLon);
  const float t = std::atan2(x, y);
  const auto pi = static_cast<float>(std::numbers::pi);
  const bool east = disLon >= lon, north = disLat >= lat;
  if (east) return north ? t : pi - t;
  return north ? 2 * pi - t : pi + t;
}

void OutletsCell::resetCompassAngle() {
  // Without an origin the bearing is taken from (0, 0).
  const platform::Coordinate from = origin_ ? origin_->coordinate : platform::Coordinate{};
  const float bearing = calcuAngle(static_cast<float>(from.latitude), static_cast<float>(from.longitude),
                                   static_cast<float>(outlets_->latitude), static_cast<float>(outlets_->longitude));
  float turn = bearing + compassAngle_;
  // A coordinate that is not a number carries through to here; the arrow then stays unturned.
  if (!std::isfinite(turn)) turn = 0;
  compass_->setRotation(turn);
}

void OutletsCell::selected() {
  // The delegate may drop this row, for instance by reloading the list. The reference keeps the
  // cell, and the outlets_ it hands over, alive until the call returns.
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->outletsCell(*this, outlets_);
}

// --- OutletsScrollView ---

std::shared_ptr<OutletsScrollView> OutletsScrollView::initWithFrame(ui::Rect frame, std::optional<Location> origin,
                                                                    std::vector<std::shared_ptr<Outlets>> outletsArray,
                                                                    float angle, bool showDistance) {
  auto list = std::make_shared<OutletsScrollView>(frame);
  list->origin_ = std::move(origin);
  list->compassAngle_ = angle;
  list->showDistance_ = showDistance;
  list->setBackgroundColor(ui::Color::clear());
  list->reloadDataWithOutlets(std::move(outletsArray));
  return list;
}

void OutletsScrollView::reloadDataWithOutlets(std::vector<std::shared_ptr<Outlets>> outlets) {
  // One row above the top, because pasting moves height_ down before it places a row: the first
  // lands at 0.
  height_ = -static_cast<float>(OutletsCell::kHeight);
  setContentSize(ui::Size{OutletsCell::kWidth, 0});
  outletsArray_ = std::move(outlets);
  // Gathered first, so that subviews() does not change while it is walked. Subviews that are not
  // rows stay.
  std::vector<const ui::View*> cells;
  for (const auto& v : subviews()) {
    if (dynamic_cast<const OutletsCell*>(v.get())) cells.push_back(v.get());
  }
  removeSubviews(cells);
  // The single-row overload leaves outletsArray_ alone while this loop walks it; the page overload
  // would append to it and renumber.
  for (const auto& o : outletsArray_) pasteOutlets(o);
  if (contentSize().height < frame().height) setContentSize(ui::Size{OutletsCell::kWidth, frame().height + 1});
}

void OutletsScrollView::pasteOutlets(const std::vector<std::shared_ptr<Outlets>>& outlets, bool atEnd) {
  if (!atEnd) return;
  for (const auto& o : outlets) {
    if (!o) continue;
    // Counted from the outlets already held: after 10 the next is 11. A skipped null uses up no
    // number.
    const int number = static_cast<int>(outletsArray_.size()) + 1;
    outletsIndex_ = number;
    o->indexStr = std::to_string(number);
    outletsArray_.push_back(o);
    pasteOutlets(o);
  }
}

void OutletsScrollView::pasteOutlets(const std::shared_ptr<Outlets>& outlets) {
  // From here height_ is the new row's top. The third row lands at 148 and makes the content 222
  // high.
  height_ += static_cast<float>(OutletsCell::kHeight);
  auto cell = OutletsCell::initWithFrame(ui::Rect{0, height_, OutletsCell::kWidth, OutletsCell::kHeight}, origin_,
                                         outlets, compassAngle_, showDistance_);
  // Weak, since the list owns its cells.
  cell->setDelegate(std::weak_ptr<OutletsCellDelegate>(platform::sharedSelf(this)));
  cell->setCellNum(outletsIndex_);
  setContentSize(ui::Size{OutletsCell::kWidth, height_ + OutletsCell::kHeight});
  addSubview(cell);
}

void OutletsScrollView::outletsCell(OutletsCell& cell, const std::shared_ptr<Outlets>&) {
  auto keep = shared_from_this();
  if (auto d = outletsDelegate_.lock()) d->outletsScrollView(*this, cell);
}

}  // namespace nvx
