// The scanner's framing overlay: the scanning window (a square of the screen's width less 90,
// centred, 80 points above the middle), dark masks around it, the prompt under it, the frame
// picture and the scan line that runs down the window every 3 seconds.
#pragma once
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace nvx {

class OverlayView : public platform::ui::View {
 public:
  static constexpr const char* kPrompt = "将二维码图案放在取景框内，即可自动扫描";
  static constexpr int kLineFrames = 26;
  static constexpr double kLineSeconds = 3.0;

  explicit OverlayView(platform::ui::Rect frame) : View(frame) {}
  static std::shared_ptr<OverlayView> initWithFrame(platform::ui::Rect frame, bool cancelEnabled, bool oneDMode);

  // The scanning window, in view points.
  const platform::ui::Rect& cropRect() const { return cropRect_; }
  // The side of the window for a screen width.
  static double sideFor(double width) { return width - 90; }
  void startAnimateSplashLine();
  void stopAnimateSplashLine();
  bool isAnimating() const;
  std::string kind() const override { return "OverlayView"; }

 private:
  void build();
  platform::ui::Rect cropRect_;
  std::shared_ptr<platform::ui::ImageView> splashLine_;
};

}  // namespace nvx
