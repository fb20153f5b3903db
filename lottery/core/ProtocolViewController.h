// The purchase agreement for group and proxy buying ("用户合买代购协议"): its eight numbered
// lines in a read-only text view on the lottery's yellow, and the lottery back button.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class ProtocolViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "ProtocolViewController";
  std::string className() const override { return kClassName; }

  // The agreement's lines joined by line breaks.
  static std::string agreementText();

  void viewDidLoad() override;
  void back();
  const std::shared_ptr<platform::ui::TextView>& textView() const { return textView_; }

 private:
  std::shared_ptr<platform::ui::TextView> textView_;
};

}  // namespace nvx::lottery
