// A bill whose server figures differ from what the user confirmed (the fee and the total a form or
// a confirmation page showed) is asked about before the pay screen opens, so before any card is
// read: the user is never charged more, or other, than they last agreed to without being asked.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace nvx {

struct ConfirmedCharge {
  int64_t amountFen = 0;
  int64_t feeFen = 0;
  // The question's text: four "%@" (confirmed fee and total, then the bill's), in yuan; and the
  // accepting button.
  const char* messageKey = kMessage;
  const char* goOnKey = kGoOn;

  static constexpr const char* kTitle = "手续费变更";
  static constexpr const char* kMessage = "您确认的手续费为%@元，刷卡金额%@元；本次实际手续费为%@元，刷卡金额%@元。是否继续付款？";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kGoOn = "继续付款";

  // What the card pays: the amount and its fee.
  int64_t totalFen() const { return amountFen + feeFen; }
};

// What a bill charges: its fee and the total the card pays, in fen.
struct BilledCharge {
  int64_t feeFen = 0;
  int64_t totalFen = 0;
};

// The question's localized text when the bill charges a fee or a total other than the confirmed
// ones; none when it charges what was confirmed.
std::optional<std::string> chargeChangedMessage(const ConfirmedCharge& confirmed, int64_t billFeeFen,
                                                int64_t billTotalFen);

// Shows the question; goOn runs only when the user accepts (取消 leaves everything as it is).
void askChargeChange(const ConfirmedCharge& confirmed, const std::string& message, std::function<void()> goOn);

}  // namespace nvx
