// One record of the wallet's income and expenses ("收支详情"): its type, time, state and serial
// number, then the rows of its category (amounts, fee, balance, recharge type, remark); a red
// packet used or received shows the packet the server names for it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Label.h"
#include "wallet/core/WalletModels.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class PaymentsDetailViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "PaymentsDetailViewController";
  static constexpr const char* kTitle = "收支详情";
  static constexpr double kRowSpacing = 25;

  static std::shared_ptr<PaymentsDetailViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setDataDetail(DataDetail record) { dataDetail_ = std::move(record); }
  const DataDetail& dataDetail() const { return dataDetail_; }
  const std::optional<redPacketInfoEntity>& redPageInfo() const { return redPageInfo_; }

  // fen as "%.2f元"; the words for an amount that could not be read.
  static std::string getDollar(std::optional<int64_t> fen);
  // The red packet of the reply's first entry: "name(value元)", the amount coloured when the
  // entry names an account. Nothing shown without an entry.
  void OHlabelText(const platform::Json& entry, platform::ui::Color color);
  // The recharge way of a "transType" ("0" 现金充值 ... "6" 彩票返回); empty for another.
  static std::string rechargeType(const std::string& transType);

  const std::shared_ptr<platform::ui::Label>& typeLabel() const { return typeLabel_; }
  const std::shared_ptr<platform::ui::AttributedLabel>& amountLabel() const { return amountLabel_; }
  const std::shared_ptr<platform::ui::Label>& limitAmountLabel() const { return limitAmountLabel_; }

 private:
  void requestRedPacket();
  std::shared_ptr<PaymentsDetailViewController> me() {
    return platform::sharedSelf(this);
  }

  DataDetail dataDetail_;
  std::optional<redPacketInfoEntity> redPageInfo_;
  std::shared_ptr<platform::ui::Label> typeLabel_;
  std::shared_ptr<platform::ui::AttributedLabel> amountLabel_;
  std::shared_ptr<platform::ui::Label> limitAmountLabel_;
};

}  // namespace nvx
