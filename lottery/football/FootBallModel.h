// One football match of the sports lottery as the match-selection screen, the choice pop-up and
// the sports bet list see it: what the server sends about the match, the odds of the play being
// bet, the results of a finished match and the user's choices on it. Screens share one model per
// match (std::shared_ptr): a choice made on one screen is seen by the others.
//
// The three plays, as the screens number them:
//   0 "让球胜平负"  wire "01"  win, draw, loss after the handicap (selectWin, selectDraw, selectFail)
//   1 "全场比分"    wire "04"  final scores from the choice pop-up (selectString)
//   2 "总进球数"    wire "02"  total goals from the choice pop-up (selectString)
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nvx::lottery::football {

// The parts of text between the separators, as the platform splits a string: an empty text is
// one empty part, "a#" is "a" and "".
std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator);

class FootBallModel {
 public:
  static constexpr int32_t kWinOrFail = 0;
  static constexpr int32_t kScore = 1;
  static constexpr int32_t kGoals = 2;

  // The play's name as the screens show it and its code on the wire; empty for another number.
  static std::string_view playName(int32_t style);
  static std::string_view playCode(int32_t style);

  FootBallModel() = default;
  // The seven match fields; everything else absent, false or 0.
  FootBallModel(std::string period, std::string matchNumber, std::string leagueName,
                std::optional<std::string> iconImageUrl, std::string homeTeamName, std::string awayTeamName,
                std::string stopTime);
  static std::shared_ptr<FootBallModel> initWithPeriod(std::string period, std::string matchNumber,
                                                       std::string leagueName, std::optional<std::string> iconImageUrl,
                                                       std::string homeTeamName, std::string awayTeamName,
                                                       std::string stopTime);

  void setDataWithcurrentSP(std::string currentSP, std::string compensate, std::optional<std::string> letBall,
                            std::string finalScore, std::string finalResult, std::string finalSP);

  // selectString = the texts "胜", "平", "负" of the flags that are set, in this order, joined by
  // ","; the empty text (not absent) when none is set. The bet list calls it for play 0 before it
  // reads the choices.
  void setWinOrFailSelectString();
  // selectString in its wire form: play 0 胜/平/负 as 3/1/0; play 1 without ":" and with
  // 胜其他/平其他/负其他 as 90/99/09; play 2 without "+". Absent when selectString is absent or the
  // play is none of the three.
  std::optional<std::string> getRequestSelectString() const;
  // Play 0: any flag set; plays 1 and 2: selectString present.
  bool isSelected() const;
  // Play 0: clears the flags (selectString stays); plays 1 and 2: selectString absent.
  void cancelSelect();

  // The day of the match list (yyyyMMdd) as the reply names it.
  const std::string& period() const { return period_; }
  void setPeriod(std::string value) { period_ = std::move(value); }
  const std::string& matchNumber() const { return matchNumber_; }
  void setMatchNumber(std::string value) { matchNumber_ = std::move(value); }
  const std::string& leagueName() const { return leagueName_; }
  void setLeagueName(std::string value) { leagueName_ = std::move(value); }
  // The league's logo; absent when the server named no picture of its own host.
  const std::optional<std::string>& iconImageUrl() const { return iconImageUrl_; }
  void setIconImageUrl(std::optional<std::string> value) { iconImageUrl_ = std::move(value); }
  const std::string& homeTeamName() const { return homeTeamName_; }
  void setHomeTeamName(std::string value) { homeTeamName_ = std::move(value); }
  const std::string& awayTeamName() const { return awayTeamName_; }
  void setAwayTeamName(std::string value) { awayTeamName_ = std::move(value); }
  // End of sales, "yyyy-MM-dd HH:mm" in the device's time zone.
  const std::string& stopTime() const { return stopTime_; }
  void setStopTime(std::string value) { stopTime_ = std::move(value); }
  // The current odds of the play's outcomes, "#"-separated (play 0: win, draw, loss).
  const std::string& currentSP() const { return currentSP_; }
  void setCurrentSP(std::string value) { currentSP_ = std::move(value); }
  // The average odds of win, draw and loss, "#"-separated.
  const std::string& compensate() const { return compensate_; }
  void setCompensate(std::string value) { compensate_ = std::move(value); }
  // The handicap of play 0; absent for plays 1 and 2.
  const std::optional<std::string>& letBall() const { return letBall_; }
  void setLetBall(std::optional<std::string> value) { letBall_ = std::move(value); }
  const std::string& finalScore() const { return finalScore_; }
  void setFinalScore(std::string value) { finalScore_ = std::move(value); }
  const std::string& finalResult() const { return finalResult_; }
  void setFinalResult(std::string value) { finalResult_ = std::move(value); }
  const std::string& finalSP() const { return finalSP_; }
  void setFinalSP(std::string value) { finalSP_ = std::move(value); }
  bool selectWin() const { return selectWin_; }
  void setSelectWin(bool value) { selectWin_ = value; }
  bool selectDraw() const { return selectDraw_; }
  void setSelectDraw(bool value) { selectDraw_ = value; }
  bool selectFail() const { return selectFail_; }
  void setSelectFail(bool value) { selectFail_ = value; }
  int32_t style() const { return style_; }
  void setStyle(int32_t value) { style_ = value; }
  // The chosen outcomes as their display texts joined by ","; absent when nothing is chosen
  // (plays 1 and 2).
  const std::optional<std::string>& selectString() const { return selectString_; }
  void setSelectString(std::optional<std::string> value) { selectString_ = std::move(value); }

 private:
  std::string period_;
  std::string matchNumber_;
  std::string leagueName_;
  std::optional<std::string> iconImageUrl_;
  std::string homeTeamName_;
  std::string awayTeamName_;
  std::string stopTime_;
  std::string currentSP_;
  std::string compensate_;
  std::optional<std::string> letBall_;
  std::string finalScore_;
  std::string finalResult_;
  std::string finalSP_;
  bool selectWin_ = false;
  bool selectDraw_ = false;
  bool selectFail_ = false;
  int32_t style_ = 0;
  std::optional<std::string> selectString_;
};

}  // namespace nvx::lottery::football
