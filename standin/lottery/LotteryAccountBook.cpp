// What the lottery server booked since the script was written, as every message sees it: the
// accepted orders lead the bet records (with their schemes), the accepted withdrawals lead the
// withdrawal list, and the account's balance, cash and withdrawable amount moved by the money
// that left or reached its cash. With a shared wallet the cash is the wallet's balance.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "platform/foundation/Clock.h"
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryOrderPayment.h"

namespace standin::lottery {

namespace {

// The scheme numbers of the server's own orders follow the scripted ones.
constexpr int kFirstBookedScheme = 5001;

// How far the cash moved since the account's texts were written.
int64_t cashMovedFen(const Script& script) {
  const int64_t scripted = LotteryStandin::fenOfYuan(script.account.cash).value_or(0);
  if (script.wallet && script.wallet->balanceFen) return script.wallet->balanceFen() - scripted;
  int64_t moved = 0;
  if (script.betOrderBook) {
    for (const auto& order : script.betOrderBook->orders()) {
      if (order.verdict == "ok") moved -= order.paidFen;
    }
  }
  if (script.withdrawalBook) {
    for (const auto& w : script.withdrawalBook->withdrawals()) {
      if (w.result == 1) moved -= LotteryStandin::fenOfYuan(w.amount).value_or(0);
    }
  }
  return moved;
}

// A figure of the account moved by fen (never below zero); a text that is no amount stays.
void moveFigure(std::string& yuan, int64_t fen) {
  if (fen == 0) return;
  if (auto now = LotteryStandin::fenOfYuan(yuan)) yuan = lotteryYuanText(std::max<int64_t>(0, *now + fen));
}

// The bets of a number game's scheme from an order's bet text: each bet without its type and
// count ("01,02,03,04,05,06#07-01-1" gives "01,02,03,04,05,06#07"), joined by "a"; the count is
// the sum of the bets' counts.
std::pair<std::string, int64_t> schemeBetsOf(const std::string& orderBets) {
  std::string bets;
  int64_t count = 0;
  for (const auto& part : lotteryOrderParts(orderBets, 'a')) {
    const auto fields = lotteryOrderParts(part, '-');
    if (!bets.empty()) bets += "a";
    bets += fields.front();
    count += fields.size() >= 3 ? lotteryOrderNumber(fields.back()).value_or(1) : 1;
  }
  return {bets, count};
}

}  // namespace

int64_t lotteryNowMs(const Script& script) {
  if (script.nowMs != 0) return script.nowMs;
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
}

std::string lotteryYuanText(int64_t fen) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64 ".%02" PRId64, fen / 100, fen % 100);
  return text;
}

Script withBookings(Script script) {
  const int64_t moved = cashMovedFen(script);
  moveFigure(script.account.balance, moved);
  moveFigure(script.account.cash, moved);
  moveFigure(script.account.withdrawable, moved);
  if (script.wallet && script.wallet->balanceFen && !LotteryStandin::fenOfYuan(script.account.cash)) {
    script.account.cash = lotteryYuanText(script.wallet->balanceFen());
  }

  std::vector<LotteryStandin::BetRecord> booked;
  int scheme = kFirstBookedScheme;
  for (const auto& order : script.betOrderBook ? script.betOrderBook->orders() : std::vector<LotteryStandin::BetOrder>{}) {
    if (order.verdict != "ok") continue;
    LotteryStandin::BetRecord record;
    record.programId = "P" + std::to_string(scheme++);
    record.period = order.period;
    record.lotteryId = order.lotteryId;
    record.buyTime = std::to_string(order.timeMs);
    record.orderAmount = order.totalYuan + ".00";
    record.bonusAmount = "0.00";
    record.state = 0;  // not drawn yet
    LotteryStandin::Scheme s = schemeOfRecord(record);
    s.multiple = order.multiple.empty() ? "1" : order.multiple;
    s.playId = order.play.empty() ? "01" : order.play;
    s.playName = "普通投注";
    auto [bets, count] = schemeBetsOf(order.bets);
    s.bets = bets;
    s.betCount = std::to_string(count);
    script.schemes[record.programId] = std::move(s);
    booked.insert(booked.begin(), std::move(record));
  }
  script.betRecords.insert(script.betRecords.begin(), booked.begin(), booked.end());

  std::vector<LotteryStandin::WithdrawalRecord> paidOut;
  for (const auto& w : script.withdrawalBook ? script.withdrawalBook->withdrawals() : std::vector<LotteryStandin::Withdrawal>{}) {
    if (w.result != 1) continue;
    paidOut.insert(paidOut.begin(), {std::to_string(w.timeMs), "5", w.amount, w.bankName, "处理中"});
  }
  script.withdrawalRecords.insert(script.withdrawalRecords.begin(), paidOut.begin(), paidOut.end());
  return script;
}

std::string takeOrderPayment(const std::vector<HttpStandin::Field>& payment, int64_t totalFen, const Script& script,
                             LotteryStandin::BetOrder& order) {
  if (script.wallet && script.wallet->pay) return script.wallet->pay(payment);
  auto field = [&](std::string_view key) {
    for (const auto& [k, v] : payment) {
      if (k == key) return v;
    }
    return std::string();
  };
  // The red packets' part of a mixed payment, or the whole of one in red packets, is not cash.
  int64_t fromCash = totalFen;
  if (field("type") == "ZH") {
    fromCash = 0;
  } else if (field("type") == "XH") {
    fromCash -= std::min(totalFen, lotteryOrderNumber(field("famount")).value_or(0));
  }
  if (fromCash > LotteryStandin::fenOfYuan(script.account.cash).value_or(0)) return "余额不足";
  order.paidFen = fromCash;
  return {};
}

}  // namespace standin::lottery
