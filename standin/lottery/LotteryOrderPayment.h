// What the lottery server checks of every bet order's payment, whatever the game: the signed
// wallet fields the client hands over as one JSON object must all be there, pay exactly the
// order's total in fen, be a lottery payment, carry the MAC the main API's key gives them and a
// series never used before. Also the plain number reader the games' rules share.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/LotteryStandin.h"

namespace standin::lottery {

// Decimal digits only (at most 12) as a number; nothing for anything else.
std::optional<int64_t> lotteryOrderNumber(std::string_view text);
// The parts of text between the separators ("" is one empty part).
std::vector<std::string> lotteryOrderParts(std::string_view text, char separator);

// Why the payment cannot pay an order of totalYuan; empty when it can. Fills order.series.
std::string judgeLotteryOrderPayment(std::string_view paymentJson, int64_t totalYuan,
                                     const LotteryStandin::Script& script, LotteryStandin::BetOrder& order);

// A bet order (1524: uid, game, play, bets, total, stop after win, chase, multiple, period,
// payment) judged by judge (why it cannot be taken, empty when it can), recorded in the script's
// book and answered: 2524 with "投注成功" and acceptedResult, or with why and result 0.
std::string answerJudgedLotteryOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                                     std::string_view lotteryId, int acceptedResult,
                                     const std::function<std::string(LotteryStandin::BetOrder&)>& judge);

}  // namespace standin::lottery
