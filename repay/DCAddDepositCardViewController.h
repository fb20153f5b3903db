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
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AsynImageView.h"
#include "app/ui/BusinessFormViewController.h"
#include "app/ui/ViewLift.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "repay/CCRepayDateEntity.h"
#include "repay/InputValidator.h"
#include "repay/SigningParams.h"
#include "transfer/BankInfos.h"
#include "transfer/ChooseBankViewController.h"

namespace nvx {

// The agreement link under both card forms: "《诺维萨无卡还款协议》", opening the agreement page.
struct NoCardAgreement {
  static constexpr const char* kLink = "《诺维萨无卡还款协议》";
  static constexpr const char* kMustAgree = "您必须同意无卡还款协议！";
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

class DCAddDepositCardViewController : public BusinessFormViewController,
                                       public ChooseBankViewControllerDelegate,
                                       public InputValidator {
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
  // The chosen bank's logo: the picture the application carries for it (none for another bank).
  const std::shared_ptr<AsynImageView>& bankImageView() const { return bankImageView_; }
  const std::shared_ptr<FormField>& accountTf() const { return account_; }
  const std::shared_ptr<FormField>& accountNameTf() const { return accountName_; }
  const std::shared_ptr<FormField>& identityCardTf() const { return identityCard_; }
  const std::shared_ptr<FormField>& phoneTf() const { return phone_; }
  const std::shared_ptr<platform::ui::Button>& agreeBtn() const { return agreeBtn_; }
  bool isAgreed() const { return agreeBtn_ && agreeBtn_->isSelected(); }
  // The agreement box, the link and the Next button under the holder's rows.
  const std::shared_ptr<platform::ui::View>& agreementFooterView() const { return agreementFooterView_; }

  // Next: the fields close, the checks, then the road's next screen with the signing data.
  void theNextStep() override;
  // The check box.
  void onAgreementChange();
  // The agreement link.
  void onPushAgreementView();
  // The checks in order (bank, card, name, identity number, bank phone), the card-bin look-up
  // (a debit card, "0001"), the agreement last.
  void validInputInfos(std::function<void(bool)> answer) override;

  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  // The checks that need no server, in their order.
  std::vector<FormCheck> formChecks() const override;
  // The bank row carries the chosen bank's logo before its name.
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  bool needsReaderGate() const override { return false; }
  // The road's next screen, once the form is valid.
  void handOff() override;
  // The signing data of this road.
  virtual SigningParams signingParams() const;

  std::optional<CCRepayCreditCardEntity> ccInfo_;
  std::optional<BankInfos> bankInfo_;
  SigningParams signParams_;

 private:
  void buildTextFields();
  void buildAgreementFooterView();

  std::shared_ptr<FormField> bankName_;
  std::shared_ptr<FormField> account_;
  std::shared_ptr<FormField> accountName_;
  std::shared_ptr<FormField> identityCard_;
  std::shared_ptr<FormField> phone_;
  std::shared_ptr<AsynImageView> bankImageView_;
  std::shared_ptr<platform::ui::Button> agreeBtn_;
  std::shared_ptr<platform::ui::View> agreementFooterView_;
  std::shared_ptr<bool> validating_ = std::make_shared<bool>(false);
};

class DCAddDepositCardViewController1 : public DCAddDepositCardViewController {
 public:
  static constexpr const char* kClassName = "DCAddDepositCardViewController1";
  static std::shared_ptr<DCAddDepositCardViewController1> create();
  std::string className() const override { return kClassName; }

 protected:
  void handOff() override;
  SigningParams signingParams() const override;
};

class CCRepayAddCardViewController : public BusinessFormViewController,
                                     public ChooseBankViewControllerDelegate,
                                     public InputValidator {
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
  const std::shared_ptr<AsynImageView>& bankImageView() const { return bankImageView_; }
  // The "on" mark over the agreement button: shown while the user agrees (at start).
  const std::shared_ptr<platform::ui::ImageView>& agreementImageView() const { return agreementImageView_; }
  bool isAgreed() const { return agreementImageView_ && !agreementImageView_->isHidden(); }

  // Next: the fields close, validInputInfos, the credit card into the signing data, gotoAuth.
  void nextStep();
  void theNextStep() override { nextStep(); }
  // The agreement button: shows or hides its "on" mark.
  void agreeNVXArgeement();
  // The agreement link.
  void goToBusinessIntroduction();
  // The checks in order (bank, number, number again, both equal), the card-bin look-up (a credit
  // card, "0002"), the agreement last.
  void validInputInfos(std::function<void(bool)> answer) override;

  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  std::vector<FormCheck> formChecks() const override;
  // The debit card's row at the top.
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  // While a number is typed the screen's view stands lifted (kCardNoLift, kReCardNoLift) above
  // where it rests, kLiftedSize, and the table does not scroll; when it ends the view is back
  // exactly where it rested.
  static constexpr double kCardNoLift = 70;
  static constexpr double kReCardNoLift = 90;
  static constexpr platform::ui::Size kLiftedSize{320, 460};
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  bool needsReaderGate() const override { return false; }
  void handOff() override;
  // Opens the verification screen of this road with the signing data.
  virtual void gotoAuth();

  SigningParams signParams_;

 private:
  std::shared_ptr<platform::ui::View> agreementFooter();
  // How far the view is lifted while the field is edited; 0 for any other field.
  double liftFor(const platform::ui::TextField& field) const;

  std::string dcBankIconUrl_;
  ViewLift lift_;
  std::shared_ptr<FormField> bankName_;
  std::shared_ptr<FormField> cardNo_;
  std::shared_ptr<FormField> reCardNo_;
  std::shared_ptr<AsynImageView> bankImageView_;
  std::shared_ptr<platform::ui::ImageView> agreementImageView_;
  std::shared_ptr<platform::ui::View> footer_;
  std::shared_ptr<bool> validating_ = std::make_shared<bool>(false);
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
