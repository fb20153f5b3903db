// The page shown in place of a receiving card's QR code while the card's first receipt has not
// reached it ("我要收款"): when and from which card the payer paid, the receipt's state, and the
// receiving card.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class ReceiptFailViewController : public NVXViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ReceiptFailViewController";
  static constexpr const char* kTitle = "我要收款";

  static std::shared_ptr<ReceiptFailViewController> create() { return std::make_shared<ReceiptFailViewController>(); }
  static std::shared_ptr<ReceiptFailViewController> create(GetUserCardRecordEntity card, AccountInfo info);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const GetUserCardRecordEntity& userCard() const { return userCard_; }
  const AccountInfo& accountInfo() const { return accountInfo_; }
  // "<bank>尾号<tail>银行卡向您付款<amount>元": the bank is the part of payBankName before its first
  // line break (none without one), the tail the last four characters of the paying card.
  static std::string paymentLine(const AccountInfo& info);

  int numberOfRows(platform::ui::TableView&, int) override { return 4; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return path.row == 0 ? 100 : 44;
  }

 private:
  GetUserCardRecordEntity userCard_;
  AccountInfo accountInfo_;
  std::shared_ptr<platform::ui::TableView> tableview_;
};

}  // namespace nvx
