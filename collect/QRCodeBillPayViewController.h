// A scanned bill of the service: its rows, payment by card (the bill inquiry, then the pay screen
// with the bill's commit), and the bill's QR picture, which the user can save to the photo album
// to pay later.
//
// "下一步" is the form's Next on the typed road (login, the reader gate, the bill inquiry, the
// order); the page keeps its own layout over the form's table, which stays hidden.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "collect/CollectOperations.h"
#include "core/shell/LoginScreen.h"
#include "pay/PaymentFormViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"

namespace nvx {

class QRCodeBillPayViewController : public PaymentForm<ScannedBill>, public LoginViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "QRCodeBillPayViewController";
  static constexpr const char* kTitle = "扫一扫";
  static constexpr const char* kHeadline = "您扫描的是诺维萨账单二维码";
  static constexpr const char* kNext = "下一步";
  static constexpr const char* kTip = "温馨提示：\n如果您暂时无法刷卡支付，请将二维码保存到相册，方便时再支付。";
  static constexpr const char* kSave = "保存二维码";
  static constexpr const char* kSaving = "图片保存中";
  static constexpr const char* kSaved = "成功保存到相册";
  static constexpr const char* kSaveRefused = "请确定 隐私-照片-诺维萨 开关打开！";
  static constexpr int kBusinessType = 34;

  static std::shared_ptr<QRCodeBillPayViewController> create() {
    return std::make_shared<QRCodeBillPayViewController>();
  }
  std::string className() const override { return kClassName; }

  // The verification reply with "data" and "sign" of the code.
  void setDataDic(platform::Json dic) { dataDic_ = std::move(dic); }
  const platform::Json& dataDic() const { return dataDic_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void getBillQRCode();
  void saveImage();
  void nextStep() { theNextStep(); }
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;

  // The bill's amount in fen ("am"); nothing when it is no amount.
  std::optional<int64_t> amountFen() const;
  // "yyyy-MM-dd HH:mm" of "ot"; empty when it cannot be read.
  std::string orderTime() const;
  const std::shared_ptr<platform::ui::ImageView>& qrCodeImgeView() const { return qrCodeImgeView_; }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override { return {}; }
  // Logged in first (the login comes back here).
  std::vector<FormCheck> formChecks() const override;
  // A bill whose amount is no money is never asked for nor paid.
  void sendInquiry(ReplyCallback<ScannedBill> done) override;
  PaymentOrder paymentOrder(const ScannedBill& bill) override;

 private:
  void openLogin() const;
  std::string field(const char* key) const;

  platform::Json dataDic_ = platform::Json::object();
  std::shared_ptr<platform::ui::ImageView> qrCodeImgeView_;
  // The login that Next opens comes back to this screen.
  std::weak_ptr<LoginViewControllerDelegate> loginDelegate_;
};

}  // namespace nvx
