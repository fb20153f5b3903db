// One bank that offers credit-card bill instalments, as the instalment bank list
// ("getZDFQCredits") gives it. The application hands it on to the option choice and the plan
// confirmation; the records read the same entries for the logos.
#pragma once
#include <string>

#include "platform/foundation/Json.h"

namespace nvx {

class BankForBillStage {
 public:
  // The bank of the code whose plans are shown for confirmation before they are paid.
  static constexpr const char* kConfirmingBankCode = "03060000";

  BankForBillStage() = default;
  // From one list entry; anything but an object, and any missing field, gives empty texts.
  static BankForBillStage initWithDictionary(const platform::Json& dic);

  const std::string& bankcode() const { return bankcode_; }
  // The address of the bank's logo picture.
  const std::string& bankimg() const { return bankimg_; }
  const std::string& bankname() const { return bankname_; }
  // "1": the bank takes the card's PIN; "0": a verification code.
  const std::string& mustpay() const { return mustpay_; }
  const std::string& status() const { return status_; }

  bool takesCardPin() const { return mustpay_ == "1"; }

 private:
  std::string bankcode_;
  std::string bankimg_;
  std::string bankname_;
  std::string mustpay_;
  std::string status_;
};

}  // namespace nvx
