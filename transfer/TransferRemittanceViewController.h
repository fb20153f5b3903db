// The transfer to a bank card ("转账汇款"), first screen of business M50010 (commit M80001): payee
// bank (bank chooser) or a recent payee ("常用收款人"), the card number twice, the payee's name, the
// amount with the fee of the chosen transfer mode, a note, and a text message to a mobile number.
//
// Two classes: TransferFormLayer, the transfer's fields on the form base (the sections, checks,
// fee rules, limits, choosers, and the large-transfer check that ends in submit()), which the
// receipt forms of collect/ stand on with a road of their own; and TransferRemittanceViewController,
// the transfer's own road on it.
//
// The transfer's Next: the form's checks in order, the server's day limit for the user (not when
// another app opened the client), a confirmation alert for a name that is not all Chinese, the
// large-transfer check (above the server's threshold the paying card must be opened: else the
// application), then the confirmation page with the typed hand-off (TransferOrder: the amount and
// fee in fen) and the fee rules. The two checks that ask the server on the way run on a worker
// behind the blocking spinner.
//
// Money: the amount is the yuan text of the amount field, compared in fen; limits and the
// threshold are fen, with the defaults 1.00 (minimum) and 20000.00 (maximum) when the server
// gives none that can be money.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "net/ServerReply.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "transfer/BankAccount.h"
#include "transfer/BankInfos.h"
#include "transfer/CheckRule.h"
#include "transfer/ChooseBankAccountViewController.h"
#include "transfer/ChooseBankViewController.h"
#include "transfer/TransferFormScreen.h"
#include "transfer/TransferOperations.h"

