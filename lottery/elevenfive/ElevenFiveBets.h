// The rules of 11-choose-5 ("107", balls 01 to 11) as its picking screen applies them: eight
// plays (前一 and 任选二 to 任选八) with their texts and least numbers, the bets a selection
// makes, the numbers text of a pick, what 确认 makes of a selection and what 机选 draws, and the
// list of picks the bet list shows. Counts are exact 64-bit integers: 前一 counts one bet a
// ball, 任选k the k-ball combinations of the selection.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nvx::lottery::elevenfive {

inline constexpr int kPlayCount = 8;
inline constexpr int kBallCount = 11;
// Every pick is written with this bet type.
inline constexpr const char* kPickType = "02";
// The price of a bet.
inline constexpr int64_t kElevenFiveBetYuan = 2;

struct ElevenFivePlay {
  const char* listRow;      // "前一:奖金13元"
  const char* title;        // "11选5-前一"
  const char* explanation;  // one line, or two for plays 5 to 7
  const char* prize;        // "奖金:13元"
  int least;                // balls a pick needs at least; also how many 机选 draws
  const char* ballName;     // the name of a pick made on the balls
  const char* randomName;   // the name of a pick made by 机选
};
// Play 0 to 7; any other number is play 0.
const ElevenFivePlay& elevenFivePlay(int play);
// Whether the play's explanation takes two lines.
bool elevenFiveTallExplanation(int play);

// Bets of a selection of n distinct balls: 前一 n, 任选k C(n, k) (0 below k); 0 for n < 0.
int64_t elevenFiveBetCount(int play, int64_t balls);

// The picking screen's count of a selection of 0-based indices under a play, as the other
// games' picking screens count theirs: "您选择了<bets>注,共<bets x price>元".
std::string elevenFiveSelectionText(int play, const std::vector<std::string>& selection);

// The numbers text of a selection of 0-based indices ("0" to "10"): ascending, two digits each,
// joined by ","; duplicates and texts that are no ball are left out.
std::string elevenFiveNumbers(const std::vector<std::string>& selection);

struct ElevenFivePick {
  std::string name;
  std::string numbers;
  std::string type;
  std::string count;
  bool operator==(const ElevenFivePick&) const = default;
};

// What 确认 makes of the selection: the pick, or the alert title that refuses it.
struct ElevenFiveConfirm {
  std::optional<ElevenFivePick> pick;
  std::string refusal;
};
ElevenFiveConfirm confirmElevenFive(int play, const std::vector<std::string>& selection);

// 机选: the play's least number of distinct balls, one bet.
ElevenFivePick randomElevenFivePick(int play);

// The picks, four parallel lists, index 0 the oldest.
struct ElevenFivePicks {
  std::vector<std::string> _mutableArray;  // names
  std::vector<std::string> pin_Array;      // numbers texts
  std::vector<std::string> betType_Array;  // bet types
  std::vector<std::string> zhushu_array;   // bets, decimal text

  size_t size() const { return pin_Array.size(); }
  void append(const ElevenFivePick& pick);
  // Replaces pick i; false (nothing changes) when there is none.
  bool replace(size_t i, const ElevenFivePick& pick);
  bool remove(size_t i);
  ElevenFivePick pick(size_t i) const;
};

}  // namespace nvx::lottery::elevenfive
