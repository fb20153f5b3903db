// The money rules of the wallet's transfer and withdrawal forms, in whole fen: the typed amount,
// the single-transaction limit of the server's "hint|maximum" parameter and the fee shown beside
// a withdrawal's amount.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/CheckRule.h"

namespace nvx::transferamounts {

// The fields of a limit parameter, split at every "|".
std::vector<std::string> splitBars(std::string_view text);
// The largest amount of one transaction in fen: field 1 in yuan. A limit without that field, or
// one that is not a non-negative amount, counts as none: 0, so that every positive amount exceeds it.
int64_t maxFen(const std::vector<std::string>& maxArray);
// The amount as typed ("1", "0.99", "1,000.50") in fen; nothing for an empty text or one that is
// no amount of at most two decimals.
std::optional<int64_t> typedFen(std::string_view text);
// The fee shown for an amount under a rule: the amount times the rate, rounded up to the next
// whole fen, when it lies strictly between the rule's bounds; otherwise the bound it reached.
int64_t displayedFeeFen(int64_t amountFen, const CheckRule& rule);
// "%.2f" of fen, exact ("-5.00" for -500).
std::string yuan(int64_t fen);
// The rate as a six-decimal text ("0.001000").
std::string rateText(const ExactRate& rate);

}  // namespace nvx::transferamounts
