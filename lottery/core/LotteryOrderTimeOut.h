// The page shown when a bet order's outcome is unknown (no reply, an error page, a drop after the
// order went out, a reply cut before its result): the order may have been placed and paid. It
// says so, asks the user not to buy again and points to the bet records; it sends nothing.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LotteryOrderTimeOut : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "LotteryOrderTimeOut";
  static constexpr const char* kTitle = "交易超时";
  static constexpr const char* kText = "投注结果未知，订单可能已经成功，请勿重复购买。请到“投注记录”查看。";
  static constexpr const char* kRecordsButton = "投注记录";

  static std::shared_ptr<LotteryOrderTimeOut> create() { return std::make_shared<LotteryOrderTimeOut>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The bet records, over the game screens; without the lottery's session (the page shown at
  // start for an order of a past run) the lottery entered through the host instead.
  void openRecords();
};

}  // namespace nvx::lottery
