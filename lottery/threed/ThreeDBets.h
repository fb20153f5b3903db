// The rules of the two three-digit draw games, 3D and pick-3, as their picking screen and bet
// list apply them: three plays (直选 a digit or more in each of three places, 组三 2 to 9 digits,
// 组六 3 to 9 digits), the bets a selection makes, the numbers text and type code of a bet row, a
// random row per play, and where a new row goes among the rows the list holds (one play only).
// Counts are exact 64-bit integers; a bet costs 2 yuan.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nvx::lottery::threed {

// The plays, as `zuThree` numbers them.
inline constexpr int32_t kDirect = 1;      // 直选
inline constexpr int32_t kGroupThree = 3;  // 组三
inline constexpr int32_t kGroupSix = 6;    // 组六
inline constexpr int64_t kBetYuan = 2;
inline constexpr int32_t kPickThreePaiTh = 30;

// What the hall's `paiTh` chooses: pick-3 for 30, 3D for anything else.
struct ThreeDGame {
  const char* lotteryId;  // "108" / "002"
  int32_t hallStyle;      // whose current period the screen takes: 5 / 6
  const char* title;      // "排列3" / "福彩3D"
  int32_t zero;           // the help page: 107 / 108
};
ThreeDGame threeDGame(int32_t paiTh);

// The play's name on a bet row ("直选", "组三", "组六") and its rule text; a number that is no
// play counts as 直选.
const char* threeDPlayName(int32_t zuThree);
const char* threeDRuleText(int32_t zuThree);

// Bets of a selection: 直选 the product of the three places' counts, 组三 n(n-1), 组六
// n(n-1)(n-2)/6 of the first place's count n.
int64_t threeDBetCount(int32_t zuThree, int64_t hundreds, int64_t tens, int64_t units);
// "您选择了%i注，共%i元".
std::string threeDCountLine(int64_t count);

// One bet row: its play name, numbers text, type code ("01" single, "02" multiple) and bets.
struct ThreeDRow {
  std::string play;
  std::string numbers;
  std::string type;
  int64_t count = 0;
  bool operator==(const ThreeDRow&) const = default;
};

// What 确认 makes of the selection (digits "0" to "9" as tapped): the row, or the alert that
// refuses it.
struct ThreeDConfirm {
  std::optional<ThreeDRow> row;
  std::string refusal;
};
ThreeDConfirm confirmThreeD(int32_t zuThree, const std::vector<std::string>& hundreds,
                            const std::vector<std::string>& tens, const std::vector<std::string>& units);

// The play code an order of rows of play zuThree carries: 3D 直选 "01", 组三 "02", 组六 "03";
// pick-3 "01", "03", "04". A number that is no play counts as 直选.
const char* threeDPlayCode(int32_t paiTh, int32_t zuThree);

// count x multiple x (chase + 1) x 2 yuan, or nothing when the product leaves 64 bits (far above
// any ceiling). Negative factors count as 0.
std::optional<int64_t> threeDTotalYuan(int64_t count, int64_t multiple, int64_t chase);

// The integer a decimal text starts with (after blanks and a sign), 0 for anything else.
int64_t threeDNumber(const std::string& text);

// A random row of the play (机选): 组六 three distinct digits, 组三 two, 直选 three independent.
ThreeDRow randomThreeDRow(int32_t zuThree);

// The bet rows: four parallel lists, index 0 the oldest, as the picking screen owns them and
// the bet list reads and edits them.
struct ThreeDBets {
  std::vector<std::string> _mutableArray;  // play names
  std::vector<std::string> pin_Array;      // numbers texts
  std::vector<std::string> betType_Array;  // type codes
  std::vector<std::string> zhushu_array;   // bets, decimal text

  size_t size() const { return pin_Array.size(); }
  bool empty() const { return pin_Array.empty(); }
  void append(const ThreeDRow& row);
  // Replaces row i; false (nothing changes) when there is none.
  bool replace(size_t i, const ThreeDRow& row);
  bool remove(size_t i);
  void clear();
  ThreeDRow row(size_t i) const;
  // The sum of the rows' bets.
  int64_t totalCount() const;
  // The rows as an order lists them, the oldest first: "numbers-type-count" with each "| " of the
  // numbers written "#", joined by "a" ("1,2#3#4-02-2a5#6#7-01-1").
  std::string betText() const;

  // Where a new row of play zuThree goes, given what the bet list says: whether it held rows when
  // the user left it (popBool), the play of those rows (zuHeNum) and the row being edited, if
  // any (only 确认 edits; 机选 passes none). Rows of another play are dropped first: the list
  // holds one play only.
  void put(const ThreeDRow& row, int32_t zuThree, bool popBool, int32_t zuHeNum, std::optional<size_t> edited);
};

}  // namespace nvx::lottery::threed
