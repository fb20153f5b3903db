// Fuzzes the football pool's match-day and match readers over arbitrary bytes, for each play
// style: no crash, no more entries than the reply has bytes for, and a logo address only under
// the base it was given (never another host).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lottery/football/FootballOperations.h"
#include "fuzz/FuzzInput.h"

namespace {

using nvx::lottery::football::FootballMatchDays;
using nvx::lottery::football::FootballMatchList;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "football_reply_fuzzer: %s\n", what);
  std::abort();
}

constexpr std::string_view kBase = "https://lottery.example/logo";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t style = data[0] % 12;
  const nvx::fuzz::ExactBytes input(data + 1, size - 1);
  const std::string_view reply = input;

  auto days = FootballMatchDays::read(reply);
  if (days && days->days.size() + days->notices.size() > reply.size()) fail("match days beyond the reply");

  auto list = FootballMatchList::read(reply, style, kBase);
  if (list) {
    if (list->matches.size() > reply.size()) fail("matches beyond the reply");
    for (const auto& match : list->matches) {
      if (!match) fail("an empty match");
      const auto& logo = match->iconImageUrl();
      if (logo && logo->compare(0, kBase.size() + 1, std::string(kBase) + "/") != 0) fail("a logo outside its base");
    }
  }
  return 0;
}
