// What a bill inquiry ("queryTrans") found, as the bill and recharge forms pay it: the serial
// number the commit carries back as "srcsid", what the card is charged and the fee, in fen, and
// the server's texts. Read by BillsOperations::readInquiry, which refuses a bill without a serial
// number or with a price or fee that is not whole fen.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace nvx {

struct InquiredBill {
  std::string sid;
  int64_t priceFen = 0;
  // The fee, when the reply names one.
  std::optional<int64_t> feeFen;
  // What the server found (the bill's text, the business's name).
  std::optional<std::string> content;
  // The holder of the account topped up ("username"), when the reply names one.
  std::optional<std::string> accountName;
};

}  // namespace nvx
