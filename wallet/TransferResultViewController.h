// The result pages of money leaving the wallet, titled "交易成功" and without a back button: the
// withdrawal's ("成功提现", home only) here, the wallet transfer's in WalletSucceedViewController.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "pay/PaymentRecordPage.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

namespace walletui {
// The white box of a result page: the done picture, the headline and the amount, an optional
// line under them, then one row per (label, value).
std::shared_ptr<platform::ui::View> resultBox(const std::string& headline, const std::string& amount,
                                              const std::string& note,
                                              const std::vector<std::pair<std::string, std::string>>& rows,
                                              double height);
// "%.2f元" of a yuan text, exact; "0.00元" for a text that is no amount of whole fen.
std::string yuanWithUnit(const std::string& yuanText);
}  // namespace walletui

class TransferResultViewController : public PaymentRecordPage<NVXViewController> {
 public:
  static constexpr const char* kClassName = "TransferResultViewController";
  static constexpr const char* kTitle = "交易成功";
  static constexpr const char* kHeadline = "成功提现";
  static constexpr const char* kHome = "返回首页";

  static std::shared_ptr<TransferResultViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setTakeCash(TakeCashEntity takeCash) { takeCash_ = std::move(takeCash); }
  const TakeCashEntity& takeCash() const { return takeCash_; }
  // blname, bankName, cardNo, amount, fee (yuan texts), tranTypeName, tip.
  void setResultDic(std::map<std::string, std::string> dic) { resultDic_ = std::move(dic); }
  // The detail rows as shown.
  std::vector<std::pair<std::string, std::string>> rows() const;

  // "返回首页": the whole flow leaves for the home screen.
  void doneAction();

 private:
  std::string value(const char* key) const;

  TakeCashEntity takeCash_;
  std::map<std::string, std::string> resultDic_;
};

}  // namespace nvx
