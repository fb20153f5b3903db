/*
 * Pins down which addresses count as lottery links and which tab each one gives, odd input
 * included.
 */
#include "core/shell/LotteryTicketLink.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nvx {
namespace {

TEST(LotteryTicketLink, AnyAddressNamingTheLotteryIsOne) {
  for (const char* url : {"nvx://lotteryTicket?page=3", "lotteryTicket", "other://x/lotteryTicketpage=1"}) {
    EXPECT_TRUE(isLotteryTicketLink(url)) << url;
  }
  // The search is case-sensitive, so "lotteryticket" does not match.
  for (const char* url : {"", "nvx://lotteryticket?page=3", "nvx://pay?message=abc", "nvx://lottery"}) {
    EXPECT_FALSE(isLotteryTicketLink(url)) << url;
  }
}

TEST(LotteryTicketLink, TheTabIsTheDigitAfterTheFirstPageOrTheHall) {
  // "page=-1" gives 0 because the minus sign is no digit. In the last entry the length 9 keeps the
  // NUL and the "1" after it; the literal is split there so that "\01" is not read as one octal
  // escape.
  for (const auto& [url, tab] : std::vector<std::pair<std::string, int>>{
           {"nvx://lotteryTicket?page=3", 3},
           {"nvx://lotteryTicket?page=0", 0},
           // 4 names no tab: the caller leaves the lottery as it is.
           {"a?page=4&page=2", 4},
           {"nvx://lotteryTicket?page=7", 0},
           {"nvx://lotteryTicket?page=9", 0},
           {"nvx://lotteryTicket", 0},
           {"nvx://lotteryTicket?page=", 0},
           {"a?page=x", 0},
           {"a?page=-1", 0},
           {"a?page=21", 2},
           {"page=1", 1},
           {std::string("a?page=\0" "1", 9), 0}}) {
    EXPECT_EQ(lotteryTicketTab(url), tab) << url;
  }
}

}  // namespace
}  // namespace nvx
