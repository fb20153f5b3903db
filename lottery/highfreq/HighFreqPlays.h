// The high-frequency game's nine plays as its picking screen ("ConstantlyLotteryViewController")
// counts, checks and writes them. A selection is a set of values 100 x row + ball: the digit rows
// 万位 0 to 个位 4 (also when a play shows only some of them), the attribute rows 十位 0 and 个位 1
// with balls 0 大, 1 小, 2 单, 3 双, and the single row 0.
//
// Bets are counted exactly in 64 bits (a combination is an integer product over a factorial, never
// a rounded float), and the 20,000-yuan ceiling is checked on that count.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nvx::lottery::highfreq {

enum HighFreqPlay : int32_t {
  kBigSmallOddEven = 0,
  kOneStarDirect = 1,
  kTwoStarDirect = 2,
  kTwoStarGroup = 3,
  kThreeStarDirect = 4,
  kThreeStarGroupThree = 5,
  kThreeStarGroupSix = 6,
  kFiveStarDirect = 7,
  kFiveStarAll = 8,
};
inline constexpr int32_t kHighFreqPlayCount = 9;

inline constexpr const char* kTooManyTwoStarGroup = "最多选择7个号码投注";
inline constexpr const char* kOneNumberEachPlace = "每位只能选择一个号码";
inline constexpr const char* kNoBetSelected = "至少选择一注号码";
inline constexpr const char* kOverSingleCeiling = "单注金额不能超过2万元";
inline constexpr const char* kNoBetsCollected = "您没有投注过";

// The play's name ("大小单双"); empty outside 0 to 8.
std::string highFreqPlayName(int32_t play);
// The explanation under the countdown: the rule, a line break, the prize.
std::string highFreqExplanation(int32_t play);

// Whether the play shows digit rows by position, the single row, or the attribute rows.
bool highFreqShowsPositions(int32_t play);
bool highFreqShowsSingleRow(int32_t play);

// n(n-1)...(n-k+1)/k!, 0 when n < k.
int64_t highFreqChoose(int64_t n, int64_t k);
// The bets of a selection in a play; 0 for a play outside 0 to 8.
int64_t highFreqBetCount(int32_t play, const std::set<int32_t>& selection);
// Why "确认" refuses the selection, in the order the checks are made; nothing when it passes.
std::optional<std::string> highFreqConfirmRefusal(int32_t play, int64_t bets);
// The entry "numbers-kind-bets" of a selection written for the play.
std::string highFreqEntry(int32_t play, const std::set<int32_t>& selection, int64_t bets);
// An entry's numbers read back as selection values of the play (for changing it).
std::set<int32_t> highFreqSelectionOfEntry(int32_t play, const std::string& entry);

// Turns ball on or off in row; 大小单双 keeps one attribute a row (the last turned on).
void highFreqTap(int32_t play, std::set<int32_t>& selection, int32_t row, int32_t ball, bool on);

// A random pick of the play from a source of numbers below its bound (distinct digits or
// attributes, one a row where the play has rows), and the bets it is written with.
std::set<int32_t> highFreqRandomPick(int32_t play, const std::function<int32_t(int32_t bound)>& random);
int64_t highFreqRandomPickBets(int32_t play);

}  // namespace nvx::lottery::highfreq
