// A scanned receiving card's code ("扫一扫"): whose card it is (holder, bank, card number) and the
// way to pay into it. "我要付款" (after the login) loads the fee rules of the card payment ("17M")
// and the banks of the scanned card's business ("17L_1"), takes the card's bank from them by its
// code and opens the payment form; a bank the list does not have cannot be paid into.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "core/shell/LoginScreen.h"
#include "platform/foundation/Json.h"
#include "transfer/CheckRule.h"

namespace nvx {

class QRCodePayDetailViewController : public NVXViewController, public LoginViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "QRCodePayDetailViewController";
  static constexpr const char* kTitle = "扫一扫";
  static constexpr const char* kHeadline = "您扫描的是%@的收款卡二维码";
  static constexpr const char* kPay = "我要付款";
  static constexpr const char* kBankUnsupported = "暂不支持该银行";
  static constexpr const char* kTip =
      "温馨提示：\n为保护您的切身利益，对于陌生人无论用手机、固定电话、短信、互联网等任何理由要求进行转账、汇款的行为，"
      "要坚决做到不听、不信、不转账，谨防上当受骗。";
  static constexpr const char* kLoginBoxTitle = "QRCodeGoPayViewController";

  static std::shared_ptr<QRCodePayDetailViewController> create() { return std::make_shared<QRCodePayDetailViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The verification reply of the code: "un" holder, "ba" bank name, "cn" card number, "bc" bank
  // code.
  void setDataDic(platform::Json dic) { dataDic_ = std::move(dic); }
  const platform::Json& dataDic() const { return dataDic_; }
  std::string field(const char* key) const;

  void next();
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;

 private:
  void bankRequest(std::vector<CheckRule> rules);
  platform::Json dataDic_ = platform::Json::object();
};

}  // namespace nvx
