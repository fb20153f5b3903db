// The lottery account's periphery: the identity binding (1115) and verification (1116) and the
// withdrawal (1206), which the server checks as a bank would before it books anything.
#include <algorithm>

#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

namespace {

// The reply's code is the request's plus 1000, so 1115 is answered with 2115. The result goes out
// as one byte.
std::string resultReply(int code, std::string_view message, int result) {
  return be(code + 1000, 2) + s1(message) + be(result & 0xFF, 1);
}

// Either of the account's two ids is accepted; a message without fields is not.
bool knownUid(const Message& m, const Script& script) {
  return !m.fields.empty() && (m.fields[0] == script.account.uid || m.fields[0] == script.account.secondUid);
}

// The order of the tests decides the code when several fail: a bad amount gives 7 even if the bank
// is unknown as well.
int judgedWithdrawal(const LotteryStandin::Withdrawal& w, const Script& script) {
  const auto amount = LotteryStandin::fenOfYuan(w.amount);
  if (!amount || *amount <= 0) return 7;
  const auto& banks = lotteryBanks();
  if (std::none_of(banks.begin(), banks.end(), [&](const auto& bank) { return bank.second == w.bankCode; })) return 3;
  if (w.card.empty()) return 5;
  if (w.trueName != script.account.trueName) return 6;
  // A withdrawable amount that cannot be read counts as 0, so every withdrawal then ends in 8.
  const auto withdrawable = LotteryStandin::fenOfYuan(script.account.withdrawable).value_or(0);
  // In fen: 10 yuan must remain from 50000 yuan up, 5 yuan from 20000 up, else 2 yuan. With 100
  // yuan withdrawable, 9800 fen passes and 9801 does not.
  const int64_t reserve = *amount >= 5000000 ? 1000 : *amount >= 2000000 ? 500 : 200;
  if (*amount > withdrawable - reserve) return 8;
  return 1;
}

}  // namespace

// Pairs of the bank's name and its code; a withdrawal is matched by the code alone.
const std::vector<std::pair<std::string, std::string>>& lotteryBanks() {
  static const std::vector<std::pair<std::string, std::string>> kBanks = {
      {"中国工商银行", "ICBC"}, {"中国建设银行", "CCB"}, {"中国农业银行", "ABC"}, {"招商银行", "CMB"}};
  return kBanks;
}

std::string answerBindIdentity(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() != 3 || !knownUid(m, script)) return refusedReply("identity fields");
  int result = script.bindResult;
  // A negative bindResult means that the request itself is judged; any other value is answered as
  // it is.
  if (result < 0) {
    const size_t idLength = m.fields[2].size();
    // An empty name gives 3 before the number is looked at. The number's length is counted in
    // bytes and must be 15 or 18, else 4.
    result = m.fields[1].empty() ? 3 : (idLength != 15 && idLength != 18) ? 4 : 1;
  }
  return resultReply(1115, "绑定", result);
}

std::string answerVerifyIdentity(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() != 3 || !knownUid(m, script)) return refusedReply("identity fields");
  int result = script.verifyResult;
  // Both the name and the number must equal the account's exactly, else 2.
  if (result < 0) result = m.fields[1] == script.account.trueName && m.fields[2] == script.account.personId ? 1 : 2;
  const auto& card = script.boundCard;
  // The bound card's five texts follow whatever the result is, so the reply's layout stays the
  // same.
  return resultReply(1116, "核实", result) + s1(card.bank) + s1(card.province) + s1(card.city) + s1(card.card) +
         s1(card.branch);
}

std::string answerWithdrawal(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() != 7 || !knownUid(m, script)) return refusedReply("withdrawal fields");
  // Filled by position, so the first members of Withdrawal must keep the order of the request's
  // seven fields.
  LotteryStandin::Withdrawal w{m.fields[0], m.fields[1], m.fields[2], m.fields[3], m.fields[4], m.fields[5], m.fields[6]};
  w.timeMs = lotteryNowMs(script);
  w.result = script.withdrawalResult >= 0 ? script.withdrawalResult : judgedWithdrawal(w, script);
  // Stands before the wallet step, so a request refused here moves no money; it also replaces a
  // result set by the script.
  if (w.province != "中国") w.result = 2;
  // The money leaves the account's cash: with a shared wallet, out of the wallet to the card.
  if (w.result == 1 && script.wallet && script.wallet->withdraw &&
      !script.wallet->withdraw(LotteryStandin::fenOfYuan(w.amount).value_or(0), "彩票账户提款").empty()) {
    // Any text from the wallet turns an accepted withdrawal into 8, the code that too small a
    // balance also gets.
    w.result = 8;
  }
  // Read before the move below. Refused withdrawals are recorded too.
  const int result = w.result;
  if (script.withdrawalBook) script.withdrawalBook->record(std::move(w));
  return resultReply(1206, "提款", result);
}

}  // namespace standin::lottery
