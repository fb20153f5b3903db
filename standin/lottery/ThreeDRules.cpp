/*
 * Judges orders for two three-digit games that share their rules and differ in their play codes.
 * An order's bet text is recounted row by row, and the total it states must equal the price worked
 * out from that count. The period and then the payment are checked last. registerThreeDRules puts
 * the handlers into the shared LotteryIdRules, so it has to run before these games are looked up
 * there.
 */
#include "standin/lottery/ThreeDRules.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryOrderPayment.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr std::string_view kThreeDId = "002";
constexpr std::string_view kPickThreeId = "108";
constexpr int64_t kThreeDBetYuan = 2;
constexpr int64_t kThreeDCeilingYuan = 20000;

enum class ThreeDPlay { Direct, GroupThree, GroupSix };

// The play of an order's code in the game: 3D 01/02/03, pick-3 01/03/04.
std::optional<ThreeDPlay> threeDPlayOfCode(std::string_view game, std::string_view code) {
  if (code == "01") return ThreeDPlay::Direct;
  // The same code can differ by game: 03 is group three in pick-3 but group six in 3D, and 02 is
  // no play in pick-3.
  if (code == (game == kPickThreeId ? "03" : "02")) return ThreeDPlay::GroupThree;
  if (code == (game == kPickThreeId ? "04" : "03")) return ThreeDPlay::GroupSix;
  return std::nullopt;
}

// Single digits, strictly ascending; their count, or nothing.
std::optional<int64_t> threeDDigits(std::string_view text) {
  // Starts below 0 so that the digit 0 can come first.
  int last = -1;
  int64_t count = 0;
  for (const auto& digit : lotteryOrderParts(text, ',')) {
    // Strict ascent also rules out repeats: 1,3,5 counts 3, while 3,1 and 1,1 give nothing.
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9' || digit[0] - '0' <= last) return std::nullopt;
    last = digit[0] - '0';
    ++count;
  }
  return count;
}

// The bets of one row's numbers in the play, or nothing when they are not the play's.
std::optional<int64_t> threeDRowBets(ThreeDPlay play, std::string_view numbers) {
  if (play == ThreeDPlay::Direct) {
    const auto places = lotteryOrderParts(numbers, '#');
    if (places.size() != 3) return std::nullopt;
    int64_t bets = 1;
    for (const auto& place : places) {
      auto n = threeDDigits(place);
      if (!n) return std::nullopt;
      // The places multiply: 1,2#3#4,5 is 2 * 1 * 2 = 4 bets.
      bets *= *n;
    }
    return bets;
  }
  auto n = threeDDigits(numbers);
  const int64_t fewest = play == ThreeDPlay::GroupThree ? 2 : 3;
  if (!n || *n < fewest || *n > 9) return std::nullopt;
  // Group three counts ordered pairs, as one digit is doubled and the other is not: three digits
  // give 3 * 2 = 6. Group six counts sets of three: three digits give 1, five give 10.
  return play == ThreeDPlay::GroupThree ? *n * (*n - 1) : *n * (*n - 1) * (*n - 2) / 6;
}

// Sets why whenever it returns nothing, and one bad row rejects the whole order.
std::optional<int64_t> threeDBetCount(std::string_view game, const std::string& code, const std::string& bets,
                                      std::string& why) {
  auto play = threeDPlayOfCode(game, code);
  if (!play) {
    why = "unknown play " + code;
    return std::nullopt;
  }
  int64_t total = 0;
  for (const auto& row : lotteryOrderParts(bets, 'a')) {
    const auto fields = lotteryOrderParts(row, '-');
    auto count = fields.size() == 3 ? threeDRowBets(*play, fields[0]) : std::nullopt;
    if (!count) {
      why = "bet \"" + row + "\" is not a row of play " + code;
      return std::nullopt;
    }
    const bool single = *count == 1;
    // The type follows from the recount: 01 for a row of one bet, 02 for more.
    if (fields[1] != (single ? "01" : "02")) {
      why = "bet \"" + row + "\" has the wrong type";
      return std::nullopt;
    }
    // An unreadable count is an empty optional, which never equals a number, so it is refused here
    // too.
    if (lotteryOrderNumber(fields[2]) != *count) {
      why = "bet \"" + row + "\" counts " + fields[2] + ", not " + std::to_string(*count);
      return std::nullopt;
    }
    total += *count;
  }
  return total;
}

// Why the order cannot be taken; empty when it can.
std::string judgeThreeDOrder(std::string_view game, const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                             LotteryStandin::BetOrder& order) {
  // Has to come first, since fields up to index 9 are read below.
  if (m.fields.size() != 10) return "the order's fields are wrong";
  order.play = m.fields[2];
  if (m.fields[0] != script.account.secondUid) return "unknown lottery user";
  std::string why;
  auto count = threeDBetCount(game, m.fields[2], m.fields[3], why);
  if (!count) return why;
  auto multiple = lotteryOrderNumber(m.fields[7]);
  auto chase = lotteryOrderNumber(m.fields[6]);
  if (!multiple || *multiple < 1 || *multiple > 999 || !chase) return "bad multiple or chase";
  // The periods the game's 1336 offers to chase.
  if (*chase > lotteryOrderNumber(script.threeDChaseText).value_or(0)) return "more periods chased than can be";
  if (m.fields[5] != "0" && m.fields[5] != "1") return "bad stop-after-win";
  // The current period is paid as well, hence the + 1: 4 bets at multiple 2 with 1 chased period
  // cost 4 * 2 * 2 * 2 = 32 yuan.
  const int64_t total = *count * *multiple * (*chase + 1) * kThreeDBetYuan;
  if (lotteryOrderNumber(m.fields[4]) != total) return "the total is not " + std::to_string(total);
  // Exactly 20000 yuan is still accepted.
  if (total > kThreeDCeilingYuan) return "the total is above the ceiling";
  std::string period;
  for (const auto& g : script.hallGames) {
    if (g.id == game) period = g.period;
  }
  // The period stays empty when the hall does not list the game, and the first test keeps an order
  // with an empty period from matching that.
  if (m.fields[8].empty() || m.fields[8] != period) return "not the current period";
  return judgeLotteryOrderPayment(m.fields[9], total, script, order);
}

std::string answerThreeDOrder(std::string_view game, const LotteryStandin::Message& m, const LotteryStandin::Script& script) {
  return answerJudgedLotteryOrder(m, script, game, script.threeDOrderResult,
                                  [&](LotteryStandin::BetOrder& order) { return judgeThreeDOrder(game, m, script, order); });
}

}  // namespace

void registerThreeDRules() {
  static std::once_flag once;
  // Repeated calls, even from several threads, register the rules once.
  std::call_once(once, [] {
    auto& rules = LotteryIdRules::shared();
    for (std::string_view game : {kThreeDId, kPickThreeId}) {
      rules.periods[std::string(game)] = [](const LotteryStandin::Message&, const LotteryStandin::Script& s) {
        return be(2336, 2) + s1(s.threeDChaseText);
      };
      // game is captured by value. It views a constant literal, so the handler can outlive this
      // loop.
      rules.betOrders[std::string(game)] = [game](const LotteryStandin::Message& m, const LotteryStandin::Script& s) {
        return answerThreeDOrder(game, m, s);
      };
    }
  });
}

}  // namespace standin::lottery
