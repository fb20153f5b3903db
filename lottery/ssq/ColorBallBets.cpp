/*
 * Turns a selection of balls into a counted, priced and formatted bet, and keeps the bets of a
 * list. confirmTwoZone takes the picked texts through the minimum checks, the bet count and the
 * price ceiling, then writes the numbers sorted; the resulting texts are what ColorBallBets stores
 * and betText joins for the order. Counts are stored as text and read back through leadingInteger
 * when they are summed. The four lists of ColorBallBets must stay equally long, because size()
 * looks at the red one alone.
 */
#include "lottery/ssq/ColorBallBets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "lottery/core/FBEncryptorAES.h"

namespace nvx::lottery::ssq {

namespace {

// The builtin reports overflow instead of leaving it undefined, as a plain signed multiplication
// would.
std::optional<int64_t> timesChecked(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
  return out;
}

}  // namespace

// The range check comes before the casts, so the narrowing to int cannot change a value.
// combinations takes the chosen amount first: 16 red and 1 blue give C(16, 6) x C(1, 1) = 8008.
int64_t twoZoneBetCount(const TwoZoneGame& game, int64_t front, int64_t back) {
  if (front < game.minFront || back < game.minBack || front > game.frontBalls || back > game.backBalls) return 0;
  // At most C(35, 5) x C(12, 2) for the games there are: far inside 64 bits.
  return FBEncryptorAES::combinations(game.minFront, static_cast<int>(front)) *
         FBEncryptorAES::combinations(game.minBack, static_cast<int>(back));
}

int64_t colorBallBetCount(int64_t red, int64_t blue) { return twoZoneBetCount(kColorBallGame, red, blue); }

// A negative chase means the current period alone, one period rather than none. Once a step
// overflows, the later ones are skipped and the result stays empty. Example: 1 bet, multiple 999,
// chase 9 gives 1 x 999 x 10 x 2 = 19980.
std::optional<int64_t> colorBallTotalYuan(int64_t count, int64_t multiple, int64_t chase, int64_t betYuan) {
  const int64_t periods = chase < 0 ? 1 : chase + 1;
  auto total = timesChecked(std::max<int64_t>(count, 0), std::max<int64_t>(multiple, 0));
  if (total) total = timesChecked(*total, periods);
  if (total) total = timesChecked(*total, std::max<int64_t>(betYuan, 0));
  return total;
}

// Takes its own copy, so sorting leaves the caller's order alone. The buffer holds even the
// longest int with its sign.
std::string twoDigitJoined(std::vector<int> numbers) {
  std::sort(numbers.begin(), numbers.end());
  std::string out;
  for (int n : numbers) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", n);
    if (!out.empty()) out += ",";
    out += digits;
  }
  return out;
}

