// The messages of one game: each asks the rule of the game's lottery id, else answers as the
// server does for any game.
#include "standin/lottery/LotteryChaseRoutes.h"
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryPhoneBindRoutes.h"
#include "standin/lottery/LotteryWire.h"
#include "standin/lottery/SportsRoutes.h"

namespace standin::lottery {

LotteryIdRules& LotteryIdRules::shared() {
  static LotteryIdRules rules;  // filled before any stand-in serves; read only afterwards
  return rules;
}

std::string answerPeriod(const Message& m, const Script& script, std::string_view) {
  const std::string id = m.fields.empty() ? std::string() : m.fields[0];
  const auto& rules = LotteryIdRules::shared().periods;
  if (auto rule = rules.find(id); rule != rules.end()) return rule->second(m, script);
  // Ten periods can be chased.
  return be(2336, 2) + s1("10");
}

std::string answerBetOrder(const Message& m, const Script& script, std::string_view) {
  // The lottery user, then the game.
  const std::string id = m.fields.size() > 1 ? m.fields[1] : std::string();
  const auto& rules = LotteryIdRules::shared().betOrders;
  if (auto rule = rules.find(id); rule != rules.end()) return rule->second(m, script);
  return be(2524, 2) + s1("投注成功") + be(1, 1);
}

std::string refusedReply(std::string_view why) { return be(LotteryStandin::kRefused, 2) + s1(why); }

const std::map<int, Handler>& lotteryHandlers() {
  static const std::map<int, Handler> kLotteryHandlers = {
      {1110, answerPersonalInfo}, {1213, answerTopUpOrder}, {1301, answerHall},   {1302, answerDrawResults}, {1314, answerBetRecords},
      {1336, answerPeriod},     {1505, answerLogin},  {1524, answerBetOrder},
      {1115, answerBindIdentity}, {1116, answerVerifyIdentity}, {1206, answerWithdrawal}, {1202, answerWithdrawalRecords}, {1200, answerStatement}, {1208, answerPayServiceTopUp}, {1207, answerPhoneCardTopUp},
      {1117, answerPhoneCode}, {1118, answerBindPhone},
      {1318, answerSchemeDetail},
      {1315, answerChasePlans}, {1317, answerChasePlan}, {1335, answerChaseCancel}, {1402, answerAnnouncements},
      {1350, answerSportsDays}, {1351, answerSportsMatches},
  };
  return kLotteryHandlers;
}

}  // namespace standin::lottery
