// The scanner behind home's "扫一扫": the camera (its own navigation stack, presented over this
// screen whenever it shows) reads a code, or the user picks a photo; plain texts open the text
// screen, codes of the service are verified by the server and open their bill or card payment.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomNavigationConroller.h"
#include "app/ui/NVXViewController.h"
#include "collect/PelvanController.h"
#include "platform/ui/ImagePickerController.h"

namespace nvx {

class Scan2DCodeViewController : public NVXViewController,
                                 public ZXingDelegate,
                                 public platform::ui::ImagePickerControllerDelegate {
 public:
  static constexpr const char* kClassName = "Scan2DCodeViewController";
  static constexpr const char* kTitle = "扫一扫";
  static constexpr const char* kPhotoTitle = "相片选择";
  static constexpr const char* kClosingCamera = "正在关闭相机";
  static constexpr const char* kDecodeFailed = "解码失败";
  static constexpr const char* kUnsupportedCode = "暂不支持该二维码";
  static constexpr const char* kCardPayScreen = "QRCodePayDetailViewController";
  static constexpr double kPhotoDelaySeconds = 2.0;
  static constexpr double kLeaveSeconds = 0.35;

  static std::shared_ptr<Scan2DCodeViewController> initWithReader();
  static std::shared_ptr<Scan2DCodeViewController> create() { return initWithReader(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Classifies a decoded text: plain text, or a code the server verifies.
  void dealWithString(const std::string& text);
  // The back button: the camera closes, then home.
  void back();
  // The home screen again, once the camera has gone.
  void backHome();
  void getPicture();

  void zxingController(PelvanController& controller, const std::string& result) override;
  void zxingControllerSetupFailed(PelvanController& controller) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ui::ImagePickerController& picker,
                                                          const platform::ui::MediaInfo& info) override;

  const std::shared_ptr<PelvanController>& widController() const { return widController_; }
  const std::shared_ptr<CustomNavigationConroller>& navigation() const { return navigation_; }
  bool isBackToHome() const { return isBackToHome_; }

 private:
  void closeCamera(bool animated);
  void pushResult(const std::shared_ptr<platform::ui::ViewController>& screen, bool animated);
  void resumeDecoding();

  std::shared_ptr<PelvanController> widController_;
  std::shared_ptr<CustomNavigationConroller> navigation_;
  bool isBackToHome_ = false;
};

}  // namespace nvx
