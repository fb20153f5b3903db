// The bet detail's rules that do not need a screen: the games it knows (title, whether a scheme
// can be bought again and where the session keeps the game's current issue), the texts of the
// scheme's codes, a sports match as its row shows it, the scheme's amount in fen and the address
// of the repeat-buy page.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lottery/core/LotteryReply.h"
#include "lottery/schemes/AthleticsSchemeCell.h"

namespace nvx::lottery::schemes {

struct SchemeGame {
  std::string_view lotteryId;
  const char* titleFormat;  // the scheme's issue fills it
  bool buyAgain;
  int32_t style;            // the session's style of the game's current issue; -1 for none
};

// Nothing for a game the detail does not know: no title, no buying again.
const SchemeGame* schemeGameOf(std::string_view lotteryId);

// The texts of the codes (compared by their integer value); "" for a code the tables lack.
std::string buyTypeText(std::string_view code);
std::string orderStateText(std::string_view code);
std::string bonusStateText(std::string_view code);
// Prize state 0 is "not drawn yet"; every other counts as drawn.
bool isDrawn(std::string_view bonusState);

// A match of a sports scheme in the scheme's play: the result once drawn, and the chosen outcomes
// in words with their odds ("胜(1.50),平(2.30)").
AthleticsMatch athleticsMatchOf(const LotterySchemeMatch& match, std::string_view playId, bool drawn);

// Yuan as the server writes an amount ("12", "12.5", "12.00") in fen; nothing for any other text,
// for 0 and for an amount too large to be a scheme's.
std::optional<int64_t> schemeAmountFen(std::string_view yuan);

// The lottery server's repeat-buy page of a scheme (its path and query, for
// LotteryServerConfig::pageAddress), each value escaped on its own so that none can end early or
// add a parameter.
std::string repeatBuyPath(std::string_view uid, std::string_view programId, std::string_view amount);

}  // namespace nvx::lottery::schemes
