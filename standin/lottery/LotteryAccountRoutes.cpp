// The lottery account's messages: the draw results (1302) and the profile change (1110).
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

std::string answerDrawResults(const Message&, const Script& script, std::string_view) {
  const auto rows = script.drawRows.value_or(std::vector<LotteryStandin::DrawRow>{});
  std::string out = be(2302, 2) + s1("成功") + be(rows.size() & 0xFF, 1);
  for (const auto& row : rows) out += s1(row.id) + s1(row.period) + s1(row.prize) + s1(row.numbers);
  return out;
}

// The fields as the server reads them: uid, name, ID number, phone, sex, address, postcode, QQ.
std::string answerPersonalInfo(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() != 8) return refusedReply("profile fields");
  const std::string& sex = m.fields[4];
  if (sex != "0" && sex != "1" && sex != "2" && sex != "255") return refusedReply("sex " + sex);
  if (m.fields[0] != script.account.uid && m.fields[0] != script.account.secondUid) return refusedReply("unknown uid");
  std::string out = be(2110, 2) + be(0, 1) + be(0, 4) + be(0, 2) + s1("资料") + be(script.profileResult & 0xFF, 1);
  if (script.profileResult >= 2 && script.profileResult <= 7) return out;
  return out + be(0, 4) + be(0, 2) + s1("") + s1(script.profileUid);
}

}  // namespace standin::lottery
