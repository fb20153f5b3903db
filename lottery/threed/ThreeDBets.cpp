/*
 * Checks and counts three-digit selections, then keeps the resulting bet rows. A selection goes
 * through confirmThreeD, which refuses it or builds a ThreeDRow with the shared count, name and
 * joining helpers; randomThreeDRow builds the same kind of row without a selection.
 * ThreeDBets::put decides where a row goes, and betText and totalCount read the rows back for an
 * order. The rows live in four parallel vectors, so a change to one must be made to all four at
 * the same index.
 */
#include "lottery/threed/ThreeDBets.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "lottery/core/FBEncryptorAES.h"

namespace nvx::lottery::threed {

namespace {

constexpr const char* kFewestDirect = "至少选择一注号码";
constexpr const char* kAtLeastTwo = "请至少选择2个号码";
constexpr const char* kAtLeastThree = "请至少选择3个号码";
constexpr const char* kAtMostNine = "请最多选择9个号码";
constexpr size_t kMostGroupDigits = 9;

// The digits ascending by value, joined by ",".
std::string joinedAscending(const std::vector<std::string>& digits) {
  // Sorting a copy gives one text for a selection whatever the tap order: {2, 0, 1} becomes
  // "0,1,2".
  std::vector<std::string> sorted = digits;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return std::atoi(a.c_str()) < std::atoi(b.c_str());
  });
  std::string out;
  for (const auto& d : sorted) out += (out.empty() ? "" : ",") + d;
  return out;
}

std::string joinedAscending(const std::vector<int>& digits) {
  std::vector<std::string> texts;
  for (int d : digits) texts.push_back(std::to_string(d));
  return joinedAscending(texts);
}

}  // namespace

// A bet list whose picking screen is gone passes -1 here and so gets the 3D values.
ThreeDGame threeDGame(int32_t paiTh) {
  if (paiTh == kPickThreePaiTh) return {"108", 5, "排列3", 107};
  return {"002", 6, "福彩3D", 108};
}

const char* threeDPlayName(int32_t zuThree) {
  if (zuThree == kGroupThree) return "组三";
  if (zuThree == kGroupSix) return "组六";
  return "直选";
}

const char* threeDRuleText(int32_t zuThree) {
  if (zuThree == kGroupThree) {
    return "选择2个或更多号码投注,若当期开奖号码形态为组三(3个号码有2个相同)且包含投注号码,即中奖!奖金:320元!";
  }
  if (zuThree == kGroupSix) {
    return "选择3个或更多号码投注,若当期开奖号码形态为组六(3个号码各不相同)且包含投注号码,即中奖!奖金:160元!";
  }
  return "每位各选1个或多个号码投注,所选号码与开奖号码一致,且顺序相同,即中奖,单注奖金1000元";
}

int64_t threeDBetCount(int32_t zuThree, int64_t hundreds, int64_t tens, int64_t units) {
  const int64_t n = hundreds;
  // The guards matter for negative counts: n = -1 would otherwise make 2 组三 bets. The division is
  // exact, as three consecutive integers always multiply to a multiple of 6.
  if (zuThree == kGroupSix) return n < 3 ? 0 : n * (n - 1) * (n - 2) / 6;
  if (zuThree == kGroupThree) return n < 2 ? 0 : n * (n - 1);
  return hundreds * tens * units;
}

std::string threeDCountLine(int64_t count) {
  return "您选择了" + std::to_string(count) + "注，共" + std::to_string(count * kBetYuan) + "元";
}

// The group plays read only `hundreds`. Bets are counted from the list sizes and repeats are not
// removed, so each place must hold distinct digits.
ThreeDConfirm confirmThreeD(int32_t zuThree, const std::vector<std::string>& hundreds,
                            const std::vector<std::string>& tens, const std::vector<std::string>& units) {
  const auto n = hundreds.size();
  if (zuThree == kGroupThree || zuThree == kGroupSix) {
    const size_t fewest = zuThree == kGroupThree ? 2 : 3;
    if (n == 0) return {std::nullopt, kFewestDirect};
    if (n < fewest) return {std::nullopt, zuThree == kGroupThree ? kAtLeastTwo : kAtLeastThree};
    if (n > kMostGroupDigits) return {std::nullopt, kAtMostNine};
    const int64_t count = threeDBetCount(zuThree, static_cast<int64_t>(n), 0, 0);
    // Only 组六 with exactly three digits is a single bet (3*2*1/6 = 1). The smallest 组三 selection
    // already makes 2 bets, so that play is "02" throughout.
    const char* type = zuThree == kGroupSix && count == 1 ? "01" : "02";
    return {ThreeDRow{threeDPlayName(zuThree), joinedAscending(hundreds), type, count}, {}};
  }
  if (hundreds.empty() || tens.empty() || units.empty()) return {std::nullopt, kFewestDirect};
  const bool multiple = hundreds.size() > 1 || tens.size() > 1 || units.size() > 1;
  const int64_t count = threeDBetCount(kDirect, static_cast<int64_t>(hundreds.size()), static_cast<int64_t>(tens.size()),
                                       static_cast<int64_t>(units.size()));
  return {ThreeDRow{"直选", joinedAscending(hundreds) + "| " + joinedAscending(tens) + "| " + joinedAscending(units),
                    multiple ? "02" : "01", count},
          {}};
}

