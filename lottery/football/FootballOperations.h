// The football lottery's messages: the match days on sale (1350) and the matches of one day and
// play (1351), each read by its bounded reader into one Reply<T> (lottery/core/LotteryOperations.h
// says what each outcome means). Each returns the stub, which a screen cancels when it goes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/core/LotteryOperations.h"
#include "lottery/football/FootBallModel.h"

namespace nvx::lottery::football {

// The answer to 1350.
struct FootballMatchDays {
  // The day entries in reply order, each "yyyyMMdd:count"; none for an empty day text.
  std::vector<std::string> days;
  int matchesOnSale = 0;
  // Each "title#text", in reply order; a notice whose bytes are not UTF-8 is empty.
  std::vector<std::string> notices;

  // An error for a reply that ends before its counts say.
  static platform::Result<FootballMatchDays> read(std::string_view bytes);
};

// The answer to 1351: the day the rows belong to and one model per row, in reply order.
struct FootballMatchList {
  std::string day;
  std::vector<std::shared_ptr<FootBallModel>> matches;

  // The rows of play style (whose fields 7 and 8 come in another order and width for play 0);
  // logos under base. An error for a reply that ends before its rows say: nothing of it is used.
  static platform::Result<FootballMatchList> read(std::string_view bytes, int32_t style, std::string_view base);
};

class FootballOperations {
 public:
  static constexpr const char* kLotteryId = "200";

  static std::shared_ptr<MStubBase> matchDays(ReplyCallback<FootballMatchDays> done);
  // The matches of day (yyyyMMdd) for the play, on sale or finished.
  static std::shared_ptr<MStubBase> matches(const std::string& day, int32_t style, bool finished,
                                            ReplyCallback<FootballMatchList> done);

  // The bodies: 1350's (the match days) and 1351's.
  static platform::Result<Bytes> sjData();
  static platform::Result<Bytes> MakeDataWithPeriodStr(const std::string& day, int32_t style, bool finished);

  // End of sales in milliseconds since 1970 (decimal text, read as far as it is a number) as
  // "yyyy-MM-dd HH:mm" in the device's time zone, the milliseconds dropped first.
  static std::string stopTimeText(std::string_view milliseconds);
  // The logo's address: the base followed by the path, or absent when the path does not begin
  // with exactly one "/" (a path that would name another host).
  static std::optional<std::string> logoAddress(std::string_view base, std::string_view path);
};

}  // namespace nvx::lottery::football
