// The football lottery ("200") as the lottery server answers it: the match days on sale (1350)
// and the matches of one day, play and state (1351), made from what was asked for, with the
// leagues' logos served as pictures.
#pragma once
#include <string>
#include <string_view>

#include "standin/lottery/LotteryHandlers.h"

namespace standin {
class HttpStandin;
}

namespace standin::lottery {

// Where the logos are served; the rows name "/360/logo/<league number>.png".
constexpr std::string_view kSportsLogoPath = "/360/logo/";

std::string answerSportsDays(const Message& m, const Script& script, std::string_view key);     // 1350
std::string answerSportsMatches(const Message& m, const Script& script, std::string_view key);  // 1351
void addSportsLogoRoute(HttpStandin& http);

// The score odds of a play-1 row: one value per score of the choice pop-up (31), in its order.
std::string sportsScoreOdds(int row);

}  // namespace standin::lottery
