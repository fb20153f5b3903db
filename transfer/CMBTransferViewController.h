// The bank app's card-swipe transfer ("刷卡转账", function "2"): the transfer form with the payee
// preset to the bank customer's first account and name, the bank app's business codes (bill 17O,
// commit 17P), its fee channel and the customer's fields in the hand-off; under the amount the
// way to open the paying card for large transfers in the bank's channel.
//
// What both bank-app transfer screens share (the hand-off keys, the fee rules of the channel, the
// large-transfer notice) stands in the cmbtransfer helpers below.
#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"
#include "transfer/CMBBodyBody.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx {

namespace cmbtransfer {

inline constexpr const char* kNotice = "转账金额大于2万元，转出银行卡需要开通大额转账业务。点击进行业务";
inline constexpr const char* kOpenManage = "开通管理";

// The bank app's keys of the hand-off: the business codes, the channel, the customer.
void addPartnerKeys(TransferOrder& order, const CMBBodyBody& body, const char* queryBusid, const char* submitBusid);
// The fee rules of the business in the bank app's fee channel, given to the form.
void loadFeeRules(TransferRemittanceViewController& form, const std::string& busid);
// The notice under the amount, with its button "开通管理" running open.
std::shared_ptr<platform::ui::View> largeTransferNotice(const void* owner, std::function<void()> open);
// The reader gate, then the large-transfer opening of the bank's channel for the body's customer.
void pushToOpenBigMoney(NVXViewController& screen, const CMBBodyBody& body);

}  // namespace cmbtransfer

class CMBTransferViewController : public TransferRemittanceViewController, public CMBBusinessScreen {
 public:
  static constexpr const char* kClassName = "CMBTransferViewController";
  static constexpr const char* kTitle = "刷卡转账";
  static constexpr const char* kQueryBusid = "17O";
  static constexpr const char* kSubmitBusid = "17P";

  static std::shared_ptr<CMBTransferViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setBusinessBody(const CMBBodyBody& body) override { businessBody_ = body; }
  const CMBBodyBody& businessBody() const { return businessBody_; }

  // The card number stands for its own second entry, then the form's Next.
  void next();
  void theNextStep() override { next(); }
  void gotoBankCardNumberListView() override;
  void historyTransferInfo() override;
  void check() override;
  void pushToOpenBigMoney();
  // A new payee bank keeps the customer's account and name.
  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  void httpRequest() override;

 private:
  void updatePushDic(TransferOrder& order) const;

  CMBBodyBody businessBody_;
};

}  // namespace nvx
