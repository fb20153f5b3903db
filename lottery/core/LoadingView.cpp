/*
 * Places a message label and a running spinner for a given frame, and works out the rounded box
 * behind them as a list of path steps. The makers hand a fixed frame to show(), which builds the
 * overlay, sets its text and adds it to the view. The constructor computes its positions once from
 * the frame, while boxOutline() reads the current bounds at each call. It chains four arcToPoint()
 * steps, each starting where the one before ended.
 */
#include "lottery/core/LoadingView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Strings.h"

namespace nvx::lottery {

namespace {

using platform::ui::Point;
using platform::ui::Rect;

// The platform's resizing flags.
constexpr int kFlexibleWidth = 1 << 1;
constexpr int kFlexibleHeight = 1 << 4;

constexpr double kLabelWidth = 250;
constexpr double kLabelHeight = 50;

// The arc-to-point step of a path: a line from the current point towards corner, then the arc of
// the circle of radius r that touches both that line and the line from corner to aim. The
// current point moves to where the arc ends. Points in a line give a plain line to the corner.
void arcToPoint(std::vector<LoadingView::PathElement>& path, Point& current, Point corner, Point aim, double r) {
  using Kind = LoadingView::PathElement::Kind;
  // Both vectors point away from the corner, so the angle found below is the one inside the bend.
  const double ux = current.x - corner.x, uy = current.y - corner.y;
  const double vx = aim.x - corner.x, vy = aim.y - corner.y;
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  const double cross = ux * vy - uy * vx;
  // Without this way out a zero length would be a divisor, and lines folded back or straight on
  // have no circle touching both at a finite, definite place.
  if (lu == 0 || lv == 0 || std::fabs(cross) < 1e-12) {
    path.push_back({Kind::LineTo, corner, {}, 0});
    current = corner;
    return;
  }
  const Point u{ux / lu, uy / lu};
  const Point v{vx / lv, vy / lv};
  // Rounding can push the product of two unit vectors just past 1, where acos gives NaN; the clamp
  // prevents that.
  const double angle = std::acos(std::clamp(u.x * v.x + u.y * v.y, -1.0, 1.0));  // between the two lines
  // Distance from the corner to both touching points: for a right angle and r 10 it is 10 /
  // tan(45°) = 10. It is not limited by the lines' lengths, so the caller must leave that much
  // room.
  const double along = r / std::tan(angle / 2);
  const Point start{corner.x + u.x * along, corner.y + u.y * along};
  const Point end{corner.x + v.x * along, corner.y + v.y * along};
  const double bx = u.x + v.x, by = u.y + v.y;
  const double lb = std::hypot(bx, by);
  // The centre lies on the line halving the angle, farther out than the touching points: about
  // 14.14 for a right angle and r 10.
  const double toCenter = r / std::sin(angle / 2);
  const Point center{corner.x + bx / lb * toCenter, corner.y + by / lb * toCenter};
  path.push_back({Kind::LineTo, start, {}, 0});
  path.push_back({Kind::ArcTo, end, center, r});
  current = end;
}

}  // namespace

LoadingView::LoadingView(Rect frame) : Hud(frame) {
  setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);

  spinner_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::WhiteLarge);
  // The spinner keeps the size it was created with; it is read first because the label's height on
  // the screen depends on it.
  const Rect spinnerSize = spinner_->frame();

  const double w = frame.width;
  const double h = frame.height;
  const double labelX = std::floor((w - kLabelWidth) * 0.5);
  // Label and spinner are centred as one block, then raised by 35. With a spinner 37 high in a 480
  // frame: (480 - 87) * 0.5 - 35 = 161.5, so the label sits at 161 and the spinner at 211.
  const double labelY = std::floor((h - (kLabelHeight + spinnerSize.height)) * 0.5 - 35);
  label_ = platform::ui::Label::create(Rect{labelX, labelY, kLabelWidth, kLabelHeight});
  label_->setTextColor(platform::ui::Color::white());
  label_->setBackgroundColor(platform::ui::Color::clear());
  label_->setTextAlignment(platform::ui::TextAlignment::Center);
  label_->setFont(platform::ui::Font::boldSystem(17));
  label_->setNumberOfLines(3);
  label_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  addSubview(label_);

  spinner_->setFrame(Rect{(w - spinnerSize.width) * 0.5, labelY + kLabelHeight, spinnerSize.width, spinnerSize.height});
  spinner_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  spinner_->startAnimating();
  addSubview(spinner_);
}

std::shared_ptr<LoadingView> LoadingView::show(platform::ui::View& view, Rect frame, std::string_view message) {
  auto overlay = std::make_shared<LoadingView>(frame);
  overlay->label_->setText(platform::Strings::localized(message));
  view.addSubview(overlay);
  return overlay;
}

std::shared_ptr<LoadingView> LoadingView::loadingViewInView(platform::ui::View& view, std::string_view statusMessage) {
  return show(view, Rect{0, 0, 320, 480}, statusMessage);
}
std::shared_ptr<LoadingView> LoadingView::loadingViewInView1(platform::ui::View& view, std::string_view statusMessage1) {
  return show(view, Rect{0, -50, 320, 570}, statusMessage1);
}
std::shared_ptr<LoadingView> LoadingView::loadingViewInView2(platform::ui::View& view, std::string_view statusMessage2) {
  return show(view, Rect{0, -50, 320, 530}, statusMessage2);
}
std::shared_ptr<LoadingView> LoadingView::loadingViewInView3(platform::ui::View& view, std::string_view statusMessage3) {
  // At a width of 200 the box is only 159 wide, from x 20 to 179, narrower than the 250-point
  // label.
  return show(view, Rect{60, -20, 200, 470}, statusMessage3);
}
std::shared_ptr<LoadingView> LoadingView::loadingViewInView4(platform::ui::View& view, std::string_view statusMessage4) {
  return show(view, Rect{60, 30, 200, 470}, statusMessage4);
}

void LoadingView::removeView() { removeFromSuperview(); }

std::vector<LoadingView::PathElement> LoadingView::boxOutline() const {
  const Rect b = bounds();
  // The bounds less one point, inset 20 left and right and 160 top and bottom.
  const double x = b.x + 20;
  const double y = b.y + 160;
  // For bounds of 320 x 480 this gives x 20, y 160, wd 279 and hd 159. The height must exceed 321
  // for hd to stay positive; the lowest maker's frame, 470, gives 149.
  const double wd = (b.width - 1) - 40;
  const double hd = (b.height - 1) - 320;
  const double r = kCornerRadius;

  std::vector<PathElement> path;
  Point current{x, y + hd - r};
  path.push_back({PathElement::Kind::MoveTo, current, {}, 0});
  // The corners do not sit on the rectangle above: the top ones are raised by 10 and 8, the bottom
  // ones by 50. At 320 x 480 the path turns at (20, 150), (299, 152), (299, 269) and (20, 269).
  // The aim only sets the direction in which an arc ends; the next call heads from there to its
  // own corner.
  arcToPoint(path, current, {x, y - 10}, {x + wd, y}, r);
  arcToPoint(path, current, {x + wd, y - 8}, {x + wd, y + hd}, r);
  arcToPoint(path, current, {x + wd, y + hd - 50}, {x, y + hd}, r);
  arcToPoint(path, current, {x, y + hd - 50}, {x, y}, r);
  path.push_back({PathElement::Kind::Close, path.front().to, {}, 0});
  return path;
}

}  // namespace nvx::lottery
