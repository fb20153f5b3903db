/*
 * Judges the bet orders of game "006" and registers that judgement as the game's handler. A table
 * describes how a play's numbers are laid out; highFreqOrderBets splits the bets into entries, has
 * highFreqEntryBets count each by that layout and adds them up. The judge multiplies the sum into
 * the expected total, then checks the period and hands the total to the payment check. Refusals
 * travel as texts, and an empty text means the order can be taken.
 */
#include "standin/lottery/HighFreqRules.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryOrderPayment.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr std::string_view kHighFreqId = "006";
constexpr int64_t kHighFreqBetYuan = 2;
constexpr int64_t kHighFreqCeilingYuan = 20000;
// Counts the periods after the current one, so an order covers at most 100.
constexpr int64_t kHighFreqMostChase = 99;

// How a play's numbers are laid out and counted.
enum class HighFreqShape { Attributes, Positions, Single };

struct HighFreqPlayRule {
  std::string_view code;
  HighFreqShape shape;
  int positions;  // positions for Positions, the numbers a bet takes for Single
  bool pairs;     // Single: ordered pairs n(n-1) rather than combinations
  // Limits one entry, not the whole order. For "06" the limit of 21 is C(7, 2), so seven digits
  // pass and eight, with 28 pairs, do not.
  int64_t mostBets;
};

constexpr HighFreqPlayRule kHighFreqPlayRules[] = {
    {"30", HighFreqShape::Attributes, 2, false, 1},   {"01", HighFreqShape::Single, 1, false, 10},
    {"02", HighFreqShape::Positions, 2, false, 100},  {"06", HighFreqShape::Single, 2, false, 21},
    {"03", HighFreqShape::Positions, 3, false, 1000}, {"07", HighFreqShape::Single, 2, true, 90},
    {"08", HighFreqShape::Single, 3, false, 120},     {"05", HighFreqShape::Positions, 5, false, 100000},
    {"09", HighFreqShape::Positions, 5, false, 1},
};

// Single digits, strictly ascending; their count, or nothing.
std::optional<int64_t> highFreqDigits(std::string_view text) {
  // Starts below 0 so that the digit 0 can come first. Strict ascent also excludes repeats:
  // "0,3,7" counts 3, while "3,3" gives nothing.
  int last = -1;
  int64_t count = 0;
  for (const auto& digit : lotteryOrderParts(text, ',')) {
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9' || digit[0] - '0' <= last) return std::nullopt;
    last = digit[0] - '0';
    ++count;
  }
  return count;
}

int64_t highFreqChoose(int64_t n, int64_t k) {
  if (n < k) return 0;
  int64_t result = 1;
  // Multiplying before dividing keeps each division exact, as every step ends on a binomial
  // itself: C(5, 3) runs 5, 10, 10.
  for (int64_t i = 0; i < k; ++i) result = result * (n - i) / (i + 1);
  return result;
}

std::optional<int64_t> highFreqEntryBets(const HighFreqPlayRule& play, std::string_view numbers) {
  switch (play.shape) {
    case HighFreqShape::Attributes: {
      // Sent with "," for "#": one attribute 1 to 4 for tens and one for units.
      const auto parts = lotteryOrderParts(numbers, ',');
      if (parts.size() != 2) return std::nullopt;
      for (const auto& part : parts) {
        if (part.size() != 1 || part[0] < '1' || part[0] > '4') return std::nullopt;
      }
      return 1;
    }
    case HighFreqShape::Positions: {
      const auto places = lotteryOrderParts(numbers, '#');
      if (static_cast<int>(places.size()) != play.positions) return std::nullopt;
      // The choices of the places multiply: "1,2#3#4,5,6" in play "03" is 2 x 1 x 3 = 6 bets.
      int64_t bets = 1;
      for (const auto& place : places) {
        auto n = highFreqDigits(place);
        if (!n || *n == 0) return std::nullopt;
        bets *= *n;
      }
      return bets;
    }
    case HighFreqShape::Single: {
      auto n = highFreqDigits(numbers);
      if (!n || *n < play.positions) return std::nullopt;
      // Three digits make 3 x 2 = 6 bets in play "07", where order matters, but C(3, 2) = 3 in
      // play "06".
      return play.pairs ? *n * (*n - 1) : highFreqChoose(*n, play.positions);
    }
  }
  // Reached only by a shape outside the enumerators; without it the function could end with no
  // value.
  return std::nullopt;
}

