// The outlet list of the outlet map's list mode: one 320 x 74 row per outlet, numbered on as pages
// are appended, each with name, hours, address, the straight-line distance from the user and an
// arrow towards the outlet turned by the compass. A tapped row goes to the list's delegate.
//
// Distance text: "%.1fkm" of d / 1000 from 1000 m on, else "%.0fm" of d.
// Bearing (radians clockwise from north, 0 up to 2 pi), in single precision: x and y are the
// longitude and latitude differences in radians times the earth radius 6371004 m (no latitude
// correction), t = atan2(x, y), then by quadrant of the destination: north-east t, south-east
// pi - t, south-west pi + t, north-west 2 pi - t. The arrow turns by bearing + compass angle.
//
// The origin, the angle and the distance flag are fixed when the list is made.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Location.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "records/Outlets.h"

namespace nvx {

class OutletsCell;

class OutletsCellDelegate {
 public:
  virtual ~OutletsCellDelegate() = default;
  virtual void outletsCell(OutletsCell& cell, const std::shared_ptr<Outlets>& outlets) = 0;
};

class OutletsScrollView;

class OutletsScrollViewDelegate {
 public:
  virtual ~OutletsScrollViewDelegate() = default;
  virtual void outletsScrollView(OutletsScrollView& list, OutletsCell& cell) = 0;
};

// The arrow: a picture turned by an angle (radians, clockwise).
class CompassArrowView : public platform::ui::ImageView {
 public:
  using ImageView::ImageView;
  float rotation() const { return rotation_; }
  void setRotation(float radians) { rotation_ = radians; }

 protected:
  void describeExtras(std::string& out) const override;

 private:
  float rotation_ = 0;
};

class OutletsCell : public platform::ui::View {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 74;
  static constexpr double kEarthRadius = 6371004;

  explicit OutletsCell(platform::ui::Rect frame) : View(frame) {}
  static std::shared_ptr<OutletsCell> initWithFrame(platform::ui::Rect frame, std::optional<platform::Location> origin,
                                                    std::shared_ptr<Outlets> outlets, float angle, bool showDistance);

  // Metres from the origin to the outlet (0 without an origin).
  static double getDistanceFrom(const std::optional<platform::Location>& origin, const Outlets& outlets);
  static std::string distanceText(double metres);
  static float toRadians(float degrees);
  static float toDegrees(float radians);
  static float calcuLoninM(float lat, float lon, float disLat, float disLon);
  static float calcuLatinM(float lat, float lon, float disLat, float disLon);
  static float calcuAngle(float lat, float lon, float disLat, float disLon);
  // Turns the arrow by the bearing to the outlet plus the compass angle.
  void resetCompassAngle();
  // The transparent button's tap.
  void selected();

  const std::shared_ptr<Outlets>& outlets() const { return outlets_; }
  void setDelegate(std::weak_ptr<OutletsCellDelegate> d) { delegate_ = std::move(d); }
  int cellNum() const { return cellNum_; }
  void setCellNum(int n) { cellNum_ = n; }
  const std::shared_ptr<CompassArrowView>& compass() const { return compass_; }
  std::string kind() const override { return "OutletsCell"; }

 private:
  void build();

  std::shared_ptr<platform::ui::Button> backButton_;
  std::shared_ptr<CompassArrowView> compass_;
  std::shared_ptr<Outlets> outlets_;
  std::weak_ptr<OutletsCellDelegate> delegate_;
  std::optional<platform::Location> origin_;
  float compassAngle_ = 0;
  bool showDistance_ = false;
  int cellNum_ = 0;
};

class OutletsScrollView : public platform::ui::ScrollView, public OutletsCellDelegate {
 public:
  explicit OutletsScrollView(platform::ui::Rect frame) : ScrollView(frame) {}
  static std::shared_ptr<OutletsScrollView> initWithFrame(platform::ui::Rect frame,
                                                          std::optional<platform::Location> origin,
                                                          std::vector<std::shared_ptr<Outlets>> outletsArray,
                                                          float angle, bool showDistance);

  // The list rebuilt from the outlets (their numbers unchanged); at least one point taller than
  // the view, so that it can always be dragged.
  void reloadDataWithOutlets(std::vector<std::shared_ptr<Outlets>> outlets);
  // Appends a page and numbers it on (nothing when atEnd is false).
  void pasteOutlets(const std::vector<std::shared_ptr<Outlets>>& outlets, bool atEnd);
  // One row for the outlet.
  void pasteOutlets(const std::shared_ptr<Outlets>& outlets);
  void outletsCell(OutletsCell& cell, const std::shared_ptr<Outlets>& outlets) override;

  const std::vector<std::shared_ptr<Outlets>>& outletsArray() const { return outletsArray_; }
  void setOutletsDelegate(std::weak_ptr<OutletsScrollViewDelegate> d) { outletsDelegate_ = std::move(d); }
  const std::optional<platform::Location>& origin() const { return origin_; }
  float compassAngle() const { return compassAngle_; }
  bool showDistance() const { return showDistance_; }
  int outletsIndex() const { return outletsIndex_; }

 private:
  std::vector<std::shared_ptr<Outlets>> outletsArray_;
  float height_ = -74;
  std::weak_ptr<OutletsScrollViewDelegate> outletsDelegate_;
  int outletsIndex_ = 0;
  std::optional<platform::Location> origin_;
  float compassAngle_ = 0;
  bool showDistance_ = false;
};

}  // namespace nvx
