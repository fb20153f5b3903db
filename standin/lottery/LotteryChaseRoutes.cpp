#include "standin/lottery/LotteryChaseRoutes.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "platform/foundation/Clock.h"
#include "standin/PageStandin.h"
#include "standin/ServicePages.h"
#include "standin/lottery/LotteryCalendar.h"
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

constexpr size_t kChasePlansPageSize = 15;
constexpr const char* kChaseCancelled = "0000";
constexpr const char* kChaseNotCancellable = "1001";
constexpr const char* kChaseNoSuchIssue = "1002";

// Both "" and "_" count as undrawn, but the three states must agree as well. Order state "6",
// which cancelIssue sets, fails here, so an issue can't be cancelled twice.
bool cancellable(const ChaseIssue& issue) {
  const bool drawn = !issue.drawNumbers.empty() && issue.drawNumbers != "_";
  return !drawn && issue.saleState == "0" && (issue.orderState == "-1" || issue.orderState == "0") &&
         issue.dispatchState == "0";
}

// A game's chase plan: its play and a bet of that game, as the scheme's content carries it.
struct ChaseGame {
  std::string_view id;
  std::string_view playCode;
  std::string_view playName;
  std::string_view bet;
};

// Each id listed in defaultChasePlansAt needs a row here, because the search there takes a match
// for granted. addPlanOf also looks up play names here, by id and play code together.
constexpr ChaseGame kChaseGames[] = {
    {"001", "01", "普通投注", "01,02,03,04,05,06#07"}, {"113", "01", "普通投注", "01,02,03,04,05#06,07"},
    {"002", "01", "直选", "1#2#3"},                    {"108", "01", "直选", "1#2#3"},
    {"109", "01", "直选", "1#2#3#4#5"},                {"004", "01", "普通投注", "01,02,03,04,05,06,07"},
    {"110", "01", "直选", "1#2#3#4#5#6#7"},            {"107", "12", "前二组选", "01,03,07"},
    {"006", "01", "一星", "5"},
};

// The issues of a plan of game begun drawn periods before nowMs: the first (up to) four of total
// periods in a row, the drawn ones with the game's own draw, the one on sale next.
std::vector<ChaseIssue> planIssues(const std::string& programId, std::string_view game, int64_t nowMs, int total,
                                   int drawn) {
  std::vector<ChaseIssue> issues;
  const auto periods = periodsAround(game, nowMs, drawn, total);
  for (size_t i = 0; i < periods.size() && i < 4; ++i) {
    ChaseIssue issue;
    // Numbered from 1 within the plan, such as "ZH1001-1"; cancelIssue finds an issue by this
    // text.
    issue.programId = programId + "-" + std::to_string(i + 1);
    issue.period = periods[i].period;
    if (static_cast<int>(i) < drawn) {
      issue.drawNumbers = drawnNumbers(game, issue.period);
      issue.saleState = "3";
      issue.orderState = "0";
      issue.dispatchState = "1";
    } else {
      // With drawn 3, index 3 is on sale and no later issue fits within the four. With drawn 0,
      // index 0 is on sale and the next three keep the defaults that cancellable accepts.
      issue.saleState = static_cast<int>(i) == drawn ? "1" : "0";
    }
    issues.push_back(issue);
  }
  return issues;
}

}  // namespace

namespace {
// Goes through the platform clock, so a test that moves the virtual clock moves this time too.
int64_t wallNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
}
}  // namespace

std::vector<ChasePlan> defaultChasePlans() { return defaultChasePlansAt(wallNowMs()); }

