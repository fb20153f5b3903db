// The nine number games a number-game bet list ("DigitalLotteryBetViewController") serves, by
// their catalogue style 0 to 8: the list's title, the game's id and name, the play code and the
// play name of each play (subStateIndex), how an entry is shown on its row, and the bet text an
// order carries.
//
// An entry is "numbers-kind-count": the picking screen's numbers (positions joined by "#", the
// numbers of a position by ","), "01" for one bet or "02" for more, and its bets in decimal. The
// list trusts the count only as far as it reads: a count that is no decimal number counts 0.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nvx::lottery::highfreq {

// The high-frequency game (时时彩) and its play 大小单双, whose order carries "," for "#".
inline constexpr int32_t kHighFreqStyle = 8;
inline constexpr const char* kHighFreqLotteryId = "006";
inline constexpr const char* kBigSmallOddEvenCode = "30";

struct DigitalLotteryGame {
  const char* title;        // "时时彩投注列表"
  const char* lotteryId;    // "006"
  const char* lotteryName;  // "时时彩", as the multi-pay screen names it
  const char* rowName;      // the second line of a single-play game's rows
};

// The game of a style; nothing outside 0 to 8.
std::optional<DigitalLotteryGame> digitalLotteryGame(int32_t style);
// The play code the order carries; "01" for a play the game does not have.
std::string digitalPlayCode(int32_t style, int32_t subStateIndex);
// The second line of a row: the play's (or for single-play games the game's) name.
std::string digitalPlayName(int32_t style, int32_t subStateIndex);

// The parts of a text between separators (an empty text is one empty part).
std::vector<std::string> splitDigitalText(const std::string& text, char separator);

// The bets of one entry (its third field), 0 when that is not a whole decimal number.
int64_t digitalEntryBets(const std::string& entry);
// The sum over all entries, saturating rather than wrapping.
int64_t digitalEntriesBets(const std::vector<std::string>& entries);

struct DigitalEntryLines {
  std::string first;
  std::string second;
};
// The two lines of an entry's row.
DigitalEntryLines digitalEntryLines(int32_t style, int32_t subStateIndex, const std::string& entry);

// The order's bet text: the entries joined by "a" in list order; 大小单双 of the high-frequency
// game carries "," where its entries have "#".
std::string digitalOrderBets(int32_t style, int32_t subStateIndex, const std::vector<std::string>& entries);

}  // namespace nvx::lottery::highfreq
