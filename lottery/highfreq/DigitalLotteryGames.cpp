/*
 * Turns a game's style, a play's index and the picking screen's entry strings into list titles,
 * play codes, row texts, bet counts and the order's bet string. An entry reads numbers-code-count,
 * as in "1,2#3-02-2": the numbers end at the first '-' and the third field is the bet count.
 * Styles and play indexes are positions in the constant tables, so the order of the rows there
 * matters. No state is kept, and unknown styles or malformed entries give fallback values instead
 * of errors.
 */
#include "lottery/highfreq/DigitalLotteryGames.h"

#include <array>
#include <limits>
#include <string_view>

namespace nvx::lottery::highfreq {

namespace {

struct DigitalPlay {
  const char* code;
  const char* name;
};

// Indexed by style, so moving or inserting a game shifts the styles after it and breaks the
// switches on style below.
constexpr std::array<DigitalLotteryGame, 9> kDigitalGames = {{
    {"七乐彩投注列表", "004", "七乐彩", "七乐彩"},
    {"双色球投注列表", "001", "双色球", "双色球"},
    {"七星彩投注列表", "110", "七星彩", "七星彩"},
    {"大乐透投注列表", "113", "大乐透", "大乐透"},
    {"排列5投注列表", "109", "排列五", "排列5"},
    {"排列3投注列表", "108", "排列三", "排列三"},
    {"3D投注列表", "002", "福彩3D", "福彩3D"},
    {"11选5投注列表", "107", "11选5", "11选5"},
    {"时时彩投注列表", "006", "时时彩", "时时彩"},
}};

// The same play names carry different codes in the two tables: 组三 is "03" here and "02" in
// kThreeDPlays, so they cannot be merged.
constexpr std::array<DigitalPlay, 3> kPickThreePlays = {{{"01", "直选"}, {"03", "组三"}, {"04", "组六"}}};
constexpr std::array<DigitalPlay, 3> kThreeDPlays = {{{"01", "直选"}, {"02", "组三"}, {"03", "组六"}}};
constexpr std::array<DigitalPlay, 12> kElevenFivePlays = {{{"01", "前一"},
                                                           {"10", "前二直选"},
                                                           {"12", "前二组选"},
                                                           {"11", "前三直选"},
                                                           {"13", "前三组选"},
                                                           {"02", "任选二"},
                                                           {"03", "任选三"},
                                                           {"04", "任选四"},
                                                           {"05", "任选五"},
                                                           {"06", "任选六"},
                                                           {"07", "任选七"},
                                                           {"08", "任选八"}}};
// 大小单双 must stay at index 0: digitalEntryLines recognises it by index, while digitalOrderBets goes
// by its code.
constexpr std::array<DigitalPlay, 9> kHighFreqPlays = {{{"30", "大小单双"},
                                                        {"01", "一星直选"},
                                                        {"02", "二星直选"},
                                                        {"06", "二星组选"},
                                                        {"03", "三星直选"},
                                                        {"07", "三星组三"},
                                                        {"08", "三星组六"},
                                                        {"05", "五星直选"},
                                                        {"09", "五星通选"}}};

// The play of a game with several plays; for an index it does not have, code "01" and (as the
// 3D games show it) the first play's name where that play is "01", else no name.
template <size_t N>
DigitalPlay playOf(const std::array<DigitalPlay, N>& plays, int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < N) return plays[static_cast<size_t>(index)];
  // Index 12 of kElevenFivePlays gives "01" with 前一; index 9 of kHighFreqPlays gives "01" with an
  // empty name, as its first code is "30". The string_view makes this compare text, not pointers.
  return {"01", std::string_view(plays[0].code) == "01" ? plays[0].name : ""};
}

std::optional<DigitalPlay> digitalPlay(int32_t style, int32_t index) {
  switch (style) {
    case 5: return playOf(kPickThreePlays, index);
    case 6: return playOf(kThreeDPlays, index);
    case 7: return playOf(kElevenFivePlays, index);
    case kHighFreqStyle: return playOf(kHighFreqPlays, index);
    // Styles 0 to 4 have no play table; the empty result sends digitalPlayCode to "01" and
    // digitalPlayName to the game's own rowName.
    default: return std::nullopt;
  }
}

// Matching byte by byte is fine in UTF-8 text as long as from is ASCII; to is a string because "｜"
// takes several bytes.
std::string replaceAll(std::string text, char from, const std::string& to) {
  std::string out;
  for (char c : text) {
    if (c == from) out += to;
    else out += c;
  }
  return out;
}

// Without a '-', find gives npos and the whole entry is returned.
std::string entryNumbers(const std::string& entry) { return entry.substr(0, entry.find('-')); }

// 大小单双's digits as the attributes they stand for.
std::string attributesShown(const std::string& numbers) {
  static constexpr std::array<const char*, 4> kAttributes = {"大", "小", "单", "双"};
  std::string out;
  for (char c : numbers) {
    if (c >= '1' && c <= '4') out += kAttributes[static_cast<size_t>(c - '1')];
    else if (c == '#') out += "｜";
    else if (c == ',') out += " ";
    else out += c;
  }
  return out;
}

}  // namespace