std::vector<ChasePlan> defaultChasePlansAt(int64_t now) {
  // Two pages of plans, each game's twice over: the first page's first row the double-colour
  // ball's (its only one: the second is the last plan), the fourth pick-3's.
  const char* ids[] = {"001", "113", "002", "108", "109", "004", "110", "107", "006",
                       "113", "002", "108", "109", "004", "110", "107", "006", "001"};
  std::vector<ChasePlan> plans;
  int n = 0;
  for (const char* id : ids) {
    const ChaseGame& game = *std::find_if(std::begin(kChaseGames), std::end(kChaseGames),
                                          [&](const ChaseGame& g) { return g.id == id; });
    ChasePlan plan;
    plan.lotteryId = id;
    plan.programId = "ZH" + std::to_string(1000 + n);
    // The second plan (n is 1, game "113") has all ten periods drawn and so counts as finished:
    // "20.00" spent of "20.00". The others have three drawn, "6.00" of "20.00".
    const int total = 10, drawn = n == 1 ? 10 : 3;
    plan.issues = planIssues(plan.programId, id, now, total, drawn);
    // Made an hour before its first period closed.
    plan.createTime = std::to_string(
        (plan.issues.empty() ? now : periodsAround(id, now, drawn, total).front().endMs) - 3600000LL);
    plan.catchedNumber = std::to_string(drawn);
    plan.totalPeriod = std::to_string(total);
    plan.catchedMoney = std::to_string(2 * drawn) + ".00";
    plan.totalMoney = std::to_string(2 * total) + ".00";
    plan.state = n == 1 ? "1" : "0";
    plan.chaseState = n == 1 ? "1" : "0";
    plan.playCode = std::string(game.playCode);
    plan.playName = std::string(game.playName);
    plan.content = std::string(game.bet);
    plans.push_back(plan);
    ++n;
  }
  // The first plan: two bets and an issue of every kind the all-issues list tells apart.
  ChasePlan& first = plans[0];
  // A fixed time replaces the one derived from the clock, so this plan reads the same on every
  // run.
  first.createTime = "1400000000999";
  first.amount = "20.00";
  first.betCount = "2";
  first.afterTaxPrize = "5.00";
  first.initiatorWinnings = "5.00";
  first.initiatorWins = "1";
  // The letter "a" separates the two bets, which is why betCount is "2".
  first.content = "01,02,03,04,05,06#07a04,05,06,07,08,09#10";
  // Issue numbers build on the programId set in the loop above; the periods are fixed too, so
  // issue(1, ...) is "ZH1000-1" of period "2024061".
  auto issue = [&first](int i, std::string drawn, std::string prize, std::string sale, std::string order,
                        std::string dispatch) {
    return ChaseIssue{first.programId + "-" + std::to_string(i), std::to_string(2024060 + i), std::move(drawn),
                      std::move(prize), std::move(sale), std::move(order), std::move(dispatch)};
  };
  // Only issues 4 and 5 can be cancelled. The first is drawn, the second on sale, the third
  // already sent on, and the sixth has order state "4".
  first.issues = {issue(1, "01,02,03,04,05,06#07", "5.00", "3", "0", "1"), issue(2, "_", "0.00", "1", "0", "0"),
                  issue(3, "", "0.00", "0", "-1", "1"), issue(4, "", "0.00", "0", "-1", "0"),
                  issue(5, "", "0.00", "0", "0", "0"), issue(6, "", "0.00", "0", "4", "0")};
  return plans;
}

namespace {

// The address of a notice's page on the notices' host, as the link gives it.
std::string noticePath(std::string_view key) { return "/360/broad/" + std::string(key) + ".html"; }

Announcement notice(std::string key, std::string title, std::string time, std::string text) {
  // Built before the return statement, because key is moved from there and the link still needs
  // its text.
  std::string link = R"({"url":"http://)" + std::string(kNoticeHost) + noticePath(key) + R"("})";
  return {std::move(key), std::move(title), std::move(time), std::move(text), std::move(link)};
}

}  // namespace

std::vector<Announcement> defaultAnnouncements() {
  return {notice("n1", "双色球奖池过亿", "1704067200999", "本期双色球奖池累计超过一亿元。"),
          notice("n2", "大乐透加奖", "1704153600000", "大乐透派送加奖奖金。"),
          notice("n3", "购彩须知", "1704240000000", "请理性购彩。")};
}

// The pages come from the defaults, not from a book, so setAnnouncements doesn't change them.
// Using noticePath for both keeps each page at the path its link names.
void serveAnnouncementPages(PageStandin& pages) {
  for (const Announcement& a : defaultAnnouncements()) {
    const std::string path = noticePath(a.key);
    pages.setPage(path, servicePageHtml({path, a.title, a.text}));
  }
}

ChaseBook::ChaseBook() : madeAt_(wallNowMs()), announcements_(defaultAnnouncements()) {}