const char* threeDPlayCode(int32_t paiTh, int32_t zuThree) {
  const bool pickThree = paiTh == kPickThreePaiTh;
  if (zuThree == kGroupThree) return pickThree ? "03" : "02";
  if (zuThree == kGroupSix) return pickThree ? "04" : "03";
  return "01";
}

std::optional<int64_t> threeDTotalYuan(int64_t count, int64_t multiple, int64_t chase) {
  int64_t total = kBetYuan;
  // The draw itself counts beside the chased ones, hence chase + 1: 3 bets, multiple 5, chase 2
  // run 2, 6, 30, 90.
  for (int64_t factor : {count, multiple, chase < 0 ? 0 : chase + 1}) {
    if (__builtin_mul_overflow(total, std::max<int64_t>(factor, 0), &total)) return std::nullopt;
  }
  return total;
}

int64_t threeDNumber(const std::string& text) {
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would turn a good number
  // into 0.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == ERANGE ? 0 : static_cast<int64_t>(value);
}

ThreeDRow randomThreeDRow(int32_t zuThree) {
  // The fixed counts 1 and 2 agree with threeDBetCount for three and two distinct digits.
  if (zuThree == kGroupSix) return {"组六", joinedAscending(FBEncryptorAES::randomNumbersWithQuantity(3, 10, 0)), "01", 1};
  if (zuThree == kGroupThree) return {"组三", joinedAscending(FBEncryptorAES::randomNumbersWithQuantity(2, 10, 0)), "02", 2};
  std::string numbers;
  // Each place is drawn by its own call, so a digit may repeat across places.
  for (int place = 0; place < 3; ++place) {
    numbers += (place ? "| " : "") + std::to_string(FBEncryptorAES::randomNumbersWithQuantity(1, 10, 0).at(0));
  }
  return {"直选", numbers, "01", 1};
}

void ThreeDBets::append(const ThreeDRow& row) {
  _mutableArray.push_back(row.play);
  pin_Array.push_back(row.numbers);
  betType_Array.push_back(row.type);
  zhushu_array.push_back(std::to_string(row.count));
}

// put relies on the false result to append the row instead of losing it.
bool ThreeDBets::replace(size_t i, const ThreeDRow& row) {
  if (i >= size()) return false;
  _mutableArray[i] = row.play;
  pin_Array[i] = row.numbers;
  betType_Array[i] = row.type;
  zhushu_array[i] = std::to_string(row.count);
  return true;
}

bool ThreeDBets::remove(size_t i) {
  if (i >= size()) return false;
  const auto at = static_cast<std::ptrdiff_t>(i);
  _mutableArray.erase(_mutableArray.begin() + at);
  pin_Array.erase(pin_Array.begin() + at);
  betType_Array.erase(betType_Array.begin() + at);
  zhushu_array.erase(zhushu_array.begin() + at);
  return true;
}

void ThreeDBets::clear() {
  _mutableArray.clear();
  pin_Array.clear();
  betType_Array.clear();
  zhushu_array.clear();
}

// Throws std::out_of_range for a missing row, where replace and remove return false.
ThreeDRow ThreeDBets::row(size_t i) const {
  return {_mutableArray.at(i), pin_Array.at(i), betType_Array.at(i), std::strtoll(zhushu_array.at(i).c_str(), nullptr, 10)};
}

int64_t ThreeDBets::totalCount() const {
  int64_t total = 0;
  for (const auto& count : zhushu_array) total += std::max<int64_t>(threeDNumber(count), 0);
  return total;
}

std::string ThreeDBets::betText() const {
  std::string out;
  for (size_t i = 0; i < size(); ++i) {
    std::string numbers = pin_Array[i];
    // Works on a copy, so the stored text keeps its "| ". The loop ends because "#" never forms a
    // new match; group rows have no "| " and pass unchanged.
    for (size_t at; (at = numbers.find("| ")) != std::string::npos;) numbers.replace(at, 2, "#");
    out += (i ? "a" : "") + numbers + "-" + betType_Array[i] + "-" + zhushu_array[i];
  }
  return out;
}

void ThreeDBets::put(const ThreeDRow& row, int32_t zuThree, bool popBool, int32_t zuHeNum, std::optional<size_t> edited) {
  // The play is compared before the edit: once the rows are cleared, the edited index points at
  // nothing, so the new row is appended as the only one. With popBool false, neither zuHeNum nor
  // edited is considered.
  if (popBool && zuHeNum != zuThree) {
    clear();
  } else if (popBool && edited && replace(*edited, row)) {
    return;
  }
  append(row);
}

}  // namespace nvx::lottery::threed
