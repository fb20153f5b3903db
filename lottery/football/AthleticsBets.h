// The football pool's bet list as rules: its rows (one chosen match each), the bankers, the pass
// types, the multiple, the bet count and the order's bets text.
//
// A pass type N串1 asks for every combination of N matches; a banker takes part in every one; a
// combination makes one bet for each way of taking one chosen outcome from each of its matches.
// With d bankers whose outcome counts multiply to B, and free rows F, pass type N counts
// B x e(N - d) over F, e(k) being the sum over every k free rows of the product of their outcome
// counts. The count is built row by row from those sums, never by listing the combinations (40
// rows at 8串1 are 76,904,685 of them), in checked 64-bit arithmetic: a count or total that leaves
// 64 bits is no count, and refused like one above the ceiling, never wrapped under it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nvx::lottery::football {

inline constexpr const char* kFootballLotteryId = "200";
inline constexpr const char* kFootballLotteryName = "竞彩足球";
inline constexpr int64_t kFootballBetYuan = 2;
inline constexpr int64_t kFootballCeilingYuan = 20000;
inline constexpr int32_t kFootballMaxMultiple = 999;

// The pass types of a play: 7 (让球胜平负), 3 (全场比分), 5 (总进球数); 0 for any other play.
// Pass type i (from 0) is (i + 2)串1.
int32_t footballPassTypes(int32_t playType);

// One row of the list: a chosen match as the list shows it.
struct AthleticsBetModel {
  std::string matchNumStr;
  std::string period;        // the match's day, yyyyMMdd
  std::string homeTeamStr;
  std::string againstStr;    // the handicap, "vs" without one
  std::string visitTeamStr;
  std::string betInfo;       // the chosen outcomes as shown ("胜,平", "1:0,胜其他", "0,7+")

  // A match without a handicap shows "vs".
  static AthleticsBetModel initWithMatchNumStr(std::string matchNum, std::string period, std::string homeTeam,
                                               const std::optional<std::string>& against, std::string visitTeam,
                                               std::string betInfo);
  // "home handicap away", as the row's first line shows it.
  std::string againstInfo() const;
};

// The number of outcomes in a wire choice ("3,1" is 2); an empty text holds none.
int64_t footballOutcomeCount(const std::string& wireChoices);

// The sum over the chosen pass types (N values, ascending) of B x e(N - d) (see above), for rows
// with these outcome counts and banker flags; a pass type with N <= d counts nothing. Nothing when
// the count leaves 64 bits.
std::optional<int64_t> footballBetCount(const std::vector<int64_t>& outcomes, const std::vector<bool>& bankers,
                                        const std::vector<int32_t>& passTypes);

// The list's state: the rows with their wire choices and banker flags, the pass types chosen and
// the multiple.
class AthleticsBets {
 public:
  explicit AthleticsBets(int32_t playType = 0);

  void addRow(AthleticsBetModel row, std::string wireChoices);

  int32_t playType() const { return playType_; }
  int32_t maxChuanNum() const { return maxChuanNum_; }
  size_t size() const { return rows_.size(); }
  const AthleticsBetModel& row(size_t i) const { return rows_[i]; }
  const std::string& wireChoices(size_t i) const { return selected_[i]; }
  bool isBanker(size_t i) const { return bankers_[i]; }
  int32_t danNum() const;

  // Pass type i is offered when the rows can fill it ((i + 2) <= rows) and locked while the
  // bankers fill it alone ((i + 2) <= bankers).
  bool passTypeOffered(int32_t i) const;
  bool passTypeLocked(int32_t i) const;
  bool passTypeChosen(int32_t i) const;
  bool anyPassTypeChosen() const;
  // The chosen pass types' N, ascending.
  std::vector<int32_t> chosenPassTypes() const;

  // Toggles the banker flag of row r; every pass type the bankers now lock is unchosen. False
  // for a row that does not exist.
  bool toggleBanker(size_t r);
  // Toggles pass type i unless it is locked or not offered; false when nothing changed.
  bool togglePassType(int32_t i);
  // Every pass type unchosen (leaving the list).
  void clearPassTypes();

  int32_t multiple() const { return bei_; }
  // 1 to 999; anything else keeps the multiple.
  bool setMultiple(int32_t bei);

  // The bets, or nothing when the count leaves 64 bits.
  std::optional<int64_t> betCount() const;
  // 2 yuan x bets x multiple, or nothing when it leaves 64 bits.
  std::optional<int64_t> totalYuan() const;
  // Whether the total is within 20,000 yuan.
  bool withinCeiling() const;

  // The order's bets text: each row as day, match number, ":", wire choices, ":", banker flag,
  // joined by ";", then "|", the chosen pass types as "N*1" joined by ",", "-00-" and the count:
  // "D1N1:3,1:0;D2N2:0:0|2*1-00-2".
  std::string betsText() const;
  // The day of the first row (the payment's issue) and of the last (the order's period).
  std::string firstPeriod() const;
  std::string lastPeriod() const;

 private:
  int32_t playType_;
  int32_t maxChuanNum_;
  std::vector<AthleticsBetModel> rows_;
  std::vector<std::string> selected_;
  std::vector<bool> bankers_;
  std::vector<bool> chuan_;
  int32_t bei_ = 1;
};

}  // namespace nvx::lottery::football
