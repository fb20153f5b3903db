/*
 * Answers the football queries with generated matches and draws the league logos that the match
 * rows point to. The day list in the script drives both replies: it is sent as it stands for the
 * days, and its count for a day decides how many matches on sale that day has. Finished matches
 * take their number from the script instead. Row values are computed from the row index, so the
 * same request and script give the same bytes.
 */
#include "standin/lottery/SportsRoutes.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/media/PictureEncoder.h"
#include "standin/HttpStandin.h"
#include "standin/lottery/LotteryCalendar.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr int kSportsLogoSize = 40;
constexpr const char* kSportsLeagues[] = {"英超", "西甲", "德甲", "意甲"};
constexpr const char* kSportsTeams[] = {"北城联", "南港队", "东湖竞技", "西山流浪", "河谷城", "海湾联",
                                        "高原队", "林地竞技", "钢城队", "港湾流浪", "雪峰联", "平原城"};
constexpr int kSportsScoreCount = 31;
constexpr int kSportsGoalCount = 8;

// yyyyMMdd to days since 1970-01-01 (civil calendar); nothing for another text.
std::optional<int64_t> sportsDayNumber(std::string_view day) {
  // The length and digit checks come first, so the std::stoi calls below always get plain digits.
  if (day.size() != 8 || day.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return lotteryDaysOfCivil(std::stoi(std::string(day.substr(0, 4))), std::stoi(std::string(day.substr(4, 2))),
                            std::stoi(std::string(day.substr(6, 2))));
}

// The count the day list gives the day; 0 when it lists none.
int sportsDayCount(const std::string& dayText, std::string_view day) {
  size_t start = 0;
  // The last entry sets end to the text's size and start to one past it, which ends the loop.
  while (start <= dayText.size()) {
    size_t end = dayText.find(';', start);
    if (end == std::string::npos) end = dayText.size();
    std::string_view entry = std::string_view(dayText).substr(start, end - start);
    // More than nine characters means the eight of the day, a colon and at least one of the count,
    // so entry[8] exists when it is read.
    if (entry.substr(0, 8) == day && entry.size() > 9 && entry[8] == ':') {
      return std::atoi(std::string(entry.substr(9)).c_str());
    }
    start = end + 1;
  }
  return 0;
}

std::string sportsOdds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string sportsJoined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : "#") + part;
  return out;
}

}  // namespace

// In row 0 the values run from 6.5000 to 771.5000 and, with their separators, take 273 bytes. Two
// decimals would take 211 and fit an s1, so the format is what makes the reply need its four-byte
// length.
std::string sportsScoreOdds(int row) {
  std::vector<std::string> odds;
  // Four decimals, as the server writes its score odds: 31 of them run past 255 bytes.
  for (int i = 0; i < kSportsScoreCount; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", 6.5 + i * 25.5 + row);
    odds.emplace_back(text);
  }
  return sportsJoined(odds);
}

std::string answerSportsDays(const Message&, const Script& script, std::string_view) {
  const auto& sports = script.sports;
  std::string out = be(2350, 2) + s1("") + s1("") + s1(sports.dayText) + be(static_cast<uint64_t>(sports.matchesOnSale) & 0xFF, 1) +
                    be(sports.notices.size() & 0xFF, 1);
  for (const auto& notice : sports.notices) out += s2(notice);
  return out;
}

