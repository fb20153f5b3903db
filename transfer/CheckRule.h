// A transfer fee rule of the fee query ("getFee"): the fee of a transfer is the amount times the
// rule's rate, held between the rule's minimum and maximum fee. The server sends the bounds in
// fen; they stay fen here (the display texts are made from them), and the rate is kept as the
// exact decimal the server sent, so a fee is computed without binary floating point and rounded
// to the fen with halves away from zero.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

namespace nvx {

// A non-negative decimal held exactly: value = units / 10^scale.
struct ExactRate {
  int64_t units = 0;
  int scale = 0;
  // Digits with at most one decimal point ("0.001", "1", ".5"); nothing for anything else
  // (a sign, an exponent, more than 12 decimals or 6 whole digits).
  static std::optional<ExactRate> parse(std::string_view text);
  // The rate in per mille with one decimal, halves away from zero: 0.0015 gives "1.5".
  std::string perMille() const;
};

class CheckRule {
 public:
  CheckRule() = default;
  // One rule object of the reply; nothing when its fee bounds or rate cannot be money (text,
  // negative, fractional fen, beyond the 12-digit fen range) or the minimum lies above the
  // maximum. Missing bounds read 0, a missing rate 0.
  static std::optional<CheckRule> fromReply(const platform::Json& dic);

  // "1", "2", "3" for the common, batch and payment modes; "0" when the reply had none.
  const std::string& feeid() const { return feeid_; }
  const std::string& isfixed() const { return isfixed_; }
  const std::string& fixFee() const { return fixFee_; }
  const std::string& transName() const { return transName_; }
  int64_t minFeeFen() const { return minFeeFen_; }
  int64_t maxFeeFen() const { return maxFeeFen_; }
  const ExactRate& rate() const { return rate_; }
  // The bounds as money texts: grouped yuan with two decimals and the currency unit.
  std::string minFee() const;
  std::string maxFee() const;

  // The fee of an amount in fen: amount x rate, rounded to the fen (halves away from zero) when
  // it lies strictly between the bounds, else the bound it reached.
  int64_t feeFen(int64_t amountFen) const;

  // The rules of a list: the first whose id is feeid, or nothing.
  static const CheckRule* getFeeRule(const std::vector<CheckRule>& rules, std::string_view feeid);
  // The fee id of a transfer mode (10 common, 11 batch, 12 payment); nothing for another mode.
  static std::optional<std::string> feeIdOfMode(int mode);
  // What the transfer form's fee label shows for an amount typed in yuan under a rule (none: no
  // rule loaded, every bound 0): an amount of 0 or less, or none, shows itself ("0.00", "-5.00");
  // otherwise the fee, in yuan with two decimals.
  static std::string feeText(std::string_view amountYuan, const CheckRule* rule);

  // Test and stand-in construction.
  void setFeeid(std::string v) { feeid_ = std::move(v); }
  void setTransName(std::string v) { transName_ = std::move(v); }
  void setBounds(int64_t minFen, int64_t maxFen) {
    minFeeFen_ = minFen;
    maxFeeFen_ = maxFen;
  }
  void setRate(ExactRate rate) { rate_ = rate; }

 private:
  std::string feeid_ = "0";
  std::string isfixed_;
  std::string fixFee_;
  std::string transName_;
  int64_t minFeeFen_ = 0;
  int64_t maxFeeFen_ = 0;
  ExactRate rate_;
};

// Money display shared by the transfer screens.
namespace transfer_money {
// A yuan text as typed ("1000", "1000.5", "-5", ".5") in fen; nothing for anything else or more
// than two decimals.
std::optional<int64_t> signedFenOfYuan(std::string_view text);
// Grouped yuan with two decimals ("1,234.50").
std::string groupedYuan(int64_t fen);
// groupedYuan followed by the localized currency unit.
std::string moneyText(int64_t fen);
}  // namespace transfer_money

}  // namespace nvx
