// The user's chase plans and the hall's announcements as the lottery server keeps them (a chased
// order adds its plan): 1315 (a page of plans, 15 a page), 1317 (one plan with its issue records), 1335 (cancels one issue, and
// only one not yet on sale, stored or waiting and not yet sent on: its order state becomes "6";
// any other issue answers a result other than "0000") and 1402 (the announcements of the notice
// keys asked for, in the book's order). The book is shared by every copy of the script, so a
// cancel shows in the next 1317; tests change its plans and announcements.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"
#include "standin/lottery/LotteryHandlers.h"

namespace standin {
class PageStandin;
}

namespace standin::lottery {

struct ChaseIssue {
  std::string programId;  // the issue's own plan number
  std::string period;
  std::string drawNumbers;  // "" or "_" before the draw
  std::string prize = "0.00";
  std::string saleState = "0";
  std::string orderState = "-1";
  std::string dispatchState = "0";
};

struct ChasePlan {
  // The list's fields.
  std::string lotteryId = "001";
  std::string createTime;
  std::string catchedNumber = "0";
  std::string totalPeriod = "0";
  std::string catchedMoney = "0.00";
  std::string totalMoney = "0.00";
  std::string state = "0";
  std::string programId;
  // The detail's fields.
  std::string playName = "普通投注";
  std::string playCode = "01";
  std::string initiator = "lottery-user";
  std::string amount = "2.00";
  std::string betCount = "1";
  std::string multiple = "1";
  std::string chaseState = "0";
  std::string afterTaxPrize = "0.00";
  std::string initiatorWinnings = "0.00";
  std::string initiatorWins = "0";
  std::string content;
  std::vector<ChaseIssue> issues;
  // The issue count as sent; empty: the number of issues.
  std::string issueCountText;
};

struct Announcement {
  std::string key;  // the notice key it belongs to
  std::string title;
  std::string time;  // milliseconds since 1970
  std::string text;
  std::string link;  // {"url":"http://host/path"}
};

class ChaseBook {
 public:
  // The default plans as of the server's clock now, and the default announcements.
  ChaseBook();

  // A cancel the server read: the issue named and the result it answered.
  struct Cancel {
    std::string issueProgramId;
    std::string result;
  };

  void setPlans(std::vector<ChasePlan> plans);
  // The plan an accepted order of periods periods (the order's own and those it chases) makes,
  // first in the list: the order's game, play, bets, multiple and money, its issues the periods
  // from the one on sale when the order came, none drawn yet.
  void addPlanOf(const LotteryStandin::BetOrder& order, int64_t periods);
  std::vector<ChasePlan> plans() const;
  void setAnnouncements(std::vector<Announcement> announcements);
  std::vector<Cancel> cancels() const;

  // The replies' bytes.
  std::string plansPage(int page) const;
  std::string plan(const std::string& programId) const;
  std::string cancelIssue(const std::string& issueProgramId);
  std::string announcementsOf(const std::string& keys) const;

 private:
  // The plans, made from the defaults at madeAt_ when first asked for: most runs never list them.
  std::vector<ChasePlan>& plansLocked() const;

  mutable std::mutex mutex_;
  int64_t madeAt_;  // the server's wall clock when the book was made, in ms
  mutable std::optional<std::vector<ChasePlan>> plans_;
  std::vector<Announcement> announcements_;
  std::vector<Cancel> cancels_;
  int plansOfOrders_ = 0;
};

// Eighteen plans (two pages), two of each number game that can be chased, each with a bet of its
// game and its first issues in that game's periods on the server's clock (three drawn, with the
// draws the results show, then the one on sale); the super lotto's first plan is finished. The
// first plan, "ZH1000", is a running double-colour ball plan of two bets with an issue of every
// kind: a drawn one, one on sale, three not on sale (one already sent on, two that can be
// cancelled) and one the system cancelled.
std::vector<ChasePlan> defaultChasePlans();
// The same as of now (ms since the epoch on the server's wall clock).
std::vector<ChasePlan> defaultChasePlansAt(int64_t now);
// The host of the notices' pages: a name of the simulated world, without a port (a link with a
// port opens nothing in the client), which the phone's name service maps to a page stand-in.
constexpr std::string_view kNoticeHost = "notices.example";
// One announcement for each default notice key (n1, n2, n3), each linking to its page on the
// notices' host.
std::vector<Announcement> defaultAnnouncements();
// Puts the default announcements' pages (title and text) on the page stand-in. A stand-in only
// serves: the world that starts it maps the notices' host (port 80) to it in the phone's name
// service.
void serveAnnouncementPages(PageStandin& pages);

std::string answerChasePlans(const Message& m, const Script& script, std::string_view key);    // 1315
std::string answerChasePlan(const Message& m, const Script& script, std::string_view key);     // 1317
std::string answerChaseCancel(const Message& m, const Script& script, std::string_view key);   // 1335
std::string answerAnnouncements(const Message& m, const Script& script, std::string_view key); // 1402

}  // namespace standin::lottery
