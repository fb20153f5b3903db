/*
 * Builds the two football requests, posts them and turns the reply bytes into match days or a list
 * of models. matchDays and matches each hand LotteryOperations::post a sealed body, the matching
 * read function and the caller's callback. The readers take fields strictly in wire order and
 * check the reply's state at the end, so a short reply gives an error and no partial result. While
 * rows are read, stopTimeText and logoAddress turn the raw end time and logo path into what the
 * model stores.
 */
#include "lottery/football/FootballOperations.h"

#include <algorithm>
#include <limits>

#include "core/text/DateFormats.h"
#include "lottery/core/LotteryServerConfig.h"

namespace nvx::lottery::football {

namespace {

// The leading decimal number of a text (after blanks and a sign), as the platform reads a long
// long: 0 when there is none, the nearest end of the range when it does not fit.
int64_t leadingInteger(std::string_view text) {
  size_t at = text.find_first_not_of(" \t\n");
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    // Tests for overflow before multiplying. With value 922337203685477580, a digit 7 still fits
    // and gives the maximum, while 8 makes the right side 922337203685477579 and returns the end
    // of the range. For a negative number that end is also the exact value of the digits.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
      return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

platform::Result<FootballMatchDays> FootballMatchDays::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  // Unused fields are still read, because each read moves the reply on to the next field.
  reply.s1();  // message
  reply.s1();  // not used
  const std::string dayText = reply.s1().value_or("");
  FootballMatchDays out;
  out.matchesOnSale = reply.u8();
  const int noticeCount = reply.u8();
  // The ok() test ends the loop at the first failed read, so a large count in a short reply does
  // not add empty notices up to that count.
  for (int i = 0; i < noticeCount && reply.ok(); ++i) out.notices.push_back(reply.s2().value_or(""));
  if (!reply.ok()) return platform::Status::error("match days: " + reply.error());
  // An empty day text names no day (split, it would be one empty entry that no screen can use).
  if (!dayText.empty()) out.days = componentsSeparatedBy(dayText, ";");
  return out;
}

platform::Result<FootballMatchList> FootballMatchList::read(std::string_view bytes, int32_t style,
                                                            std::string_view base) {
  LotteryReply reply(bytes);
  reply.s1();  // message
  FootballMatchList out;
  out.day = reply.s1().value_or("");
  reply.s1();  // not used
  const int rowCount = reply.u8();
  reply.u8();  // not used
  const bool winOrFail = style == FootBallModel::kWinOrFail;
  for (int i = 0; i < rowCount && reply.ok(); ++i) {
    auto text = [&reply] { return reply.s1().value_or(""); };
    // Declarators are initialised from left to right, which keeps the reads in wire order. Calling
    // text() directly as function arguments would leave the order unspecified and could swap
    // fields.
    std::string number = text(), league = text(), logo = text(), home = text(), away = text(), end = text();
    // The period is the day named in the reply, not the day that was asked for.
    auto match = FootBallModel::initWithPeriod(out.day, number, league, FootballOperations::logoAddress(base, logo),
                                               home, away, FootballOperations::stopTimeText(end));
    if (winOrFail) {
      std::string currentSP = text(), compensate = text(), letBall = text();
      std::string finalScore = text(), finalResult = text(), finalSP = text();
      match->setDataWithcurrentSP(currentSP, compensate, letBall, finalScore, finalResult, finalSP);
    } else {
      // For plays 1 and 2 the averages come before the odds and there is no handicap field, so
      // letBall stays absent.
      std::string compensate = text();
      // The score odds (one per score of the pop-up) run past what one length byte counts.
      std::string currentSP = style == FootBallModel::kScore ? reply.s4().value_or("") : text();
      std::string finalScore = text(), finalResult = text(), finalSP = text();
      match->setDataWithcurrentSP(currentSP, compensate, std::nullopt, finalScore, finalResult, finalSP);
    }
    match->setStyle(style);
    out.matches.push_back(std::move(match));
  }
  // A row cut short has already been added with empty texts by now; returning the error drops it
  // together with the complete rows.
  if (!reply.ok()) return platform::Status::error("matches: " + reply.error());
  return out;
}

platform::Result<Bytes> FootballOperations::sjData() {
  return LotteryRequest(LotteryCatalogue::kFootballDays).s1(kLotteryId).seal();
}

// The order of the calls is the field order on the wire. A style outside the three plays puts an
// empty play code in the body.
platform::Result<Bytes> FootballOperations::MakeDataWithPeriodStr(const std::string& day, int32_t style,
                                                                  bool finished) {
  return LotteryRequest(LotteryCatalogue::kFootballMatches)
      .s1(kLotteryId)
      .s1(FootBallModel::playCode(style))
      .s1("02")
      .s1(day)
      .s1("")
      .u8(2)
      .s1("")
      .s1(finished ? "1" : "0")
      .u8(1)
      .u8(99)
      .seal();
}

std::shared_ptr<MStubBase> FootballOperations::matchDays(ReplyCallback<FootballMatchDays> done) {
  return LotteryOperations::post<FootballMatchDays>(LotteryCatalogue::kFootballDays, sjData(),
                                                    &FootballMatchDays::read, std::move(done));
}

std::shared_ptr<MStubBase> FootballOperations::matches(const std::string& day, int32_t style, bool finished,
                                                       ReplyCallback<FootballMatchList> done) {
  // The reader is given the style because the row layout depends on it and read does not take the
  // play from the reply. The base is fetched when the request is made, not when the answer
  // arrives.
  LotteryReader<FootballMatchList> read = [style, base = LotteryServerConfig::current().base()](std::string_view bytes) {
    return FootballMatchList::read(bytes, style, base);
  };
  return LotteryOperations::post<FootballMatchList>(LotteryCatalogue::kFootballMatches,
                                                    MakeDataWithPeriodStr(day, style, finished), std::move(read),
                                                    std::move(done));
}

// Division rounds toward zero, so a negative remainder needs one second less: -1 gives quotient 0
// and remainder -1, hence second -1, while -1000 divides evenly and stays at -1.
std::string FootballOperations::stopTimeText(std::string_view milliseconds) {
  const int64_t ms = leadingInteger(milliseconds);
  // Whole seconds, the part of a second dropped toward the earlier second.
  int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
  // Kept within what the clock's nanoseconds hold (about 285 years either side of 1970).
  constexpr int64_t kFurthestSeconds = 9'000'000'000;
  // Must come before the conversion to WallTime: the largest readable input still gives
  // 9223372036854775 seconds, which is cut to 9000000000.
  seconds = std::clamp(seconds, -kFurthestSeconds, kFurthestSeconds);
  const platform::WallTime at{std::chrono::seconds(seconds)};
  return formatDate(at, "yyyy-MM-dd HH:mm");
}

std::optional<std::string> FootballOperations::logoAddress(std::string_view base, std::string_view path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  // Browsers read a leading "//" as the start of a host name and treat a backslash like a slash.
  // The size test lets a lone "/" through without reading past its end.
  if (path.size() > 1 && (path[1] == '/' || path[1] == '\\')) return std::nullopt;
  return std::string(base) + std::string(path);
}

}  // namespace nvx::lottery::football
