// One payee bank of a business's bank list ("getBankListForPay"): what the bank choosers show and
// hand back, and which transfer modes the bank takes.
#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace nvx {

class BankInfos {
 public:
  BankInfos() = default;
  // One element of the list; anything but an object gives a bank with no texts and every flag
  // false. A flag is true only for the text "1".
  static BankInfos initWithDic(const platform::Json& dic);

  const std::optional<std::string>& bankName() const { return bankName_; }
  void setBankName(std::optional<std::string> v) { bankName_ = std::move(v); }
  const std::optional<std::string>& bankCode() const { return bankCode_; }
  void setBankCode(std::optional<std::string> v) { bankCode_ = std::move(v); }
  // The address of the bank's logo picture.
  const std::optional<std::string>& bankImage() const { return bankImage_; }
  void setBankImage(std::optional<std::string> v) { bankImage_ = std::move(v); }
  bool batchflag() const { return batchflag_; }
  void setBatchflag(bool on) { batchflag_ = on; }
  bool paymentflag() const { return paymentflag_; }
  void setPaymentflag(bool on) { paymentflag_ = on; }
  bool commonflag() const { return commonflag_; }
  void setCommonflag(bool on) { commonflag_ = on; }
  bool bankaliasp() const { return bankaliasp_; }
  void setBankaliasp(bool on) { bankaliasp_ = on; }

  // One line naming every field, for logs.
  std::string description() const;

 private:
  std::optional<std::string> bankName_;
  std::optional<std::string> bankCode_;
  std::optional<std::string> bankImage_;
  bool batchflag_ = false;
  bool paymentflag_ = false;
  bool commonflag_ = false;
  bool bankaliasp_ = false;
};

}  // namespace nvx
