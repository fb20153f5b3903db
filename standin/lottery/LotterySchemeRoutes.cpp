// The user's schemes (1318): one scheme by its number, with the number-game or the sports tail.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

// The views point at string literals, so the table's entries stay valid for the whole run.
struct SampleBet {
  std::string_view lotteryId;
  std::string_view playId;
  std::string_view playName;
  std::string_view bets;
  std::string_view draw;
};

// A bet of each number game and the draw of its issue.
constexpr SampleBet kSampleBets[] = {
    {"001", "01", "单式", "01,02,03,04,05,06#07", "01,05,09,10,20,30#07"},
    {"002", "01", "直选", "1,2#3#4,5", "1,3,5"},
    {"004", "01", "单式", "01,02,03,04,05,06,07", "08,09,10,11,12,13,03#02"},
    {"006", "01", "一星", "5", "1,2,3,4,5"},
    {"107", "12", "前二组选", "01,03,07", "03,07,01,09,11"},
    {"108", "01", "直选", "1#2#3", "1,2,4"},
    {"109", "01", "直选", "1#2#3#4#5", "1,2,3,4,6"},
    {"110", "01", "直选", "1#2#3#4#5#6#7", "1,2,3,4,5,6,8"},
    {"113", "01", "单式", "01,02,03,04,05#06,07", "01,02,10,11,12#06,09"},
};

// Works on its own copy and sets just the play, the pass type and the matches; the issue, amounts
// and bonus taken from the record pass through unchanged.
LotteryStandin::Scheme sportsScheme(LotteryStandin::Scheme scheme) {
  scheme.playId = "01";
  scheme.playName = "胜平负";
  scheme.passType = "2*1,3*1";
  scheme.matches = {
      {"周三001", "甲队", "乙队", "2:1", "3", "3", "3,1", "1", "1.50#2.30"},
      {"周三002", "丙队", "丁队", "0:0", "0", "1", "1", "0", "n"},
      {"周三003", "戊队", "己队", "0:2", "2", "0", "0", "0", ""},
  };
  return scheme;
}

}  // namespace

// Record states 1 and 2 keep their number as the bonus state and any other becomes "0". The bonus
// total and count are filled in for state 1 alone. Fields not set here keep the defaults of
// Scheme.
LotteryStandin::Scheme schemeOfRecord(const LotteryStandin::BetRecord& record) {
  LotteryStandin::Scheme scheme;
  scheme.lotteryId = record.lotteryId;
  scheme.issue = record.period;
  scheme.programId = record.programId;
  scheme.createTime = record.buyTime;
  scheme.amount = record.orderAmount;
  scheme.betCount = "1";
  scheme.bonusAmount = record.bonusAmount;
  scheme.bonusState = record.state == 1 ? "1" : record.state == 2 ? "2" : "0";
  if (record.state == 1) {
    scheme.bonusTotal = record.bonusAmount;
    scheme.bonusCount = "1";
  }
  return scheme;
}

// Keyed by the scheme number, which is how answerSchemeDetail and repeatBuyPage look a scheme up.
// Of two records with the same number the later one replaces the earlier.
std::map<std::string, LotteryStandin::Scheme> defaultSchemes(const std::vector<LotteryStandin::BetRecord>& records) {
  std::map<std::string, LotteryStandin::Scheme> out;
  for (const auto& record : records) {
    LotteryStandin::Scheme scheme = schemeOfRecord(record);
    if (record.lotteryId == "200" || record.lotteryId == "201") {
      out[record.programId] = sportsScheme(std::move(scheme));
      continue;
    }
    // Stays as the bet text when the table below has no sample for the lottery.
    scheme.bets = "01";
    // Each lottery id stands once in the table, so at most one sample applies and the loop needs
    // no break.
    for (const auto& sample : kSampleBets) {
      if (sample.lotteryId != record.lotteryId) continue;
      scheme.playId = sample.playId;
      scheme.playName = sample.playName;
      scheme.bets = sample.bets;
      // The draw is given for states 1 and 2; otherwise the winning number is left as it was.
      if (scheme.bonusState != "0") scheme.winNumber = sample.draw;
    }
    out[record.programId] = std::move(scheme);
  }
  return out;
}

