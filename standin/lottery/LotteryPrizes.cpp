/*
 * Works out what an order's bets win against a draw. lotteryPrizeFen splits the order into bets,
 * betYuan picks the game by its lottery id, and the game's function gives yuan for one bet; the
 * sum is multiplied and turned into fen. Two-zone games count how many tickets of a bet fall on
 * each prize, while the digit games compare places or groups of digits. Throughout, 0 means that
 * the bet lost and nullopt that it could not be judged, and the two must not be mixed up.
 */
#include "standin/lottery/LotteryPrizes.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "standin/lottery/LotteryOrderPayment.h"

namespace standin::lottery {

namespace {

// Numbers of a list ("01,05,09" or "3,8,1"); nothing when one is not a number.
std::optional<std::vector<int>> prizeNumbers(std::string_view text) {
  std::vector<int> out;
  for (const auto& part : lotteryOrderParts(text, ',')) {
    auto n = lotteryOrderNumber(part);
    // Two digits are the most a number may have in value; the limit also makes the cast to int
    // lossless. An empty part is no number, so "1,,2" gives nullopt.
    if (!n || *n > 99) return std::nullopt;
    out.push_back(static_cast<int>(*n));
  }
  return out;
}

int64_t prizeChoose(int64_t n, int64_t k) {
  // Zero for impossible choices is what lets twoZoneYuan loop over every hit count without testing
  // the ranges itself.
  if (k < 0 || n < k) return 0;
  int64_t result = 1;
  // Multiplying before dividing keeps each division exact, since every step yields a whole
  // binomial: for 5 over 2 the result goes 1, 5, 10.
  for (int64_t i = 0; i < k; ++i) result = result * (n - i) / (i + 1);
  return result;
}

int prizeHits(const std::vector<int>& chosen, const std::vector<int>& drawn) {
  // Counts the chosen numbers found in the draw, so a number chosen twice would count twice.
  return static_cast<int>(std::count_if(chosen.begin(), chosen.end(), [&](int n) {
    return std::find(drawn.begin(), drawn.end(), n) != drawn.end();
  }));
}

// Yuan of one ticket by its hits in the front and back zones.
int64_t colorBallYuan(int front, int back) {
  // The tests run from the highest prize down, and later ones rely on it: front == 5 in the 200
  // yuan line means back 0, because 5 and 1 has already returned.
  if (front == 6) return back == 1 ? 5000000 : 100000;
  if (front == 5 && back == 1) return 3000;
  if (front == 5 || (front == 4 && back == 1)) return 200;
  if (front == 4 || (front == 3 && back == 1)) return 10;
  return back == 1 ? 5 : 0;
}

int64_t superLottoYuan(int front, int back) {
  if (front == 5) return back == 2 ? 10000000 : back == 1 ? 200000 : 10000;
  if (front == 4) return back == 2 ? 3000 : back == 1 ? 300 : 100;
  if (front == 3 && back == 2) return 200;
  if ((front == 3 && back == 1) || (front == 2 && back == 2)) return 15;
  // Reached only after the higher prizes are ruled out, so front == 3 here means no back hit, and
  // back == 2 alone covers a front of 0.
  if (front == 3 || (front == 2 && back == 1) || (front == 1 && back == 2) || back == 2) return 5;
  return 0;
}

struct TwoZoneGame {
  int front;  // numbers of a ticket in each zone
  int back;
  // Yuan for one ticket by its hits; called for each combination of hit counts that the loops
  // reach.
  int64_t (*yuan)(int front, int back);
};

// Every ticket a bet of "front#back" numbers stands for, judged by its hits.
std::optional<int64_t> twoZoneYuan(const TwoZoneGame& game, std::string_view numbers, std::string_view draw) {
  const auto zones = lotteryOrderParts(numbers, '#');
  const auto drawn = lotteryOrderParts(draw, '#');
  if (zones.size() != 2 || drawn.size() != 2) return std::nullopt;
  auto front = prizeNumbers(zones[0]), back = prizeNumbers(zones[1]);
  auto drawnFront = prizeNumbers(drawn[0]), drawnBack = prizeNumbers(drawn[1]);
  if (!front || !back || !drawnFront || !drawnBack) return std::nullopt;
  const int frontHits = prizeHits(*front, *drawnFront), backHits = prizeHits(*back, *drawnBack);
  const int64_t frontSize = static_cast<int64_t>(front->size()), backSize = static_cast<int64_t>(back->size());
  int64_t yuan = 0;
  for (int f = 0; f <= game.front; ++f) {
    // Tickets with exactly f hits take f of the hit numbers and the rest from the missed ones. For
    // 7 front numbers with 6 hits and one back number that hits, in the 6 + 1 game, f = 6 gives 1
    // ticket of 5000000 and f = 5 gives 6 of 3000, so 5018000 yuan together.
    const int64_t frontTickets = prizeChoose(frontHits, f) * prizeChoose(frontSize - frontHits, game.front - f);
    // The back zone is skipped when no front choice has f hits.
    for (int b = 0; b <= game.back && frontTickets > 0; ++b) {
      const int64_t tickets = frontTickets * prizeChoose(backHits, b) * prizeChoose(backSize - backHits, game.back - b);
      yuan += tickets * game.yuan(f, b);
    }
  }
  return yuan;
}

// The digits of a draw of single digits ("3,8,1").
std::optional<std::vector<int>> prizeDigits(std::string_view draw, size_t count) {
  auto digits = prizeNumbers(draw);
  // The draw must have exactly the game's number of digits, so callers may index the result up to
  // count - 1.
  if (!digits || digits->size() != count) return std::nullopt;
  for (int d : *digits) {
    if (d > 9) return std::nullopt;
  }
  return digits;
}

// Each place's digits ("1,2#3#4,5") hold the drawn digit of that place.
std::optional<bool> placesHit(std::string_view numbers, const std::vector<int>& drawn) {
  const auto places = lotteryOrderParts(numbers, '#');
  // The bet must name as many places as there are digits to compare.
  if (places.size() != drawn.size()) return std::nullopt;
  for (size_t i = 0; i < places.size(); ++i) {
    auto chosen = prizeNumbers(places[i]);
    if (!chosen) return std::nullopt;
    // One missed place loses the bet. "1,2#3#4,5" hits a draw of 2,3,4 but not one of 2,3,6.
    if (std::find(chosen->begin(), chosen->end(), drawn[i]) == chosen->end()) return false;
  }
  return true;
}

// A group bet wins when the drawn digits have that many distinct values, all among those chosen.
std::optional<bool> groupHit(std::string_view numbers, const std::vector<int>& drawn, size_t distinct) {
  auto chosen = prizeNumbers(numbers);
  if (!chosen) return std::nullopt;
  const std::set<int> values(drawn.begin(), drawn.end());
  // The set drops repeats: 3,8,3 has two distinct values and can win a group of two, 3,3,3 has one
  // and wins neither group.
  if (values.size() != distinct) return false;
  return std::all_of(values.begin(), values.end(),
                     [&](int d) { return std::find(chosen->begin(), chosen->end(), d) != chosen->end(); });
}

std::optional<int64_t> threeDYuan(std::string_view lotteryId, std::string_view play, std::string_view numbers,
                                  std::string_view draw) {
  auto drawn = prizeDigits(draw, 3);
  if (!drawn) return std::nullopt;
  // For "108" the two group plays have the codes 03 and 04, for the other game 02 and 03, so the
  // same code 03 means different groups.
  const bool pickThree = lotteryId == "108";
  std::optional<bool> hit;
  int64_t yuan = 0;
  if (play == "01") {
    hit = placesHit(numbers, *drawn);
    yuan = 1040;
  } else if (play == (pickThree ? "03" : "02")) {
    hit = groupHit(numbers, *drawn, 2);
    yuan = 346;
  } else if (play == (pickThree ? "04" : "03")) {
    hit = groupHit(numbers, *drawn, 3);
    yuan = 173;
  }
  // An unknown play leaves hit empty, as does a bet that cannot be read, and both end here.
  if (!hit) return std::nullopt;
  return *hit ? yuan : 0;
}

// 大小单双's attributes 1 to 4 (big 5-9, small 0-4, odd, even) of a digit.
bool hasAttribute(int digit, int attribute) {
  // A digit has two attributes at once: 7 is both big and odd. An unknown attribute matches no
  // digit.
  switch (attribute) {
    case 1: return digit >= 5;
    case 2: return digit <= 4;
    case 3: return digit % 2 == 1;
    case 4: return digit % 2 == 0;
    default: return false;
  }
}

std::optional<int64_t> highFrequencyYuan(std::string_view play, std::string_view numbers, std::string_view draw) {
  auto drawn = prizeDigits(draw, 5);
  if (!drawn) return std::nullopt;
  const std::vector<int>& d = *drawn;
  // The plays on fewer than five places are compared with the end of the draw: for 9,8,7,1,2
  // last(2) is 1,2.
  auto last = [&](size_t n) { return std::vector<int>(d.end() - static_cast<std::ptrdiff_t>(n), d.end()); };
  auto won = [](std::optional<bool> hit, int64_t yuan) -> std::optional<int64_t> {
    if (!hit) return std::nullopt;
    return *hit ? yuan : 0;
  };
  if (play == "30") {
    auto attributes = prizeNumbers(numbers);
    if (!attributes || attributes->size() != 2) return std::nullopt;
    // The first attribute is for the last digit but one, the second for the last digit.
    return hasAttribute(d[3], (*attributes)[0]) && hasAttribute(d[4], (*attributes)[1]) ? 4 : 0;
  }
  if (play == "01") return won(placesHit(numbers, last(1)), 10);
  if (play == "02") return won(placesHit(numbers, last(2)), 100);
  if (play == "03") return won(placesHit(numbers, last(3)), 1000);
  if (play == "05") return won(placesHit(numbers, d), 100000);
  // The group plays read one list of digits without places; the last argument is how many distinct
  // values the drawn digits must have.
  if (play == "06") return won(groupHit(numbers, last(2), 2), 50);
  if (play == "07") return won(groupHit(numbers, last(3), 2), 320);
  if (play == "08") return won(groupHit(numbers, last(3), 3), 160);
  if (play == "09") {
    // All five; else the first or last three; else the first or last two: the best of them.
    const auto places = lotteryOrderParts(numbers, '#');
    if (places.size() != 5) return std::nullopt;
    // Joins count places from index from with '#' again, so that placesHit can compare them with
    // the same stretch of the draw.
    auto span = [&](size_t from, size_t count) {
      std::string text;
      for (size_t i = from; i < from + count; ++i) text += (i == from ? "" : "#") + places[i];
      return placesHit(text, std::vector<int>(d.begin() + static_cast<std::ptrdiff_t>(from),
                                              d.begin() + static_cast<std::ptrdiff_t>(from + count)));
    };
    if (span(0, 5).value_or(false)) return 20440;
    // Only the best prize is paid. With 3#8#1#0#0 against 3,8,1,4,6 the first three places hit,
    // which gives 220, and the 20 for the first two is not added.
    if (span(0, 3).value_or(false) || span(2, 3).value_or(false)) return 220;
    if (span(0, 2).value_or(false) || span(3, 2).value_or(false)) return 20;
    return 0;
  }
  return std::nullopt;
}

std::optional<int64_t> betYuan(std::string_view lotteryId, std::string_view play, std::string_view numbers,
                               std::string_view draw) {
  // The numbers are a ticket's size in each zone, 6 + 1 here and 5 + 2 below. The play code is not
  // used for these two games.
  if (lotteryId == "001") return twoZoneYuan({6, 1, colorBallYuan}, numbers, draw);
  if (lotteryId == "113") return twoZoneYuan({5, 2, superLottoYuan}, numbers, draw);
  if (lotteryId == "002" || lotteryId == "108") return threeDYuan(lotteryId, play, numbers, draw);
  if (lotteryId == "006") return highFrequencyYuan(play, numbers, draw);
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> lotteryPrizeFen(std::string_view lotteryId, std::string_view play, std::string_view orderBets,
                                       std::string_view draw, int64_t multiple) {
  if (orderBets.empty() || draw.empty() || multiple < 1) return std::nullopt;
  int64_t yuan = 0;
  for (const auto& bet : lotteryOrderParts(orderBets, 'a')) {
    // Only the part before the first '-' is judged. The temporary list lives until the call ends,
    // so the string_view into it stays valid.
    auto won = betYuan(lotteryId, play, lotteryOrderParts(bet, '-').front(), draw);
    // One bet that cannot be judged makes the whole order unjudged, even if others have won.
    if (!won) return std::nullopt;
    yuan += *won;
  }
  // Two bets that win 10 and 5 yuan at multiple 3 give 15 * 3 * 100 = 4500 fen.
  return yuan * multiple * 100;
}

}  // namespace standin::lottery
