// The row of one signed card as the no-card repayment screens show it: the bank's logo, the bank
// name over the masked number ("6222 02 **** 0123"; nothing for nine digits or fewer), the
// holder's name and, at the right, the verification state.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace nvx {

struct SignedCardState {
  std::string text;  // empty: no state shown
  bool red = false;
};

// The state of a verification state code, as the signed debit cards show it ("1": "管理").
SignedCardState debitCardState(const std::string& status);
// The same for a bound credit card ("1": nothing, it has passed).
SignedCardState creditCardState(const std::string& status);

std::shared_ptr<platform::ui::TableViewCell> signedCardCell(const std::string& iconUrl, const std::string& bankName,
                                                            const std::string& cardNo, const std::string& holder,
                                                            const SignedCardState& state);

}  // namespace nvx
