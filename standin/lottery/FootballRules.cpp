/*
 * Judges the bet orders of game "200" and registers that judgement as the game's handler. The bets
 * text is parsed into matches and pass types, the bets are counted from them, and that count gives
 * the total against which the order and its payment are checked. The helpers report a refusal as a
 * text and success as an empty string, and the first reason found ends the judgement. The order of
 * the checks matters: the later ones use the play, the count and the matches that the earlier ones
 * established.
 */
#include "standin/lottery/FootballRules.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryOrderPayment.h"

namespace standin::lottery {

namespace {

constexpr std::string_view kFootballId = "200";
// The ceiling itself is still accepted; a total has to exceed it to be refused.
constexpr int64_t kFootballOrderCeilingYuan = 20000;
// The server lists the combinations of at most this many matches.
constexpr size_t kFootballMostMatches = 15;

// The outcome codes of a play and how many pass types it has (2串1 on).
struct FootballPlay {
  std::string_view code;
  std::vector<std::string_view> outcomes;
  // The largest pass type is one more than this, since they start at 2: a value of 3 allows 2*1,
  // 3*1 and 4*1.
  int passTypes;
};

// The table is built on the first call and lives until the program ends, so references and
// iterators into it stay valid.
const std::vector<FootballPlay>& footballPlays() {
  static const std::vector<FootballPlay> kPlays = {
      {"01", {"3", "1", "0"}, 7},
      {"04", {"10", "20", "21", "30", "31", "32", "40", "41", "42", "50", "51", "52", "90", "00", "11", "22",
              "33", "99", "01", "02", "12", "03", "13", "23", "04", "14", "24", "05", "15", "25", "09"}, 3},
      {"02", {"0", "1", "2", "3", "4", "5", "6", "7"}, 5},
  };
  return kPlays;
}

// One row of the bets text: the eight-digit day, how many outcomes were chosen, and whether the
// match is a banker, which belongs to every combination.
struct FootballMatch {
  std::string day;
  int64_t outcomes = 0;
  bool banker = false;
};

// Every combination of each pass type, one by one.
int64_t footballListedBets(const std::vector<FootballMatch>& matches, const std::vector<int>& passTypes) {
  int64_t total = 0;
  for (int n : passTypes) {
    // A std::function, because the lambda has to call itself. Starting the next pick at p + 1
    // keeps the matches in ascending order, so a combination is counted once and not once per
    // arrangement.
    std::function<void(size_t, int, int64_t)> pick = [&](size_t from, int left, int64_t product) {
      if (left == 0) {
        total += product;
        return;
      }
      for (size_t p = from; p < matches.size(); ++p) {
        if (!matches[p].banker) pick(p + 1, left - 1, product * matches[p].outcomes);
      }
    };
    int64_t bankers = 1;
    int d = 0;
    for (const auto& m : matches) {
      if (m.banker) {
        bankers *= m.outcomes;
        ++d;
      }
    }
    // The bankers fill d of the n places and their product is the starting value. With 2 outcomes
    // on a banker and 1 and 3 on the others, 2*1 gives 2 x 1 + 2 x 3 = 8 and 3*1 gives 2 x 1 x 3 =
    // 6, together 14.
    if (n > d) pick(0, n - d, bankers);
  }
  return total;
}

// The matches of the bets text, or why it is not one of the play.
std::string readFootballBets(std::string_view text, const FootballPlay& play, std::vector<FootballMatch>& matches,
                             int64_t& count) {
  const auto halves = lotteryOrderParts(text, '|');
  if (halves.size() != 2) return "the bets are not matches|pass types";
  for (const auto& row : lotteryOrderParts(halves[0], ';')) {
    const auto parts = lotteryOrderParts(row, ':');
    // Nine characters at least: eight for the day and one or more for the match number.
    if (parts.size() != 3 || parts[0].size() < 9 || !lotteryOrderNumber(parts[0].substr(0, 8)) ||
        (parts[2] != "0" && parts[2] != "1")) {
      return "match \"" + row + "\" is not day+number:outcomes:banker";
    }
    std::vector<std::string> seen;
    for (const auto& code : lotteryOrderParts(parts[1], ',')) {
      // A repeated code is refused as well, because the number of codes is multiplied into the
      // bets and a repeat would inflate it.
      if (std::find(play.outcomes.begin(), play.outcomes.end(), code) == play.outcomes.end() ||
          std::find(seen.begin(), seen.end(), code) != seen.end()) {
        return "match \"" + row + "\" has a wrong outcome";
      }
      seen.push_back(code);
    }
    matches.push_back({parts[0].substr(0, 8), static_cast<int64_t>(seen.size()), parts[2] == "1"});
  }
  // Checked before the counting, whose recursion grows quickly with the number of matches.
  if (matches.size() < 2 || matches.size() > kFootballMostMatches) return "too few or too many matches";
  const auto tail = lotteryOrderParts(halves[1], '-');
  if (tail.size() != 3 || tail[1] != "00") return "the pass types are not types-00-count";
  const auto bankers = std::count_if(matches.begin(), matches.end(), [](const auto& m) { return m.banker; });
  std::vector<int> passTypes;
  for (const auto& type : lotteryOrderParts(tail[0], ',')) {
    auto n = type.size() > 2 && type.substr(type.size() - 2) == "*1" ? lotteryOrderNumber(type.substr(0, type.size() - 2))
                                                                     : std::nullopt;
    // A pass type must leave at least one place beyond the bankers and cannot need more matches
    // than were sent. Requiring ascending order also rules out duplicates, which would count the
    // same combinations twice.
    if (!n || *n < 2 || *n > play.passTypes + 1 || *n > static_cast<int64_t>(matches.size()) || *n <= bankers ||
        (!passTypes.empty() && *n <= passTypes.back())) {
      return "pass type \"" + type + "\" is wrong";
    }
    passTypes.push_back(static_cast<int>(*n));
  }
  count = footballListedBets(matches, passTypes);
  // A count that cannot be read compares unequal to any number, so it is refused here as well.
  if (lotteryOrderNumber(tail[2]) != count) return "the bets count " + tail[2] + ", not " + std::to_string(count);
  return {};
}

std::string judgeFootballOrder(const LotteryStandin::Message& m, const LotteryStandin::Script& script,
                               LotteryStandin::BetOrder& order) {
  // uid, game, play, bets, total, stop after win, chase, multiple, period, payment.
  if (m.fields.size() != 10) return "the order's fields are wrong";
  if (m.fields[0] != script.account.secondUid) return "unknown lottery user";
  const auto& plays = footballPlays();
  auto play = std::find_if(plays.begin(), plays.end(), [&](const auto& p) { return p.code == m.fields[2]; });
  if (play == plays.end()) return "unknown play " + m.fields[2];
  std::vector<FootballMatch> matches;
  int64_t count = 0;
  if (auto why = readFootballBets(m.fields[3], *play, matches, count); !why.empty()) return why;
  auto multiple = lotteryOrderNumber(m.fields[7]);
  if (!multiple || *multiple < 1 || *multiple > 999) return "bad multiple";
  if (m.fields[5] != "0" || m.fields[6] != "0") return "football is neither chased nor stopped";
  // Two yuan a bet: 17 bets at multiple 3 make 102.
  const int64_t total = 2 * count * *multiple;
  if (lotteryOrderNumber(m.fields[4]) != total) return "the total is not " + std::to_string(total);
  if (total > kFootballOrderCeilingYuan) return "the total is above the ceiling";
  // The last match is the last row as sent. back() is valid here because readFootballBets refuses
  // fewer than two matches.
  if (m.fields[8] != matches.back().day) return "the period is not the last match's day";
  return judgeLotteryOrderPayment(m.fields[9], total, script, order);
}

}  // namespace

void registerFootballRules() {
  static std::once_flag once;
  std::call_once(once, [] {
    LotteryIdRules::shared().betOrders[std::string(kFootballId)] = [](const LotteryStandin::Message& m,
                                                                       const LotteryStandin::Script& script) {
      // The inner lambda holds references to m and script, so it must not outlive this call.
      return answerJudgedLotteryOrder(m, script, kFootballId, script.footballOrderResult,
                                      [&](LotteryStandin::BetOrder& order) { return judgeFootballOrder(m, script, order); });
    };
  });
}

}  // namespace standin::lottery
