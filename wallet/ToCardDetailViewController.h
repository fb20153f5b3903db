// The confirmation of a withdrawal to a saved card (800005): the card, the amount, the arrival
// time, the fee the server quoted, the note and the text-message number when given; on success
// the withdrawal's result page.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "wallet/TransferDetailBaseViewController.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

// What the withdrawal pane hands its confirmation.
struct WithdrawalRecord {
  GetUserCardRecordEntity card;
  std::string amount;  // as typed
  std::string tip;
  std::string mobileno;  // grouped 3-4-4, or empty without a text message
  std::string tranTypeName;
  std::string tranType = "1";
};

class ToCardDetailViewController : public TransferDetailBaseViewController {
 public:
  static constexpr const char* kClassName = "ToCardDetailViewController";
  static constexpr const char* kConfirm = "确认提现";
  static constexpr const char* kEnterPayPassword = "请输入支付密码";
  static constexpr const char* kEnterLoginPassword = "请输入登录密码";

  static std::shared_ptr<ToCardDetailViewController> create();
  std::string className() const override { return kClassName; }

  const WithdrawalRecord& userDic() const { return userDic_; }
  void setUserDic(WithdrawalRecord record) { userDic_ = std::move(record); }
  const std::optional<WalletInfo>& winfo() const { return winfo_; }
  void setWinfo(std::optional<WalletInfo> info) { winfo_ = std::move(info); }
  const TakeCashFeeEntity& feeEntity() const { return feeEntity_; }
  void setFeeEntity(TakeCashFeeEntity fee) { feeEntity_ = std::move(fee); }

  void nextStep() override;

 protected:
  std::vector<std::pair<std::string, std::string>> detailRows() const override;
  std::string confirmTitle() const override;

 private:
  WithdrawalRecord userDic_;
  std::optional<WalletInfo> winfo_;
  TakeCashFeeEntity feeEntity_;
};

}  // namespace nvx
