// A scanned text that is no code of the service: shown as it is, with its first web link offered
// (the link leaves the application for the browser).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"

namespace nvx {

class OtherQRCodeViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "OtherQRCodeViewController";
  static constexpr const char* kTitle = "扫一扫";
  static constexpr const char* kScannedLabel = "已扫描到以下内容：";
  static constexpr const char* kLinkLabel = "识别到二维码包含网址：";
  static constexpr const char* kRiskLabel = "(浏览网址有风险需谨慎)";

  static std::shared_ptr<OtherQRCodeViewController> create() { return std::make_shared<OtherQRCodeViewController>(); }
  std::string className() const override { return kClassName; }

  void setResutlStr(std::string text) { resutlStr_ = std::move(text); }
  const std::string& resutlStr() const { return resutlStr_; }
  const std::optional<std::string>& linkUrl() const { return linkUrl_; }
  const std::shared_ptr<platform::ui::TextView>& textview() const { return textview_; }

  void viewDidLoad() override;
  // Hands the link to the system.
  void nextStep();

 private:
  void addLinkViews(double top);

  std::string resutlStr_;
  std::optional<std::string> linkUrl_;
  std::shared_ptr<platform::ui::TextView> textview_;
};

}  // namespace nvx
