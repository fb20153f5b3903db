#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

std::string loginReplyOf(const LotteryStandin::Account& a, int result, std::string_view key) {
  // Status, a byte, a u32, a u16 and a text of 13 bytes, then the server's note, the user id and
  // the result.
  std::string out = be(2505, 2) + be(0, 1) + be(1700000000u, 4) + be(1, 2) + s1("2024010112000") + s1("登录") +
                    s1(a.uid) + be(static_cast<uint64_t>(result) & 0xFF, 1);
  if (result != 1) return out;
  out += be(42, 4) + be(7, 2) + s1("note") + s1(a.secondUid) + x1(a.userName, key) + x1(a.trueName, key) +
         be(static_cast<uint64_t>(a.sex), 1) + x1(a.personId, key) + x1(a.phone, key) + s1(a.balance) + s1(a.cash) +
         s1(a.prize) + s1(a.withdrawable) + s1(a.frozen);
  return out;
}

std::string answerLogin(const Message& m, const Script& script, std::string_view key) {
  const bool passwordOk = m.fields.size() > 1 && m.fields[1] == LotteryStandin::kLotteryPassword;
  const int result = script.loginResult >= 0 ? script.loginResult : (passwordOk ? 1 : 0);
  return loginReplyOf(script.account, result, key);
}

}  // namespace standin::lottery
