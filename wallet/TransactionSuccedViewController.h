// The result page of a direct charge into the wallet: the amount charged, the reference, the card
// and the amounts; "确定" returns to the root screen.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class TransactionSuccedViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "TransactionSuccedViewController";
  static std::shared_ptr<TransactionSuccedViewController> create() {
    return std::make_shared<TransactionSuccedViewController>();
  }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void setAccountCharge(AccountChargeEntity charge) { accountCharge_ = std::move(charge); }
  const AccountChargeEntity& accountCharge() const { return accountCharge_; }

 private:
  AccountChargeEntity accountCharge_;
};

}  // namespace nvx
