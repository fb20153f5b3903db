/*
 * Works out lottery periods and their draws from a time and a game id alone, keeping no state
 * between calls. A time is moved to Beijing time and split into a day and the time within it,
 * which select a period by draw weekday or by ten-minute slot. The period's name together with the
 * game id then seeds a generator, so a draw can be rebuilt whenever it is asked for. The lists for
 * the hall, the results and a run of periods are built by repeating these lookups.
 */
#include "standin/lottery/LotteryCalendar.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace standin::lottery {

namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kBeijingMs = 8 * 3600000;
constexpr int64_t kCloseMs = 20 * 3600000;       // sales close at 20:00 on the draw day
constexpr int64_t kHighFreqPeriodMs = 600000;    // "006": every 10 minutes

struct Civil {
  int year, month, day;
};

// The date of a day since 1970-01-01 (proleptic Gregorian calendar).
Civil civilOfDays(int64_t z) {
  // Days are counted from 1 March of year 0, which puts a leap day at the very end of a year.
  // January and February therefore come out as months 10 and 11 of the year before, and the return
  // line adds that year back.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Rounds down where plain division rounds towards zero, so a time before 1970 still lands in its
// own day: -1 ms gives day -1, not day 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A game drawn on some days of the week (0 Sunday ... 6 Saturday).
struct DrawDays {
  std::string_view id;
  std::array<bool, 7> weekdays;
  bool shortYear;  // the period names the year with two digits
};

// Each row needs at least one true weekday, or the searches for a draw day would never end. A game
// found neither here nor in everyTenMinutes has no periods.
constexpr DrawDays kDrawDays[] = {
    {"001", {true, false, true, false, true, false, false}, false},
    {"113", {false, true, false, true, false, false, true}, true},
    {"002", {true, true, true, true, true, true, true}, false},
    {"108", {true, true, true, true, true, true, true}, true},
    {"109", {true, true, true, true, true, true, true}, true},
    {"110", {true, false, true, false, false, true, false}, true},
    {"004", {false, true, false, true, false, true, false}, false},
};

// The games with a period every 10 minutes.
bool everyTenMinutes(std::string_view id) { return id == "006" || id == "107"; }

const DrawDays* drawDaysOf(std::string_view id) {
  for (const auto& game : kDrawDays) {
    if (game.id == id) return &game;
  }
  return nullptr;
}

// 1970-01-01 was a Thursday.
bool drawnOn(const DrawDays& game, int64_t day) { return game.weekdays[static_cast<size_t>(((day + 4) % 7 + 7) % 7)]; }

// The period of the draw on day (days since 1970, Beijing): its year and its number in the year.
LotteryPeriod periodOfDay(const DrawDays& game, int64_t day) {
  const Civil date = civilOfDays(day);
  int number = 0;
  // The draw on day itself is counted, and the count starts again each 1 January. For "001",
  // Sunday 2 June 2013 is the 66th draw, hence "2013066".
  for (int64_t d = lotteryDaysOfCivil(date.year, 1, 1); d <= day; ++d) number += drawnOn(game, d) ? 1 : 0;
  char text[16];
  std::snprintf(text, sizeof text, "%0*d%03d", game.shortYear ? 2 : 4, game.shortYear ? date.year % 100 : date.year,
                number);
  // day * kDayMs is midnight UTC, so the eight hours come off to make 20:00 Beijing time, which is
  // 12:00 UTC.
  return {text, day * kDayMs + kCloseMs - kBeijingMs};
}

LotteryPeriod highFreqPeriod(int64_t day, int64_t index) {
  // index counts from 0 in the day; a negative one is the day before's last.
  while (index < 0) {
    // In the first ten minutes of a day lastDrawnPeriod passes -1, which becomes index 143 of the
    // day before, named 144 and ending at midnight.
    --day;
    index += kDayMs / kHighFreqPeriodMs;
  }
  const Civil date = civilOfDays(day);
  char text[24];
  std::snprintf(text, sizeof text, "%04d%02d%02d%03d", date.year, date.month, date.day, static_cast<int>(index + 1));
  return {text, day * kDayMs + (index + 1) * kHighFreqPeriodMs - kBeijingMs};
}

// A small generator of the same numbers for the same seed (the draw of a period).
class Draw {
 public:
  explicit Draw(std::string_view seed) {
    // The bytes are folded in one after another, so their order matters as well as their values.
    // Changing a constant here or in next() changes the draws of past periods too.
    for (unsigned char c : seed) state_ = (state_ ^ c) * 0x100000001B3ULL;
  }
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // count different numbers of 1..highest, in ascending order, two digits each, joined by ",".
  std::string balls(int count, int highest) {
    std::vector<int> pool(static_cast<size_t>(highest));
    for (int i = 0; i < highest; ++i) pool[static_cast<size_t>(i)] = i + 1;
    for (int i = 0; i < count; ++i) {
      // Slot i is swapped with itself or a later slot, so no number is taken twice. count must not
      // exceed highest, or the remainder would be taken by zero.
      std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(i) + next() % static_cast<uint64_t>(highest - i)]);
    }
    std::sort(pool.begin(), pool.begin() + count);
    std::string out;
    for (int i = 0; i < count; ++i) {
      char n[4];
      std::snprintf(n, sizeof n, "%02d", pool[static_cast<size_t>(i)]);
      out += (i ? "," : "") + std::string(n);
    }
    return out;
  }
  // count digits, joined by ",".
  std::string digits(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(next() % 10);
    return out;
  }

 private:
  uint64_t state_ = 0xCBF29CE484222325ULL;
};

}  // namespace

