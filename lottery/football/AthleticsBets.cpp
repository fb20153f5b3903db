/*
 * Counts and prices a football bet slip and writes its order text. Rows, choices and banker flags
 * sit in parallel vectors that addRow grows together, while the pass types are flags sized once
 * from the play. betCount turns the choices into outcome counts for footballBetCount, and
 * totalYuan, withinCeiling and betsText build on that count, worked out afresh at each call. Rows
 * must be added before pass types are toggled, since the number of rows decides which are offered.
 */
#include "lottery/football/AthleticsBets.h"

#include <algorithm>

namespace nvx::lottery::football {

namespace {

// An empty operand gives an empty result, so one overflow anywhere in a chain of these calls
// empties the final value. The wrapped number left in out is never returned.
std::optional<int64_t> footballTimes(std::optional<int64_t> a, std::optional<int64_t> b) {
  int64_t out = 0;
  if (!a || !b || __builtin_mul_overflow(*a, *b, &out)) return std::nullopt;
  return out;
}

std::optional<int64_t> footballPlus(std::optional<int64_t> a, std::optional<int64_t> b) {
  int64_t out = 0;
  if (!a || !b || __builtin_add_overflow(*a, *b, &out)) return std::nullopt;
  return out;
}

}  // namespace

// A result of 7 means indexes 0 to 6, so N runs from 2 to 8.
int32_t footballPassTypes(int32_t playType) {
  switch (playType) {
    case 0: return 7;
    case 1: return 3;
    case 2: return 5;
    default: return 0;
  }
}

AthleticsBetModel AthleticsBetModel::initWithMatchNumStr(std::string matchNum, std::string period,
                                                         std::string homeTeam,
                                                         const std::optional<std::string>& against,
                                                         std::string visitTeam, std::string betInfo) {
  // Only a missing handicap becomes "vs"; an empty string is kept as it is.
  return AthleticsBetModel{std::move(matchNum), std::move(period), std::move(homeTeam), against.value_or("vs"),
                           std::move(visitTeam), std::move(betInfo)};
}

std::string AthleticsBetModel::againstInfo() const { return homeTeamStr + " " + againstStr + " " + visitTeamStr; }

int64_t footballOutcomeCount(const std::string& wireChoices) {
  if (wireChoices.empty()) return 0;
  // One more than the commas: "3,1,0" has two, so 3.
  return 1 + std::count(wireChoices.begin(), wireChoices.end(), ',');
}

std::optional<int64_t> footballBetCount(const std::vector<int64_t>& outcomes, const std::vector<bool>& bankers,
                                        const std::vector<int32_t>& passTypes) {
  int32_t d = 0;
  std::optional<int64_t> b = 1;
  std::vector<int64_t> free;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const int64_t c = std::max<int64_t>(outcomes[i], 0);
    if (i < bankers.size() && bankers[i]) {
      ++d;
      b = footballTimes(b, c);
    } else {
      free.push_back(c);
    }
  }
  int32_t most = 0;
  for (int32_t n : passTypes) most = std::max(most, n - d);
  // e[k]: the sum over every k of the rows so far of the product of their outcome counts. A row
  // of no outcome adds nothing; for any other, e[k - 1] before it is at most e[k] after it, so a
  // sum that leaves 64 bits on the way leaves them at the end too.
  std::vector<std::optional<int64_t>> e(static_cast<size_t>(most) + 1, 0);
  e[0] = 1;
  for (int64_t c : free) {
    if (c == 0) continue;
    // k runs downwards so that e[k - 1] still leaves this row out and no row is multiplied with
    // itself. With free rows 2, 1, 3 and most 2, (e[1], e[2]) goes (2, 0), (3, 2), (6, 11), so 2串1
    // gives 11.
    for (size_t k = e.size() - 1; k >= 1; --k) e[k] = footballPlus(e[k], footballTimes(e[k - 1], c));
  }
  std::optional<int64_t> total = 0;
  for (int32_t n : passTypes) {
    const int32_t k = n - d;
    // Pass types the bankers fill alone are skipped before b is read, so they add 0 even when b
    // has overflowed. most is the largest k, which keeps the index within e.
    if (k <= 0) continue;
    total = footballPlus(total, footballTimes(e[static_cast<size_t>(k)], b));
  }
  return total;
}

