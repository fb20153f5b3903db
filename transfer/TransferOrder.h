// What the transfer form hands to its confirmation page, and the page to the transfer's
// operations: the payee, the amount and the fee the form showed (in fen), the mode, the note, the
// text message's number and what a partner's opener adds. The operations write the wire's texts
// from it; nothing after the form reads an amount from text again.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace nvx {

// Every member has its default here, so that an order written with designated initializers names
// only what it sets.
struct TransferOrder {
  // The payee's card, digits only.
  std::string billno{};
  int64_t amountFen = 0;
  // The fee the form showed for the chosen mode.
  int64_t feeFen = 0;
  std::string bankName{};
  // The payee bank's code ("qscode", "ebkcode").
  std::string bankCode{};
  // The payee's name ("blname").
  std::string payeeName{};
  // "1" common, "2" batch, "3" payment.
  std::string tranType{};
  std::string remark{};
  // The payee's mobile number, while the text message is asked for.
  std::optional<std::string> mobileno{};
  // The payee form's record mark ("1" record the payee, "0" not), handed on with the order; the
  // commit does not send it (its "savMark" is always "1").
  std::string saveMark = "1";

  // --- what a partner's opener adds ---
  // The bill's and the commit's business codes (the transfer's own when none).
  std::optional<std::string> inquiryBusid{};
  std::optional<std::string> commitBusid{};
  // The partner's channel, its customer and level; with a channel the commit carries no fee.
  std::optional<std::string> chncode{};
  std::optional<std::string> bkcustid{};
  std::optional<std::string> bkcustlev{};

  bool operator==(const TransferOrder&) const = default;
};

}  // namespace nvx
