/*
 * Reads lottery links by plain text search, without parsing the URL.
 */
#include "core/shell/LotteryTicketLink.h"

namespace nvx {

bool isLotteryTicketLink(std::string_view url) { return url.find("lotteryTicket") != std::string_view::npos; }

int lotteryTicketTab(std::string_view url) {
  const auto at = url.find("page=");
  if (at == std::string_view::npos || at + 5 >= url.size()) return 0;
  const char c = url[at + 5];
  if (c < '0' || c > '9') return 0;
  // Only one digit is read: "page=21" gives 2, "page=7" gives 0.
  const int tab = c - '0';
  return tab > 4 ? 0 : tab;
}

}  // namespace nvx
