/*
 * Stores one match's data and turns the user's choice on it into the text a request carries. Play
 * 0 keeps the choice in three flags, plays 1 and 2 keep it directly in selectString_.
 * getRequestSelectString reads only selectString_, so for play 0 setWinOrFailSelectString must run
 * after the last flag change and before the wire text is taken. style_ decides which of the two
 * isSelected and cancelSelect look at, so it has to be set first.
 */
#include "lottery/football/FootBallModel.h"

namespace nvx::lottery::football {

namespace {

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. from must not be empty: an empty pattern matches at every position and the loop
// would not end.
void replaceEvery(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // An empty separator is found wherever the search starts, so without the check the loop would
  // never move forward; with it the whole text comes back as one part.
  for (size_t at = text.find(separator); !separator.empty() && at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // After a trailing separator start equals text.size(), which substr accepts: "a#" gives "a",
  // then start 2 and the empty rest.
  parts.emplace_back(text.substr(start));
  return parts;
}

std::string_view FootBallModel::playName(int32_t style) {
  switch (style) {
    case kWinOrFail: return "让球胜平负";
    case kScore: return "全场比分";
    case kGoals: return "总进球数";
    default: return {};
  }
}

std::string_view FootBallModel::playCode(int32_t style) {
  switch (style) {
    case kWinOrFail: return "01";
    case kScore: return "04";
    case kGoals: return "02";
    default: return {};
  }
}

// style_ keeps its default 0, which is kWinOrFail, so a match of another play needs setStyle
// before its choice is read.
FootBallModel::FootBallModel(std::string period, std::string matchNumber, std::string leagueName,
                             std::optional<std::string> iconImageUrl, std::string homeTeamName,
                             std::string awayTeamName, std::string stopTime)
    : period_(std::move(period)),
      matchNumber_(std::move(matchNumber)),
      leagueName_(std::move(leagueName)),
      iconImageUrl_(std::move(iconImageUrl)),
      homeTeamName_(std::move(homeTeamName)),
      awayTeamName_(std::move(awayTeamName)),
      stopTime_(std::move(stopTime)) {}

std::shared_ptr<FootBallModel> FootBallModel::initWithPeriod(std::string period, std::string matchNumber,
                                                             std::string leagueName,
                                                             std::optional<std::string> iconImageUrl,
                                                             std::string homeTeamName, std::string awayTeamName,
                                                             std::string stopTime) {
  return std::make_shared<FootBallModel>(std::move(period), std::move(matchNumber), std::move(leagueName),
                                         std::move(iconImageUrl), std::move(homeTeamName), std::move(awayTeamName),
                                         std::move(stopTime));
}

void FootBallModel::setDataWithcurrentSP(std::string currentSP, std::string compensate,
                                         std::optional<std::string> letBall, std::string finalScore,
                                         std::string finalResult, std::string finalSP) {
  currentSP_ = std::move(currentSP);
  compensate_ = std::move(compensate);
  letBall_ = std::move(letBall);
  finalScore_ = std::move(finalScore);
  finalResult_ = std::move(finalResult);
  finalSP_ = std::move(finalSP);
}

void FootBallModel::setWinOrFailSelectString() {
  std::string joined;
  for (auto [set, text] : {std::pair{selectWin_, "胜"}, std::pair{selectDraw_, "平"}, std::pair{selectFail_, "负"}}) {
    if (!set) continue;
    if (!joined.empty()) joined += ",";
    joined += text;
  }
  selectString_ = joined;
}

std::optional<std::string> FootBallModel::getRequestSelectString() const {
  if (!selectString_) return std::nullopt;
  std::string wire = *selectString_;
  switch (style_) {
    case kWinOrFail:
      replaceEvery(wire, "胜", "3");
      replaceEvery(wire, "平", "1");
      replaceEvery(wire, "负", "0");
      return wire;
    case kScore:
      // The commas between outcomes stay: "1:0,胜其他,0:0" becomes "10,胜其他,00" here and "10,90,00"
      // after the next step.
      replaceEvery(wire, ":", "");
      replaceEvery(wire, "胜其他", "90");
      replaceEvery(wire, "平其他", "99");
      replaceEvery(wire, "负其他", "09");
      return wire;
    case kGoals:
      replaceEvery(wire, "+", "");
      return wire;
    default: return std::nullopt;
  }
}

bool FootBallModel::isSelected() const {
  // The flags are asked because selectString_ is present, though empty, after a join with nothing
  // chosen.
  if (style_ == kWinOrFail) return selectWin_ || selectDraw_ || selectFail_;
  return selectString_.has_value();
}

// After play 0 is cancelled, the wire form still follows the last joined text until
// setWinOrFailSelectString runs again.
void FootBallModel::cancelSelect() {
  if (style_ == kWinOrFail) {
    selectWin_ = selectDraw_ = selectFail_ = false;
  } else {
    selectString_.reset();
  }
}

}  // namespace nvx::lottery::football
