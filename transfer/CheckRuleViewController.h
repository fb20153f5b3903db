// The fee-rule page: one transfer fee rule from the server, stated in one sentence (the mode's
// name, the rate in per mille, the smallest and the largest fee of one transfer).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "transfer/CheckRule.h"

namespace nvx {

class CheckRuleViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "CheckRuleViewController";
  static constexpr const char* kTitle = "转账汇款手续费";
  static constexpr platform::ui::Rect kRuleFrame{10, 20, 300, 60};

  // The common mode's rule ("1").
  static std::shared_ptr<CheckRuleViewController> create();
  // The rule of a fee type.
  static std::shared_ptr<CheckRuleViewController> initWithTranType(std::string tranType);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& tranType() const { return tranType_; }
  bool hasTranType() const { return hasTranType_; }
  // The sentence shown once the rule has come.
  const std::shared_ptr<platform::ui::Label>& ruleLabel() const { return ruleLabel_; }
  static std::string ruleSentence(const CheckRule& rule);

 private:
  std::string tranType_ = "1";
  bool hasTranType_ = false;
  std::shared_ptr<platform::ui::Label> ruleLabel_;
};

}  // namespace nvx
