// The regional bank's "刷卡转本行" (function "3" of its app): a card swiped to pay into one of the
// caller's own accounts at the bank (code "04986580", "德阳银行"). The account is picked from the
// verified call's accounts, shown masked and never typed; the hand-off carries the full account,
// the caller's channel and customer number. Without the bank in the server's list the call
// returns to the bank app.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pay/ThirdPartyAppScheduller.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx {

class DYTransferViewController : public TransferRemittanceViewController, public PartnerParamsScreen {
 public:
  static constexpr const char* kClassName = "DYTransferViewController";
  static constexpr const char* kTitle = "刷卡转本行";
  static constexpr const char* kBankCode = "04986580";
  static constexpr const char* kBankName = "德阳银行";
  static constexpr const char* kNoBank = "获取银行信息失败，即将返回手机银行客户端！";
  static constexpr platform::ui::Rect kPanelFrame{40, 100, 240, 220};

  static std::shared_ptr<DYTransferViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setParamsEntity(const TPVerifyDecryptEntity& entity) override { paramsEntity_ = entity; }
  const std::optional<std::string>& bankAccount() const { return bankAccount_; }
  const std::vector<std::string>& accountArr() const { return accountArr_; }
  bool isPickerShown() const { return accountView_ && accountView_->alpha() > 0; }

  void requestSpecificBankInfos();
  void creatAccountView();
  // The account picker fades in or out.
  void showAccountPicker(bool show);
  void chooseAccount(size_t index);


 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;

 private:
  void updatePushDic(TransferOrder& order) const;
  void showAccount();

  std::optional<TPVerifyDecryptEntity> paramsEntity_;
  std::optional<std::string> bankAccount_;
  std::vector<std::string> accountArr_;
  std::shared_ptr<platform::ui::View> accountView_;
  // The dimming layer; a touch on it (outside the panel) closes the picker.
  std::shared_ptr<platform::ui::Button> blackView_;
};

}  // namespace nvx
