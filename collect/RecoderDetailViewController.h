// "收支详情": one receipt with its serial number, time, payee, cards and amounts; its state, the
// receiving card and the description come from the receipt's account query when it answers.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class RecoderDetailViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "RecoderDetailViewController";
  static constexpr const char* kTitle = "收支详情";

  static std::shared_ptr<RecoderDetailViewController> create() { return std::make_shared<RecoderDetailViewController>(); }
  static std::shared_ptr<RecoderDetailViewController> create(TradeHisEntity trade);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void getAccountInfo();
  const TradeHisEntity& hisEntity() const { return hisEntity_; }
  const std::shared_ptr<platform::ui::Label>& stateLb() const { return stateLb_; }
  const std::shared_ptr<platform::ui::Label>& receipCardLb() const { return receipCardLb_; }
  const std::shared_ptr<platform::ui::Label>& markLb() const { return markLb_; }

  // A time in milliseconds since 1970 as "yyyy年MM月dd日 HH:mm" (with ":ss" when asked); empty
  // for a text that is no such time.
  static std::string tradeTime(const std::string& milliseconds, bool withSeconds);
  // The amount received plus the fee, two decimals; empty when either is no money.
  static std::string swipedAmount(const TradeHisEntity& trade);

 private:
  TradeHisEntity hisEntity_;
  std::shared_ptr<platform::ui::Label> stateLb_;
  std::shared_ptr<platform::ui::Label> receipCardLb_;
  std::shared_ptr<platform::ui::Label> markLb_;
};

}  // namespace nvx
