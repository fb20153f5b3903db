// The repay-date reply of one credit card ("getBankInfo/<card>"): when a repayment is expected to
// reach the card and whether the card has a signed no-card repayment agreement; and the credit
// card being repaid as the no-card pay screen and the signing screens carry it.
#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace nvx {

class CCRepayDateEntity {
 public:
  // From the reply's data object; nothing for anything else. A missing key leaves its field
  // empty; "agreement" is the value read as a boolean (a number text as well, as the server sends texts).
  static std::optional<CCRepayDateEntity> initWithJson(const platform::Json& json);

  bool agreement = false;
  std::optional<std::string> bankname;
  std::optional<std::string> cardcode;
  std::optional<std::string> repaydate;

  std::string description() const;
};

struct CCRepayCreditCardEntity {
  std::string cardcode;  // digits only
  std::optional<std::string> cardholder;
  std::optional<std::string> bankname;
  std::optional<std::string> bankicon;
};

}  // namespace nvx
