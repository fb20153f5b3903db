/*
 * Turns a selection of index texts into bet counts, numbers texts and picks, following the rules
 * in the play table. Counting, the numbers text and confirming all read the selection through
 * selectedBalls, so they agree on which balls count. ElevenFivePicks stores the resulting picks in
 * four vectors that must stay equally long, as one index addresses all of them.
 */
#include "lottery/elevenfive/ElevenFiveBets.h"

#include <algorithm>
#include <set>

#include "lottery/core/FBEncryptorAES.h"
#include "platform/foundation/Strings.h"

namespace nvx::lottery::elevenfive {

namespace {

// The position is the play number, and each row's least is that number plus one.
// elevenFiveTallExplanation and the list's row texts rely on this order, so a moved row changes
// what they mean.
constexpr ElevenFivePlay kElevenFivePlays[kPlayCount] = {
    {"前一:奖金13元", "11选5-前一", "至少选中1个号码投注,命中开奖号码第1位即中奖!", "奖金:13元", 1, "前一", "前1"},
    {"任选二:奖金6元", "11选5-任选二", "至少选择2个号码投注,命中任意2位即中奖!", "奖金:6元", 2, "任选2", "任选2"},
    {"任选三:奖金19元", "11选5-任选三", "至少选择3个号码投注,命中任意3位即中奖!", "奖金:19元", 3, "任选3", "任选3"},
    {"任选四:奖金78元", "11选5-任选四", "至少选择4个号码投注,命中任意4位即中奖!", "奖金:78元", 4, "任选4", "任选4"},
    {"任选五:奖金540元", "11选5-任选五", "至少选择5个号码投注,全部命中即中奖!", "奖金:540元", 5, "任选5", "任选5"},
    {"任选六:奖金90元", "11选5-任选六", "至少选择6个号码投注,选号中任意5位与开奖号码一致即中奖!", "奖金:90元", 6,
     "任选6", "任选6"},
    {"任选七:奖金26元", "11选5-任选七", "至少选择7个号码投注,选号中任意5位与开奖号码一致即中奖!", "奖金:26元", 7,
     "任选7", "任选7"},
    {"任选八:奖金9元", "11选5-任选八", "选择8个号码投注,选号中任意5位与开奖号码一致即中奖!", "奖金:9元", 8, "任选8",
     "任选8"},
};

constexpr const char* kNoPick = "至少选择一注号码";
constexpr const char* kTwoAtLeast = "请至少选择两个号码";
constexpr const char* kLeastBalls = "您最少选%d个号码";

std::string twoDigits(int ball) { return (ball < 10 ? "0" : "") + std::to_string(ball); }

// The distinct balls (1 to 11) of a selection of 0-based index texts, ascending.
std::set<int> selectedBalls(const std::vector<std::string>& selection) {
  std::set<int> balls;
  for (const auto& text : selection) {
    // At most two digits get through, so stoi can neither throw nor overflow.
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const int index = std::stoi(text);
    // "10" becomes ball 11 and "11" is dropped; "1" and "01" are the same ball 2, which the set
    // keeps once.
    if (index < kBallCount) balls.insert(index + 1);
  }
  return balls;
}

// The alert's text with its one "%d" filled in.
std::string withNumber(std::string text, int number) {
  if (const auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

std::string joinedBalls(const std::set<int>& balls) {
  std::string text;
  for (int ball : balls) text += (text.empty() ? "" : ",") + twoDigits(ball);
  return text;
}

}  // namespace

const ElevenFivePlay& elevenFivePlay(int play) {
  return kElevenFivePlays[play >= 0 && play < kPlayCount ? play : 0];
}

bool elevenFiveTallExplanation(int play) { return play >= 5 && play < kPlayCount; }

// Five balls make 5 bets under play 0 and C(5, 3) = 10 under play 2. More than 11 balls count as 0
// bets.
int64_t elevenFiveBetCount(int play, int64_t balls) {
  if (balls < 0 || balls > kBallCount) return 0;
  const ElevenFivePlay& rules = elevenFivePlay(play);
  if (rules.least == 1) return balls;
  return FBEncryptorAES::combinations(rules.least, static_cast<int>(balls));
}

std::string elevenFiveNumbers(const std::vector<std::string>& selection) { return joinedBalls(selectedBalls(selection)); }

std::string elevenFiveSelectionText(int play, const std::vector<std::string>& selection) {
  const int64_t bets = elevenFiveBetCount(play, static_cast<int64_t>(selectedBalls(selection).size()));
  return "您选择了" + std::to_string(bets) + "注,共" + std::to_string(bets * kElevenFiveBetYuan) + "元";
}

// The checks run from the most specific message to the general one. No ball under plays 0 and 1
// asks for a bet, one ball under play 1 asks for two, and from play 2 on the text names the
// minimum: two balls under play 3 give "您最少选4个号码".
ElevenFiveConfirm confirmElevenFive(int play, const std::vector<std::string>& selection) {
  const auto balls = selectedBalls(selection);
  const ElevenFivePlay& rules = elevenFivePlay(play);
  const auto n = static_cast<int64_t>(balls.size());
  if (rules.least <= 2 && n == 0) return {std::nullopt, platform::Strings::localized(kNoPick)};
  if (rules.least == 2 && n == 1) return {std::nullopt, platform::Strings::localized(kTwoAtLeast)};
  if (n < rules.least) {
    return {std::nullopt, withNumber(platform::Strings::localized(kLeastBalls), rules.least)};
  }
  // Under play 1 the selection "4", "0", "10" becomes numbers "01,05,11" with count "3", since
  // C(3, 2) = 3.
  return {ElevenFivePick{rules.ballName, joinedBalls(balls), kPickType, std::to_string(elevenFiveBetCount(play, n))}, {}};
}

// Drawing exactly the least number of balls always makes one bet, C(k, k) = 1, hence the fixed
// count "1".
ElevenFivePick randomElevenFivePick(int play) {
  const ElevenFivePlay& rules = elevenFivePlay(play);
  std::set<int> balls;
  // The drawn numbers are used as 0-based indices, so 1 is added; the set puts them in ascending
  // order.
  for (int index : FBEncryptorAES::randomNumbersWithQuantity(rules.least, kBallCount, 0)) balls.insert(index + 1);
  return {rules.randomName, joinedBalls(balls), kPickType, "1"};
}

void ElevenFivePicks::append(const ElevenFivePick& pick) {
  _mutableArray.push_back(pick.name);
  pin_Array.push_back(pick.numbers);
  betType_Array.push_back(pick.type);
  zhushu_array.push_back(pick.count);
}

// The bound comes from pin_Array alone, so the other three vectors must have the same length for
// these writes to be valid.
bool ElevenFivePicks::replace(size_t i, const ElevenFivePick& pick) {
  if (i >= size()) return false;
  _mutableArray[i] = pick.name;
  pin_Array[i] = pick.numbers;
  betType_Array[i] = pick.type;
  zhushu_array[i] = pick.count;
  return true;
}

// Later picks move down by one: after removing 1 of 0 to 3, the former 2 is at 1. An index kept
// from before may then mean another pick.
bool ElevenFivePicks::remove(size_t i) {
  if (i >= size()) return false;
  const auto at = static_cast<std::ptrdiff_t>(i);
  _mutableArray.erase(_mutableArray.begin() + at);
  pin_Array.erase(pin_Array.begin() + at);
  betType_Array.erase(betType_Array.begin() + at);
  zhushu_array.erase(zhushu_array.begin() + at);
  return true;
}

// Returns a copy; an index past the end gives a pick whose four texts are empty.
ElevenFivePick ElevenFivePicks::pick(size_t i) const {
  if (i >= size()) return {};
  return {_mutableArray[i], pin_Array[i], betType_Array[i], zhushu_array[i]};
}

}  // namespace nvx::lottery::elevenfive
