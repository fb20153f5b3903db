// The scanner's camera: the camera's picture full screen under the framing overlay, each frame's
// window decoded (QR codes and one-dimensional bar codes) while decoding is on, one frame at a time.
// The first decoded text goes to the delegate on the next turn of the main loop, and decoding stops
// until the scanner switches it on again. A camera that cannot be used (none, or not allowed) is
// reported by an alert whose button tells the delegate.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "collect/OverlayView.h"
#include "platform/media/Camera.h"
#include "platform/media/Subscription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

namespace nvx {

class PelvanController;

class ZXingDelegate {
 public:
  virtual ~ZXingDelegate() = default;
  virtual void zxingController(PelvanController& controller, const std::string& result) = 0;
  virtual void zxingControllerSetupFailed(PelvanController& controller) = 0;
};

class PelvanController : public platform::ui::ViewController {
 public:
  static constexpr const char* kCameraAlertTitle = "无法使用相机";
  static constexpr const char* kCameraAlertMessage = "请在iPhone的“设置-隐私-相机“选项中，允许诺维萨访问您的手机相机";
  static constexpr const char* kCameraAlertButton = "好";

  static std::shared_ptr<PelvanController> initWithDelegate(std::weak_ptr<ZXingDelegate> delegate, bool showCancel,
                                                           bool oneDMode);
  std::string className() const override { return "PelvanController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  bool decoding() const { return decoding_; }
  void setDecoding(bool on) { decoding_ = on; }
  bool isCapturing() const { return captureSession_.active(); }
  const std::shared_ptr<OverlayView>& overlayView() const { return overlayView_; }
  // The bar at the bottom that holds the scanner's items.
  const std::shared_ptr<platform::ui::Toolbar>& toolbar() const { return toolbar_; }

  // Decodes a whole picture: the first code's text, nothing when there is none.
  static std::optional<std::string> decode(const platform::media::CameraFrame& frame);
  // The window of a frame that is decoded: side x side pixels 50 above the centre, kept inside the
  // frame (and no larger than it).
  static platform::media::CameraFrame cropped(const platform::media::CameraFrame& frame, int side);

 private:
  void startCamera();
  void stopCamera();
  void frameArrived(const platform::media::CameraFrame& frame);

  std::weak_ptr<ZXingDelegate> delegate_;
  bool decoding_ = false;
  std::shared_ptr<OverlayView> overlayView_;
  std::shared_ptr<platform::ui::Toolbar> toolbar_;
  std::shared_ptr<platform::ui::AlertView> cameraAlert_;
  platform::media::Subscription captureSession_;
};

}  // namespace nvx
