// The application for opening one more paying card for large transfers ("大额开通申请"): the
// card's bank (bank chooser of business M20021), the card number twice, the holder's name and the
// agreement; "提交申请" is enabled only while the agreement is ticked. An accepted application
// shows the large-transfer management, which returns to the transfer form when the application
// came from it (isTransfer), else to the swipe screen.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "platform/ui/ImageView.h"
#include "transfer/BankInfos.h"
#include "transfer/LargeTransfer.h"
#include "transfer/ChooseBankViewController.h"

namespace nvx {

class TransferBigPayViewController : public InquiryForm<QueryTrans>, public ChooseBankViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "TransferBigPayViewController";
  static constexpr const char* kTitle = "大额开通申请";
  static constexpr const char* kSubmit = "提交申请";
  static constexpr const char* kAgree = "同意";
  static constexpr const char* kAgreementLink = "《诺维萨转账汇款业务大额转账服务协议》";
  // The prompts of the checks, in their order.
  static constexpr const char* kNoBank = "请输入银行名称";
  static constexpr const char* kBadCard = "请输入转出卡卡号";
  static constexpr const char* kBadReCard = "请再次输入转出卡卡号";
  static constexpr const char* kCardsDiffer = "两次输入的卡号不一致";
  static constexpr const char* kBadName = "请输入真实姓名";

  static std::shared_ptr<TransferBigPayViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  bool isTransfer() const { return isTransfer_; }
  void setIsTransfer(bool on) { isTransfer_ = on; }
  bool isAgreed() const { return agreed_; }
  // The agreement button: flips the tick; the submit button follows it.
  void toggleAgreement();
  const std::shared_ptr<BankInfos>& bankInfos() const { return bankInfos_; }
  const std::shared_ptr<platform::ui::ImageView>& bankImageView() const { return bankImageView_; }
  const std::shared_ptr<FormField>& bankNameTf() const { return bankNameTf_; }
  const std::shared_ptr<FormField>& cardNumTf() const { return cardNumTf_; }
  const std::shared_ptr<FormField>& reCardNumTf() const { return reCardNumTf_; }
  const std::shared_ptr<FormField>& realNameTf() const { return realNameTf_; }

  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool needsReaderGate() const override { return false; }
  void sendInquiry(ReplyCallback<QueryTrans> done) override;
  void handOff(const QueryTrans& opened) override;

 private:
  void chooseBank();
  void showAgreement();
  std::string cardText(const FormField& field) const;
  std::shared_ptr<platform::ui::View> footer();

  bool isTransfer_ = false;
  bool agreed_ = true;
  std::shared_ptr<BankInfos> bankInfos_;
  std::shared_ptr<FormField> bankNameTf_;
  std::shared_ptr<FormField> cardNumTf_;
  std::shared_ptr<FormField> reCardNumTf_;
  std::shared_ptr<FormField> realNameTf_;
  std::shared_ptr<platform::ui::ImageView> bankImageView_;
  std::shared_ptr<platform::ui::ImageView> tick_;
  std::shared_ptr<platform::ui::View> footer_;
};

}  // namespace nvx
