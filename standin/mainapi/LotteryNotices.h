// The lottery account's notices that the main API serves (withdrawal form, withdrawal menu, top-up
// form) link to the lottery server's help pages: under its base address, port included.
#pragma once
#include <string>

namespace standin {

class MainApiStandin;

struct LotteryNotices {
  std::string lotteryBase = "https://127.0.0.1";
};

// The lottery server's base address ("https://127.0.0.1:4443"; a trailing "/" is dropped).
void setLotteryNoticeBase(MainApiStandin& server, std::string base);

}  // namespace standin