// Empty parts are kept and there is at least one part, even for empty text: "1-01-" gives "1",
// "01" and "". digitalEntryBets relies on this when it counts fields.
std::vector<std::string> splitDigitalText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<DigitalLotteryGame> digitalLotteryGame(int32_t style) {
  if (style < 0 || style >= static_cast<int32_t>(kDigitalGames.size())) return std::nullopt;
  return kDigitalGames[static_cast<size_t>(style)];
}

std::string digitalPlayCode(int32_t style, int32_t subStateIndex) {
  auto play = digitalPlay(style, subStateIndex);
  return play ? play->code : "01";
}

std::string digitalPlayName(int32_t style, int32_t subStateIndex) {
  // A high-frequency index out of range still yields a play, so its empty name is returned and
  // rowName is not used.
  if (auto play = digitalPlay(style, subStateIndex)) return play->name;
  auto game = digitalLotteryGame(style);
  return game ? game->rowName : "";
}

int64_t digitalEntryBets(const std::string& entry) {
  const auto fields = splitDigitalText(entry, '-');
  // Eighteen digits fit in int64_t whatever they are, so the loop below cannot overflow. A
  // malformed entry counts 0 bets, the same as a written zero.
  if (fields.size() != 3 || fields[2].empty() || fields[2].size() > 18) return 0;
  int64_t bets = 0;
  for (char c : fields[2]) {
    if (c < '0' || c > '9') return 0;
    bets = bets * 10 + (c - '0');
  }
  return bets;
}

int64_t digitalEntriesBets(const std::vector<std::string>& entries) {
  int64_t total = 0;
  for (const auto& entry : entries) {
    // A sum too large for int64_t stops at the maximum instead of wrapping to a negative total.
    if (__builtin_add_overflow(total, digitalEntryBets(entry), &total)) return std::numeric_limits<int64_t>::max();
  }
  return total;
}

DigitalEntryLines digitalEntryLines(int32_t style, int32_t subStateIndex, const std::string& entry) {
  const std::string numbers = entryNumbers(entry);
  const std::string name = digitalPlayName(style, subStateIndex);
  switch (style) {
    case 0: return {numbers, name};
    case 1:
    case 3: {
      // "01,02#03" puts "01,02" on the red line and "03" on the blue; without a '#' all the
      // numbers go to the red line and the blue one keeps just its label.
      const size_t hash = numbers.find('#');
      return {"红球：" + numbers.substr(0, hash), "蓝球：" + (hash == std::string::npos ? "" : numbers.substr(hash + 1))};
    }
    case kHighFreqStyle:
      // Other high-frequency plays share the default form, where "1,2#3" is shown as "1 2｜3".
      if (subStateIndex == 0) return {attributesShown(numbers), name};
      [[fallthrough]];
    default: return {replaceAll(replaceAll(numbers, '#', "｜"), ',', " "), name};
  }
}

std::string digitalOrderBets(int32_t style, int32_t subStateIndex, const std::vector<std::string>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    // The separator goes between entries only, giving "1,2#3-02-2a5#6-01-1" for two.
    if (!text.empty()) text += 'a';
    text += entry;
  }
  // Works on the joined copy, turning "1#3-01-1" into "1,3-01-1" while the caller's entries keep
  // their '#', which attributesShown needs to draw the divider.
  if (style == kHighFreqStyle && digitalPlayCode(style, subStateIndex) == kBigSmallOddEvenCode) text = replaceAll(text, '#', ",");
  return text;
}

}  // namespace nvx::lottery::highfreq
