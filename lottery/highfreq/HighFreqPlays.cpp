/*
 * Counts, checks, writes, reads back and randomly fills selections for the nine plays, driven by
 * one table that holds a play's texts and the digit rows it shows. Bet counting and entry writing
 * both split the selection through rowsOf(), so they agree on which balls belong to the play. The
 * refusal check and the entry writer take the bet count as an argument and do not recount, so the
 * caller has to pass the count of the same selection. Nothing is kept between calls.
 */
#include "lottery/highfreq/HighFreqPlays.h"

#include <algorithm>
#include <array>

#include "lottery/highfreq/DigitalLotteryGames.h"

namespace nvx::lottery::highfreq {

namespace {

struct HighFreqPlayInfo {
  const char* name;
  const char* rule;
  const char* prize;
  // The digit rows shown (first row index, how many), or 0 rows for the single or attribute rows.
  int32_t firstRow;
  int32_t rows;
};

// The position in this table is the play's number, so its order must match the HighFreqPlay
// values. A play with first row 3 and 2 rows uses the selection values 300 to 409.
constexpr std::array<HighFreqPlayInfo, kHighFreqPlayCount> kHighFreqPlayInfos = {{
    {"大小单双", "每位各选1个号码投注，所选号码与开奖的个位十位号码性质按位置相符即中奖！", "奖金4元", 0, 2},
    {"一星直选", "至少选择一个号码投注，命中开奖号码的个位即中奖！", "奖金10元", 0, 0},
    {"二星直选", "个、十位各选1个或多个号码投注，按位置分别命中开奖号码的个，十位即中奖！", "奖金100元", 3, 2},
    {"二星组选", "选择两个或多个号码投注，命中开奖号码的个，十位号码即中奖！（开出对子不算中奖）", "奖金50元", 0, 0},
    {"三星直选", "个、十、百位各选1个或多个号码投注，按位置分别命中开奖号码的个、十、百位即中奖！", "奖金1000元", 2, 3},
    {"三星组三",
     "选择2个或更多号码投注，若档期开奖号码个、十、百位的形态为组三（3个号码有2个相同）且包含了投注号码，即中奖！",
     "奖金320元", 0, 0},
    {"三星组六", "选择3个或更多号码投注，若当期开奖号码个、十、百位的形态为组六（各不相同）且包含了投注号码，即中奖！",
     "奖金160元", 0, 0},
    {"五星直选", "每位各选1个或多个号码投注，按位置全部命中即中奖！", "奖金100000元", 0, 5},
    {"五星通选", "每位选1个或多个号码，按顺序全部猜中，猜中前三或后三，猜中前二或后二都可中奖！", "奖金20000/200/20元", 0, 5},
}};

bool knownPlay(int32_t play) { return play >= 0 && play < kHighFreqPlayCount; }
// Indexes without a range check; callers test knownPlay() first.
const HighFreqPlayInfo& info(int32_t play) { return kHighFreqPlayInfos[static_cast<size_t>(play)]; }

// The selected balls of each shown row, in ascending order.
std::vector<std::vector<int32_t>> rowsOf(int32_t play, const std::set<int32_t>& selection) {
  const HighFreqPlayInfo& p = info(play);
  // At least one row is made even for single-row plays, so that rows[0] exists for
  // highFreqBetCount().
  std::vector<std::vector<int32_t>> rows(static_cast<size_t>(std::max(p.rows, 1)));
  for (int32_t v : selection) {
    // For 二星直选 (first row 3) the value 403 becomes row 4 - 3 = 1 with ball 3, while 101 becomes
    // row -2 and is dropped below. Single-row plays put every value in row 0, whatever its
    // hundreds.
    const int32_t row = p.rows == 0 ? 0 : v / 100 - p.firstRow;
    if (row >= 0 && row < static_cast<int32_t>(rows.size())) rows[static_cast<size_t>(row)].push_back(v % 100);
  }
  return rows;
}

}  // namespace

std::string highFreqPlayName(int32_t play) { return knownPlay(play) ? info(play).name : ""; }

std::string highFreqExplanation(int32_t play) {
  return knownPlay(play) ? std::string(info(play).rule) + "\n" + info(play).prize : "";
}

// 大小单双 has two rows in the table as well, so it has to be excluded by name.
bool highFreqShowsPositions(int32_t play) { return knownPlay(play) && play != kBigSmallOddEven && info(play).rows > 0; }
bool highFreqShowsSingleRow(int32_t play) { return knownPlay(play) && info(play).rows == 0; }

// Multiplying before dividing keeps the steps whole: for 10 over 3 the result goes 8, then 8 x 9 /
// 2 = 36, then 36 x 10 / 3 = 120.
int64_t highFreqChoose(int64_t n, int64_t k) {
  if (k < 0 || n < k) return 0;
  int64_t result = 1;
  // Each partial product is itself a combination, so the division is exact.
  for (int64_t i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

int64_t highFreqBetCount(int32_t play, const std::set<int32_t>& selection) {
  if (!knownPlay(play)) return 0;
  const auto rows = rowsOf(play, selection);
  const auto n = static_cast<int64_t>(rows[0].size());
  switch (play) {
    case kOneStarDirect: return n;
    case kTwoStarGroup: return highFreqChoose(n, 2);
    // One digit is doubled and another stands alone, so the order of the two matters: 3 digits
    // give 3 x 2 = 6 bets. Zero or one digit gives 0.
    case kThreeStarGroupThree: return n * (n - 1);
    case kThreeStarGroupSix: return highFreqChoose(n, 3);
    default: break;
  }
  // The remaining plays multiply the sizes of their rows, so a single empty row makes the count 0.
  int64_t bets = 1;
  for (const auto& row : rows) bets *= static_cast<int64_t>(row.size());
  return bets;
}

// The play's own limits come before the general ones, so their messages win. Seven digits of 二星组选
// give 21 bets and eight give 28, so 22 separates them. 五星通选 exceeds one bet as soon as a filled
// selection has a second digit in some place.
std::optional<std::string> highFreqConfirmRefusal(int32_t play, int64_t bets) {
  if (play == kTwoStarGroup && bets >= 22) return kTooManyTwoStarGroup;
  if (play == kFiveStarAll && bets >= 2) return kOneNumberEachPlace;
  if (bets <= 0) return kNoBetSelected;
  // At 2 yuan a bet, 10000 bets are exactly 20,000 yuan and still pass.
  if (bets > 10000) return kOverSingleCeiling;
  return std::nullopt;
}

// Balls come out in ascending order because the selection is a set. An empty row still leaves its
// "#", so the later positions keep their places.
std::string highFreqEntry(int32_t play, const std::set<int32_t>& selection, int64_t bets) {
  std::string numbers;
  if (knownPlay(play)) {
    // 大小单双 writes its attributes 1 to 4.
    const int32_t shift = play == kBigSmallOddEven ? 1 : 0;
    bool firstRow = true;
    for (const auto& row : rowsOf(play, selection)) {
      if (!firstRow) numbers += '#';
      firstRow = false;
      bool firstBall = true;
      for (int32_t ball : row) {
        if (!firstBall) numbers += ',';
        firstBall = false;
        numbers += std::to_string(ball + shift);
      }
    }
  }
  return numbers + (bets < 2 ? "-01-" : "-02-") + std::to_string(bets);
}

// The inverse of highFreqEntry(): it reads the part before the first "-", or the whole text when
// there is none, and ignores kind and count.
std::set<int32_t> highFreqSelectionOfEntry(int32_t play, const std::string& entry) {
  std::set<int32_t> selection;
  if (!knownPlay(play)) return selection;
  const HighFreqPlayInfo& p = info(play);
  const int32_t shift = play == kBigSmallOddEven ? 1 : 0;
  const auto rows = splitDigitalText(entry.substr(0, entry.find('-')), '#');
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const auto& ball : splitDigitalText(rows[r], ',')) {
      // Anything but a single digit is skipped, including the empty part that an empty row yields.
      if (ball.size() != 1 || ball[0] < '0' || ball[0] > '9') continue;
      const int32_t b = ball[0] - '0' - shift;
      // A "0" in 大小单双 would become -1 and land among the values of the row before.
      if (b < 0) continue;
      // The second position of 二星直选 with digit 3 gives 100 x (3 + 1) + 3 = 403.
      selection.insert(100 * (p.firstRow + static_cast<int32_t>(r)) + b);
    }
  }
  return selection;
}

void highFreqTap(int32_t play, std::set<int32_t>& selection, int32_t row, int32_t ball, bool on) {
  const int32_t value = 100 * row + ball;
  if (!on) {
    selection.erase(value);
    return;
  }
  if (play == kBigSmallOddEven) {
    // The row is emptied before the insert below, so the new attribute replaces the old one and
    // the other row stays as it was.
    std::erase_if(selection, [row](int32_t v) { return v / 100 == row; });
  }
  selection.insert(value);
}

// Draws distinct values first and spreads them over the rows afterwards, so position plays do not
// repeat a digit across places either.
std::set<int32_t> highFreqRandomPick(int32_t play, const std::function<int32_t(int32_t bound)>& random) {
  std::set<int32_t> selection;
  if (!knownPlay(play)) return selection;
  const HighFreqPlayInfo& p = info(play);
  int32_t count = 0;
  switch (play) {
    case kBigSmallOddEven:
    case kTwoStarGroup:
    case kThreeStarGroupThree: count = 2; break;
    case kOneStarDirect: count = 1; break;
    case kThreeStarGroupSix: count = 3; break;
    default: count = p.rows; break;
  }
  const int32_t bound = play == kBigSmallOddEven ? 4 : 10;
  std::vector<int32_t> picked;
  // No play needs more values than its bound offers (at most 5 of 10, or 2 of 4), so a free one
  // exists. With a source stuck at 3 and bound 4, the second draw moves on to (3 + 1) % 4 = 0.
  while (static_cast<int32_t>(picked.size()) < count) {
    // A value drawn before gives way to the next one not drawn, so the pick always ends.
    int32_t b = std::clamp(random(bound), 0, bound - 1);
    while (std::find(picked.begin(), picked.end(), b) != picked.end()) b = (b + 1) % bound;
    picked.push_back(b);
  }
  for (size_t i = 0; i < picked.size(); ++i) {
    const int32_t row = p.rows == 0 ? 0 : p.firstRow + static_cast<int32_t>(i);
    selection.insert(100 * row + picked[i]);
  }
  return selection;
}

// Two digits of 三星组三 make 2 x 1 = 2 bets; the other picks make one.
int64_t highFreqRandomPickBets(int32_t play) { return play == kThreeStarGroupThree ? 2 : 1; }

}  // namespace nvx::lottery::highfreq
