// The waiting screen of a bank-app call: "正在处理您的请求，请稍候。" under the indicator "处理中";
// a second later it has the handler of the call served check it. It has no back button: the call leaves
// it through the business screen or the give-up alert.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"

namespace nvx {

class CMBWaitViewControler : public NVXViewController {
 public:
  static constexpr const char* kClassName = "CMBWaitViewControler";
  static constexpr const char* kTitle = "诺维萨";
  static constexpr const char* kText = "正在处理您的请求，请稍候。";
  static constexpr const char* kBusy = "处理中";
  static constexpr double kDelaySeconds = 1.0;

  static std::shared_ptr<CMBWaitViewControler> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  // Sends the shared handler's check.
  void push();
};

}  // namespace nvx
