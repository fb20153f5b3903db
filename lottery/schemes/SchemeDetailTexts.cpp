/*
 * Turns the codes and raw texts of a lottery scheme into what the bet detail shows or sends on.
 * Code texts and games are looked up in constant tables, where a miss gives an empty string or
 * null instead of an error. A sports match is rebuilt for its row by cutting its choices and odds
 * apart with componentsOf and pairing them by position. No function here keeps state, so they can
 * be called in any order.
 */
#include "lottery/schemes/SchemeDetailTexts.h"

#include "core/text/TextNumber.h"
#include "core/text/UrlEscaping.h"
#include "lottery/schemes/SchemeRowParts.h"
#include "platform/foundation/Strings.h"

namespace nvx::lottery::schemes {

namespace {

struct CodeText {
  int code;
  const char* text;
};

constexpr CodeText kBuyTypes[] = {{0, "代购"},     {1, "发起合买"}, {2, "自动跟单"}, {3, "参与合买"},
                                  {4, "保底转让"}, {5, "系统保底"}, {8, "追号"},     {10, "赠送"}};
constexpr CodeText kOrderStates[] = {{-1, "入库"},     {0, "等待成交"}, {1, "投注成功"}, {2, "部分成交"},
                                     {3, "投注失败"}, {4, "系统取消"}, {5, "流单"},     {6, "人工取消"}};
constexpr CodeText kBonusStates[] = {{0, "未开奖"}, {1, "中奖"}, {2, "未中奖"}, {3, "投注失败"}, {4, "算奖中"}};

// Text without a number reads as 0, so "" and "x" give the text of code 0, while "01" gives that
// of code 1.
template <size_t N>
std::string textOf(const CodeText (&table)[N], std::string_view code) {
  const int value = text::intValue(code);
  for (const auto& row : table) {
    if (row.code == value) return platform::Strings::localized(row.text);
  }
  return {};
}

// In each row buyAgain goes with a style of 0 or more, and false goes with -1; keep the two in
// step when adding a game.
constexpr SchemeGame kSchemeGames[] = {
    {"108", "排列3-%@期", true, 5},    {"001", "双色球-%@期", true, 1},   {"002", "福彩3D-%@期", true, 6},
    {"006", "时时彩-%@期", false, -1}, {"016", "快乐8-%@期", false, -1},  {"113", "大乐透-%@期", true, 3},
    {"114", "幸运农场-%@期", false, -1}, {"107", "11选5-%@期", false, -1}, {"109", "排列5-%@期", true, 4},
    {"110", "七星彩-%@期", true, 2},   {"004", "七乐彩-%@期", true, 0},   {"200", "竞彩足球-%@", false, -1},
    {"201", "竞彩篮球-%@", false, -1},
};

// The win, draw and loss codes of the match-result play.
std::string outcomeOfResult(std::string_view code) {
  if (code == "3") return "胜";
  if (code == "1") return "平";
  if (code == "0") return "负";
  return {};
}

// A choice that no rule covers is shown as it came, such as "5" in play 01.
std::string chosenOutcome(std::string_view choice, std::string_view playId) {
  if (playId == "01") {
    std::string word = outcomeOfResult(choice);
    return word.empty() ? std::string(choice) : word;
  }
  if (playId == "02") return choice == "7" ? "7+" : std::string(choice);
  // The check for an empty choice keeps substr(1) from throwing. "10" becomes "1:0"; "90" becomes
  // "9:0" and so "胜其他".
  if (playId == "04" && !choice.empty()) {
    // A score written as its two digits; 9 stands for "any other" of a side.
    const std::string score = std::string(choice.substr(0, 1)) + ":" + std::string(choice.substr(1));
    if (score == "9:9") return "平其他";
    if (score == "0:9") return "负其他";
    if (score == "9:0") return "胜其他";
    return score;
  }
  return std::string(choice);
}

}  // namespace

// The ids are compared as text, so "1" does not find "001". The pointer leads into the constant
// table and stays valid.
const SchemeGame* schemeGameOf(std::string_view lotteryId) {
  for (const auto& game : kSchemeGames) {
    if (game.lotteryId == lotteryId) return &game;
  }
  return nullptr;
}

std::string buyTypeText(std::string_view code) { return textOf(kBuyTypes, code); }
std::string orderStateText(std::string_view code) { return textOf(kOrderStates, code); }
std::string bonusStateText(std::string_view code) { return textOf(kBonusStates, code); }
bool isDrawn(std::string_view bonusState) { return text::intValue(bonusState) != 0; }

AthleticsMatch athleticsMatchOf(const LotterySchemeMatch& match, std::string_view playId, bool drawn) {
  AthleticsMatch out{.matchNo = match.matchNo,
                     .mainTeam = match.mainTeam,
                     .guestTeam = match.guestTeam,
                     .score = match.score,
                     .result = {},
                     .number = {},
                     .dan = match.dan};
  // Before the draw, and in plays other than these three, the result stays empty.
  if (drawn) {
    if (playId == "01") out.result = outcomeOfResult(match.matchResult);
    else if (playId == "04") out.result = match.matchResult;
    else if (playId == "02") out.result = match.totalGoals;
  }
  std::vector<std::string> odds;
  // Odds that are empty or begin with 'n' count as none. Cutting an empty text would give one
  // empty part, and the first choice would then show "()".
  if (!match.odds.empty() && match.odds[0] != 'n') odds = componentsOf(match.odds, "#");
  const auto choices = componentsOf(match.choices, ",");
  for (size_t j = 0; j < choices.size(); ++j) {
    std::string shown = chosenOutcome(choices[j], playId);
    // There may be fewer odds than choices; the choices left over are shown bare.
    if (j < odds.size()) shown += "(" + odds[j] + ")";
    out.number += (j == 0 ? "" : ",") + shown;
  }
  return out;
}

std::optional<int64_t> schemeAmountFen(std::string_view yuan) {
  const size_t dot = yuan.find('.');
  const std::string_view whole = yuan.substr(0, dot);
  const std::string_view cents = dot == std::string_view::npos ? std::string_view() : yuan.substr(dot + 1);
  auto digits = [](std::string_view part) {
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  // Up to a hundred million yuan, with at most two decimals.
  if (whole.empty() || whole.size() > 9 || !digits(whole)) return std::nullopt;
  // A dot needs one or two digits after it, so "12." fails here although "12" passes.
  if (dot != std::string_view::npos && (cents.empty() || cents.size() > 2 || !digits(cents))) return std::nullopt;
  int64_t fen = 0;
  // With nine digits at most, the sum stays below 100,000,000,000 fen and cannot overflow.
  for (char c : whole) fen = fen * 10 + (c - '0');
  fen *= 100;
  // A single decimal means tenths: "12.5" gives 1200 + 5 * 10 = 1250.
  if (!cents.empty()) fen += (cents[0] - '0') * 10 + (cents.size() > 1 ? cents[1] - '0' : 0);
  // "0" and "0.00" are well formed and get this far, but are no amount.
  if (fen <= 0) return std::nullopt;
  return fen;
}

std::string repeatBuyPath(std::string_view uid, std::string_view programId, std::string_view amount) {
  return "/360/repeatBuy?sid=00001000000&uid=" + text::encodeURLString(uid) +
         "&bianhao=" + text::encodeURLString(programId) + "&amount=" + text::encodeURLString(amount);
}

}  // namespace nvx::lottery::schemes