int64_t leadingInteger(std::string_view text) {
  size_t at = text.find_first_not_of(" \t\n");
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  // The sign is compared first and then stepped over, so the digits start at the next character.
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  int64_t value = 0;
  // The limit is tested before each step, so value * 10 + 9 still fits. Reading stops at the first
  // character that is not a digit: "12a" gives 12.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // A number beyond 64 bits stays at the largest: it is far above every limit anyway.
    if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

// The result has at least one part: an empty text gives one empty string, and "01,,02" gives three
// parts with an empty one in the middle.
std::vector<std::string> splitBalls(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(',', start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::string twoZoneCountLine(const TwoZoneGame& game, int64_t front, int64_t back, int64_t betYuan) {
  const int64_t count = twoZoneBetCount(game, front, back);
  return "摇晃手机 ，帮你机选一注！您选择了" + std::to_string(count) + "注,共" + std::to_string(count * betYuan) + "元";
}

std::string colorBallCountLine(int64_t red, int64_t blue) { return twoZoneCountLine(kColorBallGame, red, blue, kBetYuan); }

void ColorBallBets::append(std::string red, std::string blue, std::string count, std::string type) {
  red_array.push_back(std::move(red));
  blue_array.push_back(std::move(blue));
  zhuShu_array.push_back(std::move(count));
  betType_Array.push_back(std::move(type));
}

// One bounds check serves all four lists because they have equal lengths.
bool ColorBallBets::replace(size_t i, std::string red, std::string blue, std::string count, std::string type) {
  if (i >= size()) return false;
  red_array[i] = std::move(red);
  blue_array[i] = std::move(blue);
  zhuShu_array[i] = std::move(count);
  betType_Array[i] = std::move(type);
  return true;
}

// Later bets move down by one, so an index kept from before the removal may now name another bet.
bool ColorBallBets::remove(size_t i) {
  if (i >= size()) return false;
  const auto at = static_cast<std::ptrdiff_t>(i);
  red_array.erase(red_array.begin() + at);
  blue_array.erase(blue_array.begin() + at);
  zhuShu_array.erase(zhuShu_array.begin() + at);
  betType_Array.erase(betType_Array.begin() + at);
  return true;
}

void ColorBallBets::clear() {
  red_array.clear();
  blue_array.clear();
  zhuShu_array.clear();
  betType_Array.clear();
}

// A count text without a leading number, or with a negative one, adds nothing.
int64_t ColorBallBets::totalCount() const {
  int64_t total = 0;
  for (const auto& count : zhuShu_array) total += std::max<int64_t>(leadingInteger(count), 0);
  return total;
}

// The type goes before the count here, while append takes the count first. Seven red and two blue
// balls end in "-02-14".
std::string ColorBallBets::betText() const {
  std::string out;
  for (size_t i = 0; i < size(); ++i) {
    if (i > 0) out += "a";
    out += red_array[i] + "#" + blue_array[i] + "-" + betType_Array[i] + "-" + zhuShu_array[i];
  }
  return out;
}

// The front zone is checked first, so a selection short in both zones gets the front zone's
// refusal.
ColorBallConfirm confirmTwoZone(const TwoZoneGame& game, const std::vector<std::string>& front,
                                const std::vector<std::string>& back) {
  ColorBallConfirm out;
  if (front.size() < static_cast<size_t>(game.minFront)) {
    out.refusal = game.frontTooFew;
    return out;
  }
  if (back.size() < static_cast<size_t>(game.minBack)) {
    out.refusal = game.backTooFew;
    return out;
  }
  const int64_t count =
      twoZoneBetCount(game, static_cast<int64_t>(front.size()), static_cast<int64_t>(back.size()));
  // The ceiling itself is still allowed: 16 red and 1 blue cost 16016 and pass, a second blue
  // doubles that to 32032 and is refused.
  if (count * kBetYuan > kCeilingYuan) {
    out.refusal = "单注金额不能超过2万元";
    return out;
  }
  // Sorting works on the integer values, so the order in which the balls were picked does not show
  // in the bet.
  auto numbers = [](const std::vector<std::string>& texts) {
    std::vector<int> values;
    for (const auto& t : texts) values.push_back(static_cast<int>(leadingInteger(t)));
    return twoDigitJoined(std::move(values));
  };
  ColorBallPick pick;
  pick.red = numbers(front);
  pick.blue = numbers(back);
  // A single bet has exactly the minimum in both zones. Six red and two blue balls are already a
  // multiple bet, of 2.
  const bool single =
      front.size() == static_cast<size_t>(game.minFront) && back.size() == static_cast<size_t>(game.minBack);
  pick.count = single ? 1 : count;
  pick.type = single ? kSingleBet : kMultipleBet;
  pick.line = std::string(single ? "单式:" : "复式:") + pick.red + "|" + pick.blue;
  out.pick = std::move(pick);
  return out;
}

ColorBallConfirm confirmColorBall(const std::vector<std::string>& red, const std::vector<std::string>& blue) {
  return confirmTwoZone(kColorBallGame, red, blue);
}

}  // namespace nvx::lottery::ssq
