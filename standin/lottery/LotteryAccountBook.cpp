// What the lottery server booked since the script was written, as every message sees it: the
// accepted orders lead the bet records (with their schemes), judged once their period is drawn
// (a prize won paid into the account's prize money); the accepted withdrawals lead the withdrawal
// list; the bets, prizes, withdrawals and (with a shared wallet) the wallet's top-ups lead the
// statement; and the account's balance, cash and withdrawable amount moved by the money that left
// or reached its cash. With a shared wallet the cash is the wallet's balance.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "platform/foundation/Clock.h"
#include "standin/lottery/LotteryCalendar.h"
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryOrderPayment.h"
#include "standin/lottery/LotteryPrizes.h"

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

// The draw of a period once it was drawn on the server's clock; nothing before. A period the
// hall still sells is not drawn, whatever the calendar says (a hall of fixed periods).
std::optional<std::string> drawOfPeriod(const Script& script, const std::string& lotteryId, const std::string& period) {
  for (const auto& game : script.hallGames) {
    if (game.id == lotteryId && game.period == period) return std::nullopt;
  }
  const auto last = lastDrawnPeriod(lotteryId, lotteryNowMs(script));
  if (period.empty() || !last || last->period.size() != period.size() || last->period < period) return std::nullopt;
  return drawnNumbers(lotteryId, period);
}

// When the period on sale at timeMs was drawn (its sales' close): the time of its prizes.
int64_t drawTimeOf(const std::string& lotteryId, int64_t timeMs) {
  const auto period = periodOnSale(lotteryId, timeMs);
  return period ? period->endMs : timeMs;
}

// A prize a booked bet won, paid when its period was drawn.
struct PaidPrize {
  int64_t timeMs;
  int64_t fen;
  std::string period;
  std::string programId;
};

// A movement of the statement, with its time for the order.
struct BookedMovement {
  int64_t timeMs;
  LotteryStandin::StatementRow row;
};

// The movements booked since the script was written, newest first (the earlier of equal times
// after).
std::vector<LotteryStandin::StatementRow> bookedMovements(const Script& script,
                                                          const std::vector<LotteryStandin::BetRecord>& bets,
                                                          const std::vector<PaidPrize>& prizes) {
  std::vector<BookedMovement> movements;
  auto add = [&](int64_t timeMs, const char* code, int64_t fen, std::string memo, std::string orderId) {
    movements.push_back({timeMs, {std::to_string(timeMs), code, lotteryYuanText(fen), std::move(memo), std::move(orderId), "1"}});
  };
  for (const auto& bet : bets) {
    const int64_t timeMs = std::stoll(bet.buyTime);
    add(timeMs, "100", LotteryStandin::fenOfYuan(bet.orderAmount).value_or(0), "第" + bet.period + "期投注", bet.programId);
  }
  for (const auto& prize : prizes) add(prize.timeMs, "002", prize.fen, "第" + prize.period + "期奖金", prize.programId);
  if (script.withdrawalBook) {
    for (const auto& w : script.withdrawalBook->withdrawals()) {
      if (w.result == 1) add(w.timeMs, "103", LotteryStandin::fenOfYuan(w.amount).value_or(0), "提款至" + w.bankName, "");
    }
  }
  if (script.wallet && script.wallet->topUps) {
    for (const auto& [timeMs, fen] : script.wallet->topUps()) add(timeMs, "000", fen, "钱包充值", "");
  }
  std::stable_sort(movements.begin(), movements.end(),
                   [](const BookedMovement& a, const BookedMovement& b) { return a.timeMs > b.timeMs; });
  std::vector<LotteryStandin::StatementRow> rows;
  for (auto& m : movements) rows.push_back(std::move(m.row));
  return rows;
}

}  // namespace

std::pair<std::string, int64_t> lotterySchemeBets(const std::string& orderBets) {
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
  std::vector<PaidPrize> prizes;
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
    // Once its period is drawn the bet won (1) or lost (2); a game not judged by a draw waits.
    const std::string multiple = order.multiple.empty() ? "1" : order.multiple;
    const auto draw = drawOfPeriod(script, order.lotteryId, order.period);
    const auto prize = draw ? lotteryPrizeFen(order.lotteryId, order.play, order.bets, *draw,
                                              lotteryOrderNumber(multiple).value_or(1))
                            : std::nullopt;
    if (prize) {
      record.state = *prize > 0 ? 1 : 2;
      record.bonusAmount = lotteryYuanText(*prize);
      if (*prize > 0) prizes.push_back({drawTimeOf(order.lotteryId, order.timeMs), *prize, record.period, record.programId});
    }
    LotteryStandin::Scheme s = schemeOfRecord(record);
    s.multiple = multiple;
    s.playId = order.play.empty() ? "01" : order.play;
    s.playName = "普通投注";
    auto [bets, count] = lotterySchemeBets(order.bets);
    s.bets = bets;
    s.betCount = std::to_string(count);
    if (prize) s.winNumber = *draw;
    script.schemes[record.programId] = std::move(s);
    booked.insert(booked.begin(), std::move(record));
  }
  // The prizes won are paid into the account's prize money.
  int64_t wonFen = 0;
  for (const auto& prize : prizes) wonFen += prize.fen;
  moveFigure(script.account.balance, wonFen);
  moveFigure(script.account.prize, wonFen);
  const auto movements = bookedMovements(script, booked, prizes);
  script.statementRows.insert(script.statementRows.begin(), movements.begin(), movements.end());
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