std::string answerSportsMatches(const Message& m, const Script& script, std::string_view) {
  // The lottery id, the play, "02", the day, "", 2, "", the state, 1, 99.
  if (m.fields.size() < 10 || m.fields[0] != "200" || m.fields[2] != "02" || m.fields[7].size() != 1) {
    return refusedReply("bad match query");
  }
  const std::string& play = m.fields[1];
  const std::string& day = m.fields[3];
  const bool finished = m.fields[7] == "1";
  if ((play != "01" && play != "04" && play != "02") || (!finished && m.fields[7] != "0")) {
    return refusedReply("bad match query");
  }
  const auto dayNumber = sportsDayNumber(day);
  if (!dayNumber) return refusedReply("bad day");
  // A day missing from the list has 0 matches on sale, which gives a reply without rows rather
  // than a refusal.
  const int rows = finished ? script.sports.finishedMatches : sportsDayCount(script.sports.dayText, day);
  const auto& sports = script.sports;
  // The script can make the reply name another day than the one asked for; the match times still
  // follow the requested day.
  std::string out = be(2351, 2) + s1("") + s1(sports.replyDay.value_or(day)) + s1("") + be(rows & 0xFF, 1) + be(0, 1);
  // The loop takes the same low byte as the count above, so the rows written always agree with the
  // number announced.
  for (int i = 0; i < (rows & 0xFF); ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", i + 1);
    const int league = i % 4;
    // The day's matches from 19:00 Beijing time (11:00 UTC), half an hour apart; the first one
    // ends 59.999 s past its minute.
    const int64_t endMs = (*dayNumber * 86400 + 11 * 3600 + i * 1800) * 1000 + (i == 0 ? 59999 : 0);
    out += s1(number) + s1(kSportsLeagues[league]) + s1(std::string(kSportsLogoPath) + std::to_string(league + 1) + ".png") +
           s1(kSportsTeams[(2 * i) % 12]) + s1(kSportsTeams[(2 * i + 1) % 12]) + s1(std::to_string(endMs));
    const std::string compensate = sportsOdds(1.9 + i * 0.1) + "#" + sportsOdds(3.1) + "#" + sportsOdds(3.8 - i * 0.1);
    // The first three finished rows end 0:1, 1:0 and 2:1. A match on sale has an empty score, and
    // its result texts are still written as empty ones so that the row keeps its shape.
    const std::string score = finished ? std::to_string(i % 3) + ":" + std::to_string((i + 1) % 2) : "";
    if (play == "01") {
      const std::string current = sportsOdds(1.85 + i * 0.1) + "#" + sportsOdds(3.2) + "#" + sportsOdds(3.75 - i * 0.1);
      out += s1(current) + s1(compensate) + s1(i % 2 == 0 ? "-1" : "+1") + s1(score) + s1(finished ? "3" : "") +
             s1(finished ? "1.85" : "");
    } else if (play == "04") {
      // The score odds need s4 here; the other texts of the row stay short enough for one length
      // byte.
      out += s1(compensate) + s4(sportsScoreOdds(i)) + s1(score) + s1(finished ? score : "") + s1(finished ? "7.50" : "");
    } else {
      std::vector<std::string> goals;
      // The odds climb by 3 from 9.50, except that the third drops by 6 and equals the first.
      for (int g = 0; g < kSportsGoalCount; ++g) goals.push_back(sportsOdds(9.5 + g * 3 - (g == 2 ? 6 : 0)));
      out += s1(compensate) + s1(sportsJoined(goals)) + s1(score) + s1(finished ? "3" : "") + s1(finished ? "3.50" : "");
    }
  }
  return out;
}

void addSportsLogoRoute(HttpStandin& http) {
  http.route("GET", std::string(kSportsLogoPath) + "*", [](const HttpStandin::Request& request) {
    // The min keeps substr from throwing if the path is shorter than the prefix.
    std::string name = request.path.substr(std::min(request.path.size(), kSportsLogoPath.size()));
    // Passing this check also means the name is not empty, which front() below relies on.
    if (!name.ends_with(".png")) return HttpStandin::Reply::text("not found", 404);
    // A disc in the league's colour.
    const uint8_t shade = static_cast<uint8_t>(40 * (name.front() - '0'));
    // Starts as opaque white; the disc overwrites red, green and blue and leaves the alpha byte at
    // 255.
    std::vector<uint8_t> rgba(static_cast<size_t>(kSportsLogoSize * kSportsLogoSize * 4), 255);
    for (int y = 0; y < kSportsLogoSize; ++y) {
      for (int x = 0; x < kSportsLogoSize; ++x) {
        const int dx = x - kSportsLogoSize / 2, dy = y - kSportsLogoSize / 2;
        // A radius of 18 around pixel (20, 20) leaves a thin white margin in the 40-pixel square.
        if (dx * dx + dy * dy > 18 * 18) continue;
        uint8_t* p = &rgba[static_cast<size_t>((y * kSportsLogoSize + x) * 4)];
        p[0] = shade;
        p[1] = 110;
        p[2] = 173;
      }
    }
    HttpStandin::Reply reply;
    auto png = platform::media::PictureEncoder::png(kSportsLogoSize, kSportsLogoSize, rgba);
    // If encoding fails, the reply still goes out as a picture, with an empty body.
    reply.body = png.isOk() ? *png : std::string();
    reply.contentType = "image/png";
    return reply;
  });
}

}  // namespace standin::lottery
