/*
 * Runs the scanner's camera while its view is on screen. viewDidLoad builds the overlay and the
 * toolbar, viewWillAppear switches decoding on, starts the camera and puts both into the view, and
 * viewWillDisappear stops the camera again. In between, frameArrived cuts the overlay's window out
 * of a frame, decodes it and posts the first text to the delegate. decoding_ is the gate these
 * steps share: a hit or a stop closes it, while captureSession_ holds the camera subscription.
 */
#include "collect/PelvanController.h"

#include <algorithm>

#include "app/ui/ZBarImageScanner.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

// The delegate is kept weakly, so it may go away before the controller; each call to it locks it
// first and is dropped when it is gone.
std::shared_ptr<PelvanController> PelvanController::initWithDelegate(std::weak_ptr<ZXingDelegate> delegate, bool,
                                                                     bool) {
  auto controller = std::make_shared<PelvanController>();
  controller->delegate_ = std::move(delegate);
  return controller;
}

void PelvanController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::black());
  const auto& screen = platform::Device::screen().bounds;
  overlayView_ = OverlayView::initWithFrame(platform::ui::Rect{0, 0, screen.width, screen.height}, false, false);
  // At the bottom of the view under the status and navigation bars.
  toolbar_ = platform::ui::Toolbar::create(platform::ui::Rect{0, screen.height - 64 - platform::ui::Toolbar::kHeight,
                                                              screen.width, platform::ui::Toolbar::kHeight});
  toolbar_->setBarStyle(platform::ui::BarStyle::Black);
}

void PelvanController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Decoding is on before the camera starts, so that the first frame is not dropped. The overlay
  // is added below on each appearance because stopCamera takes it out.
  decoding_ = true;
  startCamera();
  view()->addSubview(overlayView_);
  view()->addSubview(toolbar_);
}

void PelvanController::viewWillDisappear(bool animated) {
  stopCamera();
  ViewController::viewWillDisappear(animated);
}

void PelvanController::startCamera() {
  auto& camera = platform::media::Camera::shared();
  if (!camera.canCapture()) {
    // Appearing again while the alert is still up must not stack a second one on it.
    if (cameraAlert_ && cameraAlert_->isVisible()) return;
    cameraAlert_ = platform::ui::AlertView::create(platform::Strings::localized(kCameraAlertTitle),
                                                   platform::Strings::localized(kCameraAlertMessage), std::nullopt,
                                                   {platform::Strings::localized(kCameraAlertButton)});
    // The controller owns the alert and the alert its callback, so a strong capture would keep
    // both alive.
    auto weak = platform::weakSelf(this);
    cameraAlert_->setButtonCallback(0, [weak] {
      auto self = weak.lock();
      if (!self) return;
      if (auto delegate = self->delegate_.lock()) delegate->zxingControllerSetupFailed(*self);
    });
    cameraAlert_->show();
    return;
  }
  auto weak = platform::weakSelf(this);
  captureSession_ = camera.startCapture([weak](const platform::media::CameraFrame& frame) {
    if (auto self = weak.lock()) self->frameArrived(frame);
  });
  overlayView_->startAnimateSplashLine();
}

void PelvanController::stopCamera() {
  if (overlayView_) {
    overlayView_->stopAnimateSplashLine();
    overlayView_->removeFromSuperview();
  }
  decoding_ = false;
  captureSession_.cancel();
}

// For a 640 x 480 frame and side 200 the window starts at x = 220 and y = 140 - 50 = 90. For a 100
// x 100 frame the size is cut to 100 and both offsets, -50 and -100, are raised to 0, which gives
// the whole frame.
platform::media::CameraFrame PelvanController::cropped(const platform::media::CameraFrame& frame, int side) {
  // The window keeps its place relative to the frame's centre, but never reaches outside it: a
  // small frame is decoded whole rather than read past its edges.
  const int width = std::clamp(side, 1, std::max(1, frame.width));
  const int height = std::clamp(side, 1, std::max(1, frame.height));
  const int x = std::clamp((frame.width - side) / 2, 0, std::max(0, frame.width - width));
  const int y = std::clamp((frame.height - side) / 2 - 50, 0, std::max(0, frame.height - height));
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int row = 0; row < height; ++row) {
    const size_t from = (static_cast<size_t>(y + row) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
    // A buffer shorter than its width and height call for ends the copying here; the rows left
    // stay zero.
    if (from + static_cast<size_t>(width) * 4 > frame.rgba.size()) break;
    std::copy_n(frame.rgba.begin() + static_cast<std::ptrdiff_t>(from), static_cast<size_t>(width) * 4,
                rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * static_cast<size_t>(width) * 4));
  }
  auto made = platform::media::CameraFrame::fromRgba(width, height, std::move(rgba));
  return made.isOk() ? std::move(made.value()) : platform::media::CameraFrame();
}

std::optional<std::string> PelvanController::decode(const platform::media::CameraFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
  ZBarImageScanner scanner;
  auto symbols = scanner.scanImage(frame);
  if (symbols.empty()) return std::nullopt;
  return symbols.front().data;
}

void PelvanController::frameArrived(const platform::media::CameraFrame& frame) {
  // Frames that come while decoding is off are dropped.
  if (!decoding_ || !overlayView_) return;
  auto text = decode(cropped(frame, static_cast<int>(overlayView_->cropRect().width)));
  if (!text) return;
  // Switched off before the result is posted, so a frame arriving before the main loop delivers it
  // cannot send a second one.
  decoding_ = false;
  auto weak = platform::weakSelf(this);
  platform::dispatchMain([weak, result = *text] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->zxingController(*self, result);
  });
}

}  // namespace nvx
