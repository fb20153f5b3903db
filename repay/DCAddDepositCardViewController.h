// The card forms of signing for repayment without a card.
//
// DCAddDepositCardViewController ("添加还款储蓄卡"): the debit card, its bank, the holder's name
// as on the identity card, the identity-card number and the mobile number registered with the
// bank, and the agreement (on at start). Next checks them in order, then that the card is a debit
// card ("0001"), the agreement last, and hands the signing data on: opened from the no-card pay
// screen (with the credit card being repaid) straight to the verification, opened from the
// signed-card list (DCAddDepositCardViewController1) to the credit-card form.
//
// CCRepayAddCardViewController ("添加信用卡"): a further credit card for a signed debit card: its
// bank, the number twice (compared without spaces), a credit card ("0002"), the agreement; then
// the verification. DCAddCreditCardViewController is the same form as the second step from the
// signed-card list.
//
// DCChooseBankViewController: the bank chooser of the debit card ("签约付款借记卡", the banks of
// M50001).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "repay/CCRepayDateEntity.h"
#include "repay/SigningParams.h"
#include "transfer/BankInfos.h"
#include "transfer/ChooseBankViewController.h"

namespace nvx {

// The agreement box under a card form: "同意" with its check box (on at start) and the link that
// opens the agreement page.
class NoCardAgreementFooter {
 public:
  static constexpr const char* kLink = "《诺维萨无卡还款协议》";
  static constexpr const char* kMustAgree = "您必须同意无卡还款协议！";

  // The footer of the given height, with the form's Next button centred at nextCenter in it.
  NoCardAgreementFooter(NVXViewController& host, double height, const std::shared_ptr<platform::ui::Button>& next,
                        platform::ui::Point nextCenter);
  const std::shared_ptr<platform::ui::View>& view() const { return view_; }
  bool agreed() const { return *agreed_; }
  const std::shared_ptr<platform::ui::Button>& agreeBtn() const { return agreeBtn_; }

 private:
  std::shared_ptr<platform::ui::View> view_;
  std::shared_ptr<platform::ui::Button> agreeBtn_;
  std::shared_ptr<bool> agreed_ = std::make_shared<bool>(true);
};

class DCChooseBankViewController : public ChooseBankViewController {
 public:
  static constexpr const char* kClassName = "DCChooseBankViewController";
  static constexpr const char* kTitle = "签约付款借记卡";
  static constexpr const char* kMoreBanks = "   * 可签约银行陆续增加中";
  static std::shared_ptr<DCChooseBankViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
};

class DCAddDepositCardViewController : public BusinessFormViewController, public ChooseBankViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "DCAddDepositCardViewController";
  static constexpr const char* kTitle = "添加还款储蓄卡";
  static constexpr const char* kTip = "提示：储蓄卡和信用卡的持卡人必须是同一人";

  static std::shared_ptr<DCAddDepositCardViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::optional<CCRepayCreditCardEntity>& ccInfo() const { return ccInfo_; }
  void setCcInfo(CCRepayCreditCardEntity info) { ccInfo_ = std::move(info); }
  const std::optional<BankInfos>& bankInfo() const { return bankInfo_; }
  const SigningParams& signParams() const { return signParams_; }
  const std::shared_ptr<FormField>& bankNameTf() const { return bankName_; }
  const std::shared_ptr<FormField>& accountTf() const { return account_; }
  const std::shared_ptr<FormField>& accountNameTf() const { return accountName_; }
  const std::shared_ptr<FormField>& identityCardTf() const { return identityCard_; }
  const std::shared_ptr<FormField>& phoneTf() const { return phone_; }
  const std::optional<NoCardAgreementFooter>& agreement() const { return agreement_; }

  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  // The checks that need no server, in their order (the card's type and the agreement follow).
  std::vector<FormCheck> formChecks() const override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  bool needsReaderGate() const override { return false; }
  // The card-bin lookup, then the agreement.
  void sendInquiry(ReplyCallback<platform::Json> done) override;
  void handOff(const platform::Json& inquiry) override;
  // The signing data of this road.
  virtual SigningParams signingParams() const;

  std::optional<CCRepayCreditCardEntity> ccInfo_;
  std::optional<BankInfos> bankInfo_;
  SigningParams signParams_;

 private:
  std::shared_ptr<FormField> bankName_;
  std::shared_ptr<FormField> account_;
  std::shared_ptr<FormField> accountName_;
  std::shared_ptr<FormField> identityCard_;
  std::shared_ptr<FormField> phone_;
  std::shared_ptr<platform::ui::ImageView> bankImageView_;
  std::optional<NoCardAgreementFooter> agreement_;
  std::vector<std::shared_ptr<platform::ui::View>> keypads_;
};

class DCAddDepositCardViewController1 : public DCAddDepositCardViewController {
 public:
  static constexpr const char* kClassName = "DCAddDepositCardViewController1";
  static std::shared_ptr<DCAddDepositCardViewController1> create();
  std::string className() const override { return kClassName; }

 protected:
  void handOff(const platform::Json& inquiry) override;
  SigningParams signingParams() const override;
};

class CCRepayAddCardViewController : public BusinessFormViewController, public ChooseBankViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "CCRepayAddCardViewController";
  static constexpr const char* kTitle = "添加信用卡";

  static std::shared_ptr<CCRepayAddCardViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const SigningParams& signParams() const { return signParams_; }
  void setSignParams(SigningParams params) { signParams_ = std::move(params); }
  const std::string& dcBankIconUrl() const { return dcBankIconUrl_; }
  void setDcBankIconUrl(std::string url) { dcBankIconUrl_ = std::move(url); }
  const std::shared_ptr<FormField>& bankName() const { return bankName_; }
  const std::shared_ptr<FormField>& cardNo() const { return cardNo_; }
  const std::shared_ptr<FormField>& reCardNo() const { return reCardNo_; }
  const std::optional<NoCardAgreementFooter>& agreement() const { return agreement_; }

  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  std::vector<FormCheck> formChecks() const override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  bool needsReaderGate() const override { return false; }
  void sendInquiry(ReplyCallback<platform::Json> done) override;
  void handOff(const platform::Json& inquiry) override;
  // Opens the verification screen of this road with the signing data.
  virtual void gotoAuth();

  SigningParams signParams_;

 private:
  std::string dcBankIconUrl_;
  std::shared_ptr<FormField> bankName_;
  std::shared_ptr<FormField> cardNo_;
  std::shared_ptr<FormField> reCardNo_;
  std::shared_ptr<platform::ui::View> debitCardView_;
  std::optional<NoCardAgreementFooter> agreement_;
  std::vector<std::shared_ptr<platform::ui::View>> keypads_;
};

class DCAddCreditCardViewController : public CCRepayAddCardViewController {
 public:
  static constexpr const char* kClassName = "DCAddCreditCardViewController";
  static std::shared_ptr<DCAddCreditCardViewController> create();
  std::string className() const override { return kClassName; }

 protected:
  void gotoAuth() override;
};

}  // namespace nvx
