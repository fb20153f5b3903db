// The lottery stand-in's handlers, one per message: each takes the request as the server read it
// and the script of the moment and answers the reply's bytes. LotteryStandin finds them by code.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/LotteryStandin.h"

namespace standin::lottery {

using Message = LotteryStandin::Message;
using Script = LotteryStandin::Script;
using Handler = std::function<std::string(const Message&, const Script&, std::string_view key)>;

// The status 3000 with a text.
std::string refusedReply(std::string_view why);

std::string answerLogin(const Message& m, const Script& script, std::string_view key);       // 1505
std::string answerHall(const Message& m, const Script& script, std::string_view key);        // 1301
std::string answerDrawResults(const Message& m, const Script& script, std::string_view key); // 1302
std::string answerPersonalInfo(const Message& m, const Script& script, std::string_view key); // 1110
std::string answerBetRecords(const Message& m, const Script& script, std::string_view key);  // 1314
std::string answerTopUpOrder(const Message& m, const Script& script, std::string_view key);  // 1213
std::string answerPeriod(const Message& m, const Script& script, std::string_view key);      // 1336
std::string answerBetOrder(const Message& m, const Script& script, std::string_view key);    // 1524
std::string answerBindIdentity(const Message& m, const Script& script, std::string_view key);   // 1115
std::string answerVerifyIdentity(const Message& m, const Script& script, std::string_view key); // 1116
std::string answerWithdrawal(const Message& m, const Script& script, std::string_view key);     // 1206
std::string answerWithdrawalRecords(const Message& m, const Script& script, std::string_view key); // 1202
std::string answerStatement(const Message& m, const Script& script, std::string_view key);         // 1200
std::string answerPayServiceTopUp(const Message& m, const Script& script, std::string_view key);  // 1208
std::string answerPhoneCardTopUp(const Message& m, const Script& script, std::string_view key);   // 1207
std::string answerSchemeDetail(const Message& m, const Script& script, std::string_view key);     // 1318

// The banks a card may be bound at (name, code), as the main API lists them; 1206 takes no other code.
const std::vector<std::pair<std::string, std::string>>& lotteryBanks();

// The login reply of an account (result 1 carries the account's fields).
std::string loginReplyOf(const LotteryStandin::Account& a, int result, std::string_view key);
std::string hallReplyOf(const Script& script);
std::string betRecordsReplyOf(const Script& script, int page);
std::string topUpReplyOf(const LotteryStandin::Order& o, std::string_view amountYuan, LotteryStandin::TopUpAnswer answer);

// Three withdrawals of the default account, the newest first.
std::vector<LotteryStandin::WithdrawalRecord> defaultWithdrawalRecords();
// Eighteen movements of the default account (two pages), one of them of type "004".
std::vector<LotteryStandin::StatementRow> defaultStatementRows();

// A scheme for each bet record: a bet of the record's game against a draw (a won record's scheme
// drawn), football and basketball with three matches.
std::map<std::string, LotteryStandin::Scheme> defaultSchemes(const std::vector<LotteryStandin::BetRecord>& records);
std::string schemeReplyOf(const LotteryStandin::Scheme& scheme);
// A record's scheme: its game, issue, number, time, amount and prize, one bet.
LotteryStandin::Scheme schemeOfRecord(const LotteryStandin::BetRecord& record);
// The repeat-buy page for a query (status and HTML): 200 naming the scheme and the amount when the
// query begins with the channel, the user, a scheme the script holds and its amount, none of them
// again after; else 400.
std::pair<int, std::string> repeatBuyPage(const std::vector<std::pair<std::string, std::string>>& query,
                                          const Script& script);

// The script as the handlers see it: with what the server booked since (standin/lottery/
// LotteryAccountBook.cpp): the accepted orders lead the bet records (with their schemes), won or
// lost once their period is drawn (standin/lottery/LotteryPrizes.h); the accepted withdrawals lead
// the withdrawal list; the bets, withdrawals and the shared wallet's top-ups lead the statement;
// and the account's figures moved by its cash.
Script withBookings(Script script);
// Takes an order's payment of totalFen from the shared wallet, else from the account's cash (the
// red packets' part excepted); empty when taken (order.paidFen says what the cash paid), else why not.
std::string takeOrderPayment(const std::vector<HttpStandin::Field>& payment, int64_t totalFen, const Script& script,
                             LotteryStandin::BetOrder& order);
// The bets of a number game's scheme from an order's bet text: each bet without its type and
// count ("01,02,03,04,05,06#07-01-1" gives "01,02,03,04,05,06#07"), joined by "a"; and the
// count, the sum of the bets' counts.
std::pair<std::string, int64_t> lotterySchemeBets(const std::string& orderBets);
// Fen as yuan with two decimals ("120.50").
std::string lotteryYuanText(int64_t fen);
// The server's clock: the script's fixed nowMs, else the process clock's calendar time (ms since 1970).
int64_t lotteryNowMs(const Script& script);

// Every handler by its message code.
const std::map<int, Handler>& lotteryHandlers();

// The server's help pages ("/360/daigou.html", ...): their paths, and a page's HTML by its path.
const std::vector<std::string>& lotteryHelpPagePaths();
std::optional<std::string> lotteryHelpPage(std::string_view path);

}  // namespace standin::lottery
