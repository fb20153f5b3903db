// What a bet order won once its period was drawn, as the lottery server judges it: each bet of the
// order's text (bets joined by "a", each "<numbers>-<type>-<count>") against the draw, by the
// game's prize table (a bet costs 2 yuan; the jackpots, which float in the real game, are fixed
// here), times the multiple.
//   - "001" (double-colour ball, 6 of 33 red + 1 of 16 blue) and "113" (super lotto, 5 of 35 + 2
//     of 12): every ticket a compound bet stands for, by the hits in each zone;
//   - "002" (3D) and "108" (pick-3): direct (each place's digits), group three and group six (the
//     digits chosen, the draw's in any order);
//   - "006" (high frequency, five digits): one, two, three and five stars direct (the last places),
//     two stars group, three stars group three and group six, five stars all-in-one (all five,
//     the first or last three, the first or last two) and big-small-odd-even of the last two.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace standin::lottery {

// The prize in fen of the order's bets of the play against the draw ("01,05,09,10,20,30#07",
// "3,8,1", "1,2,3,4,5"), times multiple: 0 when nothing won; nothing for a game or play that is
// not judged by a draw of numbers (football) or a draw or bet text that cannot be read.
std::optional<int64_t> lotteryPrizeFen(std::string_view lotteryId, std::string_view play, std::string_view orderBets,
                                       std::string_view draw, int64_t multiple);

}  // namespace standin::lottery
