// The withdrawal of prize money to a bank card: the identity binding (1115) or verification (1116)
// before it, the withdrawal itself (1206), and the fee reserve the form checks before sending.
//
// Amounts are decimal yuan texts read digit by digit (never through floating point): the
// withdrawable amount as the login reply gave it ("20001.50"; its whole yuan count), the typed
// amount in whole yuan. The fee reserve keeps 2 yuan below 20,000 yuan, 5 yuan from 20,000 and 10
// yuan from 50,000 in the account.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Status.h"

namespace nvx::lottery {

// The reply to 1115 or 1116: the result and, for a verification, the card already bound to the
// account (read whatever the result; empty for a binding).
struct LotteryIdentityResult {
  int result = 0;
  std::string bank;
  std::string province;
  std::string city;
  std::string card;
  std::string branch;

  // withBank: the reply of 1116. An error for a reply that ends before its result (or, with
  // the bank, before its five texts).
  static platform::Result<LotteryIdentityResult> read(std::string_view bytes, bool withBank);
};

// A withdrawal as the form sends it (1206): the province is always "中国".
struct LotteryWithdrawal {
  std::string uid;
  std::string bankCode;
  std::string bankName;
  std::string card;
  std::string trueName;
  int64_t amountYuan = 0;
};

struct LotteryWithdrawalResult {
  int result = 0;  // 1 accepted; 2 to 9 why not
  static platform::Result<LotteryWithdrawalResult> read(std::string_view bytes);
};

// The alert title of a 1206 result (1 is the success text).
std::string withdrawalResultText(int result);

// Whole yuan of a decimal yuan text ("20001.50" -> 20001); nothing for "null", "" or anything
// that is not digits with an optional fraction, or more than 15 digits.
std::optional<int64_t> wholeYuanOf(std::string_view text);

// The amount as 1206 sends it: "150.00".
std::string withdrawalAmountText(int64_t amountYuan);

// Whether the amount leaves the fee reserve in the account.
bool leavesFeeReserve(int64_t amountYuan, int64_t withdrawableYuan);

}  // namespace nvx::lottery
