// The double-colour ball's rules as its picking screen and bet list apply them: red balls 01 to
// 33, blue 01 to 16; r red and b blue make C(r, 6) x b bets of 2 yuan; a selection needs 6 red
// and 1 blue; one selection and one order may cost at most 20,000 yuan.
//
// Counts and amounts are exact 64-bit integers: a selection of 33 red and 16 blue balls, or a
// list's count times a large multiple and chase, must still be seen as above the ceiling rather
// than wrap (a wrapped total could pass it).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nvx::lottery::ssq {

inline constexpr int kRedBalls = 33;
inline constexpr int kBlueBalls = 16;
inline constexpr int kMinRed = 6;
inline constexpr int kMinBlue = 1;
inline constexpr int64_t kBetYuan = 2;
inline constexpr int64_t kCeilingYuan = 20000;
inline constexpr const char* kSingleBet = "01";
inline constexpr const char* kMultipleBet = "02";

// A game of two zones of balls, as its picking screen and bet list count it: f front (red) and b
// back (blue) numbers make C(f, minFront) x C(b, minBack) bets; a selection needs the minimum
// in each zone. The double-colour ball is one (C(r, 6) x b), the super lotto another.
struct TwoZoneGame {
  int frontBalls = kRedBalls;
  int backBalls = kBlueBalls;
  int minFront = kMinRed;
  int minBack = kMinBlue;
  const char* frontTooFew = "红球至少选择6个";
  const char* backTooFew = "篮球至少选择1个";
};
inline constexpr TwoZoneGame kColorBallGame{};

// The bets of f front and b back numbers; 0 below the minimum.
int64_t twoZoneBetCount(const TwoZoneGame& game, int64_t front, int64_t back);
// C(r, 6) x b; 0 below the minimum.
int64_t colorBallBetCount(int64_t red, int64_t blue);
// count x multiple x (chase + 1) x the price of a bet (2 yuan unless said), or nothing when the
// product leaves 64 bits (far above the ceiling anyway). Negative factors count as 0.
std::optional<int64_t> colorBallTotalYuan(int64_t count, int64_t multiple, int64_t chase, int64_t betYuan = kBetYuan);
// Numbers ascending, each with two digits ("01" ... "09", then "10" ...), joined by ",".
std::string twoDigitJoined(std::vector<int> numbers);
// The integer value of a number text as the screens read it: leading blanks, a sign, digits;
// 0 for anything else.
int64_t leadingInteger(std::string_view text);

// The parts of a numbers text, split at ",".
std::vector<std::string> splitBalls(std::string_view text);

// The count line of the picking screen for f front and b back numbers at betYuan a bet.
std::string twoZoneCountLine(const TwoZoneGame& game, int64_t front, int64_t back, int64_t betYuan);
// The count line of the picking screen for r red and b blue balls.
std::string colorBallCountLine(int64_t red, int64_t blue);

// The bets of one list: four parallel lists, one entry per bet, index 0 the oldest.
struct ColorBallBets {
  std::vector<std::string> red_array;
  std::vector<std::string> blue_array;
  std::vector<std::string> zhuShu_array;
  std::vector<std::string> betType_Array;

  size_t size() const { return red_array.size(); }
  bool empty() const { return red_array.empty(); }
  void append(std::string red, std::string blue, std::string count, std::string type);
  // Replaces entry i of all four lists; false (nothing changes) when there is none.
  bool replace(size_t i, std::string red, std::string blue, std::string count, std::string type);
  bool remove(size_t i);
  void clear();
  // The sum of the entries' counts.
  int64_t totalCount() const;
  // "red#blue-type-count" per bet, oldest first, joined by "a".
  std::string betText() const;
};

// What confirming a selection gives: the bet, or the alert that refuses it.
struct ColorBallPick {
  std::string red;
  std::string blue;
  int64_t count = 0;
  std::string type;
  std::string line;  // "单式:red|blue" or "复式:red|blue"
};
struct ColorBallConfirm {
  std::optional<ColorBallPick> pick;
  std::string refusal;  // the alert when there is no pick
};
// Front (red) and back (blue) as the two-digit texts picked (in any order). The ceiling counts 2
// yuan a bet, whatever a bet costs.
ColorBallConfirm confirmTwoZone(const TwoZoneGame& game, const std::vector<std::string>& front,
                                const std::vector<std::string>& back);
ColorBallConfirm confirmColorBall(const std::vector<std::string>& red, const std::vector<std::string>& blue);

}  // namespace nvx::lottery::ssq