// chuan_ takes its size from maxChuanNum_, which must stay declared before it because members are
// initialised in declaration order.
AthleticsBets::AthleticsBets(int32_t playType)
    : playType_(playType),
      maxChuanNum_(footballPassTypes(playType)),
      chuan_(static_cast<size_t>(maxChuanNum_), false) {}

void AthleticsBets::addRow(AthleticsBetModel row, std::string wireChoices) {
  rows_.push_back(std::move(row));
  selected_.push_back(std::move(wireChoices));
  bankers_.push_back(false);
}

int32_t AthleticsBets::danNum() const {
  return static_cast<int32_t>(std::count(bankers_.begin(), bankers_.end(), true));
}

bool AthleticsBets::passTypeOffered(int32_t i) const {
  return i >= 0 && i < maxChuanNum_ && static_cast<size_t>(i) + 2 <= rows_.size();
}

bool AthleticsBets::passTypeLocked(int32_t i) const { return i + 2 <= danNum(); }

bool AthleticsBets::passTypeChosen(int32_t i) const {
  return i >= 0 && i < maxChuanNum_ && chuan_[static_cast<size_t>(i)];
}

bool AthleticsBets::anyPassTypeChosen() const { return std::find(chuan_.begin(), chuan_.end(), true) != chuan_.end(); }

std::vector<int32_t> AthleticsBets::chosenPassTypes() const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < maxChuanNum_; ++i) {
    if (chuan_[static_cast<size_t>(i)]) out.push_back(i + 2);
  }
  return out;
}

bool AthleticsBets::toggleBanker(size_t r) {
  if (r >= bankers_.size()) return false;
  bankers_[r] = !bankers_[r];
  // danNum already sees the new flag. Going from one banker to two locks index 0 (2串1) and clears
  // it; taking a banker away unlocks it but does not choose it again.
  for (int32_t i = 0; i < maxChuanNum_; ++i) {
    if (passTypeLocked(i)) chuan_[static_cast<size_t>(i)] = false;
  }
  return true;
}

bool AthleticsBets::togglePassType(int32_t i) {
  // The range check in passTypeOffered also keeps i a valid index into chuan_.
  if (!passTypeOffered(i) || passTypeLocked(i)) return false;
  chuan_[static_cast<size_t>(i)] = !chuan_[static_cast<size_t>(i)];
  return true;
}

void AthleticsBets::clearPassTypes() { std::fill(chuan_.begin(), chuan_.end(), false); }

bool AthleticsBets::setMultiple(int32_t bei) {
  if (bei < 1 || bei > kFootballMaxMultiple) return false;
  bei_ = bei;
  return true;
}

std::optional<int64_t> AthleticsBets::betCount() const {
  std::vector<int64_t> outcomes;
  outcomes.reserve(selected_.size());
  for (const auto& choices : selected_) outcomes.push_back(footballOutcomeCount(choices));
  return footballBetCount(outcomes, bankers_, chosenPassTypes());
}

std::optional<int64_t> AthleticsBets::totalYuan() const {
  return footballTimes(footballTimes(betCount(), kFootballBetYuan), bei_);
}

bool AthleticsBets::withinCeiling() const {
  auto total = totalYuan();
  return total && *total <= kFootballCeilingYuan;
}

std::string AthleticsBets::betsText() const {
  std::string out;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0) out += ';';
    out += rows_[i].period + rows_[i].matchNumStr + ":" + selected_[i] + ":" + (bankers_[i] ? "1" : "0");
  }
  out += '|';
  bool first = true;
  for (int32_t n : chosenPassTypes()) {
    if (!first) out += ',';
    first = false;
    out += std::to_string(n) + "*1";
  }
  out += "-00-";
  auto count = betCount();
  // An overflowed count is written as 0, like a slip without bets; withinCeiling is false only for
  // the former.
  out += count ? std::to_string(*count) : std::string("0");
  return out;
}

// The first row added, which need not have the earliest day, as rows are not sorted.
std::string AthleticsBets::firstPeriod() const { return rows_.empty() ? std::string() : rows_.front().period; }

std::string AthleticsBets::lastPeriod() const { return rows_.empty() ? std::string() : rows_.back().period; }

}  // namespace nvx::lottery::football