int64_t lotteryDaysOfCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Gives the days since 1 March: 1 April is month 1, (153 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<LotteryPeriod> periodOnSale(std::string_view id, int64_t nowMs) {
  const int64_t local = nowMs + kBeijingMs;
  const int64_t day = floorDiv(local, kDayMs);
  const int64_t inDay = local - day * kDayMs;
  if (everyTenMinutes(id)) return highFreqPeriod(day, inDay / kHighFreqPeriodMs);
  const DrawDays* game = drawDaysOf(id);
  if (!game) return std::nullopt;
  int64_t d = day;
  // At exactly 20:00 the day's period is already closed, so the search moves on to the next draw
  // day.
  if (!drawnOn(*game, d) || inDay >= kCloseMs) {
    do ++d;
    while (!drawnOn(*game, d));
  }
  return periodOfDay(*game, d);
}

std::optional<LotteryPeriod> lastDrawnPeriod(std::string_view id, int64_t nowMs) {
  const int64_t local = nowMs + kBeijingMs;
  const int64_t day = floorDiv(local, kDayMs);
  const int64_t inDay = local - day * kDayMs;
  if (everyTenMinutes(id)) return highFreqPeriod(day, inDay / kHighFreqPeriodMs - 1);
  const DrawDays* game = drawDaysOf(id);
  if (!game) return std::nullopt;
  int64_t d = day;
  // The exact opposite of the test in periodOnSale: a period becomes the last drawn at the same
  // millisecond it leaves sale.
  if (!drawnOn(*game, d) || inDay < kCloseMs) {
    do --d;
    while (!drawnOn(*game, d));
  }
  return periodOfDay(*game, d);
}

std::string drawnNumbers(std::string_view id, std::string_view period) {
  Draw draw(std::string(id) + ":" + std::string(period));
  if (id == "001") {
    // The reds are drawn in a statement of their own because both calls advance the same
    // generator, and the order of operands within one expression is not fixed.
    const std::string red = draw.balls(6, 33);
    return red + "#" + draw.balls(1, 16);
  }
  if (id == "113") {
    const std::string front = draw.balls(5, 35);
    return front + "#" + draw.balls(2, 12);
  }
  if (id == "004") {
    // Seven of 30 and a special number of the rest.
    const std::string basic = draw.balls(8, 30);
    // Eight two-digit numbers with commas take 23 characters: the first seven fill 0 to 19, the
    // comma at 20 is dropped and the eighth starts at 21.
    return basic.substr(0, 20) + "#" + basic.substr(21);
  }
  if (id == "107") return draw.balls(5, 11);
  if (id == "006" || id == "109") return draw.digits(5);
  if (id == "110") return draw.digits(7);
  // Serves "002" and "108", and also any id not handled above.
  return draw.digits(3);
}

std::vector<LotteryPeriod> periodsAround(std::string_view id, int64_t nowMs, int drawn, int total) {
  std::vector<LotteryPeriod> periods;
  auto on = periodOnSale(id, nowMs);
  if (!on) return periods;
  for (int64_t before = on->endMs; static_cast<int>(periods.size()) < drawn;) {
    // One millisecond before a period closes, the last drawn is the one before it, so each step
    // goes back exactly one period.
    auto last = lastDrawnPeriod(id, before - 1);
    periods.insert(periods.begin(), *last);
    before = last->endMs;
  }
  // Asking at the closing time itself gives the following period. If drawn is at least total,
  // nothing is added here.
  for (auto next = on; static_cast<int>(periods.size()) < total; next = periodOnSale(id, next->endMs)) {
    periods.push_back(*next);
  }
  return periods;
}

std::vector<LotteryStandin::HallGame> hallGamesAt(int64_t nowMs) {
  std::vector<LotteryStandin::HallGame> games;
  for (std::string_view id : {"001", "113", "200", "002", "108", "006"}) {
    const auto period = periodOnSale(id, nowMs);
    // "200" has no period, so it ends now, with an empty name and "0" remaining.
    const int64_t end = period ? period->endMs : nowMs;
    games.push_back({std::string(id), period ? period->period : std::string(), std::to_string(end),
                     std::to_string(end - nowMs)});
  }
  return games;
}

std::vector<LotteryStandin::DrawRow> drawRowsAt(int64_t nowMs) {
  std::vector<LotteryStandin::DrawRow> rows;
  // The prize pool text goes with the row; the client does not show it.
  const std::pair<std::string_view, std::string_view> games[] = {
      {"001", "5000000"}, {"113", "10000000"}, {"006", "0"}, {"002", "1040"}, {"108", "1000"}};
  for (const auto& [id, prize] : games) {
    const auto period = lastDrawnPeriod(id, nowMs);
    if (period) rows.push_back({std::string(id), period->period, std::string(prize), drawnNumbers(id, period->period)});
  }
  return rows;
}

}  // namespace standin::lottery
