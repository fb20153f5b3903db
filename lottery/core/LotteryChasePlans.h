// What the chase plans' and the announcements' messages carry, each read with a bounded reader:
// a page of the user's chase plans (1315), one plan with its issues (1317), the answer to the
// cancel of one issue (1335) and the announcements of the hall's notices (1402). A reply that ends
// before the fields, rows or records it announces is an error: nothing of it is kept. Texts that
// are not UTF-8 read as empty.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"

namespace nvx::lottery {

// One chase plan of the list (1315), its texts as sent.
struct LotteryChasePlanRow {
  std::string lotteryId;
  std::string createTime;     // milliseconds since 1970, decimal text
  std::string catchedNumber;  // issues chased so far
  std::string totalPeriod;    // issues the plan covers
  std::string catchedMoney;   // yuan text
  std::string totalMoney;     // yuan text
  std::string state;          // "0" running, "1" done
  std::string programId;      // the plan number
};

struct LotteryChasePlansPage {
  int allPage = 0;  // pages in all, as the server counts them
  std::vector<LotteryChasePlanRow> rows;

  // Any status but 3000 is a page. An error for an empty or refused reply and one that ends
  // before the rows its count announces.
  static platform::Result<LotteryChasePlansPage> read(std::string_view bytes);
};

// One issue of a chase plan (1317), its texts as sent.
struct LotteryChaseIssue {
  std::string programId;      // the issue's own plan number: what a cancel names
  std::string period;         // the issue number
  std::string drawNumbers;    // empty or "_" before the draw
  std::string prize;
  std::string saleState;      // "0" not on sale yet, "1" on sale, "2" paused, "3" closed
  std::string orderState;     // "-1" stored, "0" waiting, "4" cancelled by the system, "6" by the user
  std::string dispatchState;  // "0" waiting, "1" sent on
};

struct LotteryChasePlan {
  static constexpr int kStatus = 2317;
  int status = 0;
  // Read only when the status is kStatus.
  std::string lotteryId;
  std::string programId;
  std::string playName;
  std::string playCode;
  std::string betTime;           // milliseconds since 1970, decimal text
  std::string initiator;
  std::string amount;
  std::string betCount;
  std::string multiple;
  std::string chaseState;        // "0" to "3" are known
  std::string afterTaxPrize;
  std::string initiatorWinnings;
  std::string initiatorWins;
  std::string content;           // the bets joined by "a"
  std::string issueCount;        // decimal text, as sent
  std::vector<LotteryChaseIssue> issues;

  bool answered() const { return status == kStatus; }

  // Another status but 3000 is kept with nothing else read (the screen tells the user the
  // request was refused). An error for an empty or refused reply and an answer that ends before
  // the fields and issue records it announces (a count that is no number announces none).
  static platform::Result<LotteryChasePlan> read(std::string_view bytes);
};

// The answer to the cancel of one issue (1335): "0000" when the issue was cancelled.
struct LotteryChaseCancel {
  static constexpr int kStatus = 2335;
  int status = 0;
  std::string result;  // read only when the status is kStatus

  bool answered() const { return status == kStatus; }
  bool cancelled() const { return answered() && result == "0000"; }

  // An error for an empty or refused reply and an answer that ends before its result.
  static platform::Result<LotteryChaseCancel> read(std::string_view bytes);
};

// One announcement (1402), its texts as sent.
struct LotteryAnnouncement {
  std::string title;
  std::string time;  // milliseconds since 1970, decimal text
  std::string text;
  std::string link;  // {"key":"<web address>"}
};

struct LotteryAnnouncements {
  static constexpr int kStatus = 2402;
  std::vector<LotteryAnnouncement> items;  // in the server's order

  // An error for an empty reply, any status but 2402 and a reply that ends before the
  // announcements its count says.
  static platform::Result<LotteryAnnouncements> read(std::string_view bytes);
};

}  // namespace nvx::lottery