// Sums the bets of the entries separated by "a". Whenever it returns nothing it has put the reason
// into why, which the caller passes on as the verdict.
std::optional<int64_t> highFreqOrderBets(const std::string& code, const std::string& bets, std::string& why) {
  const HighFreqPlayRule* play = nullptr;
  for (const auto& rule : kHighFreqPlayRules) {
    if (rule.code == code) play = &rule;
  }
  if (!play) {
    why = "unknown play " + code;
    return std::nullopt;
  }
  int64_t total = 0;
  for (const auto& entry : lotteryOrderParts(bets, 'a')) {
    const auto fields = lotteryOrderParts(entry, '-');
    // An entry without exactly three fields ends up as no count, so it shares the refusal of
    // unreadable numbers, and fields[1] and fields[2] exist further down.
    auto count = fields.size() == 3 ? highFreqEntryBets(*play, fields[0]) : std::nullopt;
    if (!count || *count > play->mostBets) {
      why = "bet \"" + entry + "\" is not an entry of play " + code;
      return std::nullopt;
    }
    // The kind follows from the recomputed bets: "01" for one bet, "02" for more. Two digits in
    // play "07" are already 2 bets and need "02".
    if (fields[1] != (*count == 1 ? "01" : "02")) {
      why = "bet \"" + entry + "\" has the wrong kind";
      return std::nullopt;
    }
    if (lotteryOrderNumber(fields[2]) != *count) {
      why = "bet \"" + entry + "\" counts " + fields[2] + ", not " + std::to_string(*count);
      return std::nullopt;
    }
    total += *count;
  }
  return total;
}

// Why the order cannot be taken; empty when it can.
std::string judgeHighFreqOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                               LotteryStandin::BetOrder& order) {
  if (m.fields.size() != 10) return "the order's fields are wrong";
  // Set ahead of the checks below, so the order carries its play even when one of them refuses it.
  order.play = m.fields[2];
  if (m.fields[0] != script.account.secondUid) return "unknown lottery user";
  std::string why;
  auto count = highFreqOrderBets(m.fields[2], m.fields[3], why);
  if (!count) return why;
  auto multiple = lotteryOrderNumber(m.fields[7]);
  auto chase = lotteryOrderNumber(m.fields[6]);
  if (!multiple || *multiple < 1 || *multiple > 999 || !chase || *chase > kHighFreqMostChase) return "bad multiple or chase";
  if (m.fields[5] != "0" && m.fields[5] != "1") return "bad stop-after-win";
  // 3 bets at multiple 2 with 4 chased periods cost 3 x 2 x 5 x 2 = 60 yuan.
  const int64_t total = *count * *multiple * (*chase + 1) * kHighFreqBetYuan;
  if (lotteryOrderNumber(m.fields[4]) != total) return "the total is not " + std::to_string(total);
  if (total > kHighFreqCeilingYuan) return "the total is above the ceiling";
  std::string period;
  for (const auto& g : script.hallGames) {
    if (g.id == kHighFreqId) period = g.period;
  }
  // If the hall does not list the game, period stays empty; the test for an empty field keeps an
  // order without a period from matching that.
  if (m.fields[8].empty() || m.fields[8] != period) return "not the current period";
  return judgeLotteryOrderPayment(m.fields[9], total, script, order);
}

}  // namespace

void registerHighFreqRules() {
  static std::once_flag once;
  std::call_once(once, [] {
    LotteryIdRules::shared().betOrders[std::string(kHighFreqId)] = [](const LotteryStandin::Message& m,
                                                                      const LotteryStandin::Script& s) {
      // The judging lambda refers to m and s by reference and is valid only during this call.
      return answerJudgedLotteryOrder(m, s, kHighFreqId, s.highFreqOrderResult,
                                      [&](LotteryStandin::BetOrder& order) { return judgeHighFreqOrder(m, s, order); });
    };
  });
}

}  // namespace standin::lottery