// Both kinds of scheme share the head up to the empty s4, and the lottery id decides which tail
// follows. The order of the texts is the format itself, since nothing but lengths separates them.
std::string schemeReplyOf(const LotteryStandin::Scheme& s) {
  std::string out = be(2318, 2) + s1("成功") + s1(s.lotteryId) + s1(s.issue) + s1(s.programId) + s1(s.createTime) +
                    s1(s.initiator) + s1("") + s1(s.playName) + s1(s.amount) + s1(s.betCount) + s1(s.multiple) +
                    s1(s.buyType) + s1(s.orderState) + s1(s.bonusAmount) + s1(s.bonusState) + s1(s.bonusTotal) +
                    s1(s.bonusCount) + s1(s.playId) + s4("");
  if (s.lotteryId == "200" || s.lotteryId == "201") {
    // The count has one byte and must agree with the rows written after it, so a scheme can carry
    // at most 255 matches.
    out += be(s.matches.size() & 0xFF, 1) + s1(s.passType);
    for (const auto& m : s.matches) {
      out += s1(m.matchNo) + s1(m.mainTeam) + s1(m.guestTeam) + s1("-1") + s1("") + s1(m.score) + s1("") +
             s1(m.totalGoals) + s1(m.matchResult) + s1(m.choices) + s1(m.dan) + s2(m.odds) + s4("");
    }
    return out;
  }
  // The bets go behind a four-byte length, because a compound order can outgrow the 255 bytes of
  // an s1.
  return out + s4(s.bets) + s1(s.winNumber) + s1("") + s1("");
}

namespace {

// One pass over the source text, so the ampersands it writes are not escaped again: a<b&c becomes
// a&lt;b&amp;c.
std::string htmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Returns the HTTP status with the page. Every failed check ends in the same 400 page, whichever
// check it was.
std::pair<int, std::string> repeatBuyPage(const std::vector<std::pair<std::string, std::string>>& query,
                                          const Script& script) {
  // The page's own fields lead, in their order; what follows them is not the page's.
  static constexpr std::string_view kKeys[] = {"sid", "uid", "bianhao", "amount"};
  // The size test comes first so that query[0] to query[3] can be indexed below.
  bool ok = query.size() >= std::size(kKeys);
  for (size_t i = 0; ok && i < std::size(kKeys); ++i) ok = query[i].first == kKeys[i];
  // Extra fields may follow under other names, but a second amount, for instance, fails the
  // request.
  for (size_t i = std::size(kKeys); ok && i < query.size(); ++i) {
    ok = std::find(std::begin(kKeys), std::end(kKeys), query[i].first) == std::end(kKeys);
  }
  if (ok) ok = query[0].second == "00001000000" && !query[1].second.empty();
  // A failed check goes straight to end(), so query[2] is not touched when the query may be too
  // short.
  auto scheme = ok ? script.schemes.find(query[2].second) : script.schemes.end();
  // end() is tested before the scheme is dereferenced. The amounts are compared as text, so 10
  // does not match 10.00.
  if (scheme == script.schemes.end() || scheme->second.amount != query[3].second) {
    return {400, "<html><head><title>再买一遍</title></head><body>方案有误</body></html>"};
  }
  return {200, "<html><head><title>再买一遍</title></head><body>方案 " + htmlEscaped(scheme->first) + " 金额 " +
                   htmlEscaped(scheme->second.amount) + "</body></html>"};
}

// The checks run in order: login, the empty last field, then the lookup, so an unknown scheme is
// reported only for a well-formed request.
std::string answerSchemeDetail(const Message& m, const Script& script, std::string_view) {
  // uid, the scheme number, an empty s4.
  if (m.fields.size() != 3 || m.fields[0].empty()) return refusedReply("未登录");
  if (!m.fields[2].empty()) return refusedReply("unexpected field");
  auto scheme = script.schemes.find(m.fields[1]);
  if (scheme == script.schemes.end()) return refusedReply("方案不存在");
  return schemeReplyOf(scheme->second);
}

}  // namespace standin::lottery
