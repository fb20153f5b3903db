// The payment page of a mall order's bill ("交易详情"): the order number, the bill number and the
// amount; "立即支付" inquires the bill (M50005) and hands its commit (M20013) to the multi-pay
// screen, which pays by card or wallet; "发送账单号至手机" texts the bill number to a phone so that
// it can be paid at an outlet (receipt 28). Leaving asks first, and goes back to the weekly
// specials or member zone under the page, or to the mall entry.
//
// Money is read once from the order's whole fen: the page shows and sends A = fen / 100 as
// "%.2f"; the pay screen's total is A plus the inquiry's fee, added in fen.
//
// "立即支付" is the form's Next on the typed road (the amount's check, the bill, the order); the
// page keeps its own layout over the form's table, which stays hidden.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/BusinessFormViewController.h"
#include "mall/MallOperations.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

namespace nvx {

class NeedSmsViewController : public InquiryForm<MallBill> {
 public:
  static constexpr const char* kClassName = "NeedSmsViewController";
  // The mall's bills are paid as business 26 on the multi-pay screen.
  static constexpr int kBusinessType = 26;
  static constexpr int kSmsBusinessType = 28;

  static std::shared_ptr<NeedSmsViewController> create();
  std::string className() const override { return kClassName; }
  ~NeedSmsViewController() override;

  // --- set by the opener, in this order, before the page shows ---
  void setRealBillNo(std::string billno) { realBillNo_ = std::move(billno); }
  void setCnsName(std::string name) { cnsName_ = std::move(name); }
  void setBillDic(platform::Json billDic) { billDic_ = std::move(billDic); }
  const std::string& realBillNo() const { return realBillNo_; }
  const std::string& cnsName() const { return cnsName_; }
  const platform::Json& billDic() const { return billDic_; }

  void viewDidLoad() override;
  void backButtonPressed() override;

  // The order's amount in fen (nothing when the order carries no whole amount) and A, its yuan text.
  std::optional<int64_t> amountFen() const;
  std::string amountText() const;

  void payNow() { theNextStep(); }
  void sendSms();
  // The text message's MAC: MD5 of merId + billNo + A + the shared key, lower-case hex.
  std::string macAddress() const;

  const std::shared_ptr<platform::ui::TextField>& phoneNum() const { return phoneNum_; }

  // --- the phone field ---
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  std::string formTitle() const override { return "交易详情"; }
  std::vector<FormSection> formSections() override { return {}; }
  std::vector<FormCheck> formChecks() const override;
  bool needsReaderGate() const override { return false; }
  void sendInquiry(ReplyCallback<MallBill> done) override;
  // The bill's order on the multi-pay screen.
  void handOff(const MallBill& bill) override;

 private:
  void creatBillContent();
  void creatSmsContent();
  void smsSuccess();
  void mallPaySuccessed();
  void itemRecords(const std::string& step) const;
  void leave();
  std::string orderNo() const;
  std::shared_ptr<NeedSmsViewController> shared();

  platform::Json billDic_ = platform::Json::object();
  std::string realBillNo_;
  std::string cnsName_;
  std::shared_ptr<platform::ui::TextField> phoneNum_;
  platform::NotificationCenter::Observation paid_;
};

}  // namespace nvx