// The caller must hold mutex_ and use the reference only while holding it. plans_ is mutable so
// that const readers can fill it. An empty list given to setPlans still counts as set and isn't
// replaced by the defaults.
std::vector<ChasePlan>& ChaseBook::plansLocked() const {
  if (!plans_) plans_ = defaultChasePlansAt(madeAt_);
  return *plans_;
}

void ChaseBook::setPlans(std::vector<ChasePlan> plans) {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_ = std::move(plans);
}

void ChaseBook::addPlanOf(const LotteryStandin::BetOrder& order, int64_t periods) {
  // Returns before a plan number is used up, and keeps the division by periods below from meeting
  // zero.
  if (periods < 1) return;
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ChasePlan>& plans = plansLocked();
  ChasePlan plan;
  plan.lotteryId = order.lotteryId;
  // Numbers run from "ZH5001", apart from the defaults' "ZH1000" to "ZH1017".
  plan.programId = "ZH" + std::to_string(5001 + plansOfOrders_++);
  plan.createTime = std::to_string(order.timeMs);
  plan.totalPeriod = std::to_string(periods);
  // An amount that yields no value counts as 0 fen, so the plan is still added, with "0.00" as its
  // money.
  const int64_t totalFen = LotteryStandin::fenOfYuan(order.totalYuan).value_or(0);
  plan.totalMoney = lotteryYuanText(totalFen);
  // Whole fen per period, with the remainder dropped: 1000 fen over 3 periods gives 333, so
  // "3.33".
  plan.amount = lotteryYuanText(totalFen / periods);
  const auto [bets, count] = lotterySchemeBets(order.bets);
  plan.content = bets;
  plan.betCount = std::to_string(count);
  plan.multiple = order.multiple.empty() ? "1" : order.multiple;
  plan.playCode = order.play.empty() ? "01" : order.play;
  // Without a row for both game and play, playName keeps the default from ChasePlan.
  for (const auto& game : kChaseGames) {
    if (game.id == order.lotteryId && game.playCode == plan.playCode) plan.playName = std::string(game.playName);
  }
  // Nothing is drawn yet, so the first issue is on sale. At most four issues are listed even when
  // totalPeriod is larger.
  plan.issues = planIssues(plan.programId, order.lotteryId, order.timeMs, static_cast<int>(periods), 0);
  plans.insert(plans.begin(), std::move(plan));
}

// Returns a copy, so the caller can read it after the lock is released.
std::vector<ChasePlan> ChaseBook::plans() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return plansLocked();
}

void ChaseBook::setAnnouncements(std::vector<Announcement> announcements) {
  std::lock_guard<std::mutex> lock(mutex_);
  announcements_ = std::move(announcements);
}

std::vector<ChaseBook::Cancel> ChaseBook::cancels() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancels_;
}

std::string ChaseBook::plansPage(int page) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::vector<ChasePlan>& plans = plansLocked();
  const size_t total = plans.size();
  // Rounds up: 18 plans give (18 + 14) / 15 = 2 pages.
  const size_t pages = (total + kChasePlansPageSize - 1) / kChasePlansPageSize;
  // A page below 1 or past the end starts at total and so has no rows, though the reply still
  // carries the true totals. For 18 plans, page 2 covers indexes 15 to 17 and page 3 starts at 18.
  const size_t first = page < 1 ? total : std::min(total, (static_cast<size_t>(page) - 1) * kChasePlansPageSize);
  const size_t last = std::min(total, first + kChasePlansPageSize);
  std::string out = be(2315, 2) + s1("成功") + be(pages, 2) + be(total, 2) + be(last - first, 1);
  for (size_t i = first; i < last; ++i) {
    const auto& p = plans[i];
    out += s1(p.lotteryId) + s1(p.createTime) + s1(p.catchedNumber) + s1(p.totalPeriod) + s1(p.catchedMoney) +
           s1(p.totalMoney) + s1(p.state) + s1(p.programId) + s4("");
  }
  return out;
}

