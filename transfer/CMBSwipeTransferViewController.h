// The bank app's receiving ("我要收款", function "3"): money swiped from any debit card into one of
// the bank customer's own accounts at the bank (code "308"), chosen from the customer's accounts
// and never typed. Bill 17Q, commit 17R, the bank app's fee channel and the customer's fields in
// the hand-off. Without the bank in the server's list the call returns to the bank app.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "transfer/CMBBodyBody.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx {

class CMBSwipeTransferViewController : public TransferRemittanceViewController, public CMBBusinessScreen {
 public:
  static constexpr const char* kClassName = "CMBSwipeTransferViewController";
  static constexpr const char* kTitle = "我要收款";
  static constexpr const char* kQueryBusid = "17Q";
  static constexpr const char* kSubmitBusid = "17R";
  static constexpr const char* kBankCode = "308";
  static constexpr const char* kBankName = "招商银行";
  static constexpr const char* kNoBank = "获取银行信息失败，即将返回招行手机客户端！";

  static std::shared_ptr<CMBSwipeTransferViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setBusinessBody(const CMBBodyBody& body) override { businessBody_ = body; }
  const CMBBodyBody& businessBody() const { return businessBody_; }
  const std::optional<std::string>& bankAccount() const { return bankAccount_; }

  void next() { TransferRemittanceViewController::theNextStep(); }
  void theNextStep() override { next(); }
  void pushToRuteFeeView();
  void pushToOpenBigMoney();
  // The account list's choice: the row index as text.
  void selectedBankAccountIndex(const std::string& index);
  void chooseAccount();
  // The two account rows mark the choice only for a customer of several accounts.
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  void httpRequest() override;

 private:
  void requestReceivingBank();
  void updatePushDic(TransferOrder& order) const;

  CMBBodyBody businessBody_;
  std::optional<std::string> bankAccount_;
  std::string bankName_ = kBankName;
  std::shared_ptr<platform::ui::Label> accountNameLb_;
  std::shared_ptr<platform::ui::Button> ruteFeeBtn_;
};

}  // namespace nvx
