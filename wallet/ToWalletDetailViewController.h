// The confirmation of a transfer to another wallet (800004): payee, name, amount, the note and
// the text-message number when given; on success the transfer's result page.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "wallet/TransferDetailBaseViewController.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class ToWalletDetailViewController : public TransferDetailBaseViewController {
 public:
  static constexpr const char* kClassName = "ToWalletDetailViewController";
  static constexpr const char* kConfirm = "确认转账";
  static constexpr const char* kEnterPassword = "请输入密码";

  static std::shared_ptr<ToWalletDetailViewController> create();
  std::string className() const override { return kClassName; }

  // The transfer record: the receiver's reply with "tip", "amount" (as typed), "issms" and
  // "mobileno" added.
  const platform::Json& userDic() const { return userDic_; }
  void setUserDic(platform::Json record) { userDic_ = std::move(record); }
  const std::optional<WalletInfo>& winfo() const { return winfo_; }
  void setWinfo(std::optional<WalletInfo> info) { winfo_ = std::move(info); }

  void nextStep() override;

 protected:
  std::vector<std::pair<std::string, std::string>> detailRows() const override;
  std::string confirmTitle() const override;

 private:
  std::string value(const char* key) const;

  platform::Json userDic_ = platform::Json::object();
  std::optional<WalletInfo> winfo_;
};

}  // namespace nvx