std::string ChaseBook::plan(const std::string& programId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::vector<ChasePlan>& plans = plansLocked();
  auto found = std::find_if(plans.begin(), plans.end(), [&](const ChasePlan& p) { return p.programId == programId; });
  if (found == plans.end()) return refusedReply("方案不存在");
  const ChasePlan& p = *found;
  // issueCountText replaces only the count that is sent; the records below still follow p.issues,
  // so a test can make the two disagree.
  const std::string count = p.issueCountText.empty() ? std::to_string(p.issues.size()) : p.issueCountText;
  std::string out = be(2317, 2) + s1("成功") + s1(p.lotteryId) + s1(p.programId) + s1(p.playName) + s1(p.playCode) +
                    s1(p.createTime) + s1(p.initiator) + s1("") + s1(p.amount) + s1(p.betCount) + s1(p.multiple) +
                    s1(p.chaseState) + s1(p.afterTaxPrize) + s1(p.initiatorWinnings) + s1(p.initiatorWins) +
                    s4(p.content) + s1(count) + s4("");
  for (const auto& issue : p.issues) {
    out += s1(issue.programId) + s1(issue.period) + s1(issue.drawNumbers) + s1(issue.prize) + s1(issue.saleState) +
           s1(issue.orderState) + s1(issue.dispatchState) + s4("");
  }
  return out;
}

std::string ChaseBook::cancelIssue(const std::string& issueProgramId) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string result = kChaseNoSuchIssue;
  // The search runs through all plans without stopping. If an issue number occurs more than once,
  // every match is tried and the last one decides the result.
  for (auto& plan : plansLocked()) {
    for (auto& issue : plan.issues) {
      if (issue.programId != issueProgramId) continue;
      result = cancellable(issue) ? kChaseCancelled : kChaseNotCancellable;
      if (result == kChaseCancelled) issue.orderState = "6";
    }
  }
  // Refused and unknown cancels are recorded too, so cancels() shows every request that reached
  // the book.
  cancels_.push_back({issueProgramId, result});
  return be(2335, 2) + s1(result == kChaseCancelled ? "撤销成功" : "撤销失败") + s1(result) + s1("");
}

std::string ChaseBook::announcementsOf(const std::string& keys) const {
  std::vector<std::string> asked;
  // Splits at "#". The bound includes keys.size(), so an empty text or a trailing "#" gives an
  // empty piece, which matches only an announcement with an empty key.
  for (size_t from = 0; from <= keys.size();) {
    const size_t hash = std::min(keys.find('#', from), keys.size());
    asked.push_back(keys.substr(from, hash - from));
    from = hash + 1;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  std::string items;
  size_t count = 0;
  // Walking the book rather than the request gives the book's order and sends a repeated key once:
  // "n2#n1#n2" answers n1, then n2. Keys must match whole, so "n" finds nothing among the
  // defaults.
  for (const auto& a : announcements_) {
    if (std::find(asked.begin(), asked.end(), a.key) == asked.end()) continue;
    items += s1(a.title) + s1(a.time) + s4(a.text) + s4(a.link);
    ++count;
  }
  // The count precedes the items, which is why they are gathered separately first.
  return be(2402, 2) + s1("") + be(count, 1) + items;
}

std::shared_ptr<ChaseBook> makeChaseBook() { return std::make_shared<ChaseBook>(); }

std::string answerChasePlans(const Message& m, const Script& script, std::string_view) {
  // uid, game filter, 0, state filter, page size, page, 0.
  if (m.fields.size() < 7 || m.fields[0].empty()) return refusedReply("未登录");
  // Only the page is taken from the request; the filters and the page size asked for don't affect
  // the reply.
  return script.chaseBook->plansPage(std::stoi(m.fields[5]));
}

std::string answerChasePlan(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() < 2 || m.fields[0].empty()) return refusedReply("未登录");
  return script.chaseBook->plan(m.fields[1]);
}

// The script is const, but its chaseBook points to the shared book, so the cancel lasts beyond
// this request.
std::string answerChaseCancel(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() < 2 || m.fields[0].empty()) return refusedReply("未登录");
  return script.chaseBook->cancelIssue(m.fields[1]);
}

// Needs no user, unlike the other three; a request without the keys field is treated as asking for
// an empty key.
std::string answerAnnouncements(const Message& m, const Script& script, std::string_view) {
  return script.chaseBook->announcementsOf(m.fields.size() > 1 ? m.fields[1] : std::string());
}

}  // namespace standin::lottery
