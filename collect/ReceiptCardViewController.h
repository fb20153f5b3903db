// One receiving card ("收款银行卡"): its bank, holder and number and its QR code, which anyone may
// scan to pay into the card. From here the user takes a payment into the card by swipe ("刷卡支付":
// only when the card's bank is among the banks of the quick receipt), sees the card's receipts,
// saves the QR code to the photo album, or deletes the card.
#pragma once
#include <memory>
#include <string>

#include "app/ui/AsynImageView.h"
#include "app/ui/NVXViewController.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class ReceiptCardViewController : public NVXViewController, public AsynImageViewDelegate {
 public:
  static constexpr const char* kClassName = "ReceiptCardViewController";
  static constexpr const char* kTitle = "收款银行卡";
  static constexpr const char* kDelete = "删除";
  static constexpr const char* kDeleteQuestion = "您确定要删除此收款卡吗？";
  static constexpr const char* kScanHint = "打开诺维萨手机客户端扫一扫";
  static constexpr const char* kSwipe = "刷卡支付";
  static constexpr const char* kRecords = "收款记录";
  static constexpr const char* kSave = "保存二维码";
  static constexpr const char* kSaving = "图片保存中";
  static constexpr const char* kSaved = "成功保存到相册";
  static constexpr const char* kSaveRefused = "请确定 隐私-照片-诺维萨 开关打开！";
  static constexpr const char* kBankUnsupported = "暂不支持该银行";

  static std::shared_ptr<ReceiptCardViewController> create() { return std::make_shared<ReceiptCardViewController>(); }
  static std::shared_ptr<ReceiptCardViewController> create(GetUserCardRecordEntity card, std::string imageUrl);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const GetUserCardRecordEntity& userCard() const { return userCard_; }
  const std::string& imageUrl() const { return imageUrl_; }
  const std::shared_ptr<AsynImageView>& qrimageview() const { return qrimageview_; }

  void deleCard();
  void swiperReceipt();
  void recoder();
  void saveImage();
  // The picture is asked for each time (the server draws it; a reply that is no picture leaves the
  // view empty and is not kept).
  void AsynImageViewDidFinished(AsynImageView& view, const std::optional<platform::ui::Image>& image) override;

 private:
  void deleteConfirmed();
  GetUserCardRecordEntity userCard_;
  std::string imageUrl_;
  std::shared_ptr<AsynImageView> qrimageview_;
  bool deleting_ = false;
};

}  // namespace nvx
