// The lottery's calendar on the server's clock, in Beijing time: which period of each game is on
// sale at a moment, when it closes, which period was drawn last and what it drew. Periods follow
// from the moment alone (never from when the server started), so they run forward across midnight,
// a new year and a restart.
//   - "001" (double-colour ball): drawn Tuesday, Thursday and Sunday; "113" (super lotto): Monday,
//     Wednesday and Saturday; "002" (3D) and "108" (pick-3): every day. Sales close at 20:00 on the
//     draw day; a period is the year and the draw's number in that year ("2013066"; "113" and "108"
//     write the year with two digits: "13066").
//   - "109" (pick-5) every day, "110" (seven stars) Tuesday, Friday and Sunday, both with the
//     year in two digits; "004" (seven happy) Monday, Wednesday and Friday.
//   - "006" (high frequency) and "107" (11-choose-5): a period every 10 minutes from midnight,
//     named by the day and its number in the day ("20130601061").
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/LotteryStandin.h"

namespace standin::lottery {

struct LotteryPeriod {
  std::string period;
  int64_t endMs = 0;  // when its sales close, ms since 1970
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
int64_t lotteryDaysOfCivil(int year, int month, int day);

// The period on sale at nowMs, and the one drawn last before it; nothing for a game without periods.
std::optional<LotteryPeriod> periodOnSale(std::string_view lotteryId, int64_t nowMs);
std::optional<LotteryPeriod> lastDrawnPeriod(std::string_view lotteryId, int64_t nowMs);
// The numbers a period drew, in the form the draw results carry them ("01,05,09,10,20,30#07",
// "03,11,19,25,34#02,09", "3,8,1", "1,2,3,4,5"): the same for the same period, whenever asked.
std::string drawnNumbers(std::string_view lotteryId, std::string_view period);

// total periods in a row: the drawn periods drawn last before nowMs (the oldest first), then the
// one on sale and those after it; none for a game without periods.
std::vector<LotteryPeriod> periodsAround(std::string_view lotteryId, int64_t nowMs, int drawn, int total);

// The hall at nowMs: the five games of the hall and "006", each with the period on sale, its end
// and the time left (football has no period).
std::vector<LotteryStandin::HallGame> hallGamesAt(int64_t nowMs);
// The latest draws at nowMs: the four games the results show and "006".
std::vector<LotteryStandin::DrawRow> drawRowsAt(int64_t nowMs);

}  // namespace standin::lottery
