// The link another app opens the client with to show the lottery: read by the application (is it
// one?), the home screen and the lottery's root (which tab?). One reader for all three, apart from
// their screens, so that url_router_fuzzer compiles it with the sanitizers.
#pragma once
#include <string_view>

namespace nvx {

// Whether the URL is a lottery ticket link: any address containing "lotteryTicket".
bool isLotteryTicketLink(std::string_view url);
// The lottery tab the link names: the digit after the first "page=" (0 to 3 a tab; 4 names none,
// and selecting it changes nothing); 0, the hall, for a digit above 4, no digit or no "page=".
int lotteryTicketTab(std::string_view url);

}  // namespace nvx