namespace nvx {

class TransferFormLayer : public BusinessFormViewController,
                          public ChooseBankViewControllerDelegate,
                          public ChooseBankAccountViewControllerDelegate {
 public:
  static constexpr const char* kRecentPayees = "常用收款人";
  static constexpr const char* kAgreementLink = "《诺维萨转账汇款服务协议》";
  static constexpr const char* kNotAgreed = "请勾选已阅读服务协议";
  static constexpr const char* kNoReAccount = "请输入正确卡号";
  static constexpr const char* kNoAmount = "请输入金额";
  static constexpr const char* kCheckTitle = "温馨提示";
  static constexpr const char* kCheckMessage = "请仔细核对转账信息，填写错误将导致转账失败!";
  static constexpr const char* kOpenNow = "立即开通";
  static constexpr const char* kFeeRules = "收费规则";
  static constexpr const char* kNotice = "单笔最高转账金额2万元 每日累计转账额度5万元";
  static constexpr int kCheckAlertTag = 100;
  static constexpr int kLargeTransferAlertTag = 101;
  static constexpr size_t kNameMax = 32;
  static constexpr int64_t kDefaultMinFen = 100;
  static constexpr int64_t kDefaultMaxFen = 2000000;
  // Transfer modes.
  static constexpr int kCommon = 10;
  static constexpr int kBatch = 11;
  static constexpr int kPayment = 12;

  void viewDidLoad() override;

  // --- what the choosers and the payee form hand over ---
  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  void cbavd(ChooseBankAccountViewController* list, const std::shared_ptr<BankAccount>& account) override;
  // A whole payee from the payee form: its bank with the modes, the payee and the record mark.
  void takePayee(const std::shared_ptr<BankInfos>& bank, const std::shared_ptr<BankAccount>& payee,
                 std::string saveMark);

  // --- state ---
  const std::shared_ptr<BankInfos>& bankInfos() const { return bankInfos_; }
  bool isSelectBank() const { return isSelectBank_; }
  bool isSelectHistory() const { return isSelectHistory_; }
  int transferMode() const { return transferMode_; }
  // The modes the chosen bank offers, in the order common, batch, payment.
  std::vector<int> offeredModes() const;
  void selectMode(int mode);
  const std::string& saveMark() const { return saveMark_; }
  const std::string& paymentNumber() const { return paymentNumber_; }
  const std::vector<CheckRule>& checkRuleArray() const { return checkRuleArray_; }
  // The server's limits; a limit of 0 (or none) is the default's at Next: a minimum of 0 would
  // let 0.01 through.
  int64_t minAmountFen() const { return minFen_ && *minFen_ > 0 ? *minFen_ : kDefaultMinFen; }
  int64_t payAmountFen() const { return maxFen_ && *maxFen_ > 0 ? *maxFen_ : kDefaultMaxFen; }
  const std::string& limitTipStr() const { return limitTipStr_; }
  bool isAgreed() const { return selectButtonCheck_; }
  // The fee shown, in yuan.
  std::string feeText() const;
  // Whether a name (spaces removed) is all Chinese characters as StringsTool::isHanzi counts them
  // (U+4E01 to U+9FFE).
  static bool isHanzi(std::string_view name);

  // --- actions ---
  void buttonSelected();
  virtual void gotoBankCardNumberListView();
  virtual void historyTransferInfo();
  void goToBusinessIntroduction();
  virtual void check();
  // Takes new fee rules and prices the amount again.
  void setCheckRuleArray(std::vector<CheckRule> rules);
  // The business limits of a business code (the form's own: M50010).
  void getReceiveItemMaxMoneysWithBusId(const std::string& busId);
  // The large-transfer check, then submit().
  void isBigPayOpen();
  // Where the form goes once the checks on the way have passed (the transfer: its confirmation
  // page; a receipt form: the reader gate and the bill).
  virtual void submit() = 0;

  const std::shared_ptr<FormField>& bankNameField() const { return bankName_; }
  const std::shared_ptr<FormField>& accountField() const { return account_; }
  const std::shared_ptr<FormField>& reAccountField() const { return reAccount_; }
  const std::shared_ptr<FormField>& nameField() const { return name_; }
  const std::shared_ptr<FormField>& amountField() const { return amount_; }
  const std::shared_ptr<FormField>& feeField() const { return fee_; }
  const std::shared_ptr<FormField>& noteField() const { return note_; }
  const std::shared_ptr<FormField>& phoneField() const { return phone_; }
  const std::shared_ptr<platform::ui::Switch>& smsSwitch() const { return smsSwitch_; }

  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  // A touch on a row closes the keyboards, as a touch on the table does.
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool needsReaderGate() const override { return false; }
  void fieldEnded(FormField& field) override;

  // The fee rules the form prices the modes by (the service's own: every rule of the fee query).
  virtual void httpRequest();
  // The business limits the amount is held to (the form's own: M50010).
  virtual void getReceiveItemMaxMoneys() { getReceiveItemMaxMoneysWithBusId(TransferOperations::kTransferInquiryBusid); }
  // What the fee label shows for an amount typed under the chosen mode's rule (none: no rule);
  // nothing keeps the label as it is.
  virtual std::optional<std::string> feeLabelFor(std::string_view amountYuan, const CheckRule* rule) const {
    return CheckRule::feeText(amountYuan, rule);
  }
  // A recent payee's card needs no second entry.
  void setIsSelectHistory(bool on) { isSelectHistory_ = on; }
  // A partner's payee account is chosen, never typed.
  void setAccountFixed(bool on) { accountFixed_ = on; }
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  // Whether a section holds the field.
  static bool holds(const FormSection& section, const std::shared_ptr<FormField>& field);
  // A partner's own bank, fixed as the payee bank from the answer to a bank list: the bank with
  // the code becomes the form's with its modes, and the payee shown stays; without it (or without
  // a list) the prompt (noBank, or the failure's text) and the return to the calling app.
  void fixPartnerBank(const Reply<std::vector<BankInfos>>& reply, const std::string& bankCode, const std::string& noBank);
  std::string amountText() const;
  // A card field's digits.
  std::string cardText(const FormField& field) const;

 private:
  // What a new form holds: its payee is recorded, its fee shows nothing charged.
  static constexpr const char* kSaveMarkOfNewForm = "1";
  static constexpr const char* kFeeOfNewForm = "0.00";

  void commission(const std::string& amountText);
  void thresholdAnswered(const ServerReply& server);
  void queryLargeCards();
  std::shared_ptr<platform::ui::View> footerView();

  std::shared_ptr<FormField> bankName_;
  std::shared_ptr<FormField> account_;
  std::shared_ptr<FormField> reAccount_;
  std::shared_ptr<FormField> name_;
  std::shared_ptr<FormField> amount_;
  std::shared_ptr<FormField> fee_;
  std::shared_ptr<FormField> note_;
  std::shared_ptr<FormField> phone_;
  std::shared_ptr<platform::ui::Switch> smsSwitch_;
  std::shared_ptr<platform::ui::Button> selectButton_;
  std::shared_ptr<BankInfos> bankInfos_;
  std::shared_ptr<BankAccount> bankAccount_;
  bool isSelectBank_ = false;
  bool isSelectHistory_ = false;
  bool accountFixed_ = false;
  bool selectButtonCheck_ = true;
  int transferMode_ = 0;
  std::vector<CheckRule> checkRuleArray_;
  std::optional<int64_t> minFen_;
  std::optional<int64_t> maxFen_;
  std::string saveMark_ = kSaveMarkOfNewForm;
  std::string paymentNumber_;
  std::string limitTipStr_;
};

class TransferRemittanceViewController : public InquiryForm<Done, TransferFormLayer>, public TransferFormScreen {
 public:
  static constexpr const char* kClassName = "TransferRemittanceViewController";

  static std::shared_ptr<TransferRemittanceViewController> create();
  std::string className() const override { return kClassName; }

  // The hand-off of the form as it stands, with what a derived screen adds.
  TransferOrder getVeriftBillInfo() const;
  void setBeforePushVerityCtrlExecutor(std::function<void(TransferOrder& order)> executor) {
    beforePushVerityCtrlExecutor_ = std::move(executor);
  }
  // The confirmation page.
  void submit() override;

 protected:
  // The server's day limit of the user (a worker behind the blocking spinner).
  void sendInquiry(ReplyCallback<Done> done) override;
  // The name's confirmation alert, then the large-transfer check.
  void handOff(const Done& limitPassed) override;

 private:
  // The server's day limit for the amount (the reply read on the main thread).
  void cardQuery(const std::string& amountYuan, ReplyCallback<Done> done);
  void limitAnswered(const ServerReply& server, ReplyCallback<Done> done);

  std::function<void(TransferOrder&)> beforePushVerityCtrlExecutor_;
};

}  // namespace nvx
