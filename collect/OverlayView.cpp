/*
 * Composes the scanner's overlay from a generated line animation, four masks, a prompt and a frame
 * picture. initWithFrame creates the view and then calls build, which computes the window once
 * from the bounds and places everything around it. The animation is only prepared there; the owner
 * starts and stops it.
 */
#include "collect/OverlayView.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace nvx {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<platform::ui::View> mask(Rect frame) {
  auto view = platform::ui::View::create(frame);
  view->setBackgroundColor(Color::black().withAlpha(0.75));
  return view;
}

// One frame of the scan line: the line picture's grey band k twenty-fifths of the way down.
platform::ui::Image lineFrame(int side, int k) {
  // The picture is 3 rows taller than the window so that the band still fits in the last frame.
  // For side 230, frame 1 has its top at 230 * 1 / 25 = 9 and frame 25 at 230, filling rows 230 to
  // 232 of 233. All other pixels stay zero and thus transparent.
  const int height = side + 3;
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * static_cast<size_t>(height) * 4, 0);
  const int top = side * k / 25;
  for (int y = top; y < top + 3 && y < height; ++y) {
    for (int x = 0; x < side; ++x) {
      const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4;
      rgba[at] = 0x33;
      rgba[at + 1] = 0xCC;
      rgba[at + 2] = 0x33;
      rgba[at + 3] = 0xFF;
    }
  }
  return platform::ui::Image::withPixels(side, height, std::move(rgba)).value_or(platform::ui::Image());
}

}  // namespace

std::shared_ptr<OverlayView> OverlayView::initWithFrame(Rect frame, bool, bool) {
  auto overlay = std::make_shared<OverlayView>(frame);
  overlay->build();
  return overlay;
}

// In a view of 320 by 480 the side is 230 and the top (480 - 230) / 2 - 80 = 45, so the window
// spans 45 to 275 both ways.
void OverlayView::build() {
  const double width = bounds().width;
  const double height = bounds().height;
  const double side = sideFor(width);
  const double top = (height - side) / 2 - 80;
  cropRect_ = Rect{45, top, side, side};
  setBackgroundColor(Color::clear());

  splashLine_ = platform::ui::ImageView::create(Rect{45, top, side, side + 3});
  std::vector<platform::ui::Image> frames;
  // All frames are held in memory at 4 bytes a pixel: for side 230 that is 214,360 bytes each,
  // about 5.6 MB for the 26.
  for (int k = 0; k < kLineFrames; ++k) frames.push_back(lineFrame(static_cast<int>(side), k));
  splashLine_->setAnimationImages(std::move(frames));
  splashLine_->setAnimationDuration(kLineSeconds);
  splashLine_->setAnimationRepeatCount(0);
  addSubview(splashLine_);

  // The masks are added after the scan line and so cover it outside the window, including the 3
  // extra rows at its foot. The window itself is left free of them.
  addSubview(mask(Rect{0, 0, 320, top}));
  addSubview(mask(Rect{0, top, 45, side}));
  addSubview(mask(Rect{275, top, 45, side}));
  addSubview(mask(Rect{0, top + side, 320, 300}));

  auto prompt = platform::ui::Label::create(Rect{40, top + side + 40, 240, 50}, platform::Strings::localized(kPrompt));
  prompt->setTextColor(Color::white());
  prompt->setFont(platform::ui::Font::system(14));
  prompt->setNumberOfLines(0);
  prompt->setBackgroundColor(Color::gray(0.5));
  addSubview(prompt);

  auto wireframe = platform::ui::ImageView::create(platform::ui::Image::named("sys_wireframe.png"));
  wireframe->setFrame(cropRect_);
  addSubview(wireframe);
}

// Stopping first makes a call during a run begin a new one. The line is null until build has run,
// hence the guard here and in the methods below.
void OverlayView::startAnimateSplashLine() {
  if (!splashLine_) return;
  splashLine_->stopAnimating();
  splashLine_->startAnimating();
}

void OverlayView::stopAnimateSplashLine() {
  if (splashLine_) splashLine_->stopAnimating();
}

bool OverlayView::isAnimating() const { return splashLine_ && splashLine_->isAnimating(); }

}  // namespace nvx
