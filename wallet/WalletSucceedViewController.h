// The result page of a transfer to another wallet ("成功转账 "): the amount the server moved, the
// payee, and the ways on: "继续转账" back to a cleared transfer screen with the new balance, or
// "返回首页".
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "pay/PaymentRecordPage.h"
#include "platform/foundation/Json.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class WalletSucceedViewController : public PaymentRecordPage<NVXViewController> {
 public:
  static constexpr const char* kClassName = "WalletSucceedViewController";
  static constexpr const char* kHeadline = "成功转账 ";
  static constexpr const char* kContinue = "继续转账";
  static constexpr const char* kHome = "返回首页";

  static std::shared_ptr<WalletSucceedViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The server's reply; its amount is in fen.
  void setExEntity(ExchangeEntity entity) { exEntity_ = std::move(entity); }
  const ExchangeEntity& exEntity() const { return exEntity_; }
  void setResultDic(platform::Json record) { resultDic_ = std::move(record); }
  std::vector<std::pair<std::string, std::string>> rows() const;
  // "%.2f元" of the reply's fen ("0.00元" for anything that is not whole fen).
  std::string amountText() const;

  void doneAction();
  // The wallet queried again; then the transfer screen, emptied, with the new balance.
  void continuetrans();

 private:
  std::string value(const char* key) const;

  ExchangeEntity exEntity_;
  platform::Json resultDic_ = platform::Json::object();
  bool querying_ = false;
};

}  // namespace nvx
